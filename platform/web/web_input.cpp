// The browser's keyboard and mouse: the page's key events by their physical key (the
// DOM's code, named for its USB HID usage, so the desktop's table gives its set-1 code),
// the pointer over the canvas and its two buttons, seen only while the page has the focus.
#include <algorithm>
#include <emscripten.h>
#include <iterator>

#include "platform/input/input.h"
#include "platform/input/key_snapshot.h"
#include "platform/input/mouse_latch.h"
#include "platform/web/web_internal.h"

namespace plk {
namespace {

constexpr int EscapeCode = 1;  // set-1

bool keyboardStarted = false;
bool keyHeld[KeyCodeCount] = {};  // held now, as the page's key events tell
bool leftHeld = false;            // mouse buttons held now
bool rightHeld = false;

}  // namespace

bool initKeyboard() {
    std::fill(std::begin(keyHeld), std::end(keyHeld), false);
    resetKeySnapshot();
    resetMouseLatches();
    plkWebListen(1);
    keyboardStarted = true;
    return true;
}

void closeKeyboard() {
    plkWebListen(0);
    keyboardStarted = false;
    std::fill(std::begin(keyHeld), std::end(keyHeld), false);
    resetKeySnapshot();
    resetMouseLatches();
}

void webKeyEvent(int usage, bool down) {
    const int code = keyCodeOfScancode(usage);
    if (!keyboardStarted || code == 0) return;
    keyHeld[code] = down;
    if (down) {
        noteKeyDown(code);
    } else {
        noteKeyUp(code);
    }
}

void webAllKeysUp() {
    std::fill(std::begin(keyHeld), std::end(keyHeld), false);
    noteAllKeysUp();
    leftHeld = rightHeld = false;
}

void webMouseButton(int virtualKey, bool down) {
    if (virtualKey != MouseLeftButton && virtualKey != MouseRightButton) return;
    // Only a press over the canvas is the game's; the page sends no others.
    if (down && windowMouseX(0) >= 0) noteMousePress(virtualKey);
    (virtualKey == MouseLeftButton ? leftHeld : rightHeld) = down;
}

bool pollKeyboard() {
    if (!keyboardStarted) {
        failKeySnapshot();
        return false;
    }
    // The browser takes Escape in full screen for itself and leaves; the game hears it
    // as the Escape the player pressed, and goes back to its window as Escape does.
    if (plkWebTakeFullscreenExit() != 0 && webWindowBorderless()) {
        noteKeyDown(EscapeCode);
        noteKeyUp(EscapeCode);
    }
    takeKeySnapshot(keyHeld, webWindowOpen() && plkWebHasFocus() != 0);
    return true;
}

int windowMouseX(int window) { return window == 0 && webWindowOpen() ? plkWebPointerX() : -1; }

int windowMouseY(int window) { return window == 0 && webWindowOpen() ? plkWebPointerY() : -1; }

int asyncKeyState(int virtualKey) {
    if (virtualKey == MouseLeftButton) return queryMouseButton(virtualKey, leftHeld);
    if (virtualKey == MouseRightButton) return queryMouseButton(virtualKey, rightHeld);
    return 0;
}

}  // namespace plk

EMSCRIPTEN_KEEPALIVE void plkWebKeyEvent(int usage, int down) { plk::webKeyEvent(usage, down != 0); }
EMSCRIPTEN_KEEPALIVE void plkWebAllKeysUp() { plk::webAllKeysUp(); }
EMSCRIPTEN_KEEPALIVE void plkWebMouseButton(int virtualKey, int down) { plk::webMouseButton(virtualKey, down != 0); }
