// Plinkaroo: press on the beat.
#include <cstdio>
#include <cstdlib>

#include "game/command_line.h"
#include "game/first_values.h"
#include "game/main_loop.h"

int main(int argc, char** argv) {
    // Read before any service starts: a mistake, --help or --version ends here, with no window.
    int exitCode = plk::takeCommandLine(argc, argv, std::getenv(plk::audioDelayVariable), stdout, stderr);
    if (exitCode >= 0) return exitCode;
    plk::setFirstValues();
    plk::mainLoop();
}
