// One routine per game state: its update, then the drawing of its screen.
#pragma once

namespace plk {

// "LOADING"; on the second frame loads the game data, then the title begins.
void runLoadingScreen();
// The animation, logo, caption and scrolling prompt; a start input begins a game.
void runTitleScreen();
// The judged song with its heads-up display, then the end-of-song screen.
void runPlayScreen();
// "GAME OVER" over the fading alternate mix; any input returns to the title.
void runGameOverScreen();

}  // namespace plk
