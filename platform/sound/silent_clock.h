// The silent clock: where no output plays, the song goes on by the steady clock at the
// mixer's rate, so that a round always ends. Pure arithmetic: the mixer asks it how many
// frames are due, and mixes and throws away that many.
#pragma once
#include <cstdint>

namespace plk {

constexpr int SilentClockRateHz = 44100;  // frames a second the silent clock runs at

struct SilentClock {
    bool running = false;
    std::int64_t startNanos = 0;   // steady clock when it started
    std::int64_t framesGiven = 0;  // frames handed out since then
};

// Starts the clock at `nowNanos`, from no frame given; a running clock goes on as it was.
void silentClockStart(SilentClock& clock, std::int64_t nowNanos);
// Stops it: it gives nothing until started again.
void silentClockStop(SilentClock& clock);
// The frames due at `nowNanos` and not handed out yet, now counted as given: exactly
// SilentClockRateHz a second since the start, whatever the steps it is asked in; none
// when it is stopped or asked about an earlier time.
std::int64_t silentClockTake(SilentClock& clock, std::int64_t nowNanos);

}  // namespace plk
