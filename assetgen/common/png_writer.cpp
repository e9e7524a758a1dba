// The PNG form of every generated picture. libpng writes IHDR with
// png_write_info_before_PLTE; our four ancillary chunks go next by hand, so they
// come before PLTE; png_write_info then adds PLTE. One compression buffer larger
// than the whole compressed image keeps the data in a single IDAT.
#include "assetgen/common/png_writer.h"

#include "assetgen/common/file_output.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plk::gen {
namespace {

// The fixed time stamp of every picture: the game's first build day.
constexpr int stampYear = 2026, stampMonth = 12, stampDay = 18;
constexpr int stampHour = 12, stampMinute = 0, stampSecond = 0;
// The same moment as the numeric stamp above, in words for the tEXt chunk; the two must be changed
// together.
constexpr const char* creationTime = "18 Dec 2026 12:00:00 +0000";
constexpr std::uint32_t pixelsPerMetre = 2835;  // 72 dots per inch
constexpr std::uint32_t gammaTimes100000 = 45455;  // 1 / 2.2

// Never returns, which libpng requires of an error handler. That is why encodePng needs no setjmp
// recovery around its libpng calls.
[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "png writer: %s\n", why);
    std::abort();
}

// libpng hands over the file piece by piece. The io pointer is the output vector that encodePng
// registered, and each piece is appended in order.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Memory needs no flushing, but the callback must exist: given a null one, libpng falls back to
// its default, which treats the io pointer as a FILE.
void flushNothing(png_structp) {}

void onError(png_structp, png_const_charp message) { fail(message); }
void onWarning(png_structp, png_const_charp message) {
    std::fprintf(stderr, "png writer: warning: %s\n", message);
}

// PNG stores integers high byte first: 2835 is 0x0B13 and becomes 00 00 0B 13, whatever the host's
// byte order.
void putBigEndian32(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

// png_write_chunk adds each chunk's length and checksum itself, so only the payloads are built
// here. The info struct is never told of these values, so png_write_info does not write them a
// second time.
void writeAncillaryChunks(png_structp png) {
    // tEXt: keyword, a zero byte, the text.
    const char keyword[] = "Creation Time";
    // sizeof counts the string's closing zero, which serves as the separator: 13 letters and
    // spaces plus 1 give 14 bytes. The text after it is added by strlen, since a tEXt chunk has no
    // final zero.
    std::vector<unsigned char> text(keyword, keyword + sizeof keyword);
    text.insert(text.end(), creationTime, creationTime + std::strlen(creationTime));
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("tEXt"), text.data(), text.size());

    // The year takes two bytes, high one first: 2026 is 7 * 256 + 234, so 7 and 234. The other
    // fields take one byte each.
    const unsigned char time[7] = {
        static_cast<unsigned char>(stampYear >> 8), static_cast<unsigned char>(stampYear & 255),
        stampMonth, stampDay, stampHour, stampMinute, stampSecond};
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("tIME"), time, sizeof time);

    unsigned char phys[9];
    // Equal densities across and down make the pixels square.
    putBigEndian32(phys, pixelsPerMetre);
    putBigEndian32(phys + 4, pixelsPerMetre);
    phys[8] = 1;  // unit: metre
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("pHYs"), phys, sizeof phys);

    unsigned char gamma[4];
    putBigEndian32(gamma, gammaTimes100000);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("gAMA"), gamma, sizeof gamma);
}

// Rows as libpng takes them: RGB as is, indices packed high bits first.
std::vector<std::vector<png_byte>> packRows(const PngPicture& p) {
    std::vector<std::vector<png_byte>> rows(p.height);
    if (!p.indexed) {
        const std::size_t rowBytes = std::size_t(p.width) * 3;
        for (int y = 0; y < p.height; ++y)
            rows[y].assign(p.pixels.begin() + y * rowBytes, p.pixels.begin() + (y + 1) * rowBytes);
        return rows;
    }
    const int perByte = 8 / p.bitDepth;
    // Rounds up so that a partly filled last byte is kept: 63 pixels at 4 bits need (63 + 1) / 2 =
    // 32 bytes.
    const std::size_t rowBytes = (std::size_t(p.width) + perByte - 1) / perByte;
    for (int y = 0; y < p.height; ++y) {
        rows[y].assign(rowBytes, 0);
        for (int x = 0; x < p.width; ++x) {
            const int index = p.pixels[std::size_t(y) * p.width + x];
            // The leftmost pixel goes to the highest bits. At 4 bits, even x shifts by 4 and odd x
            // by 0; at 1 bit, x = 0 shifts by 7; at 8 bits the shift is always 0.
            const int shift = 8 - p.bitDepth * (x % perByte + 1);
            // Pixels are merged by OR, so the bytes must start at zero and each index must fit in
            // bitDepth bits, which checkPicture ensures through the palette size.
            rows[y][x / perByte] |= static_cast<png_byte>(index << shift);
        }
    }
    return rows;
}

// Has to run before packRows, which indexes the pixels by width and height without checks of its
// own.
void checkPicture(const PngPicture& p) {
    if (p.width <= 0 || p.height <= 0) fail("empty picture");
    const std::size_t count = std::size_t(p.width) * p.height;
    if (!p.indexed) {
        if (p.pixels.size() != count * 3) fail("RGB picture of the wrong size");
        return;
    }
    if (p.bitDepth != 1 && p.bitDepth != 2 && p.bitDepth != 4 && p.bitDepth != 8)
        fail("bad bit depth");
    if (p.pixels.size() != count) fail("indexed picture of the wrong size");
    // An index of n bits reaches 2^n colours, so a 4-bit picture may have from 1 to 16 palette
    // entries.
    if (p.palette.empty() || p.palette.size() > (std::size_t(1) << p.bitDepth))
        fail("palette does not fit the bit depth");
    for (std::uint8_t index : p.pixels)
        if (index >= p.palette.size()) fail("pixel index past the palette");
}

}  // namespace

PngPicture rgbPicture(int width, int height) {
    PngPicture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(std::size_t(width) * height * 3, 0);
    return p;
}

// Nothing is validated here; a palette that does not fit the depth is reported only when the
// picture is encoded.
PngPicture indexedPicture(int width, int height, int bitDepth, std::vector<Rgb> palette) {
    PngPicture p;
    p.width = width;
    p.height = height;
    p.indexed = true;
    p.bitDepth = bitDepth;
    p.pixels.assign(std::size_t(width) * height, 0);
    p.palette = std::move(palette);
    return p;
}

std::vector<Rgb> greyPalette(int first, int step, int count) {
    std::vector<Rgb> palette;
    for (int i = 0; i < count; ++i) {
        // The cast keeps only the low 8 bits, so first + step * (count - 1) must stay within 0 to
        // 255 for an even ramp. For example 0, 17, 16 ends exactly at 255.
        const auto v = static_cast<std::uint8_t>(first + step * i);
        palette.push_back({v, v, v});
    }
    return palette;
}

// Validates the picture, sets up libpng to write into a vector, then sends header, chunks and rows
// in file order. Any failure aborts, so a returned vector is always a complete PNG.
std::vector<unsigned char> encodePng(const PngPicture& picture) {
    checkPicture(picture);
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png) fail("no memory");
    png_infop info = png_create_info_struct(png);
    if (!info) fail("no memory");

    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_compression_level(png, 9);
    // Larger than any compressed picture we make (the raw data plus slack), so one IDAT.
    const std::size_t rawBytes =
        std::size_t(picture.height) * (std::size_t(picture.width) * 3 + 1) + 65536;
    // libpng emits an IDAT chunk whenever this buffer fills, so it must be set before any row is
    // written. A 256 x 256 picture gets 256 * 769 + 65536 = 262,400 bytes.
    png_set_compression_buffer_size(png, rawBytes);

    const int colourType = picture.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;
    const int bitDepth = picture.indexed ? picture.bitDepth : 8;
    png_set_IHDR(png, info, picture.width, picture.height, bitDepth, colourType,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const Rgb& c : picture.palette) palette.push_back({c[0], c[1], c[2]});
    if (picture.indexed) png_set_PLTE(png, info, palette.data(), int(palette.size()));

    png_write_info_before_PLTE(png, info);
    writeAncillaryChunks(png);
    // libpng remembers that the part before PLTE is already out, so this call does not repeat
    // IHDR.
    png_write_info(png, info);

    std::vector<std::vector<png_byte>> rows = packRows(picture);
    std::vector<png_bytep> rowPointers;
    // These pointers refer to the storage inside rows, which must stay alive and unchanged until
    // png_write_image returns.
    for (auto& row : rows) rowPointers.push_back(row.data());
    png_write_image(png, rowPointers.data());  // runs the seven Adam7 passes
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool writePng(const std::string& path, const PngPicture& picture) {
    // Encoding finishes before the file is opened, so a malformed picture aborts without touching
    // an existing file at path.
    return writeBytes(path, encodePng(picture));
}

}  // namespace plk::gen
