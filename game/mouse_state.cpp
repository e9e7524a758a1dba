/*
 * Turns the polled level of each button into a press that lasts one frame, by comparing it with
 * the level kept from the previous sample.
 */
#include "game/mouse_state.h"

#include "platform/input/input.h"

namespace plk {

MouseState mouse;

namespace {

void sampleButton(int virtualKey, int& down, int& pressed) {
    if (asyncKeyState(virtualKey) != 0) {
        // Must read down before the next line sets it.
        pressed = down == 0 ? 1 : 0;
        down = 1;
    } else {
        down = 0;
        pressed = 0;
    }
}

}  // namespace

void sampleMouse() {
    mouse.x = windowMouseX(0);
    mouse.y = windowMouseY(0);
    if (mouse.x == -1) {
        mouse.leftPressed = 0;
        mouse.rightPressed = 0;
        return;
    }
    sampleButton(MouseLeftButton, mouse.leftDown, mouse.leftPressed);
    sampleButton(MouseRightButton, mouse.rightDown, mouse.rightPressed);
}

}  // namespace plk
