// Reading the generated pictures for the asset tests: the raw chunks of a PNG file
// and its pixels decoded to 8-bit RGB.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plk::test {

struct PngChunk {
    std::string type;                 // four letters, e.g. "IHDR"
    std::vector<unsigned char> data;  // the chunk's payload
    bool crcMatches = false;
};

// The generated picture called `name`, in the asset folder.
std::string lookAssetPath(const std::string& name);
// The whole file, empty if it cannot be read.
std::vector<unsigned char> readFileBytes(const std::string& path);
// The chunks of PNG bytes in file order; empty without a PNG signature. A chunk
// running past the end stops the list.
std::vector<PngChunk> readPngChunks(const std::vector<unsigned char>& bytes);
// A big-endian 32-bit value at `at`.
std::uint32_t bigEndian32(const unsigned char* at);

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // three bytes per pixel, top row first
    const unsigned char* at(int x, int y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
    int red(int x, int y) const { return at(x, y)[0]; }
};

// The file's pixels as the game decodes them (loadImage, read back with readPixel);
// width 0 on failure.
RgbPicture decodeRgb(const std::string& path);

}  // namespace plk::test
