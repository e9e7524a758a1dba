// The keyboard snapshot and its release latches, shared by both backends: the device
// side tells which keys are held and which went down since the last snapshot; keyDown
// and keyReleased read the snapshot.
#pragma once
#include "platform/input/keymap.h"

namespace plk {

// A key (set-1 code) went down or up since the last snapshot, in the order it
// happened. Every key held at the moment a key goes down shows as held in the next
// snapshot, so a tap shorter than a frame is seen once, and so is a chord whose keys
// were held together only between two snapshots (Alt down in one frame, Return tapped
// and Alt let go in the next). Called by the SDL event drain and the headless keys.
void noteKeyDown(int code);
void noteKeyUp(int code);
// Every key went up without events of its own (SDL lets go of all keys when the
// focused window is destroyed, and the events go with the window). Called by
// closeWindow.
void noteAllKeysUp();
// Takes a snapshot: a key counts as held when `held` (the device's state now) says so
// or it was held at a key-down since the previous snapshot; without the focus every
// key is up. Called by pollKeyboard.
void takeKeySnapshot(const bool held[KeyCodeCount], bool focused);
// Marks the snapshot as failed: keyDown and keyReleased give 0 until the next one.
// Called by pollKeyboard.
void failKeySnapshot();
// Forgets the snapshot, the presses and the latches. Called by init/closeKeyboard and
// the headless reset.
void resetKeySnapshot();

}  // namespace plk
