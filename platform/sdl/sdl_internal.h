// What the SDL services tell each other; not for game code.
#pragma once
#include <SDL.h>

namespace plk {

// Destroys the texture and renderer on `window`, if any, so that the window can be
// destroyed after them. Called by closeWindow before SDL_DestroyWindow
// (sdl_display.cpp).
void sdlReleaseScreenOf(SDL_Window* window);

// The SDL window of window 0, nullptr when none (sdl_window.cpp).
SDL_Window* sdlMainWindow();

// Writes to a connection whose other end is gone fail instead of raising SIGPIPE, so
// that a vanished X or sound server ends the game through exit(). Called by
// initDisplay (sdl_broken_pipe.cpp).
void sdlIgnoreBrokenPipes();

}  // namespace plk
