// Basic types shared by the game and the platform services.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plk {

// A colour: red in bits 0-7, green 8-15, blue 16-23; bits 24-31 are an alpha byte
// that only filter calls carry (255 for image pixels) and that nothing shows.
using Colour = std::uint32_t;

// A per-pixel filter: given the target pixel's position, the source colour (alpha 255)
// and the target's current colour, returns the colour to store.
using PixelFilter = Colour (*)(std::int32_t x, std::int32_t y, Colour source, Colour target);
// The same filter over a run of one row: target[k] becomes what the pixel filter gives
// for (x + k, y, source[k], target[k]), k = 0..count-1, the sources with alpha 255.
using RowFilter = void (*)(std::int32_t x, std::int32_t y, const Colour* source, Colour* target, int count);

// Handles of images, sprites and sounds: 0 means "none" or "failed".
using ImageHandle = int;
using SoundHandle = int;

// The operating system's handle of a window (an SDL_Window* on the SDL backend).
using WindowHandle = std::intptr_t;

}  // namespace plk
