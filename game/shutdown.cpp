/*
 * Both exits funnel into one release sequence, which closes sound and keyboard before screen,
 * display and windows, then frees the images and ends the process through std::exit.
 */
#include "game/shutdown.h"

#include <cstdlib>

#include "platform/display/display.h"
#include "platform/display/image.h"
#include "platform/input/input.h"
#include "platform/sound/sound.h"
#include "platform/display/window.h"

namespace plk {

void releaseAndExit(int code) {
    closeSound();
    closeKeyboard();
    closeScreen();
    closeDisplay();
    closeAllWindows();
    freeAllImages();
    std::exit(code);
}

void shutdown() { releaseAndExit(0); }

void failAndExit(const char* message) {
    showMessage("Error", message, 0);
    releaseAndExit(1);
}

}  // namespace plk
