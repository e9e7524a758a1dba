/*
 * Rebuilds the window, its screen and the frame buffer sprite whenever the display mode changes,
 * and works out where the picture goes. toggleFullscreen flips the mode and calls openDisplay,
 * which leaves the viewport that the main loop draws with.
 */
#include "game/display_mode.h"

#include "game/shutdown.h"
#include "platform/display/display.h"
#include "platform/display/window.h"

namespace plk {

int windowScale;
int windowWidth;
int windowHeight;
int fullscreen;
int smoothScaling;
int screenOpen;
Viewport viewport;

namespace {
constexpr int mainWindow = 0;          // the game has one window
constexpr const char* windowTitle = "Plinkaroo";
constexpr float wideScreen = 16.0f / 9.0f;  // 1.77777779 in single precision
}

Viewport letterbox(int width, int height) {
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    Viewport v{};
    if (ratio <= wideScreen) {
        v.width = width;
        // Multiplied before dividing, as 144 / 256 alone is 0 in integers. A 1920 x 1200 screen
        // gives height 1080 and y 60; 2560 x 1080 takes the other branch, with width 1920 and x
        // 320.
        v.height = width * logicalHeight / logicalWidth;
        v.x = 0;
        v.y = (height - v.height) / 2;
    } else {
        v.height = height;
        v.width = height * logicalWidth / logicalHeight;
        v.x = (width - v.width) / 2;
        v.y = 0;
    }
    return v;
}

void openDisplay() {
    // The window goes before the screen: the screen lives on the window.
    if (windowExists(mainWindow)) closeWindow(mainWindow);
    if (screenOpen != 0) {
        closeScreen();
        screenOpen = 0;
    }

    int width = windowWidth;
    int height = windowHeight;
    unsigned flags = WindowFramed;
    if (fullscreen != 0) {
        examineDesktops();
        width = desktopWidth(0);
        height = desktopHeight(0);
        flags = WindowBorderless;
    }
    openWindow(mainWindow, 0, 0, width, height, windowTitle, flags);
    if (windowExists(mainWindow)) screenOpen = openScreenInWindow(windowHandle(mainWindow), 0, 0, width, height);
    // Also catches a window that did not open, as screenOpen was cleared above.
    if (screenOpen == 0 || width <= 0 || height <= 0) failAndExit("Can't start display");

    viewport = letterbox(width, height);
    clearScreen(0);
    presentFrame();
    createSprite(frameBufferSprite, logicalWidth, logicalHeight);
    // Only the shown size changes; drawing still uses 256 x 144 coordinates.
    setSpriteSize(frameBufferSprite, viewport.width, viewport.height);
}

void toggleFullscreen() {
    // Relies on fullscreen being exactly 0 or 1.
    fullscreen = 1 - fullscreen;
    openDisplay();
}

}  // namespace plk
