// Message boxes: SDL's simple box, and the same line on stderr for when no display
// can show one.
#include <cstdio>

#include <SDL.h>

#include "platform/window.h"

namespace plk {

void showMessage(const char* title, const char* text, int /*flags*/) {
    std::fprintf(stderr, "%s: %s\n", title != nullptr ? title : "", text != nullptr ? text : "");
    SDL_ShowSimpleMessageBox(0, title, text, nullptr);
}

}  // namespace plk
