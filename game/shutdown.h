// The ways out of the program.
#pragma once

namespace plk {

// Releases the platform services (sounds and sound output, keyboard, screen and
// display, windows, images) and ends the process with exit code 0.
[[noreturn]] void shutdown();
// Shows the error message (title "Error"), releases everything as shutdown does and
// ends the process with exit code 1: a failed start is not a success.
[[noreturn]] void failAndExit(const char* message);
// Releases everything as shutdown does and ends the process with `code`. Called by
// shutdown, failAndExit and the fault tests' driver of the real game.
[[noreturn]] void releaseAndExit(int code);

}  // namespace plk
