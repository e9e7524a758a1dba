#include "platform/sdl/sdl_pacing.h"

#include <chrono>
#include <thread>

#include "platform/display/vsync_trust.h"

namespace plk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int FallbackRefreshHz = 60;  // Hz, when the display reports 0

bool pacingOn = true;
VsyncTrust trust;               // whether the present waits for the vertical blank
bool haveDeadline = false;
Clock::duration period = std::chrono::microseconds(16667);
Clock::time_point deadline;     // when the current frame's period ends
Clock::time_point presentStart; // when the last present was called
Clock::time_point frameStart;   // the previous present's return, or the end of our sleep after it

std::int64_t nanoseconds(Clock::duration d) { return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count(); }

}  // namespace

void startFramePacing(int refreshHz, bool rendererWaits) {
    const int hz = refreshHz > 0 ? refreshHz : FallbackRefreshHz;
    period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
    startVsyncTrust(trust, rendererWaits);
    haveDeadline = false;
}

void framePresentStarts() { presentStart = Clock::now(); }

void paceFrame() {
    if (!pacingOn) return;
    const Clock::time_point now = Clock::now();
    if (!haveDeadline) {
        deadline = frameStart = now;
        haveDeadline = true;
        return;
    }
    deadline += period;
    // Frames left unpaced are made up by the next wait, but never by more than a period.
    if (deadline - now > period) deadline = now + period;
    const PresentTiming timing{nanoseconds(now - presentStart), nanoseconds(now - frameStart), nanoseconds(period),
                               nanoseconds(deadline - now)};
    switch (judgePresent(trust, timing)) {
        case PaceStep::FollowDisplay:
            deadline = frameStart = now;
            return;
        case PaceStep::RunOn:
            frameStart = now;
            return;
        case PaceStep::WaitOutPeriod:
            std::this_thread::sleep_until(deadline);
            frameStart = Clock::now();
            return;
    }
}

void skipFramePacing() { haveDeadline = false; }

void sdlSetFramePacing(bool on) {
    pacingOn = on;
    haveDeadline = false;
}

}  // namespace plk
