// The keyboard snapshot and its release latches, shared by both backends: the device
// side tells which keys are held and which went down since the last snapshot; keyDown
// and keyReleased read the snapshot.
#pragma once
#include "platform/keymap.h"

namespace plk {

// A key (set-1 code) went down since the last snapshot, so a tap shorter than a frame
// still shows as held once. Called by the SDL event drain and headlessTapKey.
void noteKeyPressed(int code);
// Takes a snapshot: a key counts as held when `held` says so or it went down since the
// previous snapshot; without the focus every key is up. Called by pollKeyboard.
void takeKeySnapshot(const bool held[KeyCodeCount], bool focused);
// Marks the snapshot as failed: keyDown and keyReleased give 0 until the next one.
// Called by pollKeyboard.
void failKeySnapshot();
// Forgets the snapshot, the presses and the latches. Called by init/closeKeyboard and
// the headless reset.
void resetKeySnapshot();

}  // namespace plk
