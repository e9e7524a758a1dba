// The browser's window: the game's canvas on the page, or the canvas in the browser's
// full screen (the borderless window); the page's full-screen button is the maximise
// box; messages show on the page in place of the game.
#include <cstdio>
#include <deque>
#include <emscripten.h>

#include "platform/display/window.h"
#include "platform/web/web_internal.h"

namespace plk {
namespace {

constexpr WindowHandle FirstWindowHandle = 0x1000;  // handles are this plus the open count

bool windowOpen = false;
bool borderless = false;   // the open window is the full-screen one
int windowsOpened = 0;
std::deque<int> queuedEvents;  // oldest first
int examinedWidth = 0;     // the screen, as examineDesktops last read it
int examinedHeight = 0;

}  // namespace

bool webWindowOpen() { return windowOpen; }
bool webWindowBorderless() { return windowOpen && borderless; }

// A browser page has no window icon of its own to set: the page's favicon is the icon.
void setWindowIcon(const unsigned char* /*png*/, std::size_t /*length*/) {}

int openWindow(int number, int /*x*/, int /*y*/, int width, int height, const char* title, unsigned flags) {
    if (number != 0 || width <= 0 || height <= 0) return 0;
    windowOpen = true;
    borderless = flags == WindowBorderless;
    ++windowsOpened;
    plkWebOpenWindow(width, height, borderless ? 1 : 0, title != nullptr ? title : "");
    return 1;
}

void closeWindow(int number) {
    if (number != 0 || !windowOpen) return;
    windowOpen = false;
    queuedEvents.clear();
}

void closeAllWindows() {
    closeWindow(0);
    plkWebLeaveFullscreen();
}

int windowExists(int number) { return number == 0 && windowOpen ? 1 : 0; }

WindowHandle windowHandle(int number) { return windowExists(number) ? FirstWindowHandle + windowsOpened : 0; }

int nextWindowEvent() {
    while (!queuedEvents.empty()) {
        const int event = queuedEvents.front();
        queuedEvents.pop_front();
        // The full-screen window has no maximise box: such an event goes nowhere.
        if (event == WindowMaximiseEvent && (!windowOpen || borderless)) continue;
        return event;
    }
    return 0;
}

void webPostEvent(int event) {
    if (windowOpen) queuedEvents.push_back(event);
}

void examineDesktops() {
    examinedWidth = plkWebScreenWidth();
    examinedHeight = plkWebScreenHeight();
}

int desktopWidth(int desktop) { return desktop == 0 ? examinedWidth : 0; }
int desktopHeight(int desktop) { return desktop == 0 ? examinedHeight : 0; }

void showMessage(const char* title, const char* text, int /*flags*/) {
    std::fprintf(stderr, "%s: %s\n", title != nullptr ? title : "", text != nullptr ? text : "");
    plkWebShowMessage(title != nullptr ? title : "", text != nullptr ? text : "");
}

}  // namespace plk

EMSCRIPTEN_KEEPALIVE void plkWebPostEvent(int event) { plk::webPostEvent(event); }
