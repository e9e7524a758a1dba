// What the SDL services tell each other; not for game code.
#pragma once
#include <SDL.h>

namespace plk {

// Destroys the texture and renderer on `window`, if any, so that the window can be
// destroyed after them. Called by closeWindow before SDL_DestroyWindow
// (sdl_display.cpp).
void sdlReleaseScreenOf(SDL_Window* window);

// Maps a point of `window`'s client area, in window coordinates, onto the game's screen
// shown in it (letterboxed when the window manager chose another size); false, with -1
// for both, when it falls on a bar or outside. Called by the mouse (sdl_display.cpp).
bool sdlClientToScreen(SDL_Window* window, int& x, int& y);

// The client size `window` really has on an X server, which SDL's own idea of it may
// not be after a refused resize; false when it cannot be asked (another video driver).
// Called by the window's event drain (sdl_x11_size.cpp).
bool sdlRealClientSize(SDL_Window* window, int& width, int& height);

// True when a Wayland compositor answers the connection SDL would make but SDL cannot
// use it: it announces no seat, or it does not answer within a moment. False when
// there is none to connect to. Called by initDisplay (sdl_wayland_seat.cpp).
bool sdlWaylandUnusable();

// The SDL window of window 0, nullptr when none (sdl_window.cpp).
SDL_Window* sdlMainWindow();

// Writes to a connection whose other end is gone fail instead of raising SIGPIPE, so
// that a vanished X or sound server ends the game through exit(). Called by
// initDisplay (sdl_broken_pipe.cpp).
void sdlIgnoreBrokenPipes();

}  // namespace plk
