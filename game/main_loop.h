// The program's spine: start-up checks, one pass per displayed frame, and the loop.
#pragma once

namespace plk {

// Starts the platform services (display, keyboard, sound), opens the window and
// loads the font and title art. On a failure shows its message and ends the program.
void startUp();
// One displayed frame: window events, keyboard, mouse, runFrame, scaled presentation.
// Returns true when the program is to end after this frame.
bool runMainFrame();
// startUp, then frames until the player quits, then shutdown. Never returns.
[[noreturn]] void mainLoop();

}  // namespace plk
