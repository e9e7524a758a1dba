// Whether the display's present really waits for the vertical blank, judged from how
// long presents take: the decision behind the SDL backend's frame pacing, kept free of
// clocks and devices so that it can be tried with made-up timings.
//
// A present "waited" when the frame it ends took at least a quarter of the reported
// refresh period and at least half of that time was spent inside the present: a
// present that returns at once (a minimised window, a driver that ignores vsync) takes
// microseconds, and a slow frame of the game's own is not a wait. A quarter, not a
// whole period: a display may refresh faster than it reports (a 144 Hz panel that says
// 60), and its presents wait all the same. Trust is lost after EarlyPresentsToDistrust
// presents in a row come back early without waiting, and won back after
// WaitingPresentsToTrust presents in a row wait again. While the present is not
// trusted the pacing waits out each period itself, but every ProbeEvery frames it
// leaves one frame unpaced, so that a present that waits shows it even when the
// paced frames happen to end just before a vertical blank. A renderer that never
// promised to wait (a software one) is never trusted.
#pragma once
#include <cstdint>

namespace plk {

constexpr int EarlyPresentsToDistrust = 8;  // early presents in a row that show vsync is not real
constexpr int WaitingPresentsToTrust = 4;   // waiting presents in a row that show it is real again
constexpr int ProbeEvery = 30;              // paced frames between two unpaced ones, while not trusted

// What the pacing does once a present has returned.
enum class PaceStep {
    FollowDisplay,  // the frame's period starts now: the display (or a long frame) set the time
    WaitOutPeriod,  // sleep until the frame's period is up
    RunOn,          // do not sleep, keep the period's deadline (the next wait makes up for it)
};

// The timings of one present, in nanoseconds.
struct PresentTiming {
    std::int64_t presentNs;        // inside the present call
    std::int64_t frameNs;          // from the previous present's return, or the end of the
                                   // pacing's own sleep after it, to this present's return
    std::int64_t periodNs;         // the display's reported refresh period
    std::int64_t untilDeadlineNs;  // until the frame's period is up; 0 or less when it is
};

// The judgement carried from one present to the next.
struct VsyncTrust {
    bool promised = false;  // the renderer says its present waits for the vertical blank
    bool trusted = false;   // the present waits for the vertical blank
    int earlyInARow = 0;    // trusted: presents in a row that came back early without waiting
    int waitingInARow = 0;  // not trusted: presents in a row that waited
    int framesToProbe = 0;  // not trusted: paced frames left before the next unpaced one
};

// A new screen: trust the present when the renderer promises to wait for the vertical
// blank. Called by startFramePacing (vsync_trust.cpp).
void startVsyncTrust(VsyncTrust& trust, bool rendererWaits);
// Judges one present and says what the pacing does next. Called by paceFrame
// (vsync_trust.cpp).
PaceStep judgePresent(VsyncTrust& trust, const PresentTiming& timing);
// True when the present of these timings waited for the display (vsync_trust.cpp).
bool presentWaited(const PresentTiming& timing);

}  // namespace plk
