// Writes the generated pictures as PNG files in the one form the game embeds:
// Adam7 interlaced; chunks IHDR, tEXt (creation time), tIME, pHYs, gAMA, PLTE
// (indexed only), one IDAT, IEND; no tRNS. The time stamps are fixed, so the same
// pixels always give the same bytes.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plk::gen {

using Rgb = std::array<std::uint8_t, 3>;

// An image to write: 8-bit RGB (three bytes per pixel, palette empty) or indexed
// (one palette index per pixel, written at `bitDepth` 1, 2, 4 or 8 bits).
struct PngPicture {
    int width = 0;
    int height = 0;
    bool indexed = false;
    int bitDepth = 8;                   // bits per index for indexed pictures
    std::vector<std::uint8_t> pixels;   // row-major, top row first
    std::vector<Rgb> palette;           // indexed pictures only
};

// An RGB picture of the given size, all black.
PngPicture rgbPicture(int width, int height);
// An indexed picture of the given size, every pixel index 0.
PngPicture indexedPicture(int width, int height, int bitDepth, std::vector<Rgb> palette);
// A palette of greys first, first + step, ... (count entries).
std::vector<Rgb> greyPalette(int first, int step, int count);

// The PNG bytes of a picture; aborts with a message on a malformed picture.
std::vector<unsigned char> encodePng(const PngPicture& picture);
// Writes encodePng(picture) to path; false (with a message) if the file cannot be written.
bool writePng(const std::string& path, const PngPicture& picture);

}  // namespace plk::gen
