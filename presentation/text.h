// Lettering: strings drawn glyph by glyph from the 8 x 8 font, and the numbers joined
// to captions.
#pragma once
#include <cstdint>
#include <string>
#include "platform/types.h"

namespace plk {

constexpr int glyphCount = 1024;        // cells of the font sheet, 32 x 32
constexpr int glyphSize = 8;            // pixels per side of a cell
constexpr int textAdvance = 6;          // pixels from one character to the next
constexpr int targetMarkerGlyph = 96;   // hollow 6 x 6 square: where beats are hit
constexpr int beatMarkerGlyph = 97;     // filled 4 x 4 square: an upcoming beat
constexpr int energyPipGlyph = 98;      // one-pixel bar: a point of energy

// The glyph images: element k is the picture of character code 32 + k; element 0
// (the space) stays empty. Filled by loadGlyphs.
extern ImageHandle glyphs[glyphCount];

// Draws the text's characters left to right, one glyph per byte, advancing x by
// `advance` per character, into the open drawing with its current mode and filter.
// A space, or a code with no glyph, draws nothing but still advances.
void drawText(const char* text, int glyphBase, int x, int y, int advance);

// The decimal text of a number: no leading zeros or spaces, a minus sign only below 0.
std::string numberText(std::int64_t value);

// x at which a text of n characters is centred on the 256-pixel frame buffer, and at
// which it ends at the right edge (its last ink column 254).
constexpr int centredTextX(int characters) { return 128 - 3 * characters; }
constexpr int rightAlignedTextX(int characters) { return 255 - 6 * characters; }

}  // namespace plk

namespace plk {

// Draws glyph number `glyph` unscaled at (x, y) into the open drawing; nothing for a
// glyph outside the table or without a picture. For the play screen's markers.
void drawGlyph(int glyph, int x, int y);

}  // namespace plk
