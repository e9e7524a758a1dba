// Decoding PNGs from memory: the image forms the game embeds and the ones a decoder
// meets besides, the stored colours unchanged, and damaged data refused safely.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/display.h"
#include "platform/display/drawing.h"
#include "platform/headless/headless.h"
#include "platform/display/image.h"
#include "png_fixture.h"

namespace plk {
namespace {

using test::PngFixture;
using test::Rgb;

// A picture of the given form filled with a fixed pseudo-random pattern, so that every
// pixel differs from its neighbours and each Adam7 pass carries its own pixels.
PngFixture patterned(int width, int height, int colourType, int bitDepth, bool interlaced) {
    PngFixture p;
    p.width = width;
    p.height = height;
    p.colourType = colourType;
    p.bitDepth = bitDepth;
    p.interlaced = interlaced;
    // RGB stores three samples a pixel and RGBA four; a grey value or a palette index is one.
    // Samples lie unpacked, one to a byte, so bitDepth may be at most 8 here.
    const int perPixel = colourType == 2 ? 3 : colourType == 6 ? 4 : 1;
    const int levels = 1 << bitDepth;
    // A fixed seed gives the same picture on every run. The samples come from bit 16 upwards
    // because the low bits of such a generator repeat after a few steps.
    std::uint32_t seed = 12345;
    for (int i = 0; i < width * height * perPixel; ++i) {
        seed = seed * 1103515245u + 12345u;
        p.samples.push_back(static_cast<std::uint8_t>((seed >> 16) % levels));
    }
    if (colourType == 3) {
        // The factors 9 and 5 are odd, so even 256 entries all differ and a wrong index shows as a
        // wrong colour. Red alone wraps: entry 16 has red 0 like entry 0, but green 111 and blue
        // 81.
        for (int i = 0; i < levels; ++i) p.palette.push_back(Rgb{std::uint8_t(i * 16), std::uint8_t(255 - i * 9), std::uint8_t(i * 5 + 1)});
    }
    return p;
}

// Decodes from an allocation of exactly `length` bytes, so a read past the end would
// touch memory that is not the data's (and the sanitizer build reports it).
ImageHandle loadExact(const std::vector<unsigned char>& bytes, std::size_t length, int number = -1) {
    // A length of 0 still gets a block of one byte, while loadImage is told 0. The length must not
    // exceed bytes.size().
    std::unique_ptr<unsigned char[]> copy(new unsigned char[length > 0 ? length : 1]);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length), copy.get());
    // The copy is freed on return, so pixels read later through the handle cannot lean on the
    // source bytes.
    return loadImage(number, copy.get(), length);
}

class PngDecode : public ::testing::Test {
protected:
    // Handle numbers start afresh for each test; CorruptDataIsRefused counts on its first good
    // image being 1.
    void SetUp() override { headlessReset(); }
    void TearDown() override { headlessReset(); }

    // The three ASSERTs come before beginDrawing, so leaving early cannot leave a drawing open.
    // They end only this helper: the calling test goes on.
    static void expectPixels(ImageHandle image, const PngFixture& p) {
        ASSERT_NE(image, 0);
        ASSERT_EQ(imageWidth(image), p.width);
        ASSERT_EQ(imageHeight(image), p.height);
        beginDrawing(imageTarget(image));
        int wrong = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                // The count goes up only on a mismatch. Every wrong pixel is counted but just the
                // first three are printed, and ADD_FAILURE does not return, so endDrawing is still
                // reached.
                if (readPixel(x, y) != test::expectedColour(p, x, y) && ++wrong <= 3) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << readPixel(x, y)
                                  << ", expected " << test::expectedColour(p, x, y);
                }
            }
        }
        endDrawing();
        EXPECT_EQ(wrong, 0);
    }
};

struct Form {
    const char* name;
    int colourType, bitDepth;
    bool interlaced;
    int width, height;
};

TEST_F(PngDecode, EveryFormGivesTheStoredColours) {
    // The small sizes leave Adam7 passes empty. One column of 11 rows has pixels in passes 1, 3, 5
    // and 7 only: 2 + 1 + 3 + 5 rows. Odd widths end a row inside a byte: 13 pixels of 4 bits take
    // 6.5 bytes, stored as 7.
    const Form forms[] = {
        {"RGB 8-bit Adam7", 2, 8, true, 37, 23},
        {"RGB 8-bit plain", 2, 8, false, 37, 23},
        {"indexed 4-bit Adam7", 3, 4, true, 64, 4},      // the dither palette's shape
        {"indexed 4-bit Adam7, odd size", 3, 4, true, 13, 7},
        {"indexed 4-bit plain", 3, 4, false, 13, 7},
        {"indexed 8-bit Adam7", 3, 8, true, 9, 9},
        {"indexed 4-bit Adam7, one pixel", 3, 4, true, 1, 1},
        {"indexed 4-bit Adam7, one column", 3, 4, true, 1, 11},
        {"grey 8-bit, expanded to RGB", 0, 8, true, 10, 6},
        {"grey 4-bit, expanded to RGB", 0, 4, false, 10, 6},
        {"grey 1-bit, expanded to RGB", 0, 1, true, 17, 3},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        const PngFixture p = patterned(f.width, f.height, f.colourType, f.bitDepth, f.interlaced);
        const std::vector<unsigned char> bytes = test::encodeFixture(p);
        expectPixels(loadExact(bytes, bytes.size()), p);
    }
}

TEST_F(PngDecode, GammaChunkChangesNoColour) {
    // 0.45455 is about 1 / 2.2, so correcting it for a usual display would change next to nothing;
    // 1.0 and 2.2 are the values that would expose a decoder applying the chunk.
    for (double gamma : {0.45455, 1.0, 2.2}) {
        SCOPED_TRACE(gamma);
        PngFixture p = patterned(16, 5, 3, 4, true);
        p.gamma = gamma;
        const std::vector<unsigned char> bytes = test::encodeFixture(p);
        expectPixels(loadExact(bytes, bytes.size()), p);
    }
}

TEST_F(PngDecode, TransparencyIsDroppedAndEveryPixelIsOpaque) {
    PngFixture withAlpha = patterned(6, 5, 6, 8, true);
    PngFixture withTrns = patterned(6, 5, 3, 4, false);
    // Five alpha values for sixteen palette entries: PNG lets the list be shorter than the
    // palette, and the entries after it count as opaque.
    withTrns.paletteAlpha = {0, 128, 255, 0, 7};
    for (const PngFixture* p : {&withAlpha, &withTrns}) {
        SCOPED_TRACE(p->colourType);
        const std::vector<unsigned char> bytes = test::encodeFixture(*p);
        const ImageHandle image = loadExact(bytes, bytes.size());
        expectPixels(image, *p);
        // Copied plainly into a sprite, the stored alpha byte shows: 255 everywhere.
        openScreenInWindow(0x1000, 0, 0, 6, 5);
        // The sprite has the image's exact size, so the drawing covers each of its pixels and none
        // keeps what it held at creation.
        createSprite(0, 6, 5);
        beginDrawing(spriteTarget(0));
        drawImage(image, 0, 0);
        endDrawing();
        for (Colour c : headlessSpritePixels(0)) ASSERT_EQ(c >> 24, 255u);
    }
}

TEST_F(PngDecode, EveryTruncationIsRefused) {
    for (bool interlaced : {true, false}) {
        const std::vector<unsigned char> bytes = test::encodeFixture(patterned(12, 9, 2, 8, interlaced));
        // The longest cut lacks only the last byte of the closing chunk's checksum: it must be
        // refused although all the image data is there.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            EXPECT_EQ(loadExact(bytes, length), 0) << "cut to " << length << " of " << bytes.size() << " bytes";
        }
        // The whole file has to load, or the refusals above could have had some other cause than
        // the cut.
        EXPECT_NE(loadExact(bytes, bytes.size()), 0);
    }
}

// Byte offset of the first chunk of a type, and its data length.
std::size_t findChunk(const std::vector<unsigned char>& png, const char* type, std::uint32_t& length) {
    // Chunks start after the 8-byte signature. Each has 4 bytes of length, 4 of type, the data and
    // 4 of CRC, so the bound keeps the length and type reads inside the data. With 13 bytes of
    // data, the chunk at 8 is followed by one at 33.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        // The top byte is widened to unsigned first, since shifted by 24 as an int it could reach
        // the sign bit.
        length = (std::uint32_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        if (std::equal(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(at + 4))) return at;
        at += 12 + length;
    }
    ADD_FAILURE() << "no " << type << " chunk";
    // No chunk can start at 0, where the signature is.
    return 0;
}

// The CRC-32 that PNG chunks carry (polynomial 0xEDB88320), over type and data.
std::uint32_t chunkCrc(const unsigned char* bytes, std::size_t count) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        // The subtraction makes a mask from the lowest bit: all ones when it is set, zero when
        // not, so the polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// Writes a chunk's CRC again after its bytes were changed, so that only the content
// is wrong, not the checksum.
void fixCrc(std::vector<unsigned char>& png, std::size_t at, std::uint32_t length) {
    // The CRC covers the type and the data but not the length field, hence the start at + 4 and
    // the count length + 4. It is stored after the data, highest byte first.
    const std::uint32_t crc = chunkCrc(&png[at + 4], length + 4);
    for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
}

TEST_F(PngDecode, CorruptDataIsRefused) {
    const std::vector<unsigned char> good = test::encodeFixture(patterned(12, 9, 3, 4, true));
    std::uint32_t idatLength = 0, ihdrLength = 0;
    const std::size_t idat = findChunk(good, "IDAT", idatLength);
    const std::size_t ihdr = findChunk(good, "IHDR", ihdrLength);

    struct Damage {
        const char* name;
        // The offsets are measured once in the undamaged file; they hold because each damage is
        // applied to a fresh copy.
        void (*apply)(std::vector<unsigned char>&, std::size_t idat, std::uint32_t idatLength, std::size_t ihdr);
    };
    const Damage damages[] = {
        {"a changed signature", [](auto& b, auto, auto, auto) { b[1] ^= 0x20; }},
        {"image data that fails its checksum", [](auto& b, auto at, auto len, auto) { b[at + 8 + len / 2] ^= 0x55; }},
        {"a broken compressed stream with a right checksum",
         [](auto& b, auto at, auto len, auto) {
             // The first two bytes, the zlib header, stay as they are, so the failure lies in the
             // deflate data. There 0xFF opens a block of type 3, which deflate reserves.
             for (std::uint32_t i = 2; i < len; ++i) b[at + 8 + i] = 0xFF;
             fixCrc(b, at, len);
         }},
        {"a header claiming 100000 x 100000 pixels",
         [](auto& b, auto, auto, auto at) {
             // 0x000186A0 is 100000, written over width and height, the first eight bytes of the
             // header's data. The format itself allows such sides.
             const unsigned char big[8] = {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};
             std::copy(big, big + 8, b.begin() + static_cast<std::ptrdiff_t>(at + 8));
             fixCrc(b, at, 13);
         }},
        {"a header with colour type 3 at 16 bits",
         [](auto& b, auto, auto, auto at) {
             // The bit depth follows width and height, at data byte 8. 16 is a legal depth for
             // other colour types, but a palette index has at most 8 bits.
             b[at + 8 + 8] = 16;
             fixCrc(b, at, 13);
         }},
        {"no image data at all",
         [](auto& b, auto at, auto len, auto) {
             // The 12 takes the length, type and CRC out with the data, so the chunks left are
             // whole and still follow one another.
             b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 12 + len));
         }},
    };
    for (const Damage& d : damages) {
        std::vector<unsigned char> bytes = good;
        d.apply(bytes, idat, idatLength, ihdr);
        EXPECT_EQ(loadExact(bytes, bytes.size()), 0) << d.name;
    }
    const std::string notPng = "this is not a picture at all, just words";
    EXPECT_EQ(loadImage(-1, reinterpret_cast<const unsigned char*>(notPng.data()), notPng.size()), 0);
    EXPECT_EQ(loadImage(-1, nullptr, 100), 0);
    EXPECT_EQ(loadImage(-1, good.data(), 0), 0);
    // None of the failures took a handle: the next image is still the first one.
    EXPECT_EQ(loadExact(good, good.size()), 1);
}

TEST_F(PngDecode, NumberedLoadsReplaceAndBadNumbersFail) {
    const PngFixture small = patterned(4, 3, 2, 8, true);
    const PngFixture large = patterned(9, 5, 3, 4, true);
    const std::vector<unsigned char> smallPng = test::encodeFixture(small), largePng = test::encodeFixture(large);

    EXPECT_EQ(loadExact(smallPng, smallPng.size(), 7), 7);
    expectPixels(7, small);
    // The second picture differs in size and form, 9 x 5 indexed after 4 x 3 RGB, so anything kept
    // of the first would show.
    EXPECT_EQ(loadExact(largePng, largePng.size(), 7), 7) << "loading into a number replaces its image";
    expectPixels(7, large);
    EXPECT_EQ(loadExact(smallPng, smallPng.size(), -1), 8) << "new images come after the highest number";
    // 0 is the result of a failed load, so it cannot number an image; of the negative numbers
    // tried here, only -1 asks for a new one.
    EXPECT_EQ(loadExact(smallPng, smallPng.size(), 0), 0);
    EXPECT_EQ(loadExact(smallPng, smallPng.size(), -2), 0);
    // A failed load into a number leaves the image that was there.
    EXPECT_EQ(loadExact(largePng, 20, 7), 0);
    // Twenty bytes end just after the width in the header chunk, so that load failed before any
    // pixel was available.
    expectPixels(7, large);
}

}  // namespace
}  // namespace plk
