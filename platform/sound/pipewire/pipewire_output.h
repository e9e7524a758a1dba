// The PipeWire output: a playback stream on the PipeWire server, fed by the mixer on
// the stream's own thread and timed by the graph's clock.
#pragma once
#include "platform/sound/output_watch.h"

namespace plk {

// Connects to a PipeWire server and starts a playback stream fed by mixSounds, and waits
// until the graph drives it: Playing then; Refused at once when there is no PipeWire
// server; Silent when the server does not answer within 2 s or the stream is not driven
// within a second (nothing links it to a sink), the output then closed again. Called by
// the output keeper.
OutputOpen pipewireOutputOpen();
// Stops the stream and its thread; when it returns, no callback runs any more. Called
// by closeSound and at exit.
void pipewireOutputClose();
// True once the server went away, the stream failed or left the graph, or the graph
// stopped driving it. Called from the event drain (game thread); never blocks.
bool pipewireOutputLost();

}  // namespace plk
