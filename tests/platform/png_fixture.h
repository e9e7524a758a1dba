// Small PNGs written with libpng in memory, for the decoder's tests.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace plk::test {

using Rgb = std::array<std::uint8_t, 3>;

// A picture to encode: colour type 2 (8-bit RGB, three bytes a pixel), 6 (8-bit RGB
// with alpha, four bytes a pixel), 3 (indexed, one palette index a pixel, written at
// bitDepth bits) or 0 (grey, one level a pixel at bitDepth bits).
struct PngFixture {
    int width = 0;
    int height = 0;
    int colourType = 2;
    int bitDepth = 8;
    bool interlaced = true;
    double gamma = 0;  // written as a gAMA chunk when non-zero
    std::vector<std::uint8_t> samples;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> paletteAlpha;  // written as a tRNS chunk when not empty
};

// The PNG bytes of the picture.
std::vector<unsigned char> encodeFixture(const PngFixture& picture);

// The colour the decoder should give for pixel (x, y): red in the low byte, alpha 0;
// any transparency is dropped.
std::uint32_t expectedColour(const PngFixture& picture, int x, int y);

}  // namespace plk::test
