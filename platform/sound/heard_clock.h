// The heard clock: the frame of the output stream that reaches the listener now, from
// an output's reports of its server's timing. Between reports it runs on the monotonic
// clock along a line whose slope follows the server's rate; small errors in the reports
// are steered out, a large change of the latency moves it at once (forward) or holds it
// until the sound catches up (it never goes back). Pure arithmetic: the mixer calls it
// under its lock, the tests drive it with a fake server.
#pragma once
#include <cstdint>

namespace plk {

struct HeardClock {
    bool started = false;           // a first report has come
    std::int64_t anchorNanos = 0;   // where the current line starts
    double anchorFrame = 0;         // the stream frame heard at anchorNanos
    double slope = 0;               // frames per second the line rises at
    double rateHz = 0;              // the rate the server reported last
    std::int64_t lastReportNanos = 0;
    double reportGapNanos = 0;      // smoothed time between two reports
    int outlierSide = 0;            // the last report was far ahead (1) or behind (-1), unheeded
    double shownFrame = 0;          // the last frame read: what is read never goes back
};

// Forgets every report; the clock reads 0 until the next one.
void heardClockReset(HeardClock& clock);

// A report: at steady-clock time `atNanos` the listener heard stream frame `heardFrame`
// (frames handed to the output less those not heard yet), and the server drains the
// stream at `rateHz`. Reports come in time order.
void heardClockReport(HeardClock& clock, std::int64_t atNanos, double heardFrame, double rateHz);

// The stream frame heard at `nowNanos`, never beyond `limitFrame` (what has been handed
// out) and never below what was read before.
double heardClockRead(HeardClock& clock, std::int64_t nowNanos, double limitFrame);

// How many buffers of silence a device wrote on its own before the first buffer was
// asked of it: a device paced at its rate that wrote silence while it was still paused
// asks for the first buffer that many buffers' time after it was opened, one that wrote
// none at once. From the steady-clock times of the open and of the first request.
int silentBuffersBefore(std::int64_t openedNanos, std::int64_t firstRequestNanos, int bufferFrames, int rateHz);

}  // namespace plk
