// The player's audio delay, read by the heard clock on whichever thread asks.
#include "platform/sound/heard_delay.h"

#include <algorithm>
#include <atomic>

namespace plk {
namespace {

std::atomic<int> playerDelayMilliseconds{0};  // set once at start-up, read by the sound clock

}  // namespace

void setAudioDelay(int milliseconds) {
    playerDelayMilliseconds.store(
        std::clamp(milliseconds, MinAudioDelayMilliseconds, MaxAudioDelayMilliseconds),
        std::memory_order_relaxed);
}

int audioDelayMilliseconds() { return playerDelayMilliseconds.load(std::memory_order_relaxed); }

}  // namespace plk
