// The stand-in display: a screen that is a plain colour buffer, sprites scaled into it
// nearest-neighbour, and presentation that copies the buffer where tests can read it.
#include <algorithm>
#include <vector>

#include "platform/display/display.h"
#include "platform/headless/headless_internal.h"
#include "platform/display/image.h"
#include "platform/display/surfaces.h"

namespace plk {
namespace {

bool screenOpen = false;
int screenWidth = 0;   // pixels
int screenHeight = 0;
std::vector<Colour> backBuffer;  // screenWidth x screenHeight, what is being drawn
std::vector<Colour> presented;   // the back buffer as last presented
int presentCount = 0;            // presentFrame calls with a screen open, since the reset
int presentsAtOnce = 0;          // those of them made while presents were not to wait
bool presentWaits = true;        // setPresentWait's choice
bool buildScreen = true;         // whether the screen's pixels are drawn and presented

int scalingFilter[MaxSprites];  // 0 nearest, 1 linear; the stand-in always samples nearest

const std::vector<Colour> noPixels;  // what headlessSpritePixels gives for no sprite

bool validSprite(int number) { return number >= 0 && number < MaxSprites; }

}  // namespace

bool initDisplay() {
    // Nothing to start: only the failure plan can refuse.
    return !headlessShouldFail(HeadlessOp::InitDisplay);
}

void closeDisplay() { closeScreen(); }

int openScreenInWindow(WindowHandle window, int /*x*/, int /*y*/, int width, int height) {
    if (window == 0 || width <= 0 || height <= 0 || width > MaxSurfaceSide || height > MaxSurfaceSide) return 0;
    if (headlessShouldFail(HeadlessOp::OpenScreen)) return 0;
    closeScreen();
    screenOpen = true;
    screenWidth = width;
    screenHeight = height;
    backBuffer.assign(static_cast<std::size_t>(width) * height, 0);
    presented.assign(backBuffer.size(), 0);
    return 1;
}

void closeScreen() {
    screenOpen = false;
    screenWidth = screenHeight = 0;
    backBuffer.clear();
    presented.clear();
    dropAllSprites();
    std::fill(std::begin(scalingFilter), std::end(scalingFilter), 0);
}

void clearScreen(Colour colour) {
    if (!buildScreen) return;
    std::fill(backBuffer.begin(), backBuffer.end(), colour & ColourBits);
}

int createSprite(int number, int width, int height) {
    return screenOpen && makeSpriteSurface(number, width, height) ? 1 : 0;
}

void setSpriteSize(int number, int width, int height) { setSpriteShownSize(number, width, height); }

void setScalingFilter(int number, int linear) {
    if (validSprite(number)) scalingFilter[number] = linear != 0 ? 1 : 0;
}

void drawSprite(int number, int x, int y) {
    const Surface* sprite = validSprite(number) ? spriteSurface(number) : nullptr;
    if (!screenOpen || sprite == nullptr || !buildScreen) return;
    const ShownSize size = spriteShownSize(number);
    const long long right = std::min<long long>(static_cast<long long>(x) + size.width, screenWidth);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + size.height, screenHeight);
    for (long long row = std::max(y, 0); row < bottom; ++row) {
        const long long sourceRow = (row - y) * sprite->height / size.height;
        const Colour* source = &sprite->pixels[static_cast<std::size_t>(sourceRow) * sprite->width];
        Colour* line = &backBuffer[static_cast<std::size_t>(row) * screenWidth];
        for (long long column = std::max(x, 0); column < right; ++column) {
            line[column] = source[(column - x) * sprite->width / size.width] & ColourBits;
        }
    }
}

void presentFrame() {
    if (!screenOpen) return;
    if (buildScreen) presented = backBuffer;
    ++presentCount;
    if (!presentWaits) ++presentsAtOnce;
}

void setPresentWait(int wait) { presentWaits = wait != 0; }

const std::vector<Colour>& headlessPresentedScreen() { return presented; }
int headlessScreenWidth() { return screenWidth; }
int headlessScreenHeight() { return screenHeight; }
int headlessPresentCount() { return presentCount; }
int headlessPresentsAtOnce() { return presentsAtOnce; }

void headlessBuildScreen(bool build) { buildScreen = build; }

const std::vector<Colour>& headlessSpritePixels(int sprite) {
    const Surface* s = validSprite(sprite) ? spriteSurface(sprite) : nullptr;
    return s != nullptr ? s->pixels : noPixels;
}

void headlessResetDisplay() {
    closeScreen();
    presentCount = 0;
    presentsAtOnce = 0;
    presentWaits = true;
    buildScreen = true;
    resetDrawing();
    freeAllImages();
}

}  // namespace plk
