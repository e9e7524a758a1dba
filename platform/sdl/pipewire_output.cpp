// The PipeWire output, not written yet: it never connects, so the next output is tried.
#include "platform/sdl/pipewire_output.h"

namespace plk {

bool pipewireOutputOpen() { return false; }

void pipewireOutputClose() {}

bool pipewireOutputLost() { return false; }

}  // namespace plk
