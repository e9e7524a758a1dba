/*
 * Turns the time since the start into a total of frames due, and hands out what that total has
 * grown by since the last take.
 */
#include "platform/sound/silent_clock.h"

namespace plk {

void silentClockStart(SilentClock& clock, std::int64_t nowNanos) {
    if (clock.running) return;
    clock.running = true;
    clock.startNanos = nowNanos;
    clock.framesGiven = 0;
}

void silentClockStop(SilentClock& clock) { clock.running = false; }

std::int64_t silentClockTake(SilentClock& clock, std::int64_t nowNanos) {
    if (!clock.running || nowNanos <= clock.startNanos) return 0;
    // Whole seconds and the rest apart: exact, and no overflow for centuries.
    constexpr std::int64_t Second = 1'000'000'000;
    const std::int64_t elapsed = nowNanos - clock.startNanos;
    // 1.5 s gives 44100 + 22050 = 66150.
    const std::int64_t due = elapsed / Second * SilentClockRateHz + elapsed % Second * SilentClockRateHz / Second;
    if (due <= clock.framesGiven) return 0;
    const std::int64_t owed = due - clock.framesGiven;
    // Keeping the total loses no fraction: ten takes 1 ms apart give 441 frames, not 440.
    clock.framesGiven = due;
    return owed;
}

}  // namespace plk
