// The mouse of this frame, sampled once per frame by the main loop.
#pragma once

namespace plk {

struct MouseState {
    int leftDown;      // 1 while the left button is held
    int rightDown;     // 1 while the right button is held
    int leftPressed;   // 1 on the frame the left button is first seen down
    int rightPressed;  // 1 on the frame the right button is first seen down
    int x;             // pointer in client pixels, -1 outside the client area
    int y;
};

extern MouseState mouse;  // this frame's mouse

// Reads the pointer and, while it is inside the window, the buttons with their press
// edges; outside, the buttons keep their state and no press is taken.
void sampleMouse();

}  // namespace plk
