#include "platform/sdl/sdl_pacing.h"

#include <chrono>
#include <thread>

namespace plk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int FallbackRefreshHz = 60;  // Hz, when the display reports 0
constexpr int EarlyFramesToDistrust = 8;  // early presents in a row that show vsync is not real

bool pacingOn = true;
bool trustVsync = false;        // the renderer's present waits for the vertical blank
int earlyInARow = 0;            // presents that came back half a period or more too soon
bool haveDeadline = false;
Clock::duration period = std::chrono::microseconds(16667);
Clock::time_point deadline;     // when the current frame's period ends

}  // namespace

void startFramePacing(int refreshHz, bool rendererWaits) {
    const int hz = refreshHz > 0 ? refreshHz : FallbackRefreshHz;
    period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
    trustVsync = rendererWaits;
    earlyInARow = 0;
    haveDeadline = false;
}

void paceFrame() {
    if (!pacingOn) return;
    const Clock::time_point now = Clock::now();
    if (!haveDeadline) {
        deadline = now;
        haveDeadline = true;
        return;
    }
    deadline += period;
    if (now >= deadline) {
        deadline = now;  // the present waited, or the frame ran long: follow the display
        earlyInARow = 0;
        return;
    }
    const bool clearlyEarly = deadline - now > period / 2;
    if (trustVsync) {
        if (!clearlyEarly) {
            deadline = now;  // back from a vertical blank a little before our own estimate
            earlyInARow = 0;
            return;
        }
        // A present that returns this soon did not wait; after a few, stop believing it.
        if (++earlyInARow >= EarlyFramesToDistrust) trustVsync = false;
    }
    std::this_thread::sleep_until(deadline);
}

void skipFramePacing() { haveDeadline = false; }

void sdlSetFramePacing(bool on) {
    pacingOn = on;
    haveDeadline = false;
}

}  // namespace plk
