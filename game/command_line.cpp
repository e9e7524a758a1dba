// The command line: --audio-delay MS (or --audio-delay=MS), --help, --version.
#include "game/command_line.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/sound/heard_delay.h"

#ifndef PLK_VERSION
#error "PLK_VERSION, the version of project(), must be given by the build"
#endif

namespace plk {
namespace {

// Kept without the '=' so that one constant serves both spellings: an exact match takes the next
// argument, a prefix followed by '=' carries its value inside.
constexpr std::string_view delayOption = "--audio-delay";

// Printed after each mistake. helpText repeats these two lines in its own literal, so a changed
// option has to be edited in both.
constexpr const char* usageText =
    "Usage: plinkaroo [--audio-delay MS]\n"
    "       plinkaroo --help | --version\n";

// The keys, as README's table of keys and buttons has them. What a key does starts in
// one column; a key too long for the first one has it on the line below.
constexpr const char* helpText =
    "Plinkaroo, a one-button rhythm game: press on the beats of the song.\n"
    "\n"
    "Usage: plinkaroo [--audio-delay MS]\n"
    "       plinkaroo --help | --version\n"
    "\n"
    "Options:\n"
    "  --audio-delay MS, --audio-delay=MS\n"
    "      how much later, in milliseconds, the sound reaches you than the computer\n"
    "      can know (speakers across a room, a television's own audio delay):\n"
    "      a whole number from -200 to 500, 0 by default. Press on the beat for a\n"
    "      while; if your hits come late, raise it; if they come early, lower it.\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n"
    "\n"
    "Environment:\n"
    "  PLINKAROO_AUDIO_DELAY_MS  the audio delay when --audio-delay is not given\n"
    "\n"
    "Keys and buttons:\n"
    "  Left or Right Ctrl, Left or Right Shift\n"
    "                                 play; start a game on the title screen\n"
    "  left or right mouse button (pointer in the window)\n"
    "                                 play; start a game; leave the game-over screen\n"
    "  any key                        leave the game-over screen (after a moment)\n"
    "  Left Alt+Return                full screen (a borderless window, letterboxed\n"
    "                                 to 16:9) and back\n"
    "  the window's maximise box      full screen\n"
    "  Escape                         leaves full screen; in the window, quits\n"
    "  the window's close box         quits\n";

// Leaves runGame at its default false, which is what makes takeCommandLine print the reply and
// stop instead of starting the game.
CommandLineReply exitWith(int code, std::string output, std::string errors) {
    CommandLineReply reply;
    reply.exitCode = code;
    reply.output = std::move(output);
    reply.errors = std::move(errors);
    return reply;
}

// The caller passes the bare message: the program's name, the line break and the usage are added
// here.
CommandLineReply mistake(const std::string& what) {
    return exitWith(usageExitCode, "", "plinkaroo: " + what + "\n" + usageText +
                                           "Try 'plinkaroo --help' for more.\n");
}

// The message for a delay that did not read; `source` names where it came from.
std::string delayProblem(DelayReading reading, const std::string& source, const char* text) {
    std::string quoted = std::string("'") + text + "'";
    // Anything but DelayOutOfRange falls through to the last message, so this is to be called only
    // after a failed reading.
    if (reading == DelayOutOfRange)
        return source + ": " + quoted + " is out of range; the audio delay is from " +
               std::to_string(MinAudioDelayMilliseconds) + " to " +
               std::to_string(MaxAudioDelayMilliseconds) + " milliseconds";
    return source + ": " + quoted + " is not a whole number of milliseconds";
}

}  // namespace

// Takes the sign off by hand, because from_chars accepts no leading plus, and puts it back after
// the range of the digits is known. "-200" gives magnitude 200 and value -200, which is accepted;
// "-201" is out of range; a lone "+" leaves no digits and is not a number.
DelayReading readAudioDelay(const char* text, int* milliseconds) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // A digit must follow the one sign: from_chars would take a second minus ("--5").
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return DelayNotANumber;
    long long magnitude = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // On overflow from_chars still moves end past all the digits, so this test can come first and
    // keep the two failures apart: twenty nines are out of range, twenty nines and an "x" are not
    // a number.
    if (end != digits.data() + digits.size()) return DelayNotANumber;  // junk after the digits
    if (error == std::errc::result_out_of_range) return DelayOutOfRange;
    long long value = negative ? -magnitude : magnitude;
    // Compared as long long, before the narrowing to int, so that a huge value cannot wrap into
    // the accepted range.
    if (value < MinAudioDelayMilliseconds || value > MaxAudioDelayMilliseconds) return DelayOutOfRange;
    *milliseconds = static_cast<int>(value);
    return DelayRead;
}

// Scans left to right and returns at the first help, version or mistake: "--audio-delay 50 --help"
// prints the help, while "--audio-delay x --help" reports the x.
CommandLineReply readCommandLine(int argc, const char* const* argv, const char* environmentDelay) {
    CommandLineReply reply;
    bool delayGiven = false;  // an --audio-delay was read; the last one given counts
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") return exitWith(0, helpText, "");
        if (argument == "--version") return exitWith(0, "plinkaroo " PLK_VERSION "\n", "");
        const char* value = nullptr;
        if (argument == delayOption) {
            // Tested before the ++i below, which would otherwise step on to argv[argc], past the
            // last argument.
            if (i + 1 == argc) return mistake("--audio-delay needs a value in milliseconds");
            value = argv[++i];  // taken whatever it looks like: "-50" is a value here
        } else if (argument.starts_with(delayOption) && argument[delayOption.size()] == '=') {
            // Points into argv[i] itself, so the text stays null-terminated for readAudioDelay.
            // For "--audio-delay=50" the offset is 13 + 1 = 14, the '5'. The bare option was
            // matched above, so here the argument is long enough to be indexed at 13.
            value = argv[i] + delayOption.size() + 1;
            if (*value == '\0') return mistake("--audio-delay needs a value in milliseconds");
        } else if (argument.starts_with('-')) {
            return mistake("unknown option '" + std::string(argument) + "'");
        } else {
            return mistake("unexpected argument '" + std::string(argument) + "'");
        }
        DelayReading reading = readAudioDelay(value, &reply.audioDelay);
        if (reading != DelayRead) return mistake(delayProblem(reading, "--audio-delay", value));
        delayGiven = true;
    }
    // The command line wins; an empty variable counts as unset, as the shell's VAR= means.
    if (!delayGiven && environmentDelay != nullptr && *environmentDelay != '\0') {
        // Skipped when an option gave the delay, so a malformed variable cannot stop a run that
        // does not need it.
        DelayReading reading = readAudioDelay(environmentDelay, &reply.audioDelay);
        if (reading != DelayRead)
            return mistake(delayProblem(reading, audioDelayVariable, environmentDelay));
    }
    // Set only once the arguments and the variable have passed; audioDelay is still 0 if neither
    // gave one.
    reply.runGame = true;
    return reply;
}

// The -1 cannot be confused with an exit code, since those are 0 or usageExitCode; main starts the
// game on a negative result.
int takeCommandLine(int argc, const char* const* argv, const char* environmentDelay,
                    std::FILE* out, std::FILE* err) {
    CommandLineReply reply = readCommandLine(argc, argv, environmentDelay);
    if (!reply.runGame) {
        std::fputs(reply.output.c_str(), out);
        std::fputs(reply.errors.c_str(), err);
        return reply.exitCode;
    }
    setAudioDelay(reply.audioDelay);
    return -1;
}

}  // namespace plk
