// The heard clock against a fake sound server: its reports come at the server's own
// period, the listener's true frame is known, and the clock is read in between as the
// game reads it. It must follow the truth closely, in a straight line, never backwards,
// through latency changes, a stalled graph and a server whose rate is a little off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sound/heard_clock.h"

namespace plk {
namespace {

constexpr double Rate = 44100;            // frames per second the stream is written at
constexpr double FramesPerMs = Rate / 1000;
constexpr std::int64_t Start = 5'000'000'000;  // the steady clock when the song starts, ns

// A fake server. The listener hears frame `truth(t)` at t seconds into the song; every
// `period` seconds (except while `stalled(t)`) the server reports it, off by up to
// `jitterMs` of noise and every `outlierEvery`-th report by `outlierMs` more, with the
// rate it believes it runs at.
struct FakeServer {
    double period = 0.01;
    double reportedRate = Rate;
    double jitterMs = 0;
    int outlierEvery = 0;
    double outlierMs = 0;
    std::function<double(double)> truth;
    std::function<bool(double)> stalled = [](double) { return false; };
};

struct Reading {
    double seconds;  // into the song
    double shown;    // what the clock said
    double truth;    // what the listener heard
};

std::int64_t nanosAt(double seconds) { return Start + static_cast<std::int64_t>(std::llround(seconds * 1e9)); }

// Runs the server for `seconds`, reading the clock four times between two reports.
std::vector<Reading> run(const FakeServer& server, double seconds) {
    HeardClock clock;
    std::vector<Reading> readings;
    unsigned noise = 2463534242u;
    const int reports = static_cast<int>(seconds / server.period);
    for (int r = 0; r < reports; ++r) {
        const double at = r * server.period;
        if (!server.stalled(at)) {
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            const double unit = static_cast<double>(noise) / 4294967295.0 * 2 - 1;  // -1..1
            double reported = server.truth(at) + unit * server.jitterMs * FramesPerMs;
            if (server.outlierEvery > 0 && r % server.outlierEvery == server.outlierEvery - 1) {
                reported += server.outlierMs * FramesPerMs;
            }
            heardClockReport(clock, nanosAt(at), reported, server.reportedRate);
        }
        for (int q = 0; q < 4; ++q) {
            const double t = at + server.period * q / 4;
            const double shown = heardClockRead(clock, nanosAt(t), 1e12);
            readings.push_back({t, shown, server.truth(t)});
        }
    }
    return readings;
}

// The largest step back between two readings, in frames (0 when it never goes back).
double largestStepBack(const std::vector<Reading>& readings) {
    double back = 0;
    for (std::size_t i = 1; i < readings.size(); ++i) back = std::max(back, readings[i - 1].shown - readings[i].shown);
    return back;
}

// The largest distance from the truth, in milliseconds, over readings from `from` to `to`
// seconds.
double worstErrorMs(const std::vector<Reading>& readings, double from, double to) {
    double worst = 0;
    for (const Reading& r : readings) {
        if (r.seconds >= from && r.seconds <= to) worst = std::max(worst, std::abs(r.shown - r.truth));
    }
    return worst / FramesPerMs;
}

// A least-squares line through the readings from `from` seconds on: its slope in frames
// per second and the rms distance of the readings from it in milliseconds.
struct Line {
    double slope;
    double rmsMs;
};
Line fitLine(const std::vector<Reading>& readings, double from) {
    double n = 0, st = 0, sf = 0, stt = 0, stf = 0;
    for (const Reading& r : readings) {
        if (r.seconds < from) continue;
        n += 1, st += r.seconds, sf += r.shown, stt += r.seconds * r.seconds, stf += r.seconds * r.shown;
    }
    const double slope = (n * stf - st * sf) / (n * stt - st * st);
    const double offset = (sf - slope * st) / n;
    double squares = 0;
    for (const Reading& r : readings) {
        if (r.seconds < from) continue;
        const double d = r.shown - (offset + slope * r.seconds);
        squares += d * d;
    }
    return {slope, std::sqrt(squares / n) / FramesPerMs};
}

// A steady server: the listener hears at `trueRate` from frame 0, `latencyMs` behind.
std::function<double(double)> steady(double trueRate, double latencyMs) {
    return [=](double t) { return t * trueRate - latencyMs * FramesPerMs; };
}

struct SteadyCase {
    std::string name;
    double period;       // seconds between reports
    double trueRate;     // frames per second the listener really hears
    double reportedRate; // what the server says
    double jitterMs;     // noise on each report
};

class SteadyServer : public ::testing::TestWithParam<SteadyCase> {};

TEST_P(SteadyServer, TheClockIsAStraightLineOnTheHeardFrame) {
    const SteadyCase& c = GetParam();
    FakeServer server;
    server.period = c.period;
    server.reportedRate = c.reportedRate;
    server.jitterMs = c.jitterMs;
    server.truth = steady(c.trueRate, 20);
    const std::vector<Reading> readings = run(server, 10);
    EXPECT_EQ(largestStepBack(readings), 0);
    EXPECT_LT(worstErrorMs(readings, 1, 10), 1.0);
    const Line line = fitLine(readings, 1);
    EXPECT_NEAR(line.slope, c.trueRate, c.trueRate * 1e-4) << "the clock keeps the listener's rate";
    EXPECT_LT(line.rmsMs, 0.5) << "the clock's rms distance from a straight line";
}

INSTANTIATE_TEST_SUITE_P(
    HeardClock, SteadyServer,
    ::testing::Values(SteadyCase{"ExactReportsEveryTenMs", 0.01, Rate, Rate, 0},
                      SteadyCase{"QuantumOf1024At48kHz", 1024.0 / 48000, Rate, Rate, 0},
                      SteadyCase{"ReportsJitteringByTwoMs", 0.01, Rate, Rate, 2},
                      SteadyCase{"ServerRunsATenthOfAPercentFast", 0.01, Rate * 1.001, Rate, 0.5},
                      SteadyCase{"ServerRunsATenthOfAPercentSlow", 1024.0 / 48000, Rate * 0.999, Rate, 0.5},
                      SteadyCase{"ServerMeasuredItsRate", 0.01, 44093.7, 44093.7, 0}),
    [](const auto& info) { return info.param.name; });

struct StepCase {
    std::string name;
    double stepMs;    // how much the latency grows (positive) or shrinks at 3 s
    double settleS;   // by when after the step the clock is back on the truth
};

class LatencyStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(LatencyStep, TheClockTakesTheNewLatencyWithoutGoingBack) {
    const StepCase& c = GetParam();
    FakeServer server;
    server.truth = [&](double t) { return t * Rate - (t < 3 ? 20 : 20 + c.stepMs) * FramesPerMs; };
    const std::vector<Reading> readings = run(server, 6);
    EXPECT_EQ(largestStepBack(readings), 0);
    EXPECT_LT(worstErrorMs(readings, 1, 2.999), 0.1) << "on the truth before the step";
    EXPECT_LT(worstErrorMs(readings, 3 + c.settleS, 6), 0.5) << "back on the truth after the step";
    if (c.stepMs > 0) {
        // Until the sound has caught up, the clock holds at most the step ahead of it.
        double ahead = 0;
        for (const Reading& r : readings) {
            if (r.seconds >= 3) ahead = std::max(ahead, r.shown - r.truth);
        }
        EXPECT_LE(ahead / FramesPerMs, c.stepMs + 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(HeardClock, LatencyStep,
                         ::testing::Values(StepCase{"QuantumGrowsBy40Ms", 40, 0.06},
                                           StepCase{"QuantumShrinksBy40Ms", -40, 0.02},
                                           StepCase{"LatencyGrowsBy3Ms", 3, 0.6},
                                           StepCase{"LatencyShrinksBy3Ms", -3, 0.6}),
                         [](const auto& info) { return info.param.name; });

TEST(HeardClock, LatencyGoingUpAndDownMidSongNeverTakesItBack) {
    // Another program changes the quantum back and forth every 700 ms.
    FakeServer server;
    server.period = 1024.0 / 48000;
    server.truth = [](double t) {
        const int phase = static_cast<int>(t / 0.7) % 4;
        const double latencyMs[] = {20, 45, 12, 60};
        return t * Rate - latencyMs[phase] * FramesPerMs;
    };
    const std::vector<Reading> readings = run(server, 8);
    EXPECT_EQ(largestStepBack(readings), 0);
    // 400 ms after each change the clock is on the truth again.
    for (double change = 0.7; change < 7.5; change += 0.7) {
        EXPECT_LT(worstErrorMs(readings, change + 0.4, change + 0.69), 0.5) << "after the change at " << change << " s";
    }
}

TEST(HeardClock, AStalledGraphStopsTheClockAndItResumesWithTheSound) {
    // The graph stops for 300 ms at 2 s and again 100 ms after: no reports, and the
    // listener hears nothing new.
    FakeServer server;
    server.stalled = [](double t) { return (t >= 2 && t < 2.3) || (t >= 2.4 && t < 2.7); };
    server.truth = [](double t) {
        const double played = t < 2 ? t : (t < 2.3 ? 2 : (t < 2.4 ? t - 0.3 : (t < 2.7 ? 2.1 : t - 0.6)));
        return played * Rate - 20 * FramesPerMs;
    };
    const std::vector<Reading> readings = run(server, 5);
    EXPECT_EQ(largestStepBack(readings), 0);
    double ahead = 0;
    for (const Reading& r : readings) ahead = std::max(ahead, r.shown - r.truth);
    EXPECT_LE(ahead / FramesPerMs, 4 * 10 + 0.1) << "it runs on at most four report periods into a stall";
    EXPECT_LT(worstErrorMs(readings, 2.36, 2.399), 0.5) << "back on the sound once the graph runs again";
    EXPECT_LT(worstErrorMs(readings, 2.76, 5), 0.5) << "and after the second stall";
}

TEST(HeardClock, ALoneReportFarOffIsNotFollowed) {
    // One answer in 37 comes late and puts the sound 3 or 6 ms ahead of itself.
    for (const double outlierMs : {3.0, 6.0, -3.0}) {
        FakeServer server;
        server.outlierEvery = 37;
        server.outlierMs = outlierMs;
        server.truth = steady(Rate, 20);
        const std::vector<Reading> readings = run(server, 6);
        EXPECT_EQ(largestStepBack(readings), 0);
        EXPECT_LT(worstErrorMs(readings, 1, 6), 0.05) << "outliers of " << outlierMs << " ms";
    }
}

TEST(HeardClock, ReadsNeverPassTheFramesHandedOutNorWhatWasReadBefore) {
    HeardClock clock;
    EXPECT_EQ(heardClockRead(clock, nanosAt(0), 1000), 0) << "nothing is heard before the first report";
    heardClockReport(clock, nanosAt(0), 100, Rate);
    EXPECT_NEAR(heardClockRead(clock, nanosAt(0.001), 1000), 100 + FramesPerMs, 1e-6);
    EXPECT_EQ(heardClockRead(clock, nanosAt(0.1), 1000), 1000) << "never past what was handed out";
    EXPECT_EQ(heardClockRead(clock, nanosAt(0.01), 1e6), 1000) << "an earlier reading does not take it back";
    heardClockReset(clock);
    EXPECT_EQ(heardClockRead(clock, nanosAt(0.2), 1000), 0) << "a reset forgets every report";
}

TEST(HeardClock, AReportWithoutARateIsIgnored) {
    HeardClock clock;
    heardClockReport(clock, nanosAt(0), 100, Rate);
    heardClockReport(clock, nanosAt(0.01), 1e9, 0);
    heardClockReport(clock, nanosAt(0.01), 1e9, std::nan(""));
    heardClockReport(clock, nanosAt(0.01), std::nan(""), Rate);
    EXPECT_NEAR(heardClockRead(clock, nanosAt(0.01), 1e12), 100 + 10 * FramesPerMs, 1e-6);
}

TEST(HeardClock, SilenceWrittenBeforeTheFirstBufferIsCountedInWholeBuffers) {
    struct SilenceCase {
        double lateMs;  // the first request after the open
        int buffers;
    };
    // 512 frames at 44,100 Hz last 11.6 ms; a driver that sleeps 11 ms after a write.
    const SilenceCase cases[] = {{0, 0}, {0.3, 0}, {5.5, 0}, {6.0, 1}, {10.9, 1}, {11.6, 1}, {33.2, 3}, {-1, 0}};
    for (const SilenceCase& c : cases) {
        const std::int64_t opened = nanosAt(1);
        const std::int64_t first = opened + static_cast<std::int64_t>(c.lateMs * 1e6);
        EXPECT_EQ(silentBuffersBefore(opened, first, 512, 44100), c.buffers) << c.lateMs << " ms late";
    }
    EXPECT_EQ(silentBuffersBefore(nanosAt(1), nanosAt(2), 0, 44100), 0) << "no buffer size";
    EXPECT_EQ(silentBuffersBefore(nanosAt(1), nanosAt(2), 512, 0), 0) << "no rate";
}

}  // namespace
}  // namespace plk
