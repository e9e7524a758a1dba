// The silent clock: exactly 44,100 frames a second of the steady clock, whatever the
// steps it is asked in; nothing while stopped or asked about the past.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/sound/silent_clock.h"

namespace plk {
namespace {

constexpr std::int64_t Second = 1'000'000'000;  // ns
constexpr std::int64_t Start = 5 * Second;      // any reading of the steady clock
constexpr std::int64_t SongNanos = 147'200'000'000;  // the song: 6,491,520 frames
constexpr std::int64_t SongFrames = 6'491'520;

TEST(SilentClock, GivesTheRateExactlyInAnySteps) {
    struct Case {
        const char* what;
        std::int64_t stepNanos;
    };
    const Case cases[] = {
        {"one step", SongNanos},
        {"a frame of the game at 60 Hz", Second / 60},
        {"odd steps of 7.3 ms", 7'300'001},
        {"steps shorter than a frame", 9'000},
    };
    for (const Case& c : cases) {
        SilentClock clock;
        silentClockStart(clock, Start);
        std::int64_t given = 0;
        for (std::int64_t t = Start; t < Start + SongNanos; t += c.stepNanos) given += silentClockTake(clock, t);
        given += silentClockTake(clock, Start + SongNanos);
        EXPECT_EQ(given, SongFrames) << c.what;
    }
}

TEST(SilentClock, GivesNothingStoppedOrForThePastAndRestartsFromNothing) {
    SilentClock clock;
    EXPECT_EQ(silentClockTake(clock, Start + Second), 0) << "never started";
    silentClockStart(clock, Start);
    EXPECT_EQ(silentClockTake(clock, Start - Second), 0) << "before its start";
    EXPECT_EQ(silentClockTake(clock, Start + Second), 44100);
    EXPECT_EQ(silentClockTake(clock, Start + Second / 2), 0) << "asked about an earlier time";
    EXPECT_EQ(silentClockTake(clock, Start + Second + Second / 2), 22050) << "nothing given twice";
    silentClockStart(clock, Start + 10 * Second);  // running: goes on as it was
    EXPECT_EQ(silentClockTake(clock, Start + 2 * Second), 22050);
    silentClockStop(clock);
    EXPECT_EQ(silentClockTake(clock, Start + 3 * Second), 0) << "stopped";
    silentClockStart(clock, Start + 4 * Second);
    EXPECT_EQ(silentClockTake(clock, Start + 5 * Second), 44100) << "from its new start";
}

TEST(SilentClock, StaysExactAfterYears) {
    SilentClock clock;
    silentClockStart(clock, 0);
    const std::int64_t century = 100LL * 365 * 24 * 3600 * Second;
    EXPECT_EQ(silentClockTake(clock, century), 100LL * 365 * 24 * 3600 * 44100);
}

}  // namespace
}  // namespace plk
