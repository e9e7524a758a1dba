// Whose maximise it is when the framed window reports itself maximised: the player's
// maximise box (the game then goes full screen), or the window manager's own doing. A
// tiling window manager may mark the windows it tiles as maximised (sway does so with
// every X11 window it tiles, at once when the window opens and again whenever it is
// tiled anew): that is no request of the player's, and taking it for one would put the
// game in full screen at start and bring it back there after every Escape.
//
// The test: the window is asked to be restored. A maximise the window manager
// undoes gives back the size the game asked for, after the window was seen at another
// size (since the maximise, or a moment before it: a window manager may send the
// grown size before it says the window is maximised, and a busy game may read the two
// in passes of its queue a frame apart): that was the player's box. A window manager that tiles the window keeps its
// tile's size, and so does one that maximised without changing the size at all: once
// MaximiseJudgedWithinMs pass without the size coming back, the maximise was the window
// manager's, and the window stays a window, letterboxed in the size it has. The time
// limit only matters for a tiling window manager, which sees nothing of the wait; a
// restore comes back within a few milliseconds. Kept free of clocks and devices so that
// it can be tried with made-up events.
#pragma once
#include <cstdint>

namespace plk {

constexpr std::int64_t MaximiseJudgedWithinMs = 1500;  // the restore's size must be back by then, ms
constexpr std::int64_t SizeBeforeMaximiseMs = 500;     // a size seen this long before a maximise counts for it, ms

enum class MaximiseOrigin {
    Undecided,      // still waiting for the restore to show
    PlayersBox,     // the restore gave the asked size back: the player maximised
    WindowManager,  // the size did not come back: the window manager maximised
};

// A maximise being judged.
struct MaximiseWatch {
    bool watching = false;       // a maximise was seen and the window asked to be restored
    std::int64_t sinceMs = 0;    // when, on the caller's clock
    bool leftAskedSize = false;  // the window was seen at a size other than the asked one
    bool sawOtherSize = false;   // the window was ever seen at another size (watched or not)
    std::int64_t otherSizeAtMs = 0;  // when it was last seen so
};

// A maximise was seen and the restore asked for at nowMs; another size seen within
// SizeBeforeMaximiseMs before it counts as seen since. Called by the SDL window's
// event drain.
void watchMaximise(MaximiseWatch& watch, std::int64_t nowMs);
// A size the window was seen at, at nowMs: a resize event, or its real size. Called by
// the SDL window's event drain.
void seeWindowSize(MaximiseWatch& watch, std::int64_t nowMs, int width, int height, int askedWidth, int askedHeight);
// Judges the maximise at nowMs from the size the window really has now; a verdict
// other than Undecided ends the watch. Undecided when nothing is watched. Called by
// the SDL window's event drain at the end of each pass (maximise_origin.cpp).
MaximiseOrigin judgeMaximise(MaximiseWatch& watch, std::int64_t nowMs, int width, int height, int askedWidth,
                             int askedHeight);

}  // namespace plk
