// The real display: an SDL renderer over the game window, sprite 0 uploaded each frame
// to a streaming texture and drawn scaled with blending off, presented with vsync. The
// game draws in the size it opened the screen with; whatever size the client area has
// (a tiling window manager decides it), that screen is shown letterboxed in it.
#include <atomic>
#include <cstring>
#include <string>

#include "platform/display/display.h"
#include "platform/display/screen_fit.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_pacing.h"
#include "platform/display/surfaces.h"

namespace plk {
namespace {

bool videoStarted = false;       // initDisplay holds a reference on SDL's video subsystem
SDL_Window* screenWindow = nullptr;  // the window the screen is on; nullptr when none
SDL_Renderer* renderer = nullptr;
int screenWidth = 0;             // the size the game draws in, in window coordinates
int screenHeight = 0;
ScreenFit shownAt;               // where the screen is shown in the renderer's output, pixels
bool watchingEvents = false;     // noticeDeviceReset is installed
std::atomic<bool> deviceLost{false};  // set by the event watch, handled before drawing
bool presentWaits = true;        // setPresentWait's choice, applied to every renderer

// What the screen keeps for each sprite besides its pixels.
struct SpriteView {
    SDL_Texture* texture = nullptr;
    int shownWidth = 0;   // the size drawSprite shows it at
    int shownHeight = 0;
    int linear = 0;       // setScalingFilter's choice
};
SpriteView views[MaxSprites];

bool validSprite(int number) { return number >= 0 && number < MaxSprites; }

int SDLCALL noticeDeviceReset(void*, SDL_Event* event) {
    if (event->type == SDL_RENDER_DEVICE_RESET) deviceLost = true;
    return 0;
}

// The texture of a sprite whose pixels exist; a 32-bit colour with red in the low byte
// is the packed format ABGR8888. Blending stays off: the dither colours carry alpha 0.
bool makeTexture(int number) {
    const Surface* pixels = spriteSurface(number);
    if (renderer == nullptr || pixels == nullptr) return false;
    SpriteView& view = views[number];
    if (view.texture != nullptr) SDL_DestroyTexture(view.texture);
    view.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                     pixels->width, pixels->height);
    if (view.texture == nullptr) return false;
    SDL_SetTextureBlendMode(view.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(view.texture, view.linear != 0 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return true;
}

// The renderer's output is the client area in pixels: more of them than the game's
// coordinates on a high-DPI display, another shape when the window manager chose the
// size. The screen goes into the part that fits; drawing is clipped to it (the viewport)
// and the clear, which ignores the viewport, makes the rest black. Done before each
// draw: SDL resets the viewport when the window is resized.
void fitOutput() {
    int outputWidth = 0, outputHeight = 0;
    if (renderer == nullptr || screenWidth <= 0 || screenHeight <= 0) return;
    if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0) return;
    shownAt = fitScreen(screenWidth, screenHeight, outputWidth, outputHeight);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    const SDL_Rect viewport{shownAt.x, shownAt.y, shownAt.width, shownAt.height};
    SDL_RenderSetViewport(renderer, &viewport);
}

bool makeRenderer() {
    renderer = SDL_CreateRenderer(screenWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(screenWindow, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) return false;

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const bool waits = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(screenWindow);
    const int refreshHz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    startFramePacing(refreshHz, waits);
    if (!presentWaits) SDL_RenderSetVSync(renderer, 0);
    fitOutput();
    return true;
}

// Textures go before the renderer that made them.
void destroyDevice() {
    for (SpriteView& view : views) {
        if (view.texture != nullptr) SDL_DestroyTexture(view.texture);
        view.texture = nullptr;
    }
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
}

// A lost device takes the renderer and its textures with it: build them again.
void recoverIfLost() {
    if (!deviceLost.exchange(false) || screenWindow == nullptr) return;
    destroyDevice();
    if (!makeRenderer()) return;
    for (int n = 0; n < MaxSprites; ++n) {
        if (spriteSurface(n) != nullptr) makeTexture(n);
    }
}

bool sameName(const char* a, std::size_t length, const char* b) {
    return std::strlen(b) == length && SDL_strncasecmp(a, b, length) == 0;
}

// Whether SDL_VIDEODRIVER, a comma-separated list, names the driver.
bool driverAskedFor(const char* driver) {
    const char* list = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    for (const char* item = list; item != nullptr && *item != 0;) {
        const char* end = std::strchr(item, ',');
        const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - item) : std::strlen(item);
        if (sameName(item, length, driver)) return true;
        item = end != nullptr ? end + 1 : nullptr;
    }
    return false;
}

// With no display to open, SDL falls back to drivers that show nothing (offscreen,
// dummy, evdev): the game would run unseen for ever. Only a window system or the
// console's own display counts, unless the player names another driver.
bool showsOnAScreen(const char* driver) {
    if (driver == nullptr) return false;
    for (const char* shown : {"x11", "wayland", "KMSDRM"}) {
        if (sameName(driver, std::strlen(driver), shown)) return true;
    }
    return driverAskedFor(driver);
}

// SDL tries X11 before Wayland: it comes to Wayland when the player names it, or when
// no X display is set.
bool mayReachWayland() {
    const char* list = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (list != nullptr && *list != 0) return driverAskedFor("wayland");
    const char* x = SDL_getenv("DISPLAY");
    return x == nullptr || *x == 0;
}

// Keeps SDL off a Wayland compositor it cannot use: the drivers the player named less
// Wayland, or SDL's own choice less Wayland (X11, then the console's display). False,
// with the reason, when the player named none but Wayland.
bool keepOffWayland() {
    const char* list = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string rest;
    if (list == nullptr || *list == 0) {
        rest = "x11,KMSDRM";
    } else {
        for (const char* item = list; item != nullptr && *item != 0;) {
            const char* end = std::strchr(item, ',');
            const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - item) : std::strlen(item);
            if (length > 0 && !sameName(item, length, "wayland")) rest.append(rest.empty() ? "" : ",").append(item, length);
            item = end != nullptr ? end + 1 : nullptr;
        }
    }
    if (rest.empty()) {
        SDL_SetError("the Wayland compositor cannot be used: it announces no seat (no keyboard or pointer), or does not answer");
        return false;
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, rest.c_str(), SDL_HINT_OVERRIDE);
    return true;
}

void stopWatching() {
    if (watchingEvents) SDL_DelEventWatch(noticeDeviceReset, nullptr);
    watchingEvents = false;
    deviceLost = false;
}

}  // namespace

bool initDisplay() {
    sdlIgnoreBrokenPipes();
    if (videoStarted) return true;
    if (mayReachWayland() && sdlWaylandUnusable() && !keepOffWayland()) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (!showsOnAScreen(SDL_GetCurrentVideoDriver())) {
        // SDL itself succeeded: the reason the player reads on stderr is ours.
        SDL_SetError("no window system could be opened; the only video driver that started, \"%s\", shows nothing on a screen",
                     SDL_GetCurrentVideoDriver());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    videoStarted = true;
    return true;
}

void closeDisplay() {
    closeScreen();
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
}

int openScreenInWindow(WindowHandle window, int /*x*/, int /*y*/, int width, int height) {
    SDL_Window* sdlWindow = reinterpret_cast<SDL_Window*>(window);
    if (sdlWindow == nullptr || width <= 0 || height <= 0) return 0;
    closeScreen();
    screenWindow = sdlWindow;
    screenWidth = width;
    screenHeight = height;
    if (!makeRenderer()) {
        screenWindow = nullptr;
        screenWidth = screenHeight = 0;
        return 0;
    }
    SDL_AddEventWatch(noticeDeviceReset, nullptr);
    watchingEvents = true;
    return 1;
}

bool sdlClientToScreen(SDL_Window* window, int& x, int& y) {
    int clientWidth = 0, clientHeight = 0;
    SDL_GetWindowSize(window, &clientWidth, &clientHeight);
    int wide = clientWidth, high = clientHeight;  // a window with no screen yet: the client itself
    if (window == screenWindow && screenWidth > 0 && screenHeight > 0) {
        wide = screenWidth;
        high = screenHeight;
    }
    const ScreenFit fit = fitScreen(wide, high, clientWidth, clientHeight);
    x = clientToScreen(x, fit.x, fit.width, wide);
    y = clientToScreen(y, fit.y, fit.height, high);
    return x >= 0 && y >= 0;
}

void closeScreen() {
    stopWatching();
    destroyDevice();
    for (SpriteView& view : views) view = SpriteView{};
    dropAllSprites();
    screenWindow = nullptr;
    screenWidth = screenHeight = 0;
}

void sdlReleaseScreenOf(SDL_Window* window) {
    // The window is about to go: its renderer and textures must go first. The sprites'
    // pixels stay until closeScreen.
    if (window == nullptr || window != screenWindow) return;
    stopWatching();
    destroyDevice();
    screenWindow = nullptr;
}

void clearScreen(Colour colour) {
    recoverIfLost();
    if (renderer == nullptr) return;
    SDL_SetRenderDrawColor(renderer, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 0xFF);
    SDL_RenderClear(renderer);
}

int createSprite(int number, int width, int height) {
    if (renderer == nullptr || !makeSpriteSurface(number, width, height)) return 0;
    views[number].shownWidth = width;
    views[number].shownHeight = height;
    return makeTexture(number) ? 1 : 0;
}

void setSpriteSize(int number, int width, int height) {
    if (!validSprite(number) || spriteSurface(number) == nullptr) return;
    views[number].shownWidth = width > 0 ? width : 0;
    views[number].shownHeight = height > 0 ? height : 0;
}

void setScalingFilter(int number, int linear) {
    if (!validSprite(number)) return;
    views[number].linear = linear != 0 ? 1 : 0;
    if (views[number].texture != nullptr) {
        SDL_SetTextureScaleMode(views[number].texture, linear != 0 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
}

void drawSprite(int number, int x, int y) {
    recoverIfLost();
    const Surface* pixels = validSprite(number) ? spriteSurface(number) : nullptr;
    if (renderer == nullptr || pixels == nullptr) return;
    SpriteView& view = views[number];
    if (view.texture == nullptr && !makeTexture(number)) return;
    if (view.shownWidth <= 0 || view.shownHeight <= 0) return;
    SDL_UpdateTexture(view.texture, nullptr, pixels->pixels.data(), pixels->width * static_cast<int>(sizeof(Colour)));
    fitOutput();
    const int left = screenToFit(x, shownAt.width, screenWidth);
    const int top = screenToFit(y, shownAt.height, screenHeight);
    const SDL_Rect where{left, top, screenToFit(x + view.shownWidth, shownAt.width, screenWidth) - left,
                         screenToFit(y + view.shownHeight, shownAt.height, screenHeight) - top};
    SDL_RenderCopy(renderer, view.texture, nullptr, &where);
}

void presentFrame() {
    recoverIfLost();
    if (renderer == nullptr) return;
    framePresentStarts();
    SDL_RenderPresent(renderer);
    if (presentWaits) {
        paceFrame();
    } else {
        skipFramePacing();
    }
}

void setPresentWait(int wait) {
    if ((wait != 0) == presentWaits) return;
    presentWaits = wait != 0;
    if (renderer != nullptr) SDL_RenderSetVSync(renderer, presentWaits ? 1 : 0);
}

}  // namespace plk
