// The drain rate measured from a fake graph's position reports, one every cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/sound/graph_rate.h"

namespace plk {
namespace {

constexpr double TickRate = 48000;   // the graph's nominal ticks a second
constexpr double StreamRate = 44100;
constexpr std::int64_t Cycle = 5'333'333;  // ns between reports: 256 ticks
// Whole ticks blur a measure over a few seconds by 1e-5; a 0.1% error is 44 frames/s.
constexpr double Tight = 1.0;  // frames a second

// A graph whose clock runs `speed` times the nominal rate: the ticks it reports at
// each cycle from `fromNanos` on, starting at `fromTicks`.
struct FakeGraph {
    double speed;
    std::int64_t fromNanos = 0;
    double fromTicks = 0;
    std::uint64_t ticksAt(std::int64_t nanos) const {
        return static_cast<std::uint64_t>(fromTicks + (nanos - fromNanos) * 1e-9 * TickRate * speed);
    }
};

// Reports every cycle from `from` to `to`; the rate of the last report.
double run(GraphRate& rate, const FakeGraph& graph, std::int64_t from, std::int64_t to) {
    double last = 0;
    for (std::int64_t t = from; t <= to; t += Cycle) last = graphRateUpdate(rate, t, graph.ticksAt(t), TickRate, StreamRate);
    return last;
}

struct SpeedCase {
    const char* name;
    double speed;
};

class GraphRateSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(GraphRateSpeed, NominalForTheFirstSecondThenTheGraphsOwnSpeed) {
    GraphRate rate;
    const FakeGraph graph{GetParam().speed};
    EXPECT_EQ(run(rate, graph, 0, 900'000'000), StreamRate) << "too short a span to tell";
    EXPECT_NEAR(run(rate, graph, 900'000'000 + Cycle, 3'000'000'000), StreamRate * GetParam().speed, Tight);
    // Long after, over a sliding window: still the same speed.
    EXPECT_NEAR(run(rate, graph, 3'000'000'000 + Cycle, 60'000'000'000), StreamRate * GetParam().speed, Tight);
}

const SpeedCase speedCases[] = {{"exact", 1.0}, {"fast_0_1_percent", 1.001}, {"slow_0_05_percent", 0.9995}};
INSTANTIATE_TEST_SUITE_P(Clock, GraphRateSpeed, ::testing::ValuesIn(speedCases),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) { return info.param.name; });

TEST(GraphRate, FollowsAChangeOfSpeedWithinTheWindow) {
    GraphRate rate;
    run(rate, FakeGraph{1.001}, 0, 20'000'000'000);
    // From 20 s on the card runs slow; 8 s later the old speed has left the window.
    FakeGraph slower{0.999, 20'000'000'000 + Cycle, 0};
    slower.fromTicks = static_cast<double>(FakeGraph{1.001}.ticksAt(slower.fromNanos));
    EXPECT_NEAR(run(rate, slower, 20'000'000'000 + Cycle, 36'000'000'000), StreamRate * 0.999, Tight);
}

TEST(GraphRate, AJumpOrAStallStartsTheMeasureAgain) {
    struct Case {
        const char* what;
        std::uint64_t ticksAfter;  // the ticks reported at 3 s
    };
    const Case cases[] = {
        {"the ticks jump ahead", 10'000'000},
        {"the ticks go back", 1000},
        {"the graph stalled", static_cast<std::uint64_t>(TickRate * 0.5)},
    };
    for (const Case& c : cases) {
        GraphRate rate;
        run(rate, FakeGraph{1.0}, 0, 2'000'000'000);
        EXPECT_EQ(graphRateUpdate(rate, 3'000'000'000, c.ticksAfter, TickRate, StreamRate), StreamRate) << c.what;
        // Measured afresh from there: nominal for a second, then the speed since.
        const FakeGraph after{1.001, 3'000'000'000, static_cast<double>(c.ticksAfter)};
        EXPECT_EQ(run(rate, after, 3'000'000'000 + Cycle, 3'900'000'000), StreamRate) << c.what;
        EXPECT_NEAR(run(rate, after, 3'900'000'000 + Cycle, 6'000'000'000), StreamRate * 1.001, Tight) << c.what;
    }
}

// The graph's ticks jump once (a driver that resyncs after an underrun, a cycle counted
// twice) while its clock keeps its speed: however small against the span measured, a
// jump is no rate. Each report from the jump on must give the clock's own rate.
TEST(GraphRate, AJumpOfTheTicksIsNotTakenAsTheRate) {
    struct Case {
        const char* what;
        std::int64_t atNanos;   // when the ticks jump
        double jumpSeconds;     // by how much, in the graph's time
    };
    const Case cases[] = {
        {"30 ms ahead after 6 s", 6'000'000'000, 0.030},
        {"30 ms back after 6 s", 6'000'000'000, -0.030},
        {"8 ms ahead after 1.5 s", 1'500'000'000, 0.008},
        {"70 ms ahead after 7.5 s, the window about to slide", 7'500'000'000, 0.070},
        {"3 ms back after 3 s", 3'000'000'000, -0.003},
    };
    for (const Case& c : cases) {
        GraphRate rate;
        const FakeGraph before{1.0};
        run(rate, before, 0, c.atNanos - Cycle);
        const FakeGraph after{1.0, c.atNanos, before.ticksAt(c.atNanos) + c.jumpSeconds * TickRate};
        double worst = 0;
        for (std::int64_t t = c.atNanos; t <= c.atNanos + 12'000'000'000; t += Cycle) {
            const double r = graphRateUpdate(rate, t, after.ticksAt(t), TickRate, StreamRate);
            if (std::abs(r - StreamRate) > std::abs(worst)) worst = r - StreamRate;
        }
        EXPECT_LT(std::abs(worst), Tight) << c.what << ": off the clock's rate by up to " << worst << " frames a second";
    }
}

// What a real graph's reports do that is no jump: the times of its cycles jitter a
// little, a busy machine makes the stream miss cycles, the graph runs it twice in one
// cycle. The rate is still measured through them.
TEST(GraphRate, IrregularReportsAreNoJump) {
    struct Case {
        const char* what;
        std::int64_t jitterNanos;  // each report's time off by up to this, either way
        int everyNth;              // only every nth cycle reported
        int times;                 // each reported cycle reported so many times
    };
    const Case cases[] = {
        {"jitter of 0.5 ms", 500'000, 1, 1},
        {"four cycles missed in five", 0, 5, 1},
        {"each cycle reported twice", 0, 1, 2},
    };
    const FakeGraph graph{1.001};
    for (const Case& c : cases) {
        GraphRate rate;
        double last = 0;
        unsigned noise = 12345;
        for (std::int64_t t = 0; t <= 6'000'000'000; t += c.everyNth * Cycle) {
            noise = noise * 1103515245u + 12345u;
            const std::int64_t jitter =
                c.jitterNanos == 0 ? 0 : static_cast<std::int64_t>(noise >> 8) % (2 * c.jitterNanos) - c.jitterNanos;
            for (int i = 0; i < c.times; ++i) last = graphRateUpdate(rate, t + jitter, graph.ticksAt(t), TickRate, StreamRate);
        }
        EXPECT_NEAR(last, StreamRate * 1.001, 10.0) << c.what << ": taken for jumps, the measure never ran";
    }
}

// No sound card's clock is 2% off: a graph that seems so is not believed.
TEST(GraphRate, AGraphFarOffItsNominalRateIsNotBelieved) {
    for (const double speed : {1.02, 0.98}) {
        GraphRate rate;
        EXPECT_EQ(run(rate, FakeGraph{speed}, 0, 10'000'000'000), StreamRate) << speed;
    }
}

TEST(GraphRate, ResetForgetsTheMeasure) {
    GraphRate rate;
    run(rate, FakeGraph{1.001}, 0, 5'000'000'000);
    graphRateReset(rate);
    EXPECT_EQ(graphRateUpdate(rate, 5'000'000'000 + Cycle, 0, TickRate, StreamRate), StreamRate);
    EXPECT_EQ(run(rate, FakeGraph{1.0, 5'000'000'000 + Cycle, 0}, 5'000'000'000 + 2 * Cycle, 5'500'000'000), StreamRate);
}

}  // namespace
}  // namespace plk
