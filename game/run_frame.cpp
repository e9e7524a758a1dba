/*
 * Keeps the state and counters that outlast a frame, and hands each frame to the one screen that
 * gameState selects.
 */
#include "game/run_frame.h"

#include "game/game_state.h"
#include "game/screens.h"

namespace plk {

GameState gameState;
int stateTimer;
int loadStage;
int animClock;
int marqueeX;

void runFrame() {
    switch (gameState) {
        case Loading: runLoadingScreen(); break;
        case Title: runTitleScreen(); break;
        case Playing: runPlayScreen(); break;
        case GameOver: runGameOverScreen(); break;
    }
}

}  // namespace plk
