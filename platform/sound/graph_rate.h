// The rate a sound server's graph really drains a stream at, measured against the
// steady clock from the graph's own position reports: a sound card's clock runs a
// little fast or slow, and the graph's ticks follow the card. Pure arithmetic: the
// PipeWire output calls it on its stream's thread, tests drive it with a fake graph.
#pragma once
#include <cstdint>

namespace plk {

struct GraphRate {
    bool anchored = false;        // a first report has come since the last reset
    std::int64_t anchorNanos = 0;  // the oldest report the measure spans
    std::uint64_t anchorTicks = 0;
    bool nextSet = false;         // a later report that takes over when the window slides
    std::int64_t nextNanos = 0;
    std::uint64_t nextTicks = 0;
    std::int64_t lastNanos = 0;   // the report before this one
    std::uint64_t lastTicks = 0;
};

// Forgets every report: the next one starts a new measure. Called when the stream is
// linked anew (another sink may run on another clock).
void graphRateReset(GraphRate& rate);

// A report: at steady-clock time `atNanos` the graph had run `ticks` ticks, nominally
// `ticksPerSecond` of them a second. The frames a second a stream of nominal rate
// `streamRate` drains at: the nominal rate until a second or more has been seen, then
// the nominal rate times how fast the ticks really ran over the last 4 to 8 seconds.
// A jump of the ticks between two reports (more than 2 ms off the time between them),
// ticks that go back, or a graph more than 1% off over the span start the measure again.
double graphRateUpdate(GraphRate& rate, std::int64_t atNanos, std::uint64_t ticks, double ticksPerSecond,
                       double streamRate);

}  // namespace plk
