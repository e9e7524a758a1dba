/*
 * Plays one PlayerFrame into the headless devices and works out, from the same touches, the
 * FrameInput for the model. Devices carries held keys, held buttons and the pointer's side from
 * frame to frame, while what happened only within the frame sits in local arrays. Every headless
 * call for a touch is paired with its bookkeeping here, so a change to one needs the other.
 */
#include "tests/soak/soak_devices.h"

#include "platform/headless/headless.h"

namespace plk::soak {

FrameInput applyPlayerFrame(Devices& d, const PlayerFrame& f) {
    headlessAdvanceAudio(f.audioFrames);
    if (f.movePointer) {
        headlessSetMouse(f.pointerX, f.pointerY);
        // Without a move the side from an earlier frame stands, and the buttons below are judged
        // by it.
        d.pointerInside = f.pointerInside;
    }

    // Which keys were down at a moment some key went down (itself among them).
    bool heldAtAKeyDown[256] = {};
    auto setKey = [&](int code, bool held) {
        // Must be read before keyHeld changes: pressing a key already down is no new key-down and
        // marks nothing.
        const bool wentDown = held && !d.keyHeld[code];
        headlessSetKey(code, held);
        d.keyHeld[code] = held;
        if (wentDown) {
            // With Alt (56) held from an earlier frame, a Return (28) tap and then an Alt release
            // leave both up, yet both were marked here and count as seen.
            for (int c = 0; c < 256; ++c) heldAtAKeyDown[c] = heldAtAKeyDown[c] || d.keyHeld[c];
        }
    };
    for (const KeyTouch& t : f.keys) {
        switch (t.touch) {
            case Touch::Press: setKey(t.code, true); break;
            case Touch::Release: setKey(t.code, false); break;
            case Touch::Tap: setKey(t.code, true); setKey(t.code, false); break;
            case Touch::Repress: setKey(t.code, false); setKey(t.code, true); break;
        }
    }
    // Lasts one frame, so a tap shows once, while buttonHeld carries a press on until its release.
    bool clicked[3] = {};
    for (const KeyTouch& t : f.buttons) {
        switch (t.touch) {
            case Touch::Tap: headlessClickMouse(t.code); clicked[t.code] = true; break;
            case Touch::Press:
                headlessSetMouseButton(t.code, true);
                d.buttonHeld[t.code] = true;
                clicked[t.code] = true;
                break;
            case Touch::Release:
                headlessSetMouseButton(t.code, false);
                d.buttonHeld[t.code] = false;
                break;
            case Touch::Repress:
                headlessSetMouseButton(t.code, false);
                headlessSetMouseButton(t.code, true);
                d.buttonHeld[t.code] = true;
                clicked[t.code] = true;
                break;
        }
    }
    if (f.windowEvent != 0) headlessPostEvent(f.windowEvent);

    FrameInput in;
    in.audioFrames = f.audioFrames;
    auto seen = [&](int code) { return d.keyHeld[code] || heldAtAKeyDown[code]; };
    in.leftShift = seen(leftShiftKey);
    in.rightShift = seen(rightShiftKey);
    in.leftCtrl = seen(leftCtrlKey);
    in.rightCtrl = seen(rightCtrlKey);
    in.escape = seen(escapeKey);
    in.leftAlt = seen(leftAltKey);
    in.returnKey = seen(returnKey);
    for (int code = 0; code < 255; ++code) {
        const bool named = code == leftShiftKey || code == rightShiftKey || code == leftCtrlKey ||
                           code == rightCtrlKey || code == escapeKey || code == leftAltKey || code == returnKey;
        // The named keys have their own fields and must not also count as another key.
        if (!named && seen(code)) in.otherKey = true;
    }
    // A click outside the window is dropped; a button held outside shows once inside.
    in.pointerInside = d.pointerInside;
    in.leftButton = d.pointerInside && (d.buttonHeld[leftButton] || clicked[leftButton]);
    in.rightButton = d.pointerInside && (d.buttonHeld[rightButton] || clicked[rightButton]);
    in.windowEvent = f.windowEvent;
    return in;
}

}  // namespace plk::soak
