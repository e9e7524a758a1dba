// The scripted keyboard and mouse: tests say which keys and buttons are held, tap keys,
// click, move the pointer and take the focus away.
#include <algorithm>
#include <iterator>

#include "platform/headless/headless_internal.h"
#include "platform/input/input.h"
#include "platform/input/key_snapshot.h"
#include "platform/input/mouse_latch.h"
#include "platform/display/window.h"

namespace plk {
namespace {

bool keyHeld[KeyCodeCount] = {};  // keys the test holds down, by set-1 code
bool windowFocused = true;        // whether the game window has the keyboard focus
int failingPolls = 0;             // pollKeyboard calls still to fail
int mouseX = -1;                  // pointer in client pixels, any value
int mouseY = -1;
bool leftHeld = false;            // mouse buttons the test holds down
bool rightHeld = false;

bool* heldButton(int virtualKey) {
    if (virtualKey == MouseLeftButton) return &leftHeld;
    if (virtualKey == MouseRightButton) return &rightHeld;
    return nullptr;
}

bool pointerInside() {
    return windowExists(0) && mouseX >= 0 && mouseY >= 0 && mouseX < headlessWindowWidth() &&
           mouseY < headlessWindowHeight();
}

}  // namespace

bool initKeyboard() {
    if (headlessShouldFail(HeadlessOp::InitKeyboard)) return false;
    resetKeySnapshot();
    return true;
}

void closeKeyboard() {
    resetKeySnapshot();
    resetMouseLatches();
}

bool pollKeyboard() {
    if (failingPolls > 0) {
        --failingPolls;
        failKeySnapshot();
        return false;
    }
    takeKeySnapshot(keyHeld, windowFocused && windowExists(0));
    return true;
}

int windowMouseX(int window) { return window == 0 && pointerInside() ? mouseX : -1; }

int windowMouseY(int window) { return window == 0 && pointerInside() ? mouseY : -1; }

int asyncKeyState(int virtualKey) {
    bool* held = heldButton(virtualKey);
    return held == nullptr ? 0 : queryMouseButton(virtualKey, *held);
}

void headlessSetKey(int code, bool held) {
    if (code < 0 || code >= KeyCodeCount) return;
    if (held && !keyHeld[code]) noteKeyDown(code);
    if (!held && keyHeld[code]) noteKeyUp(code);
    keyHeld[code] = held;
}

void headlessTapKey(int code) {
    if (code < 0 || code >= KeyCodeCount || keyHeld[code]) return;
    noteKeyDown(code);
    noteKeyUp(code);
}

void headlessSetFocus(bool focused) { windowFocused = focused; }

void headlessFailPolls(int count) { failingPolls = std::max(0, count); }

void headlessSetMouse(int x, int y) {
    mouseX = x;
    mouseY = y;
}

void headlessSetMouseButton(int virtualKey, bool held) {
    bool* button = heldButton(virtualKey);
    if (button == nullptr) return;
    if (held && !*button && pointerInside()) noteMousePress(virtualKey);
    *button = held;
}

void headlessClickMouse(int virtualKey) {
    if (heldButton(virtualKey) != nullptr && pointerInside()) noteMousePress(virtualKey);
}

void headlessResetInput() {
    std::fill(std::begin(keyHeld), std::end(keyHeld), false);
    windowFocused = true;
    failingPolls = 0;
    mouseX = -1;
    mouseY = -1;
    leftHeld = false;
    rightHeld = false;
    resetKeySnapshot();
    resetMouseLatches();
}

}  // namespace plk
