/*
 * Turns a picture described by plain sample values into PNG bytes, and works out separately which
 * colours a decoder should give for it. Encoding sets up libpng's header and optional chunks,
 * packs the samples into rows and collects the output in a vector through a write callback. The
 * expected colour is computed from the same samples and never from the encoded bytes, so a test
 * can compare the two. Both sides rely on samples lying row by row, one byte each whatever the bit
 * depth.
 */
#include "png_fixture.h"

#include <png.h>

#include <cstdlib>
#include <cstdio>

namespace plk::test {
namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Passing null instead would select libpng's default flush, which takes the io pointer for a
// FILE*.
void noFlush(png_structp) {}

int samplesPerPixel(const PngFixture& p) {
    if (p.colourType == PNG_COLOR_TYPE_RGB) return 3;
    return p.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 1;
}

// One row packed at the picture's bit depth, as PNG stores it.
std::vector<png_byte> packedRow(const PngFixture& p, int y) {
    const int perPixel = samplesPerPixel(p);
    const std::uint8_t* row = &p.samples[static_cast<std::size_t>(y) * p.width * perPixel];
    if (p.bitDepth == 8) return std::vector<png_byte>(row, row + p.width * perPixel);
    const int perByte = 8 / p.bitDepth;
    std::vector<png_byte> packed((p.width + perByte - 1) / perByte, 0);
    for (int x = 0; x < p.width; ++x) {
        // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
        // A sample too large for the depth would spill into its neighbour's bits.
        const int shift = 8 - p.bitDepth * (x % perByte + 1);
        packed[x / perByte] |= static_cast<png_byte>(row[x] << shift);
    }
    return packed;
}

}  // namespace

std::vector<unsigned char> encodeFixture(const PngFixture& p) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this setjmp with a non-zero value, so a failure in
    // any later call also ends in the abort.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        std::fprintf(stderr, "could not encode a test PNG\n");
        std::abort();
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, p.width, p.height, p.bitDepth, p.colourType,
                 p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const Rgb& c : p.palette) palette.push_back(png_color{c[0], c[1], c[2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!p.paletteAlpha.empty()) {
        png_set_tRNS(png, info, p.paletteAlpha.data(), static_cast<int>(p.paletteAlpha.size()), nullptr);
    }
    if (p.gamma != 0) png_set_gAMA(png, info, p.gamma);
    // Writes the chunks that precede the image data, so the palette, transparency and gamma must
    // be set by now.
    png_write_info(png, info);

    std::vector<std::vector<png_byte>> rows;
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < p.height; ++y) rows.push_back(packedRow(p, y));
    for (auto& r : rows) rowPointers.push_back(r.data());
    // libpng gets all rows at once because Adam7 goes over the picture once per pass.
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::uint32_t expectedColour(const PngFixture& p, int x, int y) {
    const std::size_t at = static_cast<std::size_t>(y) * p.width + x;
    std::uint32_t r = 0, g = 0, b = 0;
    if (p.colourType == PNG_COLOR_TYPE_RGB || p.colourType == PNG_COLOR_TYPE_RGB_ALPHA) {
        const std::size_t first = at * samplesPerPixel(p);
        r = p.samples[first];
        g = p.samples[first + 1];
        b = p.samples[first + 2];
    } else if (p.colourType == PNG_COLOR_TYPE_PALETTE) {
        const Rgb& c = p.palette[p.samples[at]];
        r = c[0], g = c[1], b = c[2];
    } else {
        const int levels = (1 << p.bitDepth) - 1;
        // `levels` is the highest level, so it maps to 255: at 4 bits, 7 becomes 7 * 255 / 15 =
        // 119.
        r = g = b = p.samples[at] * 255u / levels;
    }
    return r | (g << 8) | (b << 16);
}

}  // namespace plk::test
