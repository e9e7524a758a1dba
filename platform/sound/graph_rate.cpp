#include "platform/sound/graph_rate.h"

namespace plk {
namespace {

constexpr std::int64_t SpanMinNanos = 1'000'000'000;  // measure over at least 1 s
constexpr std::int64_t SpanMaxNanos = 8'000'000'000;  // and then over the last 4 to 8 s
constexpr double Tolerance = 0.01;                    // further off than 1% is a jump

void anchorAt(GraphRate& rate, std::int64_t atNanos, std::uint64_t ticks) {
    rate.anchored = true;
    rate.anchorNanos = atNanos;
    rate.anchorTicks = ticks;
    rate.nextSet = false;
}

}  // namespace

void graphRateReset(GraphRate& rate) { rate = GraphRate{}; }

double graphRateUpdate(GraphRate& rate, std::int64_t atNanos, std::uint64_t ticks, double ticksPerSecond,
                       double streamRate) {
    if (!rate.anchored || ticks < rate.anchorTicks || atNanos <= rate.anchorNanos) {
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
