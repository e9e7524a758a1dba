#include "platform/display/maximise_origin.h"

namespace plk {

void watchMaximise(MaximiseWatch& watch, std::int64_t nowMs, bool sawOtherSize) {
    watch.watching = true;
    watch.sinceMs = nowMs;
    watch.leftAskedSize = sawOtherSize;
}

void seeWindowSize(MaximiseWatch& watch, int width, int height, int askedWidth, int askedHeight) {
    if (width != askedWidth || height != askedHeight) watch.leftAskedSize = true;
}

MaximiseOrigin judgeMaximise(MaximiseWatch& watch, std::int64_t nowMs, int width, int height, int askedWidth,
                             int askedHeight) {
    if (!watch.watching) return MaximiseOrigin::Undecided;
    const bool asked = width == askedWidth && height == askedHeight;
    seeWindowSize(watch, width, height, askedWidth, askedHeight);
    MaximiseOrigin origin = MaximiseOrigin::Undecided;
    if (asked && watch.leftAskedSize) {
        origin = MaximiseOrigin::PlayersBox;  // grown, then given back: the box, undone
    } else if (nowMs - watch.sinceMs >= MaximiseJudgedWithinMs) {
        origin = MaximiseOrigin::WindowManager;  // the window manager holds the size
    }
    if (origin != MaximiseOrigin::Undecided) watch = MaximiseWatch{};
    return origin;
}

}  // namespace plk
