#include "presentation/filters.h"

#include "platform/display/drawing.h"
#include "platform/display/image.h"

namespace plk {

Colour ditherTable[ditherColumns * ditherRows];

namespace {
constexpr Colour colourBits = 0x00FFFFFF;  // everything but the alpha byte
}

Colour BlackKeyFilter(std::int32_t, std::int32_t, Colour source, Colour target) {
    return (source & colourBits) != 0 ? source : target;
}

Colour DitherFilter(std::int32_t x, std::int32_t y, Colour source, Colour target) {
    if ((source & colourBits) == 0) return target;
    const Colour level = (source & 0xFF) >> 4;
    return ditherTable[(4 * level + Colour(x & 3)) * ditherRows + Colour(y & 3)];
}

void BlackKeyRows(std::int32_t, std::int32_t, const Colour* source, Colour* target, int count) {
    for (int k = 0; k < count; ++k) {
        if ((source[k] & colourBits) != 0) target[k] = source[k];
    }
}

void DitherRows(std::int32_t x, std::int32_t y, const Colour* source, Colour* target, int count) {
    // Entry (4 level + x mod 4) x 4 + y mod 4 of the table: with x mod 4 and y mod 4
    // fixed, the entry of a level is 16 level on from that phase's first one, and
    // 16 level is the red byte's top four bits where they stand.
    const Colour* const phase0 = ditherTable + ditherRows * (x & 3) + (y & 3);
    const Colour* const phase1 = ditherTable + ditherRows * ((x + 1) & 3) + (y & 3);
    const Colour* const phase2 = ditherTable + ditherRows * ((x + 2) & 3) + (y & 3);
    const Colour* const phase3 = ditherTable + ditherRows * ((x + 3) & 3) + (y & 3);
    const auto put = [source, target](int k, const Colour* phase) {
        const Colour s = source[k];
        if ((s & colourBits) != 0) target[k] = phase[s & 0xF0];
    };
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        put(k, phase0);
        put(k + 1, phase1);
        put(k + 2, phase2);
        put(k + 3, phase3);
    }
    const Colour* const phases[4] = {phase0, phase1, phase2, phase3};
    for (; k < count; ++k) put(k, phases[k & 3]);
}

RowFilter rowFormOf(PixelFilter filter) {
    if (filter == DitherFilter) return DitherRows;
    if (filter == BlackKeyFilter) return BlackKeyRows;
    return nullptr;
}

void loadDitherTable(const unsigned char* png, std::size_t length) {
    const ImageHandle palette = loadImage(-1, png, length);
    if (palette == 0) return;  // the table stays black
    beginDrawing(imageTarget(palette));
    for (int y = 0; y < ditherRows; ++y) {
        for (int x = 0; x < ditherColumns; ++x) ditherTable[x * ditherRows + y] = readPixel(x, y);
    }
    endDrawing();
    freeImage(palette);
}

}  // namespace plk
