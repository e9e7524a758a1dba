// The PulseAudio output: a playback stream on the PulseAudio server, fed by the mixer on
// the client library's own thread and timed by the server's timing info.
#pragma once

namespace plk {

// Connects to a PulseAudio server and starts a playback stream fed by mixSounds; false
// at once when no PulseAudio server answers. Called by initSound.
bool pulseOutputOpen();
// Stops the stream and its thread; when it returns, no callback runs any more. Called
// by closeSound and at exit.
void pulseOutputClose();
// True once the server went away or killed the stream. Called from the event drain
// (game thread); never blocks.
bool pulseOutputLost();

}  // namespace plk
