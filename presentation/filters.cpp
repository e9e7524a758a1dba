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
