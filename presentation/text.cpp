#include "presentation/text.h"

#include "platform/display/drawing.h"
#include "platform/display/image.h"

namespace plk {

ImageHandle glyphs[glyphCount];

void drawText(const char* text, int glyphBase, int x, int y, int advance) {
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c, x += advance) {
        if (*c == ' ') continue;
        // Codes below the space, and any that would run past the table, have no glyph.
        const long long index = static_cast<long long>(glyphBase) + (*c - 32);
        if (*c < 32 || index < 0 || index >= glyphCount || glyphs[index] == 0) continue;
        drawImage(imageHandle(glyphs[index]), x, y);
    }
}

std::string numberText(std::int64_t value) { return std::to_string(value); }

}  // namespace plk

namespace plk {

void drawGlyph(int glyph, int x, int y) {
    if (glyph < 0 || glyph >= glyphCount || glyphs[glyph] == 0) return;
    drawImage(imageHandle(glyphs[glyph]), x, y);
}

}  // namespace plk
