// The browser's display: the game's canvas is the screen, sprite 0 is drawn onto it
// scaled nearest-neighbour by the canvas itself, and a present waits for the browser's
// next animation frame, the page's vertical blank.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/surfaces.h"
#include "platform/web/web_internal.h"

namespace plk {
namespace {

bool displayStarted = false;
bool endHeard = false;  // the page is told of the game's end at exit
bool screenOpen = false;
int screenWidth = 0;  // canvas pixels
int screenHeight = 0;
Colour clearColour = 0;  // what the back buffer was last cleared to

// The sprite drawn since the last present, and where: the page keeps one.
struct SpriteDraw {
    int number = -1;  // -1: none
    int x = 0;
    int y = 0;
};
SpriteDraw drawn;
std::vector<std::uint32_t> opaquePixels;  // the drawn sprite as the canvas takes it: RGBA, alpha 255

bool validSprite(int number) { return number >= 0 && number < MaxSprites; }

// The game's exit() ends the program inside an animation frame, where the runtime's own
// word of the exit does not reach the page; this does.
void tellThePageOfTheEnd() { plkWebEnded(); }

}  // namespace

bool initDisplay() {
    if (!endHeard) endHeard = std::atexit(tellThePageOfTheEnd) == 0;
    displayStarted = plkWebInitDisplay() != 0;
    return displayStarted;
}

void closeDisplay() {
    closeScreen();
    displayStarted = false;
}

int openScreenInWindow(WindowHandle window, int /*x*/, int /*y*/, int width, int height) {
    if (!displayStarted || window == 0 || width <= 0 || height <= 0) return 0;
    if (width > MaxSurfaceSide || height > MaxSurfaceSide) return 0;
    closeScreen();
    if (plkWebOpenScreen(width, height) == 0) return 0;
    screenOpen = true;
    screenWidth = width;
    screenHeight = height;
    return 1;
}

void closeScreen() {
    screenOpen = false;
    screenWidth = screenHeight = 0;
    dropAllSprites();
    drawn = SpriteDraw{};
}

void clearScreen(Colour colour) {
    clearColour = colour & ColourBits;
    drawn = SpriteDraw{};
}

int createSprite(int number, int width, int height) {
    return screenOpen && makeSpriteSurface(number, width, height) ? 1 : 0;
}

void setSpriteSize(int number, int width, int height) { setSpriteShownSize(number, width, height); }

// The canvas always samples nearest-neighbour: the game never asks for linear.
void setScalingFilter(int /*number*/, int /*linear*/) {}

void drawSprite(int number, int x, int y) {
    if (!screenOpen || !validSprite(number) || spriteSurface(number) == nullptr) return;
    drawn = SpriteDraw{number, x, y};
}

void presentFrame() {
    if (screenOpen) {
        const Surface* sprite = drawn.number >= 0 ? spriteSurface(drawn.number) : nullptr;
        if (sprite != nullptr) {
            // The dither colours carry alpha 0; the canvas would show them see-through.
            opaquePixels.resize(sprite->pixels.size());
            std::transform(sprite->pixels.begin(), sprite->pixels.end(), opaquePixels.begin(),
                           [](Colour c) { return (c & ColourBits) | OpaqueAlpha; });
            const ShownSize size = spriteShownSize(drawn.number);
            plkWebPresent(clearColour, opaquePixels.data(), sprite->width, sprite->height, drawn.x, drawn.y,
                          size.width, size.height);
        } else {
            plkWebPresent(clearColour, nullptr, 0, 0, 0, 0, 0, 0);
        }
    }
    // The page only shows a frame once the script gives the browser its turn, so every
    // present waits for the next animation frame, those of the loading frames too.
    plkWebAwaitFrame();
    webPumpSound();
}

// Every present waits for the browser's frame (see presentFrame): nothing to choose.
void setPresentWait(int /*wait*/) {}

}  // namespace plk
