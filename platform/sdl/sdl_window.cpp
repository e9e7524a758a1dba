// The SDL window: the game's one window, the event drain that turns SDL's events into
// the game's window events and hands the rest to the services, and the desktop size.
#include "platform/display/maximise_origin.h"
#include "platform/input/key_snapshot.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_io.h"
#include "platform/display/window.h"

namespace plk {
namespace {

constexpr unsigned BorderlessBit = 0x80000000;  // openWindow flag of a window with no frame
constexpr int DispatchedMessage = 1;  // nextWindowEvent: handled one message internally
constexpr Uint64 RefusalAfterMs = 500;  // an undone resize not taken by then was refused

SDL_Window* mainWindow = nullptr;  // window 0, nullptr when closed
unsigned mainWindowFlags = 0;      // the openWindow flags it was opened with
int mainWindowWidth = 0;           // its client size as opened, pixels
int mainWindowHeight = 0;
bool managerSetsSize = false;      // the window manager refused to give the size back
bool undoPending = false;          // a resize was undone; not yet seen to take effect
Uint64 undoneAt = 0;               // when, SDL_GetTicks64
MaximiseWatch maximise;            // a maximise of the framed window being judged
SDL_Cursor* arrowCursor = nullptr; // the standard arrow, while the window is open
int examinedWidth = 0;             // the primary desktop as examineDesktops read it, pixels
int examinedHeight = 0;

// The window an event belongs to, 0 when it belongs to none.
Uint32 windowIdOf(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT: return event.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return event.key.windowID;
        case SDL_TEXTEDITING: return event.edit.windowID;
        case SDL_TEXTINPUT: return event.text.windowID;
        case SDL_MOUSEMOTION: return event.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return event.button.windowID;
        case SDL_MOUSEWHEEL: return event.wheel.windowID;
        default: return 0;
    }
}

// SDL_FilterEvents callback: keeps every event that is not of the window `closing`.
int keepOtherWindowsEvents(void* closing, SDL_Event* event) {
    Uint32 id = *static_cast<Uint32*>(closing);
    return windowIdOf(*event) == id ? 0 : 1;
}

bool isMainWindow(Uint32 windowId) {
    return mainWindow != nullptr && SDL_GetWindowID(mainWindow) == windowId;
}

// A Wayland compositor decides the size of the windows it shows (a tiling one gives
// each its tile); a client that keeps another size is drawn cropped or beside its tile.
bool compositorSizesWindows() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcasecmp(driver, "wayland") == 0;
}

// The client size the window has now: the X server's word where there is one (SDL's
// own may be the size it asked for), SDL's otherwise.
void currentClientSize(int& width, int& height) {
    if (!sdlRealClientSize(mainWindow, width, height)) SDL_GetWindowSize(mainWindow, &width, &height);
}

// A maximise of the framed window: asked to be restored, then judged by what the
// window manager does with that (maximise_origin.h). Only a maximise the restore
// undoes is the player's box, and it goes full screen then, from the drain's end.
void maximiseSeen() {
    if (maximise.watching) return;  // the restore already asked for answers this one too
    SDL_RestoreWindow(mainWindow);
    watchMaximise(maximise, static_cast<std::int64_t>(SDL_GetTicks64()));
}

// At the end of a pass of the queue: true when the maximise being judged was the
// player's. One the window manager imposed leaves the window as it is: the window
// manager sets its size from then on.
bool maximiseWasThePlayers() {
    if (!maximise.watching || mainWindow == nullptr) return false;
    int width = 0, height = 0;
    currentClientSize(width, height);
    switch (judgeMaximise(maximise, static_cast<std::int64_t>(SDL_GetTicks64()), width, height, mainWindowWidth,
                          mainWindowHeight)) {
        case MaximiseOrigin::PlayersBox: return true;
        case MaximiseOrigin::WindowManager:
            managerSetsSize = true;
            undoPending = false;
            return false;
        case MaximiseOrigin::Undecided: return false;
    }
    return false;
}

int windowEvent(const SDL_WindowEvent& event) {
    if (!isMainWindow(event.windowID)) return DispatchedMessage;  // a window gone since
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: return WindowCloseEvent;
        case SDL_WINDOWEVENT_MINIMIZED: return WindowMinimiseEvent;
        case SDL_WINDOWEVENT_MAXIMIZED:
            if ((mainWindowFlags & BorderlessBit) == 0) maximiseSeen();
            return DispatchedMessage;
        case SDL_WINDOWEVENT_RESIZED:
            seeWindowSize(maximise, static_cast<std::int64_t>(SDL_GetTicks64()), event.data1, event.data2,
                          mainWindowWidth, mainWindowHeight);
            // Only a maximise may change the window's size: a drag of its edge is undone,
            // unless the window manager has shown that it sets the size itself, or a
            // maximise is being judged, or a Wayland compositor gives the size.
            if (!managerSetsSize && !maximise.watching && !compositorSizesWindows() &&
                (SDL_GetWindowFlags(mainWindow) & SDL_WINDOW_MAXIMIZED) == 0 &&
                (event.data1 != mainWindowWidth || event.data2 != mainWindowHeight)) {
                SDL_SetWindowSize(mainWindow, mainWindowWidth, mainWindowHeight);
                undoPending = true;
                undoneAt = SDL_GetTicks64();
            }
            return DispatchedMessage;
        default: return DispatchedMessage;
    }
}

// A tiling window manager refuses the undo and keeps its own size, but SDL then takes
// the size it asked for as the window's: the screen would be drawn for 768 x 432 into
// a client area of another size. Once the window has kept another size for a while,
// SDL is told the size it really has (the screen is then letterboxed in it) and the
// window manager's sizes are no longer undone.
void checkUndoneResize() {
    if (!undoPending || mainWindow == nullptr) return;
    int width = 0, height = 0;
    if (!sdlRealClientSize(mainWindow, width, height) || (width == mainWindowWidth && height == mainWindowHeight)) {
        undoPending = false;  // taken (or no way to tell)
        return;
    }
    if (SDL_GetTicks64() - undoneAt < RefusalAfterMs) return;  // a slow window manager may still take it
    undoPending = false;
    managerSetsSize = true;
    SDL_SetWindowSize(mainWindow, width, height);
}

}  // namespace

SDL_Window* sdlMainWindow() { return mainWindow; }

int openWindow(int number, int x, int y, int width, int height, const char* title, unsigned flags) {
    if (number != 0 || width <= 0 || height <= 0) return 0;
    if (mainWindow != nullptr) closeWindow(0);
    // Our own ref on video: closing the display must not take the window with it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    // The click that gives the window the focus is a press like any other: a player who
    // clicks back into the game on a beat must not lose it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    bool centred = (flags & WindowCentred) != 0;
    int left = centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0)) : x;
    int top = centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0)) : y;
    // Borderless is full screen at the desktop's size, never a change of display mode:
    // on X11 a borderless window of that size; on Wayland, where a client cannot place
    // its windows and a compositor tiles a borderless one like any other, the
    // compositor's own full screen of the desktop. The framed window is resizable only
    // so that window managers give it a maximise box (they hide it on fixed-size
    // windows); its size is held fixed all the same where the window manager lets it.
    Uint32 sdlFlags = SDL_WINDOW_SHOWN;
    if ((flags & BorderlessBit) == 0) {
        sdlFlags |= SDL_WINDOW_RESIZABLE;
    } else {
        sdlFlags |= compositorSizesWindows() ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_BORDERLESS;
    }
    mainWindow = SDL_CreateWindow(title != nullptr ? title : "", left, top, width, height, sdlFlags);
    if (mainWindow == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 0;
    }
    mainWindowFlags = flags;
    mainWindowWidth = width;
    mainWindowHeight = height;
    managerSetsSize = undoPending = false;
    maximise = MaximiseWatch{};
    sdlApplyWindowIcon(mainWindow);
    arrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrowCursor != nullptr) SDL_SetCursor(arrowCursor);
    SDL_RaiseWindow(mainWindow);
    return 1;
}

void closeWindow(int number) {
    if (number != 0 || mainWindow == nullptr) return;
    Uint32 id = SDL_GetWindowID(mainWindow);
    sdlReleaseScreenOf(mainWindow);  // texture and renderer go before their window
    SDL_DestroyWindow(mainWindow);
    mainWindow = nullptr;
    mainWindowFlags = 0;
    mainWindowWidth = mainWindowHeight = 0;
    managerSetsSize = undoPending = false;
    maximise = MaximiseWatch{};
    SDL_PumpEvents();
    SDL_FilterEvents(keepOtherWindowsEvents, &id);
    noteAllKeysUp();  // the key-ups SDL sent for the window went with its events
    if (arrowCursor != nullptr) SDL_FreeCursor(arrowCursor);
    arrowCursor = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void closeAllWindows() { closeWindow(0); }

int windowExists(int number) { return number == 0 && mainWindow != nullptr ? 1 : 0; }

WindowHandle windowHandle(int number) {
    return windowExists(number) ? reinterpret_cast<WindowHandle>(mainWindow) : 0;
}

int nextWindowEvent() {
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0) {
        // Once per drain, after its last event.
        sdlWatchSoundOutput();
        checkUndoneResize();
        const bool playersMaximise = maximiseWasThePlayers();
        return playersMaximise ? WindowMaximiseEvent : 0;
    }
    switch (event.type) {
        case SDL_QUIT: return WindowCloseEvent;
        case SDL_WINDOWEVENT: return windowEvent(event.window);
        case SDL_KEYDOWN:
        case SDL_KEYUP: sdlKeyEvent(event.key); return DispatchedMessage;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: sdlMouseButtonEvent(event.button); return DispatchedMessage;
        case SDL_AUDIODEVICEADDED:
        case SDL_AUDIODEVICEREMOVED: sdlAudioDeviceEvent(event.adevice); return DispatchedMessage;
        default: return DispatchedMessage;
    }
}

void examineDesktops() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        examinedWidth = mode.w;
        examinedHeight = mode.h;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int desktopWidth(int desktop) { return desktop == 0 ? examinedWidth : 0; }

int desktopHeight(int desktop) { return desktop == 0 ? examinedHeight : 0; }

}  // namespace plk
