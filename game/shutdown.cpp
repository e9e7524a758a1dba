/*
 * Both exits share one release sequence, which closes the screen before the display and the window
 * it lies over.
 */
#include "game/shutdown.h"

#include <cstdlib>

#include "platform/display.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace plk {

void releaseAndExit(int code) {
    closeSound();
    closeKeyboard();
    closeScreen();
    closeDisplay();
    closeAllWindows();
    freeAllImages();
    // Static objects are destroyed here, but the callers' locals are not.
    std::exit(code);
}

void shutdown() { releaseAndExit(0); }

void failAndExit(const char* message) {
    showMessage("Error", message, 0);
    releaseAndExit(1);
}

}  // namespace plk
