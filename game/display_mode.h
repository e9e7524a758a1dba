// The two display modes: the 768 x 432 window and the borderless full screen, and the
// letterboxed viewport where the 256 x 144 frame buffer is shown.
#pragma once

namespace plk {

constexpr int logicalWidth = 256;   // frame buffer pixels
constexpr int logicalHeight = 144;  // frame buffer pixels
constexpr int frameBufferSprite = 0;  // the display's sprite number of the frame buffer

// Where the frame buffer is shown on the screen, in screen pixels.
struct Viewport {
    int width;
    int height;
    int x;
    int y;
};

extern int windowScale;    // integer scale of the windowed mode: 3
extern int windowWidth;    // client width of the windowed mode: 768
extern int windowHeight;   // client height of the windowed mode: 432
extern int fullscreen;     // 0 windowed, 1 borderless full screen
extern int smoothScaling;  // 0: the frame buffer is scaled nearest-neighbour (never changed)
extern int screenOpen;     // non-zero while a rendering screen is open in the window
extern Viewport viewport;  // where the frame buffer goes on the screen

// The largest 16:9 area centred in a W x H screen, black bars filling the rest.
Viewport letterbox(int width, int height);

// (Re)creates the window, the screen, the viewport and a black frame buffer for the
// current mode. On failure shows "Can't start display" and ends the program.
void openDisplay();
// Switches between the window and full screen.
void toggleFullscreen();

}  // namespace plk
