// The options the game takes when started from a terminal: the player's audio delay,
// the help and the version. Read before anything opens, so a mistake never flashes a window.
#pragma once

#include <cstdio>
#include <string>

namespace plk {

// The variable that sets the audio delay when the command line does not.
constexpr const char* audioDelayVariable = "PLINKAROO_AUDIO_DELAY_MS";
// Exit code for a command line the game cannot take (a bad value, an unknown option).
constexpr int usageExitCode = 2;

// What the command line asks of the program.
struct CommandLineReply {
    bool runGame = false;      // true: start the game with audioDelay; false: exit with exitCode
    int exitCode = 0;          // 0 after --help or --version, usageExitCode after a mistake
    int audioDelay = 0;        // milliseconds, within the player's range
    std::string output;        // for stdout: the help or the version
    std::string errors;        // for stderr: what was wrong, then the usage
};

// How an audio delay's text read.
enum DelayReading {
    DelayRead,        // a whole number within the player's range
    DelayNotANumber,  // empty, not decimal digits, or junk after them
    DelayOutOfRange,  // a whole number outside -200..500
};
// Reads an audio delay in milliseconds: an optional sign and decimal digits, nothing
// else. Sets milliseconds only when the result is DelayRead.
DelayReading readAudioDelay(const char* text, int* milliseconds);
// Reads the arguments after the program's name (argv[1..argc-1]) and the value of
// audioDelayVariable (nullptr when unset). Called by takeCommandLine.
CommandLineReply readCommandLine(int argc, const char* const* argv, const char* environmentDelay);
// readCommandLine, then either prints its help, version or mistake to out and err and
// returns the exit code, or sets the player's audio delay and returns -1: start the
// game. Called by main before any service starts.
int takeCommandLine(int argc, const char* const* argv, const char* environmentDelay,
                    std::FILE* out, std::FILE* err);

}  // namespace plk
