// Puts every headless service back to its first state, for a test to start clean.
#include "platform/headless/headless_internal.h"

namespace plk {

void headlessReset() {
    headlessResetDisplay();
    headlessResetSound();
    headlessResetInput();
    headlessResetWindow();
    headlessResetFailures();
}

}  // namespace plk
