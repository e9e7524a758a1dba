/*
 * Decides from window sizes and the caller's clock who maximised the window: watchMaximise opens a
 * watch, seeWindowSize notes sizes other than the asked one, and judgeMaximise is called
 * repeatedly until its verdict closes the watch.
 */
#include "platform/display/maximise_origin.h"

namespace plk {

void watchMaximise(MaximiseWatch& watch, std::int64_t nowMs) {
    watch.watching = true;
    watch.sinceMs = nowMs;
    // With the 500 ms limit, another size last seen at 1000 counts for a maximise at 1400 but not
    // for one at 1600.
    watch.leftAskedSize = watch.sawOtherSize && nowMs - watch.otherSizeAtMs <= SizeBeforeMaximiseMs;
}

void seeWindowSize(MaximiseWatch& watch, std::int64_t nowMs, int width, int height, int askedWidth, int askedHeight) {
    if (width == askedWidth && height == askedHeight) return;
    watch.sawOtherSize = true;
    watch.otherSizeAtMs = nowMs;
    if (watch.watching) watch.leftAskedSize = true;
}

MaximiseOrigin judgeMaximise(MaximiseWatch& watch, std::int64_t nowMs, int width, int height, int askedWidth,
                             int askedHeight) {
    if (!watch.watching) return MaximiseOrigin::Undecided;
    const bool asked = width == askedWidth && height == askedHeight;
    seeWindowSize(watch, nowMs, width, height, askedWidth, askedHeight);
    MaximiseOrigin origin = MaximiseOrigin::Undecided;
    if (asked && watch.leftAskedSize) {
        origin = MaximiseOrigin::PlayersBox;  // grown, then given back: the box, undone
    } else if (nowMs - watch.sinceMs >= MaximiseJudgedWithinMs) {
        origin = MaximiseOrigin::WindowManager;  // the window manager holds the size
    }
    // A full reset also forgets the earlier other size, so it cannot count towards the next
    // maximise.
    if (origin != MaximiseOrigin::Undecided) watch = MaximiseWatch{};
    return origin;
}

}  // namespace plk
