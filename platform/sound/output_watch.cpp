#include "platform/sound/output_watch.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/sound/mixer.h"

namespace plk {
namespace {

// Cycles over this long make an output driven: a server fills a stream's queue at once
// when it connects, whether a sink drains it or not, so one burst of requests is not
// yet a stream that plays.
constexpr std::int64_t DrivenSpanNanos = 30'000'000;
// A driven output whose cycles stop for this many of its cycles, and at least this
// long, is lost: longer than a busy machine keeps a graph from its cycle, short enough
// that the song hardly stops.
constexpr std::int64_t StallCycles = 8;
constexpr std::int64_t StallMinNanos = 300'000'000;
constexpr auto PollPeriod = std::chrono::milliseconds(5);  // between two looks of a wait

std::atomic<bool> opensAbandoned{false};  // the sound is closing: opens give up

}  // namespace

void outputWatchOpen(OutputWatch& watch, std::int64_t nowNanos, std::int64_t driveWithinNanos) {
    watch.driveWithinNanos = driveWithinNanos;
    watch.firstCycleNanos = 0;
    watch.lastCycleNanos = 0;
    watch.cycleNanos = 0;
    watch.openedNanos = nowNanos;
}

void outputWatchClose(OutputWatch& watch) {
    watch.openedNanos = 0;
    watch.firstCycleNanos = 0;
    watch.lastCycleNanos = 0;
    watch.cycleNanos = 0;
}

void outputWatchCycle(OutputWatch& watch, std::int64_t nowNanos, int frames, int rateHz) {
    if (watch.firstCycleNanos.load() == 0) watch.firstCycleNanos = nowNanos;
    if (frames > 0 && rateHz > 0) watch.cycleNanos = std::int64_t{frames} * 1'000'000'000 / rateHz;
    watch.lastCycleNanos = nowNanos;
}

OutputDrive outputWatchVerdict(const OutputWatch& watch, std::int64_t nowNanos) {
    const std::int64_t opened = watch.openedNanos.load();
    if (opened == 0) return OutputDrive::Waiting;
    const std::int64_t first = watch.firstCycleNanos.load();
    const std::int64_t last = watch.lastCycleNanos.load();
    if (first == 0 || last - first < DrivenSpanNanos) {
        return nowNanos - opened >= watch.driveWithinNanos.load() ? OutputDrive::NeverDriven : OutputDrive::Waiting;
    }
    const std::int64_t stall = std::max(StallMinNanos, StallCycles * watch.cycleNanos.load());
    return nowNanos - last > stall ? OutputDrive::Stalled : OutputDrive::Driven;
}

OutputOpen outputWatchAwaitDriven(const OutputWatch& watch, bool (*lost)()) {
    for (;;) {
        const OutputDrive drive = outputWatchVerdict(watch, monotonicNanos());
        if (drive == OutputDrive::Driven) return OutputOpen::Playing;
        if (drive != OutputDrive::Waiting || (lost != nullptr && lost()) || outputOpensAbandoned()) {
            return OutputOpen::Silent;
        }
        std::this_thread::sleep_for(PollPeriod);
    }
}

void abandonOutputOpens(bool abandon) { opensAbandoned = abandon; }

bool outputOpensAbandoned() { return opensAbandoned.load(); }

}  // namespace plk
