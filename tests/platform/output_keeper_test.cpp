// The output keeper with outputs of the test's own: which it takes, in which order, how
// a loss brings the silent clock and a new open, and that nothing of it ever waits on
// the game thread: the start waits at most about 2 s, the game thread's look never, the
// stop at most half a second, also for an open caught in a call that never returns.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/sound/mixer.h"
#include "platform/sound/output_keeper.h"
#include "platform/sound/sound.h"

namespace plk {
namespace {

constexpr int Rate = 44100;  // Hz
constexpr unsigned WatchdogSeconds = 60;  // a wait on the game thread that never ends fails here

// What each fake output does when it is opened, and what happened to it.
struct Fake {
    std::atomic<OutputOpen> result{OutputOpen::Refused};
    std::atomic<int> openMillis{0};     // how long its open takes; it gives up when the opens are abandoned
    std::atomic<bool> stuck{false};     // its open waits until let go, abandoned or not, then gives `result`
    std::atomic<bool> lost{false};
    std::atomic<int> opens{0};
    std::atomic<int> closes{0};
    std::atomic<bool> open{false};      // open and not closed since
};

Fake fakes[3];

template <int N>
OutputOpen openFake() {
    Fake& f = fakes[N];
    ++f.opens;
    const auto start = std::chrono::steady_clock::now();
    if (f.stuck) {
        while (f.stuck) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } else {
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(f.openMillis)) {
            if (outputOpensAbandoned()) return OutputOpen::Silent;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    const OutputOpen result = f.result;
    f.lost = false;
    f.open = result == OutputOpen::Playing;
    return result;
}

template <int N>
void closeFake() {
    ++fakes[N].closes;
    fakes[N].open = false;
}

template <int N>
bool lostFake() {
    return fakes[N].lost;
}

SoundOutput outputs[3] = {
    {"first", openFake<0>, closeFake<0>, lostFake<0>, false, false},
    {"second", openFake<1>, closeFake<1>, lostFake<1>, false, false},
    {"last resort", openFake<2>, closeFake<2>, lostFake<2>, true, true},
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Calls keeperWatch, as the game's frames do, until `done` or `seconds` have passed.
template <class Done>
bool watchUntil(Done done, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (secondsSince(start) > seconds) return false;
        keeperWatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class OutputKeeper : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        for (Fake& f : fakes) {
            f.result = OutputOpen::Refused;
            f.openMillis = 0;
            f.stuck = false;
            f.lost = false;
            f.opens = 0;
            f.closes = 0;
            f.open = false;
        }
        alarm(WatchdogSeconds);
    }
    void TearDown() override {
        for (Fake& f : fakes) f.stuck = false;
        // A keeper left behind ends once let go; wait for that before the next test.
        for (int i = 0; i < 200 && !keeperStop(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        alarm(0);
        headlessReset();
    }
    // A sound whose mix shows whether an output feeds it.
    SoundHandle loudSound() {
        const SoundHandle sound = mixerAddSound(std::vector<std::int16_t>(20 * Rate, 1000), Rate);
        playSound(sound, 0, 100);
        return sound;
    }
    static bool mixesSound() {
        std::vector<std::int16_t> out(64, 0);
        mixSounds(out.data(), 64);
        return out[0] != 0;
    }
};

TEST_F(OutputKeeper, TakesTheFirstOutputThatPlaysInTheirOrder) {
    fakes[0].result = OutputOpen::Refused;
    fakes[1].result = OutputOpen::Playing;
    fakes[2].result = OutputOpen::Playing;
    loudSound();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(keeperStart(outputs, 3));
    EXPECT_LT(secondsSince(start), 0.5);
    EXPECT_EQ(keeperOutputPlaying(), 1);
    EXPECT_EQ(fakes[2].opens, 0) << "an output after the one that plays was opened";
    EXPECT_TRUE(mixesSound()) << "the output that plays is not fed the sounds";
    EXPECT_TRUE(keeperStop());
    EXPECT_EQ(fakes[1].closes, 1);
    EXPECT_FALSE(mixesSound()) << "a buffer after the stop touched the sounds";
}

TEST_F(OutputKeeper, FailsTheStartWhenEveryOutputRefusesAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(keeperStart(outputs, 3));
    EXPECT_LT(secondsSince(start), 0.5);
    EXPECT_EQ(fakes[2].opens, 1) << "the last resort is tried where no server answers";
    EXPECT_TRUE(keeperStop()) << "the keeper of a failed start still runs";
}

TEST_F(OutputKeeper, AnOutputThatAnswersSomethingKeepsTheLastResortOut) {
    fakes[0].result = OutputOpen::Silent;
    EXPECT_TRUE(keeperStart(outputs, 3)) << "something is there: the game starts silent";
    EXPECT_EQ(fakes[2].opens, 0) << "the last resort would go through the server that did not answer";
    EXPECT_EQ(keeperOutputPlaying(), -1);
}

TEST_F(OutputKeeper, AStartWaitsAboutTwoSecondsForAnOutputThatDoesNotAnswerThenGoesOnSilent) {
    fakes[0].openMillis = 10'000;  // a socket that never answers; gives up when abandoned
    const SoundHandle sound = loudSound();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(keeperStart(outputs, 3));
    const double waited = secondsSince(start);
    EXPECT_GT(waited, 1.9);
    EXPECT_LT(waited, 3.0);
    // The song goes on by the silent clock while the keeper still tries.
    keeperWatch();
    const int before = soundPosition(sound);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    keeperWatch();
    EXPECT_NEAR(soundPosition(sound) - before, Rate / 2, Rate / 10);
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_TRUE(keeperStop());
    EXPECT_LT(secondsSince(stopping), 0.3) << "the open under way did not give up when abandoned";
}

TEST_F(OutputKeeper, ALostOutputIsDroppedAtOnceAndReplacedOffTheGameThread) {
    fakes[0].result = OutputOpen::Playing;
    const SoundHandle sound = loudSound();
    ASSERT_TRUE(keeperStart(outputs, 3));
    ASSERT_EQ(keeperOutputPlaying(), 0);
    // The next open of the first output hangs until the test lets it go: the game
    // thread's look must never wait for it.
    fakes[0].stuck = true;
    fakes[0].lost = true;
    keeperWatch();
    EXPECT_EQ(keeperOutputPlaying(), -1) << "the lost output was not dropped by the look itself";
    EXPECT_FALSE(mixesSound()) << "the lost output still mixes the sounds";
    ASSERT_TRUE(watchUntil([] { return fakes[0].opens.load() == 2; }, 5.0)) << "no new open";
    const int before = soundPosition(sound);
    const auto looking = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 30; ++frame) {
        keeperWatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_LT(secondsSince(looking), 1.0);
    EXPECT_GT(soundPosition(sound) - before, Rate / 5) << "the song waited while an open hung";
    EXPECT_EQ(fakes[0].closes, 1) << "the lost output was not closed before the new open";
    fakes[0].stuck = false;
    EXPECT_TRUE(watchUntil([] { return keeperOutputPlaying() == 0; }, 5.0)) << "the new open was not taken";
    EXPECT_TRUE(mixesSound());
}

TEST_F(OutputKeeper, TriesAgainEverySecondAndTheLastResortOncePerLoss) {
    fakes[0].result = OutputOpen::Refused;
    fakes[1].result = OutputOpen::Refused;
    fakes[2].result = OutputOpen::Silent;
    ASSERT_TRUE(keeperStart(outputs, 3));  // the last resort answered: not a refusal
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_GE(fakes[0].opens, 3) << "a round a second";
    EXPECT_LE(fakes[0].opens, 4);
    EXPECT_EQ(fakes[2].opens, 1) << "the last resort tried every round";
    keeperRetryNow();  // a device was added
    EXPECT_TRUE(watchUntil([] { return fakes[2].opens.load() == 2; }, 1.0));
    fakes[2].result = OutputOpen::Playing;
    keeperRetryNow();
    EXPECT_TRUE(watchUntil([] { return keeperOutputPlaying() == 2; }, 1.0));
}

TEST_F(OutputKeeper, AStopLeavesAnOpenThatNeverReturnsBehindWithTheSoundsOutOfItsReach) {
    fakes[0].stuck = true;  // a library call that does not come back
    fakes[0].result = OutputOpen::Playing;
    loudSound();
    ASSERT_TRUE(keeperStart(outputs, 3));
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_FALSE(keeperStop()) << "the keeper ended although its open never returned";
    EXPECT_LT(secondsSince(stopping), 0.8);
    fakes[0].stuck = false;  // the call comes back, late: what it opened is not taken
    for (int i = 0; i < 200 && !keeperStop(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(keeperOutputPlaying(), -1);
    EXPECT_FALSE(mixesSound()) << "an output opened after the stop reached the sounds";
    EXPECT_FALSE(fakes[0].open) << "what the late open opened was left open";
    EXPECT_TRUE(keeperStart(outputs, 3)) << "the sound starts again once the keeper has ended";
    EXPECT_EQ(keeperOutputPlaying(), 0);
}

}  // namespace
}  // namespace plk
