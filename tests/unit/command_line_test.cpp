// The command line: the audio delay's values, where it comes from, and the mistakes,
// help and version that end the program before anything opens.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/command_line.h"
#include "platform/sound/heard_delay.h"

namespace plk {
namespace {

// Exercises the command line at three depths: the parser of one delay value, the reader that turns
// a whole argument list into a reply, and the function that acts on such a reply. Tables pair
// inputs with results, and the failure messages name the input so that a bad row can be found. The
// reader is reached through read() and the acting function through take(), which both put the
// program's name in front. The help text is also compared with README's table, read from the
// source tree at run time. The last test changes the delay the whole process shares and puts it
// back to 0.
struct DelayCase {
    const char* text;
    DelayReading reading;
    int milliseconds;  // when read
};

// The refused rows fall into two kinds: whole numbers outside the range, and text that is no whole
// number at all. Digits too many for 64 bits still count as out of range, but the same digits with
// an x behind them are not a number, so the parser has to look at the whole text before it settles
// on the range.
TEST(CommandLine, ReadsWholeMillisecondsWithinThePlayersRange) {
    const std::vector<DelayCase> cases = {
        {"0", DelayRead, 0},
        {"120", DelayRead, 120},
        {"-200", DelayRead, -200},  // both ends are in range
        {"500", DelayRead, 500},
        {"+35", DelayRead, 35},
        {"-0", DelayRead, 0},
        {"007", DelayRead, 7},
        {"-201", DelayOutOfRange, 0},
        {"501", DelayOutOfRange, 0},
        {"4294967296", DelayOutOfRange, 0},  // would wrap to 0 in 32 bits
        {"99999999999999999999999", DelayOutOfRange, 0},
        {"-99999999999999999999999", DelayOutOfRange, 0},
        {"", DelayNotANumber, 0},
        {"-", DelayNotANumber, 0},
        {"+", DelayNotANumber, 0},
        {"abc", DelayNotANumber, 0},
        {"12ms", DelayNotANumber, 0},
        {"1.5", DelayNotANumber, 0},
        {"1e2", DelayNotANumber, 0},
        {"0x10", DelayNotANumber, 0},
        {" 5", DelayNotANumber, 0},
        {"5 ", DelayNotANumber, 0},
        {"--5", DelayNotANumber, 0},
        {"+-5", DelayNotANumber, 0},
        {"99999999999999999999999x", DelayNotANumber, 0},
    };
    for (const DelayCase& c : cases) {
        // 12345 lies outside -200 to 500, so no successful reading can produce it. Finding it
        // afterwards proves that a refused text leaves the caller's variable untouched.
        int milliseconds = 12345;
        EXPECT_EQ(readAudioDelay(c.text, &milliseconds), c.reading) << "'" << c.text << "'";
        EXPECT_EQ(milliseconds, c.reading == DelayRead ? c.milliseconds : 12345) << "'" << c.text << "'";
    }
}

// argv with the program's name in front, as main gets it.
CommandLineReply read(std::vector<const char*> arguments, const char* environment = nullptr) {
    // The vector is a copy, so the insertion does not alter the caller's table. Unlike main's
    // argv, the array has no null pointer after its last entry, so the reader has to stop by the
    // count.
    arguments.insert(arguments.begin(), "plinkaroo");
    return readCommandLine(static_cast<int>(arguments.size()), arguments.data(), environment);
}

// Tells a missing variable from an empty one in failure messages: {"--audio-delay", "5"} with null
// gives "--audio-delay 5 with no variable", and with "" it ends in "with ''".
std::string shown(const std::vector<const char*>& arguments, const char* environment) {
    std::string text;
    for (const char* a : arguments) text += std::string(a) + " ";
    return text + "with " + (environment ? std::string("'") + environment + "'" : "no variable");
}

// A null environment stands for a variable that is not set, which is a different input from an
// empty one even though both rows expect a delay of 0.
struct StartCase {
    std::vector<const char*> arguments;
    const char* environment;
    int audioDelay;
};

// Both spellings of the option, with a space and with an equals sign, have to work and may be
// mixed. A start is silent: each row expects both texts empty, even the one whose variable is
// junk, because an option has already given the delay.
TEST(CommandLine, StartsTheGameWithTheDelayTheCommandLineOrTheVariableGives) {
    const std::vector<StartCase> cases = {
        {{}, nullptr, 0},
        {{"--audio-delay", "120"}, nullptr, 120},
        {{"--audio-delay=-150"}, nullptr, -150},
        {{"--audio-delay", "-50"}, nullptr, -50},  // a negative value after the option is its value
        {{"--audio-delay", "5", "--audio-delay=90"}, nullptr, 90},  // the last one counts
        {{}, "80", 80},
        {{}, "", 0},                                     // VAR= is unset
        {{"--audio-delay", "10"}, "80", 10},             // the command line wins
        {{"--audio-delay=-10"}, "junk", -10},            // even over a variable it does not read
    };
    for (const StartCase& c : cases) {
        CommandLineReply reply = read(c.arguments, c.environment);
        EXPECT_TRUE(reply.runGame) << shown(c.arguments, c.environment) << ": " << reply.errors;
        EXPECT_EQ(reply.audioDelay, c.audioDelay) << shown(c.arguments, c.environment);
        EXPECT_EQ(reply.output, "") << shown(c.arguments, c.environment);
        EXPECT_EQ(reply.errors, "") << shown(c.arguments, c.environment);
    }
}

struct MistakeCase {
    std::vector<const char*> arguments;
    const char* environment;
    const char* message;  // the first line on stderr
};

// An empty value is judged by its spelling: "--audio-delay=" counts as a missing value, while an
// empty argument after "--audio-delay" is a value that is not a number. The message names the
// option or the variable, whichever held the bad text, so the player knows which one to correct.
TEST(CommandLine, AMistakeSaysWhatWasWrongAndTheUsageAndExitsWithTwo) {
    const std::vector<MistakeCase> cases = {
        {{"--audio-delay"}, nullptr, "plinkaroo: --audio-delay needs a value in milliseconds"},
        {{"--audio-delay="}, nullptr, "plinkaroo: --audio-delay needs a value in milliseconds"},
        {{"--audio-delay", "abc"}, nullptr,
         "plinkaroo: --audio-delay: 'abc' is not a whole number of milliseconds"},
        {{"--audio-delay=12x"}, nullptr,
         "plinkaroo: --audio-delay: '12x' is not a whole number of milliseconds"},
        {{"--audio-delay", ""}, nullptr,
         "plinkaroo: --audio-delay: '' is not a whole number of milliseconds"},
        {{"--audio-delay", "501"}, nullptr,
         "plinkaroo: --audio-delay: '501' is out of range; the audio delay is from -200 to 500 milliseconds"},
        {{"--audio-delay=-201"}, nullptr,
         "plinkaroo: --audio-delay: '-201' is out of range; the audio delay is from -200 to 500 milliseconds"},
        {{"--audio-delay", "10", "--audio-delay", "x"}, nullptr,
         "plinkaroo: --audio-delay: 'x' is not a whole number of milliseconds"},
        {{}, "junk",
         "plinkaroo: PLINKAROO_AUDIO_DELAY_MS: 'junk' is not a whole number of milliseconds"},
        {{}, "900",
         "plinkaroo: PLINKAROO_AUDIO_DELAY_MS: '900' is out of range; the audio delay is from -200 to 500 milliseconds"},
        {{"--audio-delays=5"}, nullptr, "plinkaroo: unknown option '--audio-delays=5'"},
        {{"--audio"}, nullptr, "plinkaroo: unknown option '--audio'"},
        {{"--fullscreen"}, nullptr, "plinkaroo: unknown option '--fullscreen'"},
        {{"-x"}, nullptr, "plinkaroo: unknown option '-x'"},
        {{"-"}, nullptr, "plinkaroo: unknown option '-'"},
        {{"--bogus", "--help"}, nullptr, "plinkaroo: unknown option '--bogus'"},  // read in order
        {{"song.ogg"}, nullptr, "plinkaroo: unexpected argument 'song.ogg'"},
        {{"--audio-delay", "10", "extra"}, nullptr, "plinkaroo: unexpected argument 'extra'"},
    };
    for (const MistakeCase& c : cases) {
        CommandLineReply reply = read(c.arguments, c.environment);
        EXPECT_FALSE(reply.runGame) << shown(c.arguments, c.environment);
        EXPECT_EQ(reply.exitCode, 2) << shown(c.arguments, c.environment);
        EXPECT_EQ(reply.output, "") << shown(c.arguments, c.environment);
        // If the text has no newline, find gives npos and substr returns the whole text, so a lone
        // message is still compared in full.
        EXPECT_EQ(reply.errors.substr(0, reply.errors.find('\n')), c.message) << shown(c.arguments, c.environment);
        // The newline at the front of the pattern requires the usage to begin a line of its own
        // after the message.
        EXPECT_NE(reply.errors.find("\nUsage: plinkaroo [--audio-delay MS]\n"), std::string::npos)
            << shown(c.arguments, c.environment) << ": " << reply.errors;
    }
}

// The rows of README's table of keys and buttons: the first column of each.
std::vector<std::string> readmeKeys() {
    // A file that does not open yields no lines and so an empty list; the caller's check on the
    // count turns that into a failure.
    std::ifstream readme(PLK_SOURCE_DIR "/README.md");
    std::vector<std::string> keys;
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        // The heading row opens the table, and the first line that does not start with "| " closes
        // it, so rows of other tables are not collected. The separator row also starts with "| "
        // and therefore has to be recognised before the ordinary rows.
        if (line.starts_with("| Keys and buttons |")) {
            inTable = true;
        } else if (inTable && line.starts_with("| ---")) {
        } else if (inTable && line.starts_with("| ")) {
            // Cuts out the first cell: in "| Esc | Quit |" the search from 2 finds " |" at 5, and
            // the 3 characters from 2 are "Esc".
            keys.push_back(line.substr(2, line.find(" |", 2) - 2));
        } else {
            inTable = false;
        }
    }
    return keys;
}

TEST(CommandLine, HelpPrintsTheUsageOptionsAndEveryKeyOfTheReadmeOnStdout) {
    std::vector<std::string> keys = readmeKeys();
    // Has to stop the test here: with an empty list the loop over the keys below would pass
    // without checking anything.
    ASSERT_GE(keys.size(), 5u) << "README's keys table was not found";
    for (const char* help : {"--help", "-h"}) {
        CommandLineReply reply = read({help, "--bogus"});  // read in order: the help comes first
        EXPECT_FALSE(reply.runGame) << help;
        EXPECT_EQ(reply.exitCode, 0) << help;
        EXPECT_EQ(reply.errors, "") << help;
        for (const char* part : {"Usage: plinkaroo [--audio-delay MS]", "--audio-delay=MS", "-200 to 500",
                                 "--version", "PLINKAROO_AUDIO_DELAY_MS"})
            EXPECT_NE(reply.output.find(part), std::string::npos) << help << " lacks " << part;
        // The two spaces in front match the indent of a key's row, so a key's name that follows a
        // single space in a sentence does not count.
        for (const std::string& key : keys)
            EXPECT_NE(reply.output.find("  " + key), std::string::npos) << help << " lacks the key " << key;
    }
}

// The lines of the help after the line `heading`, up to the next empty line.
std::vector<std::string> helpSection(const std::string& help, const std::string& heading) {
    std::istringstream lines(help);
    std::vector<std::string> section;
    bool inSection = false;
    for (std::string line; std::getline(lines, line);) {
        // The heading is tested last, so it does not become part of its own section, and empty
        // lines before it do not end the search. A heading that never appears gives an empty
        // section.
        if (inSection && line.empty()) break;
        if (inSection) section.push_back(line);
        if (line == heading) inSection = true;
    }
    return section;
}

TEST(CommandLine, HelpSaysWhatEachKeyDoesInOneColumnWithinEightyColumns) {
    std::string help = read({"--help"}).output;
    std::vector<std::string> rows = helpSection(help, "Keys and buttons:");
    ASSERT_GE(rows.size(), 5u) << help;
    std::set<std::size_t> columns;  // where what a key does starts, on each row that says it
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& row = rows[i];
        std::size_t text = row.find_first_not_of(' ');
        ASSERT_NE(text, std::string::npos) << "a blank row: '" << row << "'";
        if (text > 2) {  // what the key above does, or the rest of it
            columns.insert(text);
            continue;
        }
        EXPECT_EQ(text, 2u) << "a key not indented by two: '" << row << "'";
        // Two spaces in a row separate a key from its description, so a key may contain single
        // spaces. In "  Esc      Quit" the gap starts at 5 and the description at 11, and 11 goes
        // into the set.
        std::size_t gap = row.find("  ", text);
        if (gap != std::string::npos) {
            columns.insert(row.find_first_not_of(' ', gap));
        } else {  // a long key: what it does is on the next row
            // The size is checked first because a long key may be the last row. A blank next row
            // would pass here, since npos is greater than 2, but the assertion at the top of the
            // loop catches it on the next turn.
            EXPECT_TRUE(i + 1 < rows.size() && rows[i + 1].find_first_not_of(' ') > 2)
                << "the key '" << row << "' is followed by no row saying what it does";
        }
    }
    // The set keeps one entry for each distinct column, so a size of 1 means that all descriptions
    // line up.
    EXPECT_EQ(columns.size(), 1u) << "what the keys do starts in " << columns.size()
                                  << " columns, from " << *columns.begin() << " to " << *columns.rbegin();
    // The width is checked over the whole help, not just the keys. It is counted in bytes, so a
    // character outside ASCII would count more than once.
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << "a line wider than a terminal: '" << line << "'";
}

TEST(CommandLine, VersionPrintsTheProjectsVersion) {
    CommandLineReply reply = read({"--version"}, "junk");  // the variable is not read
    EXPECT_FALSE(reply.runGame);
    EXPECT_EQ(reply.exitCode, 0);
    EXPECT_EQ(reply.output, "plinkaroo " PLK_PROJECT_VERSION "\n");
    EXPECT_EQ(reply.errors, "");
}

// What takeCommandLine returned and printed on each stream.
struct Taken {
    // -1 means that the game should start; 0 and 2 are the codes the program ends with.
    int exitCode;
    std::string out, err;
};

// Reads back what was written, from the start, and closes the file, so a stream can be passed here
// only once. The rewind is also what C requires between writing to a stream and reading from it.
// The character is held in an int so that a byte of 0xFF is not mistaken for EOF.
std::string contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

Taken take(std::vector<const char*> arguments, const char* environment) {
    arguments.insert(arguments.begin(), "plinkaroo");
    // The function under test prints to C streams, so each one gets a temporary file, which the
    // system removes once contents() closes it.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (!out || !err) ADD_FAILURE() << "no temporary file";
    int code = takeCommandLine(static_cast<int>(arguments.size()), arguments.data(), environment, out, err);
    return {code, contents(out), contents(err)};
}

TEST(CommandLine, TakingItSetsThePlayersDelayOrPrintsAndGivesTheExitCode) {
    Taken started = take({"--audio-delay", "230"}, "40");
    EXPECT_EQ(started.exitCode, -1);
    EXPECT_EQ(audioDelayMilliseconds(), 230);
    EXPECT_EQ(started.out + started.err, "");
    // This start takes its delay from the variable, and it leaves behind the -40 that the refused
    // value below must not replace.
    started = take({}, "-40");
    EXPECT_EQ(started.exitCode, -1);
    EXPECT_EQ(audioDelayMilliseconds(), -40);

    Taken refused = take({"--audio-delay", "600"}, nullptr);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(audioDelayMilliseconds(), -40) << "a refused value must not be set";
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("'600' is out of range"), std::string::npos) << refused.err;

    Taken version = take({"--version"}, nullptr);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "plinkaroo " PLK_PROJECT_VERSION "\n");
    EXPECT_EQ(version.err, "");
    // The delay outlives the test, so it is put back for whatever runs later in the same process.
    setAudioDelay(0);
}

}  // namespace
}  // namespace plk
