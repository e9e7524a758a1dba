// The four states of the game and the counters of the screens.
#pragma once

namespace plk {

enum GameState { Loading = 0, Title = 1, Playing = 2, GameOver = 3 };

constexpr int titleLockFrames = 32;     // frames the title ignores input after loading or a game over
constexpr int gameOverLockFrames = 64;  // frames the game-over screen ignores input
constexpr int marqueeStartX = 256;      // the prompt enters from the right edge
constexpr int marqueeEndX = -228;       // ... and has left the left edge here (38 characters)
constexpr int framesPerCloudImage = 16; // display frames each image of the title's loop shows

extern GameState gameState;  // the current state; Loading at process start
extern int stateTimer;       // frames left before Title or GameOver accepts input
extern int loadStage;        // 0 on the first Loading frame, 1 afterwards
extern int animClock;        // 0..255: the title and game-over loop shows frame animClock / 16
extern int marqueeX;         // x of the title's scrolling prompt

}  // namespace plk
