// The two pixel filters every picture of the game goes through, and the dither table
// that turns greys into the game's five colours.
#pragma once
#include <cstddef>
#include "platform/types.h"

namespace plk {

constexpr int ditherColumns = 64;  // 16 levels x 4 pattern columns
constexpr int ditherRows = 4;      // pattern rows
// The dither patterns: element (i, j) at [4 i + j] is the colour of pixel (i, j) of the
// palette image, i = 4 level + (x mod 4), j = y mod 4. All zero (black) until loaded.
extern Colour ditherTable[ditherColumns * ditherRows];

// Black is transparent: returns the source unless its low 24 bits are zero, then the
// target. For text, markers and the credit caption.
Colour BlackKeyFilter(std::int32_t x, std::int32_t y, Colour source, Colour target);
// Black is transparent; any other source is recoloured by its red byte's top four bits
// (the brightness level) through the ordered-dither pattern at the target position.
// For the animation frames and the logo.
Colour DitherFilter(std::int32_t x, std::int32_t y, Colour source, Colour target);

// The row forms of the two filters, for whole rows at once: the same colours as a call
// of the pixel filter per pixel. Called through the drawing service.
void BlackKeyRows(std::int32_t x, std::int32_t y, const Colour* source, Colour* target, int count);
void DitherRows(std::int32_t x, std::int32_t y, const Colour* source, Colour* target, int count);
// The row form of a pixel filter: the two above for the two filters, nullptr for any
// other. Called by the screens when they install a filter.
RowFilter rowFormOf(PixelFilter filter);

// Reads the 64 x 4 palette image into ditherTable and frees the image. Called once
// by loadTitleArt.
void loadDitherTable(const unsigned char* png, std::size_t length);

}  // namespace plk
