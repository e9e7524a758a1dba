// The largest PNG the decoder takes: sizes past the limits are refused from the
// header alone, before the image is allocated; sizes at the limits still decode.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "allocation_watch.h"
#include "platform/headless/headless.h"
#include "platform/display/image.h"
#include "platform/display/surfaces.h"
#include "png_fixture.h"

namespace plk {
namespace {

std::uint32_t pngCrc(const unsigned char* bytes, std::size_t count) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

void putBig32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, pngCrc(&out[start], out.size() - start));
}

// The signature and an IHDR of a 64 x 4 indexed image.
std::vector<unsigned char> pngStart() {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    putBig32(header, 64);
    putBig32(header, 4);
    header.insert(header.end(), {4, 3, 0, 0, 1});  // depth 4, indexed, deflate, filter 0, Adam7
    putChunk(png, "IHDR", header);
    return png;
}

// 69 bytes: the signature, an IHDR claiming `width` x `height` 8-bit RGB, one IDAT of
// a little deflated data (a few rows' worth at most) and IEND.
std::vector<unsigned char> claimingPng(std::uint32_t width, std::uint32_t height) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    putBig32(header, width);
    putBig32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 1});  // depth 8, RGB, deflate, filter 0, Adam7
    putChunk(png, "IHDR", header);
    // A zlib stream of one stored block holding a single zero byte.
    putChunk(png, "IDAT", {0x78, 0x01, 0x01, 0x01, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x01});
    putChunk(png, "IEND", {});
    return png;
}

// A real image of that size: a grey 1-bit ramp, encoded whole.
std::vector<unsigned char> realPng(int width, int height) {
    test::PngFixture p;
    p.width = width;
    p.height = height;
    p.colourType = 0;
    p.bitDepth = 1;
    p.interlaced = true;
    p.samples.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < p.samples.size(); ++i) p.samples[i] = static_cast<std::uint8_t>((i / 7) & 1);
    return test::encodeFixture(p);
}

class PngLimits : public ::testing::Test {
protected:
    void SetUp() override { headlessReset(); }
    void TearDown() override { headlessReset(); }
};

struct Claim {
    const char* name;
    std::uint32_t width, height;
};

TEST_F(PngLimits, AHugeClaimIsRefusedWithoutAllocatingTheImage) {
    constexpr std::size_t smallBlock = 1 << 20;  // bytes; the claimed images need 64 MiB or more
    for (const Claim& c : {Claim{"16384 x 16384", 16384, 16384}, Claim{"65535 x 65535", 65535, 65535},
                           Claim{"4097 x 4096", 4097, 4096}, Claim{"4096 x 4097", 4096, 4097},
                           Claim{"4096 x 4096 (over the pixel count)", 4096, 4096},
                           Claim{"2^31 - 1 wide", 0x7FFFFFFFu, 1}}) {
        const std::vector<unsigned char> png = claimingPng(c.width, c.height);
        ASSERT_EQ(png.size(), 69u);
        test::startAllocationWatch();
        const ImageHandle image = loadImage(-1, png.data(), png.size());
        const std::size_t largest = test::stopAllocationWatch();
        EXPECT_EQ(image, 0) << c.name;
        EXPECT_LT(largest, smallBlock) << c.name;
    }
}

TEST_F(PngLimits, AChunkClaimingGigabytesIsRefusedWithoutAllocatingIt) {
    // Found by the image fuzzer: libpng allocated a text chunk whole from its stated
    // length, 1.8 GB, before finding that the data ends.
    constexpr std::size_t smallBlock = 64 << 20;  // bytes
    for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "eXIf", "prVt"}) {
        std::vector<unsigned char> png = pngStart();
        putBig32(png, 0x6B000028u);
        png.insert(png.end(), type, type + 4);
        const char text[] = "Creation Time";
        png.insert(png.end(), text, text + sizeof text);  // and nothing more
        test::startAllocationWatch();
        const ImageHandle image = loadImage(-1, png.data(), png.size());
        const std::size_t largest = test::stopAllocationWatch();
        EXPECT_EQ(image, 0) << type;
        EXPECT_LT(largest, smallBlock) << type;
    }
}

TEST_F(PngLimits, ImagesAtTheLimitsDecodeAndOnePixelPastThemDoNot) {
    struct Size {
        int width, height;
        bool decodes;
    };
    static_assert(MaxDecodedSide == 4096 && MaxDecodedPixels == 2048 * 2048);
    for (const Size& s : {Size{4096, 1, true}, Size{1, 4096, true}, Size{2048, 2048, true},
                          Size{4097, 1, false}, Size{1, 4097, false}, Size{2049, 2048, false}}) {
        const std::string name = std::to_string(s.width) + " x " + std::to_string(s.height);
        const std::vector<unsigned char> png = realPng(s.width, s.height);
        const ImageHandle image = loadImage(-1, png.data(), png.size());
        if (s.decodes) {
            ASSERT_NE(image, 0) << name;
            EXPECT_EQ(imageWidth(image), s.width) << name;
            EXPECT_EQ(imageHeight(image), s.height) << name;
            freeImage(image);
        } else {
            EXPECT_EQ(image, 0) << name;
        }
    }
}

}  // namespace
}  // namespace plk
