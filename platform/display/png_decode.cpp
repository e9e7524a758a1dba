// PNG decoding from memory with libpng: interlaced or not, grey and palette data
// expanded to 8-bit RGB, no gamma correction, transparency dropped.
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>

#include "platform/display/surfaces.h"

namespace plk {
namespace {

// Where libpng's reads come from: the data, its length and how far it has been read.
struct MemoryReader {
    const unsigned char* data;
    std::size_t length;
    std::size_t position;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->length - reader->position) png_error(png, "PNG data ends early");
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
}

// Damaged data is an ordinary outcome here: jump back without printing anything.
[[noreturn]] void jumpBack(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void ignoreWarning(png_structp, png_const_charp) {}

// Reads the header, sets the transforms and the whole image into `out`. libpng jumps
// back to decodePng on an error, so this holds no object with a destructor of its own:
// everything it builds lives in decodePng's frame.
void readImage(png_structp png, png_infop info, Surface& out, std::vector<png_bytep>& rows) {
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    // The sides are held to MaxDecodedSide by the user limits; the area is checked here,
    // before anything the size of the image is allocated.
    if (static_cast<long long>(width) * height > MaxDecodedPixels) png_error(png, "image too large");

    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // R, G, B, 255 in memory
    png_set_interlace_handling(png);              // all seven Adam7 passes
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "unexpected row layout");

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(&out.pixels[std::size_t(y) * width]);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);  // the data must run whole to IEND
}

}  // namespace

bool decodePng(const unsigned char* data, std::size_t length, Surface& out) {
    out = Surface{};
    if (data == nullptr || length < 8 || png_sig_cmp(data, 0, 8) != 0) return false;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, ignoreWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{data, length, 0};
    std::vector<png_bytep> rows;
    png_set_read_fn(png, &reader, readFromMemory);
    png_set_user_limits(png, MaxDecodedSide, MaxDecodedSide);  // refused on reading IHDR
    // Only the image is read: every ancillary chunk (text, time, gamma, colour profile
    // ...) is skipped unread, as libpng would otherwise allocate a text chunk whole from
    // its stated length, up to 2 GB, before reading it. tRNS is still read.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);

    // png, info, reader and rows are not changed between here and a jump back, so they
    // keep their values; out and rows are only reached by reference.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        out = Surface{};
        return false;
    }
    readImage(png, info, out, rows);
    png_destroy_read_struct(&png, &info, nullptr);

    // Bytes R, G, B, A in memory are a colour with red in the low byte on a little-endian
    // machine. The alpha byte is 255 for every pixel: a palette's transparency, which
    // libpng expands along with the palette, is not kept.
    for (Colour& c : out.pixels) {
        if constexpr (std::endian::native == std::endian::big) {
            c = (c >> 24) | ((c >> 8) & 0xFF00u) | ((c << 8) & 0xFF0000u) | (c << 24);
        }
        c |= OpaqueAlpha;
    }
    return true;
}

}  // namespace plk
