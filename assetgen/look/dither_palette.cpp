// The dither palette: sixteen 4 x 4 ordered-dither patterns side by side, a ramp
// black, dark grey, violet-blue, magenta, amber.
#include "assetgen/look/look.h"

namespace plk::gen {
namespace {

constexpr int levels = 16;       // brightness levels, one block each
constexpr int blockSize = 4;     // pixels on a side of one pattern

// The five colours, darkest first.
const std::vector<Rgb> ditherColours = {
    {0, 0, 0}, {42, 42, 42}, {90, 83, 179}, {238, 92, 240}, {248, 201, 0}};

// How much of the next colour a pattern mixes in, in quarters.
enum Mix { Solid = 0, Quarter = 1, Half = 2, ThreeQuarters = 3 };

struct Pattern {
    int base;  // colour index of the pattern's darker colour
    Mix mix;   // share of colour base + 1
};

// Levels 0 to 15: black; grey twice; grey to violet; violet; violet to magenta;
// magenta; magenta to amber; amber twice.
constexpr Pattern levelPatterns[levels] = {
    {0, Solid}, {1, Solid}, {1, Solid}, {1, Quarter}, {1, Half}, {1, ThreeQuarters},
    {2, Solid}, {2, Quarter}, {2, Half}, {2, ThreeQuarters}, {3, Solid}, {3, Quarter},
    {3, Half}, {3, ThreeQuarters}, {4, Solid}, {4, Solid}};

// Whether the pattern shows the lighter colour at (x, y) within its block.
bool lighter(Mix mix, int x, int y) {
    const bool oddBoth = (x % 2 == 1) && (y % 2 == 1);
    const bool evenOnOddRow = (x % 2 == 0) && (y % 2 == 1);
    switch (mix) {
        case Solid: return false;
        case Quarter: return oddBoth;
        case Half: return (x + y) % 2 == 0;
        case ThreeQuarters: return !evenOnOddRow;
    }
    return false;
}

}  // namespace

PngPicture makeDitherPalette() {
    PngPicture palette = indexedPicture(levels * blockSize, blockSize, 4, ditherColours);
    for (int level = 0; level < levels; ++level)
        for (int y = 0; y < blockSize; ++y)
            for (int x = 0; x < blockSize; ++x) {
                const Pattern p = levelPatterns[level];
                const int index = p.base + (lighter(p.mix, x, y) ? 1 : 0);
                palette.pixels[std::size_t(y) * palette.width + level * blockSize + x] =
                    static_cast<std::uint8_t>(index);
            }
    return palette;
}

}  // namespace plk::gen
