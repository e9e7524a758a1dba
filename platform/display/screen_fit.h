// Where the game's screen is shown when the window's client area is not the size the
// game asked for (a tiling window manager decides it): as large as fits with the
// screen's own shape, centred, black bars beside or above and below, by the same rule
// as the game's letterbox in full screen. Shared by the SDL backend's drawing and mouse.
#pragma once

namespace plk {

// A rectangle of the client area, in its pixels.
struct ScreenFit {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The part of a client area of clientWidth x clientHeight that shows a screen of
// screenWidth x screenHeight; all zero when either has no area. A client as wide as the
// screen's shape or narrower keeps its width, a wider one its height; integer
// divisions after the multiplication, truncating. Called by the SDL display and mouse
// (screen_fit.cpp).
ScreenFit fitScreen(int screenWidth, int screenHeight, int clientWidth, int clientHeight);
// A screen coordinate (0 to screenLength) scaled onto a fitted length, rounding down.
// Called by drawSprite (screen_fit.cpp).
int screenToFit(int screen, int fitLength, int screenLength);
// A coordinate of the client area, on the axis where the fit starts at fitStart and
// runs fitLength pixels, mapped onto a screen of screenLength pixels (the screen point
// under the client pixel's centre); -1 when it falls on a bar or beyond. Called by the
// SDL mouse (screen_fit.cpp).
int clientToScreen(int client, int fitStart, int fitLength, int screenLength);

}  // namespace plk
