// Hands the player's moves to the headless devices, and tells the reference model what
// the devices will report for the frame: the keys the snapshot shows held and the mouse
// buttons as sampled inside the window. A key shows held when it is held at the
// snapshot, or was held at a moment some key went down since the last one: a tap
// within a frame shows, and so does a chord whose keys were down together only
// between two snapshots.
#pragma once
#include "tests/soak/reference_model.h"
#include "tests/soak/soak_player.h"

namespace plk::soak {

// What the devices hold between frames, as the soak has set them.
struct Devices {
    bool keyHeld[256] = {};
    bool buttonHeld[3] = {};
    bool pointerInside = false;
};

// Applies one frame's moves: sound card first, then the pointer, keys, buttons and the
// window event. Returns the frame as the model is to see it.
FrameInput applyPlayerFrame(Devices& devices, const PlayerFrame& frame);

}  // namespace plk::soak
