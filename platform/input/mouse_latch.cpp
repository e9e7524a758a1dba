// Presses of the mouse buttons kept until the next query, so no click is lost.
#include "platform/input/mouse_latch.h"

#include "platform/input/input.h"

namespace plk {
namespace {

bool leftPressedSinceQuery = false;   // left button went down since it was last asked for
bool rightPressedSinceQuery = false;  // right button went down since it was last asked for

bool* pressOf(int virtualKey) {
    if (virtualKey == MouseLeftButton) return &leftPressedSinceQuery;
    if (virtualKey == MouseRightButton) return &rightPressedSinceQuery;
    return nullptr;
}

}  // namespace

void noteMousePress(int virtualKey) {
    if (bool* pressed = pressOf(virtualKey)) *pressed = true;
}

int queryMouseButton(int virtualKey, bool heldNow) {
    bool* pressed = pressOf(virtualKey);
    if (pressed == nullptr) return 0;
    bool down = heldNow || *pressed;
    *pressed = false;
    return down ? 1 : 0;
}

void resetMouseLatches() {
    leftPressedSinceQuery = false;
    rightPressedSinceQuery = false;
}

}  // namespace plk
