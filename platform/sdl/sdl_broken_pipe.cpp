// A lost connection to the X server or the sound server must end the game through the
// libraries' own error paths (Xlib reports the broken connection and calls exit()),
// not by SIGPIPE killing the process in the middle of a write.
#include <csignal>

#include "platform/sdl/sdl_internal.h"

namespace plk {

void sdlIgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace plk
