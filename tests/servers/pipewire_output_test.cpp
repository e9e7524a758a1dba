// The PipeWire output on a real server of the test's own. The mixer here is a stand-in
// that counts what it hands out and writes a click every quarter second, so the frame
// the output says is heard can be held against when a recording sink got the click.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/sound/mixer.h"
#include "platform/sound/pipewire/pipewire_output.h"
#include "tests/servers/private_pipewire.h"
#include "tests/servers/recording_sink.h"

namespace plk {

// The stand-in mixer: what the output calls on its own thread.
namespace {

constexpr int Rate = 44100;
constexpr std::int64_t ClickSpacing = Rate / 4;  // frames between clicks
constexpr int ClickFrames = 4;
constexpr std::int16_t ClickLevel = 20000;

struct Report {
    std::int64_t atNanos;
    std::int64_t mixed;  // frames handed out when the report came
    double unheard;
    double rateHz;
    std::int64_t calledAt;  // when the output reported, by the steady clock
};

std::mutex reportsLock;
std::vector<Report> reports;
std::atomic<std::int64_t> mixedFrames{0};
std::atomic<int> callbacks{0};
std::atomic<bool> inCallback{false};
std::atomic<bool> slowMix{false};  // each mix takes a few milliseconds

}  // namespace

std::int64_t monotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void mixSounds(std::int16_t* out, int frames) {
    inCallback = true;
    const std::int64_t first = mixedFrames.load();
    for (int i = 0; i < frames; ++i) out[i] = (first + i) % ClickSpacing < ClickFrames ? ClickLevel : 0;
    if (slowMix) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    mixedFrames = first + frames;
    ++callbacks;
    inCallback = false;
}

void mixerReportTiming(std::int64_t atNanos, double unheardFrames, double rateHz) {
    std::lock_guard<std::mutex> hold(reportsLock);
    reports.push_back({atNanos, mixedFrames.load(), unheardFrames, rateHz, monotonicNanos()});
}

namespace {

void forgetMix() {
    std::lock_guard<std::mutex> hold(reportsLock);
    reports.clear();
    mixedFrames = 0;
    callbacks = 0;
}

std::vector<Report> takeReports() {
    std::lock_guard<std::mutex> hold(reportsLock);
    return reports;
}

void waitFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Waits up to `seconds` for the mixer to have handed out at least `frames`.
bool awaitMixed(std::int64_t frames, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (mixedFrames.load() < frames) {
        if (std::chrono::steady_clock::now() > until) return false;
        waitFor(0.01);
    }
    return true;
}

double heardFrame(const Report& r) { return static_cast<double>(r.mixed) - r.unheard; }

// A step of the heard frame between two reports that is not the time between them:
// off by a quarter or more, a cycle missed or run twice.
bool irregularStep(double frames, double seconds) {
    return frames < 0.75 * seconds * Rate || frames > 1.25 * seconds * Rate;
}

class PipewireOutput : public ::testing::Test {
protected:
    void SetUp() override {
        forgetMix();
        slowMix = false;
        std::string why;
        ASSERT_TRUE(test::startPipewire(why)) << why;
    }
    void TearDown() override {
        pipewireOutputClose();
        test::stopRecordingSink();
        test::stopPipewire();
    }
};

// ---- heard in step with the sink: at the graph's own quantum and a large one, with
// and without a device's delay behind the sink ----

struct QuantumCase {
    const char* name;
    int quantum;               // 0: the graph's own choice (our 256 frames at 44.1 kHz)
    std::int64_t deviceDelay;  // ns from the sink to the listener
};

class PipewireOutputQuantum : public PipewireOutput, public ::testing::WithParamInterface<QuantumCase> {};

TEST_P(PipewireOutputQuantum, HeardFrameMatchesTheSinkAndAdvancesAtTheSongsRate) {
    if (GetParam().quantum > 0) {
        ASSERT_TRUE(test::forceQuantum(GetParam().quantum));
    }
    ASSERT_TRUE(test::startRecordingSink("plk_recorder", GetParam().deviceDelay));
    ASSERT_TRUE(test::chooseDefaultSink("plk_recorder"));
    ASSERT_TRUE(test::awaitDefaultSink("plk_recorder"));
    ASSERT_EQ(pipewireOutputOpen(), OutputOpen::Playing);
    ASSERT_TRUE(awaitMixed(Rate / 2, 10.0)) << "the stream never played";
    waitFor(4.0);
    pipewireOutputClose();
    test::stopRecordingSink();
    const std::vector<Report> all = takeReports();
    ASSERT_GT(all.size(), 50u);

    // The heard frame never goes back and runs at the song's rate: at a quantum of
    // 1024 a fixed 512-frame buffer per cycle would play the song at 54% speed. Each
    // report steps the heard frame by the time between the cycles, to a frame: unless
    // the graph ran a cycle without us or ran us twice in one (a busy machine can make
    // our thread miss its cycle), which must stay rare and is left out of the rate.
    std::vector<Report> settled;
    for (const Report& r : all) {
        if (r.atNanos - all.front().atNanos > 500000000) settled.push_back(r);
    }
    ASSERT_GT(settled.size(), 20u);
    double playedFrames = 0, playedSeconds = 0;
    int missed = 0, wrongRate = 0, backwards = 0, jittered = 0;
    double worstJitterFrames = 0;
    for (std::size_t i = 1; i < settled.size(); ++i) {
        const Report& before = settled[i - 1];
        const Report& r = settled[i];
        if (std::abs(r.rateHz - Rate) > Rate * 0.001) ++wrongRate;
        const double step = heardFrame(r) - heardFrame(before);
        const double seconds = (r.atNanos - before.atNanos) * 1e-9;
        if (step < 0) ++backwards;
        if (irregularStep(step, seconds)) {
            ++missed;
            continue;
        }
        const double jitter = std::abs(step - seconds * Rate);
        if (jitter > 0.00025 * Rate) ++jittered;
        worstJitterFrames = std::max(worstJitterFrames, jitter);
        playedFrames += step;
        playedSeconds += seconds;
    }
    EXPECT_EQ(wrongRate, 0) << "reports with a rate off 44,100 by more than 0.1%";
    EXPECT_EQ(backwards, 0) << "reports where the heard frame went back";
    EXPECT_EQ(jittered, 0) << "reports off the time between cycles by more than 0.25 ms; the worst by "
                           << worstJitterFrames << " frames";
    EXPECT_LT(missed, static_cast<int>(settled.size()) / 4) << "cycles missed or run twice";
    ASSERT_GT(playedSeconds, 2.0);
    EXPECT_NEAR(playedFrames / playedSeconds, Rate, Rate * 0.001) << "frames heard a second";

    // Each click reached the sink when the reports said its frame would be heard.
    const std::vector<std::int64_t> clicks = test::recordedClickTimes(0.2f);
    ASSERT_GE(clicks.size(), 12u) << "the sink got too few clicks";
    int matched = 0, late = 0;
    double worstMs = 0;
    // Where the graph ran a cycle without us, the sink got a gap, and the reports count
    // it at once while the device plays it only after its delay: for that long the
    // reports lag the sound by a cycle (and the other way round after a cycle that ran
    // us twice). Clicks heard then are left out.
    std::vector<std::int64_t> gaps;
    for (std::size_t i = 1; i < all.size(); ++i) {
        const double seconds = (all[i].atNanos - all[i - 1].atNanos) * 1e-9;
        if (irregularStep(heardFrame(all[i]) - heardFrame(all[i - 1]), seconds)) gaps.push_back(all[i].atNanos);
    }
    const std::int64_t gapShadow = GetParam().deviceDelay + 50'000'000;
    for (const std::int64_t at : clicks) {
        // The resampler starts without its own delay filled: the first clicks come a
        // little early, as the reports of the first half second are left out above.
        if (at < settled.front().atNanos) continue;
        const auto shadowed = [&](std::int64_t gap) { return gap <= at && at - gap < gapShadow; };
        if (std::any_of(gaps.begin(), gaps.end(), shadowed)) continue;
        // The last report before the click tells which frame is heard then.
        auto after = std::upper_bound(all.begin(), all.end(), at,
                                      [](std::int64_t t, const Report& r) { return t < r.atNanos; });
        if (after == all.begin()) continue;
        const Report& r = *(after - 1);
        const double heardThen = heardFrame(r) + (at - r.atNanos) * 1e-9 * r.rateHz;
        const double click = std::round(heardThen / ClickSpacing) * ClickSpacing;
        const double errorMs = (heardThen - click) * 1000.0 / Rate;
        if (std::abs(errorMs) > 0.5) ++late;
        if (std::abs(errorMs) > std::abs(worstMs)) worstMs = errorMs;
        ++matched;
    }
    EXPECT_EQ(late, 0) << "clicks that reached the sink more than 0.5 ms off the reports, of " << matched
                       << "; the worst " << worstMs << " ms (positive: the sink got it late)";
    EXPECT_GE(matched, 10);
}

const QuantumCase quantumCases[] = {
    {"graph_choice", 0, 0},
    {"quantum_1024", 1024, 0},
    {"device_delay_30ms", 0, 30'000'000},
    {"quantum_1024_device_delay_30ms", 1024, 30'000'000},
};
INSTANTIATE_TEST_SUITE_P(Graph, PipewireOutputQuantum, ::testing::ValuesIn(quantumCases),
                         [](const ::testing::TestParamInfo<QuantumCase>& info) { return info.param.name; });

// ---- the stream's thread stops before close returns ----

TEST_F(PipewireOutput, CloseStopsTheCallbacksAndTheOutputOpensAgain) {
    slowMix = true;  // close lands inside a mix now and then
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(pipewireOutputOpen(), OutputOpen::Playing) << "round " << round;
        ASSERT_TRUE(awaitMixed(mixedFrames.load() + Rate / 4, 10.0)) << "round " << round;
        pipewireOutputClose();
        EXPECT_FALSE(inCallback) << "a mix ran past close, round " << round;
        const int seen = callbacks.load();
        waitFor(0.2);
        EXPECT_EQ(callbacks.load(), seen) << "a mix after close, round " << round;
        EXPECT_FALSE(pipewireOutputLost());
    }
}

// At exit() the mixer's tables are freed by static destructors; the output's own exit
// hook must have stopped the stream's thread before. The check is registered before
// the output opens, so it runs after the output's hook.
void noMixAfterTheOutputsExitHook() {
    const int seen = callbacks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (callbacks.load() != seen || inCallback) _exit(3);
}

TEST_F(PipewireOutput, ExitStopsTheStreamBeforeTheMixerIsFreed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, no hook of an earlier test
    EXPECT_EXIT(
        {
            std::atexit(test::stopPipewire);  // last of all: this process's own server
            std::atexit(noMixAfterTheOutputsExitHook);
            if (pipewireOutputOpen() != OutputOpen::Playing) _exit(4);
            if (!awaitMixed(Rate / 4, 10.0)) _exit(5);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "3: a mix after the exit hooks; 4: no output; 5: nothing played";
}

// ---- the sink goes away mid-song ----

TEST_F(PipewireOutput, SinkRemovedTheStreamMovesToTheOtherSink) {
    ASSERT_TRUE(test::createSink("other_sink"));
    ASSERT_EQ(pipewireOutputOpen(), OutputOpen::Playing);
    ASSERT_TRUE(awaitMixed(Rate / 2, 10.0));
    ASSERT_TRUE(test::destroySink("test_sink"));
    ASSERT_TRUE(test::awaitDefaultSink("other_sink"));
    const std::int64_t atRemoval = mixedFrames.load();
    EXPECT_TRUE(awaitMixed(atRemoval + Rate, 10.0)) << "the song stopped with its sink";
    EXPECT_FALSE(pipewireOutputLost());
}

// Seconds until the output says it is lost, at most `limit`.
double secondsUntilLost(double limit) {
    const auto start = std::chrono::steady_clock::now();
    while (!pipewireOutputLost() && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(limit)) {
        waitFor(0.005);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Opens the output; the result and how long the open took, in seconds.
OutputOpen openTimed(double& seconds) {
    const auto start = std::chrono::steady_clock::now();
    const OutputOpen result = pipewireOutputOpen();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

TEST_F(PipewireOutput, SinkRemovedWithNoOtherTheStreamIsLostAndANewOnePlaysOnTheNextSink) {
    ASSERT_EQ(pipewireOutputOpen(), OutputOpen::Playing);
    ASSERT_TRUE(awaitMixed(Rate / 2, 10.0));
    ASSERT_TRUE(test::destroySink("test_sink"));
    EXPECT_LT(secondsUntilLost(3.0), 1.0) << "a stream that nothing drives was not lost";
    pipewireOutputClose();
    EXPECT_FALSE(pipewireOutputLost());
    double seconds = 0;
    EXPECT_EQ(openTimed(seconds), OutputOpen::Silent) << "opened with no sink to play on";
    EXPECT_LT(seconds, 1.5);
    ASSERT_TRUE(test::createSink("new_sink"));
    ASSERT_TRUE(test::awaitDefaultSink("new_sink"));
    ASSERT_EQ(pipewireOutputOpen(), OutputOpen::Playing);
    EXPECT_TRUE(awaitMixed(mixedFrames.load() + Rate, 10.0)) << "the song did not go on on the new sink";
}

// The stream's own node destroyed (pw-cli destroy): its stream is in error, and lost at
// once, by its state, before its cycles could be missed for long (300 ms at least).
TEST_F(PipewireOutput, TheStreamsNodeDestroyedIsLost) {
    ASSERT_EQ(pipewireOutputOpen(), OutputOpen::Playing);
    ASSERT_TRUE(awaitMixed(Rate / 2, 10.0));
    ASSERT_TRUE(test::destroySink("plinkaroo"));
    EXPECT_LT(secondsUntilLost(3.0), 0.25);
    pipewireOutputClose();
    ASSERT_EQ(pipewireOutputOpen(), OutputOpen::Playing) << "a new stream on the same server";
}

// With no session manager nothing links the stream: not driven, so not open. The
// session manager killed takes its links along: the stream is lost.
TEST(PipewireOutputSessionManager, NoneLinksNothingAndOneKilledLosesTheStream) {
    std::string why;
    ASSERT_TRUE(test::startPipewire(why, false)) << why;
    double seconds = 0;
    EXPECT_EQ(openTimed(seconds), OutputOpen::Silent);
    EXPECT_LT(seconds, 1.5);
    EXPECT_FALSE(pipewireOutputLost()) << "closed again after the open";

    ASSERT_TRUE(test::startSessionManager());
    ASSERT_TRUE(test::awaitDefaultSink("test_sink"));
    OutputOpen opened = OutputOpen::Silent;
    // The session manager may take a moment after it chose the default sink.
    for (int tries = 0; tries < 5 && opened != OutputOpen::Playing; ++tries) opened = pipewireOutputOpen();
    ASSERT_EQ(opened, OutputOpen::Playing);
    ASSERT_TRUE(awaitMixed(mixedFrames.load() + Rate / 2, 10.0));
    test::killSessionManager();
    EXPECT_LT(secondsUntilLost(3.0), 1.0) << "unlinked when the session manager went";
    pipewireOutputClose();
    test::stopPipewire();
}

// A server that hangs with its socket open: the stream stops being driven and is lost,
// closing it does not wait for the server, and a new open gives up within its timeout.
TEST_F(PipewireOutput, AServerThatHangsIsLostAndNoOpenWaitsOnIt) {
    ASSERT_EQ(pipewireOutputOpen(), OutputOpen::Playing);
    ASSERT_TRUE(awaitMixed(Rate / 2, 10.0));
    test::holdPipewireDaemon(true);
    EXPECT_LT(secondsUntilLost(3.0), 1.0);
    const auto closing = std::chrono::steady_clock::now();
    pipewireOutputClose();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - closing).count(), 0.2);
    double seconds = 0;
    EXPECT_EQ(openTimed(seconds), OutputOpen::Silent);
    EXPECT_LT(seconds, 2.5);
    test::holdPipewireDaemon(false);
}

// ---- the server goes away ----

TEST_F(PipewireOutput, ServerKilledMidSongIsLostAndClosesCleanly) {
    ASSERT_EQ(pipewireOutputOpen(), OutputOpen::Playing);
    ASSERT_TRUE(awaitMixed(Rate / 2, 10.0));
    EXPECT_FALSE(pipewireOutputLost());
    test::killPipewireDaemon();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pipewireOutputLost() && std::chrono::steady_clock::now() < until) waitFor(0.01);
    EXPECT_TRUE(pipewireOutputLost());
    pipewireOutputClose();
    const int seen = callbacks.load();
    waitFor(0.2);
    EXPECT_EQ(callbacks.load(), seen);
    EXPECT_FALSE(pipewireOutputLost()) << "closing forgets the lost server";
}

TEST(PipewireOutputNoServer, OpenIsRefusedAtOnceWhenThereIsNoServer) {
    test::pointAtNoServer();
    double seconds = 0;
    EXPECT_EQ(openTimed(seconds), OutputOpen::Refused);
    EXPECT_LT(seconds, 0.2);
    EXPECT_FALSE(pipewireOutputLost());
    pipewireOutputClose();  // closing what never opened is harmless
    test::stopPipewire();
}

// A socket that accepts and never answers: the open gives up after its 2 s, or at once
// when the opens are abandoned (the game is closing).
TEST(PipewireOutputNoServer, ASilentSocketHoldsTheOpenNoLongerThanItsTimeout) {
    ASSERT_TRUE(test::pointAtSilentSocket());
    double seconds = 0;
    EXPECT_EQ(openTimed(seconds), OutputOpen::Silent);
    EXPECT_GT(seconds, 1.9);
    EXPECT_LT(seconds, 2.5);
    std::thread closing([] {
        waitFor(0.2);
        abandonOutputOpens(true);
    });
    EXPECT_EQ(openTimed(seconds), OutputOpen::Silent);
    closing.join();
    abandonOutputOpens(false);
    EXPECT_LT(seconds, 0.4) << "an abandoned open went on waiting";
    test::stopPipewire();
}

}  // namespace
}  // namespace plk
