// Which output the sounds play on: with none taken the song goes on by the silent clock
// and every output's buffer is silence (an output on trial moves nothing); the output
// taken goes on from where the silent clock left the sounds, heard in step, never
// going back; closed feeds touch nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound.h"

namespace plk {
namespace {

constexpr int Rate = 44100;               // Hz
constexpr std::int64_t Second = 1'000'000'000;  // ns
constexpr std::int64_t T0 = 100 * Second;  // a reading of the steady clock

// Sample i is (i mod 30000) + 1: every frame's place shows in what is mixed.
std::vector<std::int16_t> countingSound(int frames) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) samples[i] = static_cast<std::int16_t>(i % 30000 + 1);
    return samples;
}

std::vector<std::int16_t> mixAt(int frames, std::int64_t at) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames), 7);
    mixSoundsAt(out.data(), frames, at);
    return out;
}

bool allSilent(const std::vector<std::int16_t>& out) {
    for (std::int16_t v : out) {
        if (v != 0) return false;
    }
    return true;
}

class MixerFeed : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        song = mixerAddSound(countingSound(20 * Rate), Rate);
        playSound(song, 0, 100);
    }
    void TearDown() override {
        mixerOpenFeeds();
        headlessReset();
    }
    SoundHandle song = 0;
};

TEST_F(MixerFeed, WithNoOutputTheSongGoesOnByTheSilentClockAndOutputsGetSilence) {
    mixerDropOutput(T0);
    EXPECT_TRUE(allSilent(mixAt(512, T0 + Second / 10))) << "an output on trial mixed the song";
    mixerRunSilentClock(T0 + Second / 10);
    EXPECT_EQ(soundPositionAt(song, T0 + Second / 10), Rate / 10) << "the trial's buffer moved the song";
    for (int frame = 1; frame <= 120; ++frame) mixerRunSilentClock(T0 + Second / 10 + frame * Second / 60);
    EXPECT_EQ(soundPositionAt(song, T0 + 2 * Second + Second / 10), 2 * Rate + Rate / 10);
    // A stall of the game thread: what is owed comes at the next look.
    mixerRunSilentClock(T0 + 12 * Second);
    EXPECT_EQ(soundPositionAt(song, T0 + 12 * Second), 12 * Rate);
    mixerRunSilentClock(T0 + 30 * Second);
    EXPECT_EQ(soundStatus(song), 0) << "the song ends by the silent clock";
    EXPECT_EQ(soundPositionAt(song, T0 + 30 * Second), 20 * Rate);
}

TEST_F(MixerFeed, TheOutputTakenPlaysOnFromWhereTheSilentClockLeftTheSong) {
    mixerSetDeviceBuffering(true, Rate);
    mixerDropOutput(T0);
    mixerRunSilentClock(T0 + Second);
    const int shown = soundPositionAt(song, T0 + Second);
    ASSERT_EQ(shown, Rate);
    mixerTakeOutput();
    const std::vector<std::int16_t> out = mixAt(512, T0 + Second);
    EXPECT_EQ(out.front(), countingSound(Rate + 1).back()) << "the output's first frame is the song's next one";
    // The device plays its buffer from the moment it was mixed: the clock goes on from
    // where it was, with no jump back or forward, as the buffer drains.
    EXPECT_EQ(soundPositionAt(song, T0 + Second), shown);
    EXPECT_NEAR(soundPositionAt(song, T0 + Second + 256 * Second / Rate), shown + 256, 1);
    EXPECT_NEAR(soundPositionAt(song, T0 + Second + 512 * Second / Rate), shown + 512, 1);
    mixerRunSilentClock(T0 + 5 * Second);
    EXPECT_EQ(soundPositionAt(song, T0 + 5 * Second), shown + 512) << "the silent clock ran beside the output";
}

TEST_F(MixerFeed, ATrialsTimingIsNotTakenForTheOutputs) {
    mixerDropOutput(T0);
    mixAt(512, T0);
    mixerReportTiming(T0, -100000, Rate);  // a report that would put the song far ahead
    mixerRunSilentClock(T0 + Second);
    EXPECT_EQ(soundPositionAt(song, T0 + Second), Rate);
    mixerTakeOutput();
    mixAt(512, T0 + Second);
    mixerReportTiming(T0 + Second, 512, Rate);  // the output's first report: nothing heard yet
    EXPECT_EQ(soundPositionAt(song, T0 + Second), Rate);
    EXPECT_EQ(soundPositionAt(song, T0 + Second + Second / 100), Rate + Rate / 100);
}

// An output that reported its server's timing, then was lost: the silent clock's
// positions are where the song is, not where the lost output's stale timing put it.
TEST_F(MixerFeed, ALostOutputsTimingIsForgottenByTheSilentClock) {
    mixAt(Rate, T0);  // a second queued in a large buffer, none of it heard yet
    mixerReportTiming(T0, Rate, Rate);
    ASSERT_EQ(soundPositionAt(song, T0), 0);
    mixerDropOutput(T0 + Second / 10);
    mixerRunSilentClock(T0 + Second / 10 + Second);
    EXPECT_EQ(soundPositionAt(song, T0 + Second / 10 + Second), 2 * Rate)
        << "the frames mixed for the lost output, and a second of the silent clock";
}

// A reporting output lost, then one that gives no reports taken (SDL's after a
// server's): its position follows its own buffers, not the lost one's reports.
TEST_F(MixerFeed, AnOutputTakenAfterAReportingOneIsTimedByItsOwnBuffers) {
    mixerSetDeviceBuffering(true, Rate);
    mixAt(512, T0);
    mixerReportTiming(T0, 512, Rate);
    mixerDropOutput(T0 + Second);
    mixerRunSilentClock(T0 + Second);
    const int dropped = soundPositionAt(song, T0 + Second);
    mixerSetDeviceBuffering(true, Rate);  // the new output opens
    mixerTakeOutput();
    for (int buffer = 0; buffer < 20; ++buffer) mixAt(512, T0 + Second + buffer * 512 * Second / Rate);
    EXPECT_NEAR(soundPositionAt(song, T0 + Second + 20 * 512 * Second / Rate), dropped + 20 * 512, 1);
}

TEST_F(MixerFeed, ClosedFeedsGiveSilenceAndMoveNothing) {
    mixerCloseFeeds();
    EXPECT_TRUE(allSilent(mixAt(512, T0)));
    mixerDropOutput(T0);
    mixerRunSilentClock(T0 + Second);
    EXPECT_EQ(soundPositionAt(song, T0 + Second), 0) << "the silent clock ran with the feeds closed";
    mixerOpenFeeds();
    mixerTakeOutput();
    EXPECT_FALSE(allSilent(mixAt(512, T0)));
}

TEST_F(MixerFeed, AResetTakesTheOutputAgain) {
    mixerDropOutput(T0);
    headlessReset();
    song = mixerAddSound(countingSound(Rate), Rate);
    playSound(song, 0, 100);
    headlessAdvanceAudio(100);
    EXPECT_EQ(headlessAudioOutput().at(99), 100) << "the headless device mixes again";
}

}  // namespace
}  // namespace plk
