// The stand-in window: one window with its size, flags and title, the event queue
// that tests fill, the desktop size and the message boxes shown.
#include <cstdio>
#include <deque>

#include "platform/headless/headless_internal.h"
#include "platform/display/window.h"

namespace plk {
namespace {

constexpr int DefaultDesktopWidth = 1920;   // pixels
constexpr int DefaultDesktopHeight = 1080;  // pixels
constexpr WindowHandle FirstWindowHandle = 0x1000;  // handles are this plus the open count

bool windowOpen = false;
int windowWidth = 0;       // client size in pixels
int windowHeight = 0;
unsigned windowFlags = 0;  // the openWindow flags
std::string windowTitle;
int windowsOpened = 0;     // openWindow successes since the reset
std::deque<int> queuedEvents;  // oldest first
int desktopWidthNow = DefaultDesktopWidth;  // what the desktop is
int desktopHeightNow = DefaultDesktopHeight;
int examinedWidth = DefaultDesktopWidth;    // what examineDesktops last read
int examinedHeight = DefaultDesktopHeight;
std::vector<std::string> messages;  // "title: text" of every message box

}  // namespace

void setWindowIcon(const unsigned char* /*png*/, std::size_t /*length*/) {}

int openWindow(int number, int /*x*/, int /*y*/, int width, int height, const char* title,
               unsigned flags) {
    if (number != 0 || width <= 0 || height <= 0) return 0;
    if (headlessShouldFail(HeadlessOp::OpenWindow)) return 0;
    windowOpen = true;
    windowWidth = width;
    windowHeight = height;
    windowFlags = flags;
    windowTitle = title != nullptr ? title : "";
    ++windowsOpened;
    return 1;
}

void closeWindow(int number) {
    if (number != 0 || !windowOpen) return;
    windowOpen = false;
    windowWidth = 0;
    windowHeight = 0;
    windowFlags = 0;
    windowTitle.clear();
    queuedEvents.clear();  // the queue only ever holds this window's events
}

void closeAllWindows() { closeWindow(0); }

int windowExists(int number) { return number == 0 && windowOpen ? 1 : 0; }

WindowHandle windowHandle(int number) {
    return windowExists(number) ? FirstWindowHandle + windowsOpened : 0;
}

int nextWindowEvent() {
    while (!queuedEvents.empty()) {
        int event = queuedEvents.front();
        queuedEvents.pop_front();
        // A borderless window has no maximise box: such an event goes nowhere.
        if (event == WindowMaximiseEvent && (!windowOpen || windowFlags == WindowBorderless)) continue;
        return event;
    }
    return 0;
}

void examineDesktops() {
    examinedWidth = desktopWidthNow;
    examinedHeight = desktopHeightNow;
}

int desktopWidth(int desktop) { return desktop == 0 ? examinedWidth : 0; }

int desktopHeight(int desktop) { return desktop == 0 ? examinedHeight : 0; }

void showMessage(const char* title, const char* text, int /*flags*/) {
    std::string line = std::string(title != nullptr ? title : "") + ": " + (text != nullptr ? text : "");
    std::fprintf(stderr, "%s\n", line.c_str());
    messages.push_back(line);
}

void headlessPostEvent(int event) { queuedEvents.push_back(event); }

void headlessSetDesktop(int width, int height) {
    desktopWidthNow = width;
    desktopHeightNow = height;
}

int headlessWindowWidth() { return windowWidth; }
int headlessWindowHeight() { return windowHeight; }
unsigned headlessWindowFlags() { return windowFlags; }
std::string headlessWindowTitle() { return windowTitle; }
int headlessWindowsOpened() { return windowsOpened; }
const std::vector<std::string>& headlessMessages() { return messages; }

void headlessResetWindow() {
    windowOpen = false;
    windowWidth = 0;
    windowHeight = 0;
    windowFlags = 0;
    windowTitle.clear();
    windowsOpened = 0;
    queuedEvents.clear();
    desktopWidthNow = DefaultDesktopWidth;
    desktopHeightNow = DefaultDesktopHeight;
    examinedWidth = DefaultDesktopWidth;
    examinedHeight = DefaultDesktopHeight;
    messages.clear();
}

}  // namespace plk
