// The game's per-frame routine: the update of the current state and the drawing of
// its whole screen into the frame buffer.
#pragma once

namespace plk {

// Runs the branch of the state read at its start to the end, drawing included, even
// when the branch changes the state. Called once per frame by the main loop.
void runFrame();

}  // namespace plk
