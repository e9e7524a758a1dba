// What the SDL window, keyboard, mouse and sound files tell each other: the event
// drain hands each service the events it keeps, and a new window gets the icon.
#pragma once
#include <SDL.h>

namespace plk {

// A key went down or up in some window (sdl_keyboard.cpp).
void sdlKeyEvent(const SDL_KeyboardEvent& event);
// A mouse button went down or up in some window (sdl_mouse.cpp).
void sdlMouseButtonEvent(const SDL_MouseButtonEvent& event);
// An audio device was added or removed (sdl_sound.cpp).
void sdlAudioDeviceEvent(const SDL_AudioDeviceEvent& event);
// Runs the silent clock where no output plays, and drops an output that was lost for
// the keeper to replace; never blocks. Called once per drain of the events, when they
// have run out (sdl_sound.cpp).
void sdlWatchSoundOutput();
// Gives the window the icon of setWindowIcon, if there is one (sdl_icon.cpp).
void sdlApplyWindowIcon(SDL_Window* window);

}  // namespace plk
