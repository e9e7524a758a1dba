// The SDL keyboard: one snapshot per frame from SDL's key state, by set-1 code, plus
// the keys held at each key press of the event drain, seen only while our window has the
// keyboard focus.
#include "platform/input/input.h"
#include "platform/input/key_snapshot.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_io.h"

namespace plk {

// The table is written in USB HID numbers; here SDL's names for the keys that matter
// must land on their set-1 codes, or the build stops.
static_assert(keyCodeOfScancode(SDL_SCANCODE_ESCAPE) == 1);
static_assert(keyCodeOfScancode(SDL_SCANCODE_RETURN) == 28);
// Keys that share a base code are told apart by adding 128: Enter is 28 and keypad Enter 28 + 128
// = 156, just as left Ctrl is 29 and right Ctrl 157.
static_assert(keyCodeOfScancode(SDL_SCANCODE_KP_ENTER) == 156);
static_assert(keyCodeOfScancode(SDL_SCANCODE_LCTRL) == 29);
static_assert(keyCodeOfScancode(SDL_SCANCODE_RCTRL) == 157);
static_assert(keyCodeOfScancode(SDL_SCANCODE_LSHIFT) == 42);
static_assert(keyCodeOfScancode(SDL_SCANCODE_RSHIFT) == 54);
static_assert(keyCodeOfScancode(SDL_SCANCODE_LALT) == 56);
static_assert(keyCodeOfScancode(SDL_SCANCODE_RALT) == 184);
static_assert(keyCodeOfScancode(SDL_SCANCODE_A) == 30);
static_assert(keyCodeOfScancode(SDL_SCANCODE_Q) == 16);
static_assert(keyCodeOfScancode(SDL_SCANCODE_Z) == 44);
static_assert(keyCodeOfScancode(SDL_SCANCODE_1) == 2);
static_assert(keyCodeOfScancode(SDL_SCANCODE_0) == 11);
static_assert(keyCodeOfScancode(SDL_SCANCODE_SPACE) == 57);
static_assert(keyCodeOfScancode(SDL_SCANCODE_F1) == 59);
static_assert(keyCodeOfScancode(SDL_SCANCODE_F10) == 68);
static_assert(keyCodeOfScancode(SDL_SCANCODE_F11) == 87);
static_assert(keyCodeOfScancode(SDL_SCANCODE_F12) == 88);
static_assert(keyCodeOfScancode(SDL_SCANCODE_KP_7) == 71);
static_assert(keyCodeOfScancode(SDL_SCANCODE_KP_0) == 82);
static_assert(keyCodeOfScancode(SDL_SCANCODE_KP_DIVIDE) == 181);
static_assert(keyCodeOfScancode(SDL_SCANCODE_KP_MULTIPLY) == 55);
static_assert(keyCodeOfScancode(SDL_SCANCODE_NUMLOCKCLEAR) == 69);
static_assert(keyCodeOfScancode(SDL_SCANCODE_INSERT) == 210);
static_assert(keyCodeOfScancode(SDL_SCANCODE_DELETE) == 211);
static_assert(keyCodeOfScancode(SDL_SCANCODE_HOME) == 199);
static_assert(keyCodeOfScancode(SDL_SCANCODE_END) == 207);
static_assert(keyCodeOfScancode(SDL_SCANCODE_PAGEUP) == 201);
static_assert(keyCodeOfScancode(SDL_SCANCODE_PAGEDOWN) == 209);
static_assert(keyCodeOfScancode(SDL_SCANCODE_UP) == 200);
static_assert(keyCodeOfScancode(SDL_SCANCODE_DOWN) == 208);
static_assert(keyCodeOfScancode(SDL_SCANCODE_LEFT) == 203);
static_assert(keyCodeOfScancode(SDL_SCANCODE_RIGHT) == 205);
static_assert(keyCodeOfScancode(SDL_SCANCODE_LGUI) == 219);
static_assert(keyCodeOfScancode(SDL_SCANCODE_RGUI) == 220);
static_assert(keyCodeOfScancode(SDL_SCANCODE_APPLICATION) == 221);
static_assert(keyCodeOfScancode(SDL_SCANCODE_PRINTSCREEN) == 183);
// Pause is 69 + 128 = 197, so it stays distinct from Num Lock, which is 69.
static_assert(keyCodeOfScancode(SDL_SCANCODE_PAUSE) == 197);
static_assert(keyCodeOfScancode(SDL_SCANCODE_NONUSBACKSLASH) == 86);
// sdlKeyEvent passes SDL's scancode to the lookup with no range check of its own, so both sides
// must agree on how many scancodes there are.
static_assert(ScancodeCount == SDL_NUM_SCANCODES);

namespace {

bool keyboardStarted = false;  // initKeyboard holds a ref on SDL's events subsystem

// The main window is looked up on each call, so no stale pointer is kept when it changes. The null
// test matters: SDL gives id 0 both for a null window and for events that belong to no window, and
// those two would otherwise match.
bool ourWindow(Uint32 windowId) {
    SDL_Window* window = sdlMainWindow();
    return window != nullptr && SDL_GetWindowID(window) == windowId;
}

}  // namespace

bool initKeyboard() {
    // SDL counts subsystem references, so repeated calls take only one, which closeKeyboard gives
    // back. If the start fails the flag stays false, and a later call tries again.
    if (!keyboardStarted) {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
        keyboardStarted = true;
    }
    resetKeySnapshot();
    return true;
}

void closeKeyboard() {
    if (keyboardStarted) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    keyboardStarted = false;
    resetKeySnapshot();
}

void sdlKeyEvent(const SDL_KeyboardEvent& event) {
    // SDL sends further key-down events with repeat set while a key is held; only the first one
    // counts as a press.
    if (event.repeat != 0 || !ourWindow(event.windowID)) return;
    int code = keyCodeOfScancode(event.keysym.scancode);
    if (code == 0) return;
    if (event.type == SDL_KEYDOWN) {
        noteKeyDown(code);
    } else {
        noteKeyUp(code);
    }
}

bool pollKeyboard() {
    int count = 0;
    // SDL owns this array and refreshes it when events are pumped, so the snapshot is only as
    // recent as the last pump.
    const Uint8* state = keyboardStarted ? SDL_GetKeyboardState(&count) : nullptr;
    if (state == nullptr) {
        failKeySnapshot();
        return false;
    }
    bool held[KeyCodeCount] = {};
    for (const KeyMapping& mapping : KeyMappings) {
        // Scancodes at or past the array's length are skipped. A code is held if any scancode
        // mapped to it is down.
        if (mapping.scancode < count && state[mapping.scancode] != 0) held[mapping.code] = true;
    }
    SDL_Window* window = sdlMainWindow();
    // With no window and no focus both pointers are null and would compare equal, hence the
    // separate null test. Lack of focus is not a failure: the snapshot is still taken and the
    // result is true.
    takeKeySnapshot(held, window != nullptr && SDL_GetKeyboardFocus() == window);
    return true;
}

}  // namespace plk
