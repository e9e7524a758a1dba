// The game's one window, its event queue, the desktop size and message boxes.
#pragma once
#include "platform/types.h"

namespace plk {

// Flags of openWindow.
constexpr unsigned WindowCentred = 0x1;             // centre the outer window on the primary screen
constexpr unsigned WindowFramed = 0xcb0001;         // title bar, close, minimise and maximise boxes, fixed size
constexpr unsigned WindowBorderless = 0x80000001;   // no frame at all

// Window events from nextWindowEvent.
constexpr int WindowCloseEvent = 13116;     // close box, Alt+F4 or Close of the system menu
constexpr int WindowMaximiseEvent = 13108;  // maximise box or a double click on the title bar
constexpr int WindowMinimiseEvent = 13107;  // minimise box

// Sets the icon every window gets: a PNG of at most 256 colours. Called by mainLoop
// before the first window opens.
void setWindowIcon(const unsigned char* png, std::size_t length);

// Opens window `number` (only 0 is used) with a client area of width x height, the
// title and the flags above; non-zero on success. Called by openDisplay.
int openWindow(int number, int x, int y, int width, int height, const char* title, unsigned flags);
// Destroys the window and drops its queued events. Called by openDisplay.
void closeWindow(int number);
// Destroys every window. Called by shutdown.
void closeAllWindows();
// Non-zero while the window is open. Called by openDisplay.
int windowExists(int number);
// The operating system's handle of the window. Called by openDisplay.
WindowHandle windowHandle(int number);

// The next queued event, oldest first; otherwise a non-zero value after dispatching
// one operating-system message; 0 when nothing is pending. Called by the frame.
int nextWindowEvent();

// Reads the desktops' current modes. Called by openDisplay before desktopWidth.
void examineDesktops();
// The primary monitor's current mode in pixels (desktop 0). Called by openDisplay.
int desktopWidth(int desktop);
int desktopHeight(int desktop);

// A modal message box with an OK button and no icon; the text also goes to stderr.
// Called by mainLoop and openDisplay on a start-up failure.
void showMessage(const char* title, const char* text, int flags);

}  // namespace plk
