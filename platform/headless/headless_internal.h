// What the headless services tell each other; not for tests or game code.
#pragma once
#include "platform/headless/headless.h"

namespace plk {

// Each service puts its own state back to the first one; headlessReset calls them all.
void headlessResetDisplay();  // screen, sprites, images, drawing (headless_display.cpp)
void headlessResetSound();    // sounds and the stand-in device (headless_sound.cpp)
void headlessResetInput();    // keys, mouse, focus (headless_input.cpp)
void headlessResetWindow();   // window, events, desktop, messages (headless_window.cpp)
void headlessResetFailures(); // the failure plan (headless_failures.cpp)

// True when this call of `op` is to fail, by the plan of headlessFailAfter; counts the
// call. Called by the operations that tests can make fail.
bool headlessShouldFail(HeadlessOp op);

}  // namespace plk
