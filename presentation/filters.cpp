#include "presentation/filters.h"

#include "platform/drawing.h"
#include "platform/image.h"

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
    // The row's y picks one entry of each 4-entry column; x picks the column.
    const Colour* rowOfTable = ditherTable + (y & 3);
    for (int k = 0; k < count; ++k) {
        const Colour s = source[k];
        if ((s & colourBits) == 0) continue;
        const Colour level = (s & 0xFF) >> 4;
        target[k] = rowOfTable[(4 * level + Colour((x + k) & 3)) * ditherRows];
    }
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
