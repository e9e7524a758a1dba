// The heard clock: a line through the server's reports, its slope the server's rate
// steered by the error of each report, held when the reports stop, never going back.
#include "platform/sound/heard_clock.h"

#include <algorithm>
#include <cmath>

namespace plk {
namespace {

// How fast the line takes in an error of the reports: slow enough to smooth a server's
// jitter of a millisecond or two, fast enough to follow a small change of the latency.
// A server whose rate is off by 0.1% is then followed 0.1 ms behind.
constexpr double SteerSeconds = 0.1;
// An error larger than this is a change of the latency, not jitter: taken at once, by a
// jump forward or a hold.
constexpr double StepSeconds = 0.004;
// A report further off than this is believed only when the next one agrees: a server
// now and then answers a timing request late and so puts the sound ahead of itself.
constexpr double OutlierSeconds = 0.001;
// Without a report for this many report gaps the graph has stalled: the line stops.
constexpr double StallGaps = 4.0;
constexpr double MinStallNanos = 20e6;
constexpr double MaxStallNanos = 200e6;

double stallNanos(const HeardClock& clock) {
    if (clock.reportGapNanos <= 0) return MaxStallNanos;
    return std::clamp(StallGaps * clock.reportGapNanos, MinStallNanos, MaxStallNanos);
}

// The line's frame at `nowNanos`; it does not rise past the stall limit.
double lineAt(const HeardClock& clock, std::int64_t nowNanos) {
    const double until = static_cast<double>(clock.lastReportNanos) + stallNanos(clock);
    const double at = std::min(static_cast<double>(nowNanos), until);
    const double elapsed = std::max(0.0, at - static_cast<double>(clock.anchorNanos)) * 1e-9;
    return clock.anchorFrame + elapsed * clock.slope;
}

void restartLine(HeardClock& clock, std::int64_t atNanos, double heardFrame) {
    clock.anchorNanos = atNanos;
    clock.anchorFrame = heardFrame;
    clock.slope = clock.rateHz;
}

}  // namespace

void heardClockReset(HeardClock& clock) { clock = HeardClock{}; }

void heardClockReport(HeardClock& clock, std::int64_t atNanos, double heardFrame, double rateHz) {
    if (!(rateHz > 0) || !std::isfinite(rateHz) || !std::isfinite(heardFrame)) return;
    if (!clock.started) {
        clock.started = true;
        clock.rateHz = rateHz;
        clock.reportGapNanos = 0;
        clock.lastReportNanos = atNanos;
        restartLine(clock, atNanos, heardFrame);
        return;
    }
    if (atNanos < clock.lastReportNanos) atNanos = clock.lastReportNanos;
    const double gapNanos = static_cast<double>(atNanos - clock.lastReportNanos);
    const bool stalled = gapNanos > stallNanos(clock);
    if (gapNanos > 0 && !stalled) {  // a stall says nothing of the server's period
        clock.reportGapNanos = clock.reportGapNanos <= 0 ? gapNanos
                                                        : clock.reportGapNanos + (gapNanos - clock.reportGapNanos) / 8;
    }
    const double shown = std::max(lineAt(clock, atNanos), clock.shownFrame);
    const double error = heardFrame - shown;
    clock.rateHz = rateHz;
    clock.lastReportNanos = atNanos;
    const int side = std::abs(error) <= OutlierSeconds * rateHz ? 0 : (error > 0 ? 1 : -1);
    const bool confirmed = side == 0 || side == clock.outlierSide;
    clock.outlierSide = confirmed ? 0 : side;
    // The line goes on as it was; but the first report after a stall is believed, the
    // line having stopped at the stall.
    if (!confirmed && !stalled) return;
    if (std::abs(error) > StepSeconds * rateHz) {
        // Ahead: the clock jumps there. Behind: the line starts at the report and what is
        // read stays at the last frame shown until the sound has caught up.
        restartLine(clock, atNanos, heardFrame);
        return;
    }
    clock.anchorNanos = atNanos;
    clock.anchorFrame = shown;
    clock.slope = std::max(0.0, rateHz + error / SteerSeconds);
}

double heardClockRead(HeardClock& clock, std::int64_t nowNanos, double limitFrame) {
    if (!clock.started) return clock.shownFrame;
    const double frame = std::max(clock.shownFrame, std::min(lineAt(clock, nowNanos), limitFrame));
    clock.shownFrame = frame;
    return frame;
}

int silentBuffersBefore(std::int64_t openedNanos, std::int64_t firstRequestNanos, int bufferFrames, int rateHz) {
    if (bufferFrames <= 0 || rateHz <= 0 || firstRequestNanos <= openedNanos) return 0;
    const double bufferNanos = 1e9 * bufferFrames / rateHz;
    // Half a buffer late is the line between a late start of the thread and a silence.
    return static_cast<int>(std::floor(static_cast<double>(firstRequestNanos - openedNanos) / bufferNanos + 0.5));
}

}  // namespace plk
