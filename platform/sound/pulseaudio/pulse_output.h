// The PulseAudio output: a playback stream on the PulseAudio server, fed by the mixer on
// the client library's own thread and timed by the server's timing info.
#pragma once
#include "platform/sound/output_watch.h"

namespace plk {

// Connects to a PulseAudio server and starts a playback stream fed by mixSounds, and
// waits until the sink drains it: Playing then; Refused at once when there is no server
// or it turns the stream down (no sink); Silent when it does not answer within 2 s or
// does not drain the stream within a second, the output then closed again. Called by
// the output keeper.
OutputOpen pulseOutputOpen();
// Stops the stream and its thread; when it returns, no callback runs any more. Called
// by closeSound and at exit.
void pulseOutputClose();
// True once the server went away or killed the stream, or stopped draining it. Called
// from the event drain (game thread); never blocks.
bool pulseOutputLost();

}  // namespace plk
