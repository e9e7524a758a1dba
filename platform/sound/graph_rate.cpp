#include "platform/sound/graph_rate.h"

#include <cmath>

namespace plk {
namespace {

constexpr std::int64_t SpanMinNanos = 1'000'000'000;  // measure over at least 1 s
constexpr std::int64_t SpanMaxNanos = 8'000'000'000;  // and then over the last 4 to 8 s
constexpr double Tolerance = 0.01;                    // further off than 1% is no clock's rate
// Between two reports the ticks follow the time to well within this, plus the
// tolerance of the time between them: more is a jump of the ticks. A jump is no rate,
// however small against the span measured, so it starts the measure again.
constexpr double JumpSeconds = 0.002;

void anchorAt(GraphRate& rate, std::int64_t atNanos, std::uint64_t ticks) {
    rate.anchored = true;
    rate.anchorNanos = atNanos;
    rate.anchorTicks = ticks;
    rate.nextSet = false;
}

// The ticks since the last report do not follow the time since then.
bool jumped(const GraphRate& rate, std::int64_t atNanos, std::uint64_t ticks, double ticksPerSecond) {
    const double seconds = static_cast<double>(atNanos - rate.lastNanos) * 1e-9;
    const double tickSeconds = (static_cast<double>(ticks) - static_cast<double>(rate.lastTicks)) / ticksPerSecond;
    return std::abs(tickSeconds - seconds) > JumpSeconds + Tolerance * seconds;
}

}  // namespace

void graphRateReset(GraphRate& rate) { rate = GraphRate{}; }

double graphRateUpdate(GraphRate& rate, std::int64_t atNanos, std::uint64_t ticks, double ticksPerSecond,
                       double streamRate) {
    // The same cycle reported again (the graph ran us twice in it) tells nothing new.
    const bool again = rate.anchored && atNanos == rate.lastNanos && ticks == rate.lastTicks;
    const bool restart = !rate.anchored || ticks < rate.anchorTicks ||
                         (!again && (atNanos <= rate.lastNanos || jumped(rate, atNanos, ticks, ticksPerSecond)));
    rate.lastNanos = atNanos;
    rate.lastTicks = ticks;
    if (restart) {
        anchorAt(rate, atNanos, ticks);
        return streamRate;
    }
    const std::int64_t span = atNanos - rate.anchorNanos;
    if (span < SpanMinNanos) return streamRate;
    const double measured = static_cast<double>(ticks - rate.anchorTicks) * 1e9 / static_cast<double>(span);
    const double ratio = measured / ticksPerSecond;
    if (ratio < 1.0 - Tolerance || ratio > 1.0 + Tolerance) {
        anchorAt(rate, atNanos, ticks);
        return streamRate;
    }
    if (!rate.nextSet && span >= SpanMaxNanos / 2) {
        rate.nextSet = true;
        rate.nextNanos = atNanos;
        rate.nextTicks = ticks;
    }
    if (span >= SpanMaxNanos && rate.nextSet) {
        rate.anchorNanos = rate.nextNanos;
        rate.anchorTicks = rate.nextTicks;
        rate.nextSet = false;
    }
    return streamRate * ratio;
}

}  // namespace plk
