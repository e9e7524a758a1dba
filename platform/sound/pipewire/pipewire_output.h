// The PipeWire output: a playback stream on the PipeWire server, fed by the mixer on
// the stream's own thread and timed by the graph's clock.
#pragma once

namespace plk {

// Connects to a PipeWire server and starts a playback stream fed by mixSounds; false
// at once when no PipeWire server answers. Called by initSound.
bool pipewireOutputOpen();
// Stops the stream and its thread; when it returns, no callback runs any more. Called
// by closeSound and at exit.
void pipewireOutputClose();
// True once the server went away. Called from the event drain (game thread); never
// blocks.
bool pipewireOutputLost();

}  // namespace plk
