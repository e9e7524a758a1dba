// The drain rate measured from a fake graph's position reports, one every cycle.
#include <gtest/gtest.h>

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

TEST(GraphRate, ResetForgetsTheMeasure) {
    GraphRate rate;
    run(rate, FakeGraph{1.001}, 0, 5'000'000'000);
    graphRateReset(rate);
    EXPECT_EQ(graphRateUpdate(rate, 5'000'000'000 + Cycle, 0, TickRate, StreamRate), StreamRate);
    EXPECT_EQ(run(rate, FakeGraph{1.0, 5'000'000'000 + Cycle, 0}, 5'000'000'000 + 2 * Cycle, 5'500'000'000), StreamRate);
}

}  // namespace
}  // namespace plk
