// The SDL mouse: the pointer in our window's client area and the two buttons, with
// the presses of the event drain kept until they are asked for.
#include "platform/input/input.h"
#include "platform/input/mouse_latch.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_io.h"

namespace plk {
namespace {

// The pointer's position on the game's screen, false when it is not over it: outside
// the client area, or on the bars around a screen the window manager's size letterboxes.
bool pointerInWindow(int& x, int& y) {
    SDL_Window* window = sdlMainWindow();
    if (window == nullptr || SDL_GetMouseFocus() != window) return false;
    SDL_GetMouseState(&x, &y);
    return sdlClientToScreen(window, x, y);
}

Uint32 buttonMask(int virtualKey) {
    if (virtualKey == MouseLeftButton) return SDL_BUTTON(SDL_BUTTON_LEFT);
    if (virtualKey == MouseRightButton) return SDL_BUTTON(SDL_BUTTON_RIGHT);
    return 0;
}

}  // namespace

int windowMouseX(int window) {
    int x = -1, y = -1;
    return window == 0 && pointerInWindow(x, y) ? x : -1;
}

int windowMouseY(int window) {
    int x = -1, y = -1;
    return window == 0 && pointerInWindow(x, y) ? y : -1;
}

int asyncKeyState(int virtualKey) {
    Uint32 mask = buttonMask(virtualKey);
    if (mask == 0) return 0;
    bool held = (SDL_GetMouseState(nullptr, nullptr) & mask) != 0;
    return queryMouseButton(virtualKey, held);
}

void sdlMouseButtonEvent(const SDL_MouseButtonEvent& event) {
    if (event.type != SDL_MOUSEBUTTONDOWN) return;
    SDL_Window* window = sdlMainWindow();
    if (window == nullptr || SDL_GetWindowID(window) != event.windowID) return;
    int x = event.x, y = event.y;
    if (!sdlClientToScreen(window, x, y)) return;  // a press outside, or on a bar, is dropped
    if (event.button == SDL_BUTTON_LEFT) noteMousePress(MouseLeftButton);
    if (event.button == SDL_BUTTON_RIGHT) noteMousePress(MouseRightButton);
}

}  // namespace plk
