// Whether an output is driven, from the times of its cycles: driven once its cycles
// come at the pace it plays, never driven when they do not come within a second of
// the open (a queue filled once is not a stream that plays), lost when they stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <thread>

#include "platform/sound/mixer.h"
#include "platform/sound/output_watch.h"

namespace plk {
namespace {

constexpr std::int64_t Ms = 1'000'000;  // ns
constexpr std::int64_t Open = 1000 * Ms;  // when the output opened, by the steady clock

}  // namespace

// Failure messages name the verdicts.
void PrintTo(OutputDrive drive, std::ostream* os) {
    const char* names[] = {"Waiting", "Driven", "NeverDriven", "Stalled"};
    *os << names[static_cast<int>(drive)];
}
void PrintTo(OutputOpen open, std::ostream* os) {
    const char* names[] = {"Refused", "Silent", "Playing"};
    *os << names[static_cast<int>(open)];
}

namespace {

// Notes a cycle of `frames` at 44.1 kHz every `every` ns from `from` to `to`.
void cycles(OutputWatch& watch, std::int64_t from, std::int64_t to, std::int64_t every, int frames = 256) {
    for (std::int64_t t = from; t <= to; t += every) outputWatchCycle(watch, t, frames, 44100);
}

// An output's cycles: every `every` ns, from `from` to `to` after the open; none when
// `every` is 0.
struct Schedule {
    std::int64_t from, to, every;
    int frames;
};

struct Look {
    std::int64_t afterOpen;  // ns after the open
    OutputDrive expected;
};

struct WatchCase {
    const char* what;
    Schedule schedule;
    Look looks[4];  // in time order
};

const WatchCase watchCases[] = {
    {"nothing asked",
     {0, 0, 0, 0},
     {{0, OutputDrive::Waiting}, {999 * Ms, OutputDrive::Waiting}, {1000 * Ms, OutputDrive::NeverDriven},
      {5000 * Ms, OutputDrive::NeverDriven}}},
    {"the queue filled once as it connected, never drained",
     {2 * Ms, 3 * Ms, Ms / 4, 882},
     {{10 * Ms, OutputDrive::Waiting}, {500 * Ms, OutputDrive::Waiting}, {1000 * Ms, OutputDrive::NeverDriven},
      {2000 * Ms, OutputDrive::NeverDriven}}},
    {"a graph's cycles of 256 frames, on and on",
     {10 * Ms, 5000 * Ms, 5805 * Ms / 1000, 256},
     {{20 * Ms, OutputDrive::Waiting}, {50 * Ms, OutputDrive::Driven}, {1000 * Ms, OutputDrive::Driven},
      {5000 * Ms, OutputDrive::Driven}}},
    {"cycles that stop after two seconds",
     {10 * Ms, 2000 * Ms, 5 * Ms, 256},
     {{1000 * Ms, OutputDrive::Driven}, {2000 * Ms + 299 * Ms, OutputDrive::Driven},
      {2000 * Ms + 301 * Ms, OutputDrive::Stalled}, {9000 * Ms, OutputDrive::Stalled}}},
    {"a large quantum, 8192 frames: 186 ms a cycle; stops after two seconds",
     {10 * Ms, 2000 * Ms, 185 * Ms, 8192},
     {{400 * Ms, OutputDrive::Driven}, {1860 * Ms + 1400 * Ms, OutputDrive::Driven},
      {1860 * Ms + 1500 * Ms, OutputDrive::Stalled}, {9000 * Ms, OutputDrive::Stalled}}},
    {"driven only after the second had passed",
     {1200 * Ms, 3000 * Ms, 5 * Ms, 256},
     {{500 * Ms, OutputDrive::Waiting}, {1100 * Ms, OutputDrive::NeverDriven}, {1500 * Ms, OutputDrive::Driven},
      {3000 * Ms, OutputDrive::Driven}}},
};

TEST(OutputWatch, TheVerdictFollowsTheCycles) {
    for (const WatchCase& c : watchCases) {
        OutputWatch watch;
        outputWatchOpen(watch, Open);
        std::int64_t next = c.schedule.from;  // the next cycle, after the open
        for (const Look& look : c.looks) {
            for (; c.schedule.every > 0 && next <= std::min(look.afterOpen, c.schedule.to); next += c.schedule.every) {
                outputWatchCycle(watch, Open + next, c.schedule.frames, 44100);
            }
            EXPECT_EQ(outputWatchVerdict(watch, Open + look.afterOpen), look.expected)
                << c.what << ", " << look.afterOpen / Ms << " ms after the open";
        }
    }
}

TEST(OutputWatch, AnOutputMayTakeLongerWhenItsOpenSaysSo) {
    OutputWatch watch;
    outputWatchOpen(watch, Open, 2500 * Ms);
    EXPECT_EQ(outputWatchVerdict(watch, Open + 2499 * Ms), OutputDrive::Waiting);
    cycles(watch, Open + 1400 * Ms, Open + 1500 * Ms, 5 * Ms);
    EXPECT_EQ(outputWatchVerdict(watch, Open + 1500 * Ms), OutputDrive::Driven);
    outputWatchOpen(watch, Open + 3000 * Ms);  // the next open, with the usual second
    EXPECT_EQ(outputWatchVerdict(watch, Open + 4000 * Ms), OutputDrive::NeverDriven);
}

TEST(OutputWatch, OpeningAgainForgetsTheCyclesAndClosingIgnoresThem) {
    OutputWatch watch;
    outputWatchOpen(watch, Open);
    cycles(watch, Open, Open + 500 * Ms, 5 * Ms);
    ASSERT_EQ(outputWatchVerdict(watch, Open + 2000 * Ms), OutputDrive::Stalled);
    outputWatchOpen(watch, Open + 2000 * Ms);
    EXPECT_EQ(outputWatchVerdict(watch, Open + 2100 * Ms), OutputDrive::Waiting) << "the old cycles count";
    outputWatchClose(watch);
    cycles(watch, Open + 2100 * Ms, Open + 2500 * Ms, 5 * Ms);  // a callback late after the close
    for (const std::int64_t at : {2500 * Ms, 9000 * Ms}) {
        EXPECT_EQ(outputWatchVerdict(watch, Open + at), OutputDrive::Waiting) << "closed, at " << at / Ms << " ms";
    }
}

class AwaitDriven : public ::testing::Test {
protected:
    void TearDown() override {
        abandonOutputOpens(false);
        stopFeeding();
    }
    // Notes a cycle every 5 ms on a thread of its own, as an output's callback would.
    void feed() {
        feeding = true;
        feeder = std::thread([this] {
            while (feeding) {
                outputWatchCycle(watch, monotonicNanos(), 220, 44100);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    void stopFeeding() {
        feeding = false;
        if (feeder.joinable()) feeder.join();
    }
    double secondsOf(OutputOpen (*wait)(OutputWatch&), OutputOpen& result) {
        const std::int64_t start = monotonicNanos();
        result = wait(watch);
        return (monotonicNanos() - start) * 1e-9;
    }
    OutputWatch watch;
    std::atomic<bool> feeding{false};
    std::thread feeder;
};

std::atomic<bool> outputGone{false};
bool gone() { return outputGone.load(); }

TEST_F(AwaitDriven, PlayingOnceDrivenSilentWhenNeverDriven) {
    OutputOpen result{};
    outputWatchOpen(watch, monotonicNanos());
    feed();
    double seconds = secondsOf([](OutputWatch& w) { return outputWatchAwaitDriven(w, nullptr); }, result);
    EXPECT_EQ(result, OutputOpen::Playing);
    EXPECT_LT(seconds, 0.5);
    stopFeeding();

    outputWatchOpen(watch, monotonicNanos());
    seconds = secondsOf([](OutputWatch& w) { return outputWatchAwaitDriven(w, nullptr); }, result);
    EXPECT_EQ(result, OutputOpen::Silent);
    EXPECT_GE(seconds, 0.99);
    EXPECT_LT(seconds, 1.5);
}

TEST_F(AwaitDriven, GivesUpAtOnceWhenTheOutputGoesOrTheOpensAreAbandoned) {
    OutputOpen result{};
    outputWatchOpen(watch, monotonicNanos());
    outputGone = true;
    double seconds = secondsOf([](OutputWatch& w) { return outputWatchAwaitDriven(w, gone); }, result);
    outputGone = false;
    EXPECT_EQ(result, OutputOpen::Silent);
    EXPECT_LT(seconds, 0.1) << "lost";

    outputWatchOpen(watch, monotonicNanos());
    abandonOutputOpens(true);
    seconds = secondsOf([](OutputWatch& w) { return outputWatchAwaitDriven(w, gone); }, result);
    EXPECT_EQ(result, OutputOpen::Silent);
    EXPECT_LT(seconds, 0.1) << "abandoned";
}

}  // namespace
}  // namespace plk
