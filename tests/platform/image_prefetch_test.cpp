// Pictures decoded ahead on workers: loadImage of the same data takes the same
// picture a decode of its own would give, a damaged one still fails, and each
// prefetch serves one load. Pieces cut ahead give what a cut of the image would.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/display/drawing.h"
#include "platform/headless/headless.h"
#include "platform/display/image.h"
#include "png_fixture.h"
#include "tests/unit/unit_support.h"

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
    EXPECT_EQ(test::imagePixels(ahead), test::imagePixels(direct));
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

struct Cut {
    int x, y, width, height;
};

// A 60 x 40 picture cut ahead into 16 x 16 pieces holds six whole ones; every cut,
// on that grid or not, of that size or not, twice or once, is a plain copy's equal.
TEST_F(ImagePrefetch, EveryCutOfAPictureCutAheadEqualsACopy) {
    const std::vector<unsigned char> png = checkerPng(60, 40);
    const ImageHandle direct = loadImage(-1, png.data(), png.size());
    prefetchImagePieces(png.data(), png.size(), 16, 16);
    const ImageHandle ahead = loadImage(-1, png.data(), png.size());
    ASSERT_NE(ahead, 0);
    const Cut cuts[] = {
        {0, 0, 16, 16},  {16, 0, 16, 16}, {32, 0, 16, 16}, {0, 16, 16, 16}, {16, 16, 16, 16}, {32, 16, 16, 16},
        {16, 0, 16, 16},  // taken already: copied
        {44, 16, 16, 16},  // the column no whole piece fits in
        {4, 0, 16, 16},   // off the grid
        {0, 0, 8, 8},     // another size
        {0, 0, 60, 40},   // the whole picture
    };
    for (const Cut& c : cuts) {
        const ImageHandle fromPieces = cutImage(ahead, -1, c.x, c.y, c.width, c.height);
        const ImageHandle copied = cutImage(direct, -1, c.x, c.y, c.width, c.height);
        ASSERT_NE(fromPieces, 0) << c.x << "," << c.y;
        EXPECT_EQ(imageWidth(fromPieces), c.width);
        EXPECT_EQ(imageHeight(fromPieces), c.height);
        EXPECT_EQ(test::imagePixels(fromPieces), test::imagePixels(copied)) << "the cut at " << c.x << "," << c.y;
    }
    EXPECT_EQ(cutImage(ahead, -1, 48, 0, 16, 16), 0) << "past the right edge, as without pieces";
}

// A picture changed after its load is cut as it is now, not as it was cut ahead: drawn
// on, or replaced by another picture under the same number.
TEST_F(ImagePrefetch, APictureChangedSinceItsLoadIsCutAsItIsNow) {
    const Colour red = 0x000000FFu;
    const std::vector<unsigned char> png = checkerPng(32, 32);
    prefetchImagePieces(png.data(), png.size(), 16, 16);
    const ImageHandle drawnOn = loadImage(-1, png.data(), png.size());
    ASSERT_NE(drawnOn, 0);
    beginDrawing(imageTarget(drawnOn));
    fillBox(0, 0, 4, 4, red);
    endDrawing();
    const ImageHandle piece = cutImage(drawnOn, -1, 0, 0, 16, 16);
    ASSERT_NE(piece, 0);
    EXPECT_EQ(test::imagePixels(piece)[0] & 0xFFFFFFu, red);

    prefetchImagePieces(png.data(), png.size(), 16, 16);
    ASSERT_EQ(loadImage(7, png.data(), png.size()), 7);
    const std::vector<unsigned char> other = checkerPng(48, 48);
    ASSERT_EQ(loadImage(7, other.data(), other.size()), 7);
    const ImageHandle otherDirect = loadImage(-1, other.data(), other.size());
    EXPECT_EQ(test::imagePixels(cutImage(7, -1, 16, 0, 16, 16)), test::imagePixels(cutImage(otherDirect, -1, 16, 0, 16, 16)));
}

}  // namespace
}  // namespace plk
