// Keyboard (by PC set-1 scan code, extended keys + 128) and mouse.
#pragma once
#include "platform/types.h"

namespace plk {

// Starts the keyboard service; true on success. Called by mainLoop at start-up.
bool initKeyboard();
// Releases it. Called by shutdown.
void closeKeyboard();

// Takes one snapshot of all keys, seen only while the game window has the focus;
// false when it failed (then keyDown and keyReleased give 0 until one succeeds).
// A key pressed and released since the previous snapshot shows as held, and so does
// every key held when some key went down (a chord tapped across two frames).
// Called once per frame by the main loop.
bool pollKeyboard();
// 1 when the key was held at the last snapshot; code -1 asks for any of 0..254.
// Called by the main loop and the screens.
int keyDown(int code);
// Per-key latch: held sets it and gives 0; not held with it set clears it and gives 1,
// once. Called by the main loop for Escape.
int keyReleased(int code);

// Pointer position in the window's client pixels; both -1 when outside in either axis
// (the left and top edges are inside, the right and bottom edges outside).
// Called by the main loop.
int windowMouseX(int window);
int windowMouseY(int window);

// Virtual keys of the mouse buttons for asyncKeyState.
constexpr int MouseLeftButton = 1;
constexpr int MouseRightButton = 2;
// Non-zero when the button is held now or was pressed since the previous query of it.
// Called by the main loop.
int asyncKeyState(int virtualKey);

}  // namespace plk
