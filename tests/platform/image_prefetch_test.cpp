// Pictures decoded ahead on workers: loadImage of the same data takes the same
// picture a decode of its own would give, a damaged one still fails, and each
// prefetch serves one load.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/drawing.h"
#include "platform/headless/headless.h"
#include "platform/image.h"
#include "png_fixture.h"

namespace plk {
namespace {

using test::PngFixture;

std::vector<unsigned char> checkerPng(int width, int height) {
    PngFixture picture;
    picture.width = width;
    picture.height = height;
    picture.colourType = 2;
    for (int i = 0; i < width * height; ++i) {
        const std::uint8_t v = static_cast<std::uint8_t>((i * 37) & 255);
        picture.samples.insert(picture.samples.end(), {v, static_cast<std::uint8_t>(255 - v), 16});
    }
    return encodeFixture(picture);
}

// Every pixel of an image, read through the drawing service.
std::vector<Colour> pixelsOf(ImageHandle image) {
    std::vector<Colour> pixels;
    beginDrawing(imageTarget(image));
    for (int y = 0; y < imageHeight(image); ++y) {
        for (int x = 0; x < imageWidth(image); ++x) pixels.push_back(readPixel(x, y));
    }
    endDrawing();
    return pixels;
}

class ImagePrefetch : public ::testing::Test {
protected:
    void SetUp() override { headlessReset(); }
    void TearDown() override { headlessReset(); }
};

TEST_F(ImagePrefetch, LoadTakesTheSamePictureAsItsOwnDecode) {
    const std::vector<unsigned char> png = checkerPng(64, 40);
    const ImageHandle direct = loadImage(-1, png.data(), png.size());
    ASSERT_NE(direct, 0);
    prefetchImage(png.data(), png.size());
    const ImageHandle ahead = loadImage(-1, png.data(), png.size());
    ASSERT_NE(ahead, 0);
    EXPECT_EQ(imageWidth(ahead), 64);
    EXPECT_EQ(imageHeight(ahead), 40);
    EXPECT_EQ(pixelsOf(ahead), pixelsOf(direct));
}

TEST_F(ImagePrefetch, ADamagedPictureStillFails) {
    std::vector<unsigned char> png = checkerPng(32, 32);
    png.resize(png.size() / 2);
    prefetchImage(png.data(), png.size());
    EXPECT_EQ(loadImage(-1, png.data(), png.size()), 0);
}

TEST_F(ImagePrefetch, EachPrefetchServesOneLoadAndAResetForgetsIt) {
    std::vector<unsigned char> png = checkerPng(16, 8);
    prefetchImage(png.data(), png.size());
    ASSERT_NE(loadImage(-1, png.data(), png.size()), 0);
    // The same bytes wiped in place: the next load decodes them itself and fails.
    std::fill(png.begin(), png.end(), 0);
    EXPECT_EQ(loadImage(-1, png.data(), png.size()), 0);

    png = checkerPng(16, 8);
    prefetchImage(png.data(), png.size());
    freeAllImages();  // forgets what was decoded ahead too
    std::fill(png.begin(), png.end(), 0);
    EXPECT_EQ(loadImage(-1, png.data(), png.size()), 0);
}

}  // namespace
}  // namespace plk
