// Drawing on the frame buffer sprite and on images: the plain and filter modes, what
// the filter is given, clipping at every edge, scaled draws, boxes, pixel reads, and
// cutting images.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/display.h"
#include "platform/drawing.h"
#include "platform/headless/headless.h"
#include "platform/image.h"
#include "png_fixture.h"

namespace plk {
namespace {

constexpr int targetWidth = 16;   // the test frame buffer, pixels
constexpr int targetHeight = 12;
constexpr Colour backdrop = rgb(10, 20, 30);

// Every filter call, in order.
struct FilterCall {
    std::int32_t x, y;
    Colour source, target;
};
std::vector<FilterCall> calls;

Colour recordAndMark(std::int32_t x, std::int32_t y, Colour source, Colour target) {
    calls.push_back({x, y, source, target});
    return (source & 0xFFFFFF) ^ 0x000001;  // a result that differs from both inputs
}

Colour takeSource(std::int32_t, std::int32_t, Colour source, Colour) { return source; }

// An image made the way the game makes them: decoded from an RGB PNG.
ImageHandle makeImage(int width, int height, const std::vector<Colour>& colours) {
    test::PngFixture p;
    p.width = width;
    p.height = height;
    p.colourType = 2;
    for (Colour c : colours) {
        p.samples.push_back(c & 0xFF);
        p.samples.push_back((c >> 8) & 0xFF);
        p.samples.push_back((c >> 16) & 0xFF);
    }
    const std::vector<unsigned char> png = test::encodeFixture(p);
    return loadImage(-1, png.data(), png.size());
}

// An image whose every pixel differs: red = 1 + index, blue = 0x80.
ImageHandle numberedImage(int width, int height) {
    std::vector<Colour> colours;
    for (int i = 0; i < width * height; ++i) colours.push_back(rgb(1 + i, 0, 0x80));
    return makeImage(width, height, colours);
}

std::vector<Colour> readAll(DrawTarget where, int width, int height) {
    std::vector<Colour> pixels;
    beginDrawing(where);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.push_back(readPixel(x, y));
    }
    endDrawing();
    return pixels;
}

class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        calls.clear();
        ASSERT_NE(openScreenInWindow(0x1000, 0, 0, 64, 48), 0);
        ASSERT_NE(createSprite(0, targetWidth, targetHeight), 0);
        clearTarget();
    }
    void TearDown() override { headlessReset(); }

    // Every frame-buffer pixel back to the backdrop, no filter calls seen.
    static void clearTarget() {
        calls.clear();
        beginDrawing(spriteTarget(0));
        fillBox(0, 0, targetWidth, targetHeight, backdrop);
        endDrawing();
    }
    static std::vector<Colour> frame() { return readAll(spriteTarget(0), targetWidth, targetHeight); }
    static Colour at(const std::vector<Colour>& pixels, int x, int y) { return pixels[y * targetWidth + x]; }
};

TEST_F(Drawing, PlainModeCopiesEveryPixelBlackIncluded) {
    const ImageHandle image = makeImage(3, 1, {rgb(0, 0, 0), rgb(255, 255, 255), rgb(1, 2, 3)});
    beginDrawing(spriteTarget(0));
    drawImage(imageHandle(image), 4, 5);
    endDrawing();
    const std::vector<Colour> f = frame();
    EXPECT_EQ(at(f, 4, 5), 0u) << "black is copied, not left transparent";
    EXPECT_EQ(at(f, 5, 5), rgb(255, 255, 255));
    EXPECT_EQ(at(f, 6, 5), rgb(1, 2, 3));
    EXPECT_EQ(at(f, 3, 5), backdrop);
    EXPECT_EQ(at(f, 7, 5), backdrop);
    EXPECT_EQ(at(f, 4, 4), backdrop);
}

TEST_F(Drawing, FilterGetsTargetCoordinatesOpaqueSourceAndTargetColour) {
    const ImageHandle image = numberedImage(3, 2);
    beginDrawing(spriteTarget(0));
    fillBox(6, 8, 1, 1, rgb(99, 98, 97));  // one target pixel of another colour
    setDrawingMode(DrawFilter);
    setPixelFilter(recordAndMark);
    drawImage(imageHandle(image), 5, 7);
    endDrawing();

    ASSERT_EQ(calls.size(), 6u);
    for (const FilterCall& c : calls) {
        const int i = (c.y - 7) * 3 + (c.x - 5);  // the image pixel that lands there
        ASSERT_TRUE(c.x >= 5 && c.x < 8 && c.y >= 7 && c.y < 9) << c.x << ", " << c.y;
        EXPECT_EQ(c.source, rgb(1 + i, 0, 0x80) | 0xFF000000u) << "alpha byte 255";
        EXPECT_EQ(c.target & 0xFFFFFF, (c.x == 6 && c.y == 8) ? rgb(99, 98, 97) : backdrop);
    }
    const std::vector<Colour> f = frame();
    EXPECT_EQ(at(f, 6, 8), rgb(1 + 4, 0, 0x80) ^ 1u) << "the filter's result is stored";
}

TEST_F(Drawing, EachDrawingStartsPlainWithAFilterThatKeepsTheTarget) {
    const ImageHandle image = makeImage(1, 1, {rgb(200, 0, 0)});
    beginDrawing(spriteTarget(0));
    setDrawingMode(DrawFilter);
    setPixelFilter(recordAndMark);
    endDrawing();

    beginDrawing(spriteTarget(0));
    drawImage(image, 0, 0);  // plain again
    setDrawingMode(DrawFilter);
    drawImage(image, 1, 0);  // the filter of the last drawing is gone: target kept
    endDrawing();
    EXPECT_TRUE(calls.empty());
    const std::vector<Colour> f = frame();
    EXPECT_EQ(at(f, 0, 0), rgb(200, 0, 0));
    EXPECT_EQ(at(f, 1, 0), backdrop);
}

// Where an image is drawn, relative to the 16 x 12 target.
struct Placement {
    const char* name;
    int x, y;
};
const Placement placements[] = {
    {"inside", 5, 4},         {"off the left", -2, 4},      {"off the right", 14, 4},
    {"off the top", 5, -3},   {"off the bottom", 5, 10},    {"over the top-left corner", -3, -2},
    {"over the bottom-right corner", 13, 10},               {"wholly left", -4, 4},
    {"wholly right", 16, 4},  {"wholly above", 5, -4},      {"wholly below", 5, 12},
    {"far outside", INT_MIN + 2, INT_MAX - 2},
};

TEST_F(Drawing, UnscaledDrawsAreClippedAtEveryEdge) {
    const ImageHandle image = numberedImage(4, 4);
    for (int mode : {DrawPlain, DrawFilter}) {
        for (const Placement& p : placements) {
            SCOPED_TRACE(std::string(p.name) + (mode == DrawPlain ? " plain" : " filtered"));
            clearTarget();
            beginDrawing(spriteTarget(0));
            setDrawingMode(mode);
            setPixelFilter(takeSource);
            drawImage(image, p.x, p.y);
            endDrawing();
            const std::vector<Colour> f = frame();
            for (int y = 0; y < targetHeight; ++y) {
                for (int x = 0; x < targetWidth; ++x) {
                    const long long ix = static_cast<long long>(x) - p.x, iy = static_cast<long long>(y) - p.y;
                    const bool covered = ix >= 0 && ix < 4 && iy >= 0 && iy < 4;
                    ASSERT_EQ(at(f, x, y), covered ? rgb(1 + int(iy * 4 + ix), 0, 0x80) : backdrop)
                        << "at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

TEST_F(Drawing, ScaledDrawCoversExactlyItsSize) {
    const ImageHandle image = makeImage(2, 1, {rgb(50, 0, 0), rgb(50, 0, 0)});
    beginDrawing(spriteTarget(0));
    drawImage(image, 1, 2, 8, 4);
    endDrawing();
    const std::vector<Colour> f = frame();
    for (int y = 0; y < targetHeight; ++y) {
        for (int x = 0; x < targetWidth; ++x) {
            const bool covered = x >= 1 && x < 9 && y >= 2 && y < 6;
            ASSERT_EQ(at(f, x, y), covered ? rgb(50, 0, 0) : backdrop) << x << ", " << y;
        }
    }
    // Sizes of nothing draw nothing.
    beginDrawing(spriteTarget(0));
    drawImage(image, 0, 0, 0, 4);
    drawImage(image, 0, 0, 4, -1);
    endDrawing();
    EXPECT_EQ(frame(), f);
}

TEST_F(Drawing, DoubledEdgeIsSmoothedAndTheFilterSeesTheSmoothedPixels) {
    // Two dark and two bright columns, doubled: the edge gets two in-between steps.
    const Colour dark = rgb(0, 40, 200), bright = rgb(200, 240, 0);
    const ImageHandle image = makeImage(4, 1, {dark, dark, bright, bright});
    beginDrawing(spriteTarget(0));
    setDrawingMode(DrawFilter);
    setPixelFilter(recordAndMark);
    drawImage(image, 0, 0, 8, 2);
    endDrawing();

    const Colour quarter = rgb(50, 90, 150), threeQuarters = rgb(150, 190, 50);
    const Colour row[8] = {dark, dark, dark, quarter, threeQuarters, bright, bright, bright};
    ASSERT_EQ(calls.size(), 16u);
    for (const FilterCall& c : calls) {
        ASSERT_TRUE(c.x >= 0 && c.x < 8 && c.y >= 0 && c.y < 2);
        EXPECT_EQ(c.source, row[c.x] | 0xFF000000u) << "column " << c.x;
        EXPECT_EQ(c.target & 0xFFFFFF, backdrop);
    }
}

TEST_F(Drawing, DoubledCheckerIsSmoothedInBothDirections) {
    const Colour on = rgb(160, 160, 160);
    const ImageHandle image = makeImage(2, 2, {on, 0, 0, on});
    beginDrawing(spriteTarget(0));
    drawImage(image, 0, 0, 4, 4);
    endDrawing();
    const std::vector<Colour> f = frame();
    // Corners keep their colours; each inner pixel mixes 9/16 of its own quadrant.
    EXPECT_EQ(at(f, 0, 0), on);
    EXPECT_EQ(at(f, 3, 0), 0u);
    EXPECT_EQ(at(f, 3, 3), on);
    const int ownShare = at(f, 1, 1) & 0xFF, otherShare = at(f, 2, 1) & 0xFF;
    EXPECT_NEAR(ownShare, 160 * 10 / 16, 1);   // 9/16 + 1/16 of the lit colour
    EXPECT_NEAR(otherShare, 160 * 6 / 16, 1);  // 3/16 + 3/16
    EXPECT_EQ(at(f, 1, 1), at(f, 2, 2));
    EXPECT_EQ(at(f, 2, 1), at(f, 1, 2));
}

TEST_F(Drawing, ClippedScaledDrawsMatchTheUnclippedOne) {
    const ImageHandle image = numberedImage(4, 3);
    // The whole scaled picture, drawn where it fits.
    beginDrawing(spriteTarget(0));
    setDrawingMode(DrawFilter);
    setPixelFilter(takeSource);
    drawImage(image, 0, 0, 10, 7);
    endDrawing();
    const std::vector<Colour> whole = frame();

    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        clearTarget();
        beginDrawing(spriteTarget(0));
        setDrawingMode(DrawFilter);
        setPixelFilter(recordAndMark);
        drawImage(image, p.x, p.y, 10, 7);
        endDrawing();
        int covered = 0;
        for (int y = 0; y < targetHeight; ++y) {
            for (int x = 0; x < targetWidth; ++x) {
                const long long sx = static_cast<long long>(x) - p.x, sy = static_cast<long long>(y) - p.y;
                covered += sx >= 0 && sx < 10 && sy >= 0 && sy < 7;
            }
        }
        ASSERT_EQ(static_cast<int>(calls.size()), covered);
        for (const FilterCall& c : calls) {
            ASSERT_TRUE(c.x >= 0 && c.x < targetWidth && c.y >= 0 && c.y < targetHeight) << c.x << ", " << c.y;
            const int sx = c.x - p.x, sy = c.y - p.y;  // position within the scaled picture
            EXPECT_EQ(c.source & 0xFFFFFF, at(whole, sx, sy)) << "target (" << c.x << ", " << c.y << ")";
        }
    }
}

TEST_F(Drawing, ScaledDrawsOntoImagesMatchThoseOntoTheFrameBuffer) {
    // Draws onto images resample afresh each time; onto the frame buffer they are kept.
    const ImageHandle image = numberedImage(5, 3);
    std::vector<Colour> backdropPixels(targetWidth * targetHeight, backdrop);
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        clearTarget();
        const ImageHandle canvas = makeImage(targetWidth, targetHeight, backdropPixels);
        for (DrawTarget where : {spriteTarget(0), imageTarget(canvas)}) {
            beginDrawing(where);
            setDrawingMode(DrawFilter);
            setPixelFilter(takeSource);
            drawImage(image, p.x, p.y, 11, 9);
            endDrawing();
        }
        EXPECT_EQ(readAll(imageTarget(canvas), targetWidth, targetHeight), frame());
        freeImage(canvas);
    }
}

TEST_F(Drawing, ScaledDrawsFollowChangesToTheImage) {
    const ImageHandle image = makeImage(2, 2, std::vector<Colour>(4, rgb(10, 0, 0)));
    auto drawScaled = [&] {
        beginDrawing(spriteTarget(0));
        drawImage(image, 0, 0, 4, 4);
        endDrawing();
        return frame()[0];
    };
    EXPECT_EQ(drawScaled(), rgb(10, 0, 0));
    beginDrawing(imageTarget(image));
    fillBox(0, 0, 2, 2, rgb(20, 0, 0));
    endDrawing();
    EXPECT_EQ(drawScaled(), rgb(20, 0, 0)) << "drawn on since";

    const ImageHandle other = makeImage(2, 2, std::vector<Colour>(4, rgb(30, 0, 0)));
    ASSERT_EQ(cutImage(other, image, 0, 0, 2, 2), image);
    EXPECT_EQ(drawScaled(), rgb(30, 0, 0)) << "replaced since";
}

TEST_F(Drawing, VeryLargeScaledDrawsAreClippedToo) {
    const ImageHandle image = makeImage(2, 2, std::vector<Colour>(4, rgb(77, 0, 0)));
    beginDrawing(spriteTarget(0));
    setDrawingMode(DrawFilter);
    setPixelFilter(recordAndMark);
    drawImage(image, -3000, -5, 4000, 1000);  // four million pixels, far more than are kept
    endDrawing();
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(targetWidth * targetHeight));
    for (const FilterCall& c : calls) EXPECT_EQ(c.source, rgb(77, 0, 0) | 0xFF000000u);
}

TEST_F(Drawing, ScaledDrawAtItsOwnSizeIsAnUnscaledDraw) {
    const ImageHandle image = numberedImage(5, 3);
    beginDrawing(spriteTarget(0));
    drawImage(image, 2, 2, 5, 3);
    endDrawing();
    const std::vector<Colour> scaled = frame();
    clearTarget();
    beginDrawing(spriteTarget(0));
    drawImage(image, 2, 2);
    endDrawing();
    EXPECT_EQ(frame(), scaled);
}

TEST_F(Drawing, BoxesAreClipped) {
    struct Box {
        int x, y, width, height;
    };
    const Box boxes[] = {{-3, -3, 5, 5}, {14, 10, 10, 10}, {4, 4, 0, 3}, {4, 4, -2, 3},
                         {-100, 5, 200, 1}, {INT_MAX - 1, 0, INT_MAX, 5}, {0, INT_MIN, 4, INT_MAX}};
    for (const Box& b : boxes) {
        SCOPED_TRACE(::testing::Message() << b.x << ", " << b.y << ", " << b.width << " x " << b.height);
        clearTarget();
        beginDrawing(spriteTarget(0));
        setDrawingMode(DrawFilter);  // boxes are filled plainly in either mode
        setPixelFilter(recordAndMark);
        fillBox(b.x, b.y, b.width, b.height, rgb(7, 7, 7));
        endDrawing();
        EXPECT_TRUE(calls.empty());
        const std::vector<Colour> f = frame();
        for (int y = 0; y < targetHeight; ++y) {
            for (int x = 0; x < targetWidth; ++x) {
                const bool inside = x >= static_cast<long long>(b.x) && x < static_cast<long long>(b.x) + b.width &&
                                    y >= static_cast<long long>(b.y) && y < static_cast<long long>(b.y) + b.height;
                ASSERT_EQ(at(f, x, y), inside ? rgb(7, 7, 7) : backdrop) << x << ", " << y;
            }
        }
    }
}

TEST_F(Drawing, ReadPixelGivesAlphaZeroAndZeroOutside) {
    beginDrawing(spriteTarget(0));
    fillBox(0, 0, 1, 1, 0xAB123456);
    EXPECT_EQ(readPixel(0, 0), 0x00123456u);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {targetWidth, 0}, {0, targetHeight}, {INT_MIN, INT_MAX}}) {
        EXPECT_EQ(readPixel(x, y), 0u) << x << ", " << y;
    }
    endDrawing();
    EXPECT_EQ(readPixel(0, 0), 0u) << "no drawing, nothing to read";
    fillBox(0, 0, targetWidth, targetHeight, rgb(1, 1, 1));  // no drawing: ignored
    EXPECT_EQ(frame()[1], backdrop);
}

TEST_F(Drawing, ImagesAreTargetsToo) {
    const ImageHandle canvas = numberedImage(4, 4);
    const ImageHandle stamp = makeImage(1, 1, {rgb(0, 0, 0)});
    beginDrawing(imageTarget(canvas));
    fillBox(0, 0, 2, 1, rgb(3, 3, 3));
    drawImage(stamp, 3, 3);
    drawImage(stamp, 4, 0);  // outside the 4 x 4 image
    endDrawing();
    const std::vector<Colour> pixels = readAll(imageTarget(canvas), 4, 4);
    EXPECT_EQ(pixels[0], rgb(3, 3, 3));
    EXPECT_EQ(pixels[1], rgb(3, 3, 3));
    EXPECT_EQ(pixels[2], rgb(3, 0, 0x80));
    EXPECT_EQ(pixels[15], 0u);

    // What was drawn on the image shows where the image is drawn.
    beginDrawing(spriteTarget(0));
    drawImage(canvas, 0, 0);
    endDrawing();
    EXPECT_EQ(frame()[0], rgb(3, 3, 3));

    // A freed image is no target and no source any more.
    freeImage(canvas);
    beginDrawing(imageTarget(canvas));
    fillBox(0, 0, 4, 4, rgb(9, 9, 9));
    EXPECT_EQ(readPixel(0, 0), 0u);
    endDrawing();
    clearTarget();
    beginDrawing(spriteTarget(0));
    drawImage(canvas, 0, 0);
    drawImage(canvas, 0, 0, 8, 8);
    endDrawing();
    EXPECT_EQ(frame()[0], backdrop);
}

TEST_F(Drawing, AnImageDrawnOntoItselfCopiesFromItsOldPixels) {
    const ImageHandle image = numberedImage(4, 1);
    beginDrawing(imageTarget(image));
    drawImage(image, 1, 0);
    endDrawing();
    const std::vector<Colour> pixels = readAll(imageTarget(image), 4, 1);
    EXPECT_EQ(pixels, (std::vector<Colour>{rgb(1, 0, 0x80), rgb(1, 0, 0x80), rgb(2, 0, 0x80), rgb(3, 0, 0x80)}));
}

TEST_F(Drawing, CutImagesAreIndependentCopies) {
    const ImageHandle sheet = numberedImage(6, 4);
    const ImageHandle piece = cutImage(sheet, -1, 2, 1, 3, 2);
    ASSERT_NE(piece, 0);
    EXPECT_EQ(imageWidth(piece), 3);
    EXPECT_EQ(imageHeight(piece), 2);
    const std::vector<Colour> cut = readAll(imageTarget(piece), 3, 2);
    EXPECT_EQ(cut, (std::vector<Colour>{rgb(9, 0, 0x80), rgb(10, 0, 0x80), rgb(11, 0, 0x80), rgb(15, 0, 0x80),
                                        rgb(16, 0, 0x80), rgb(17, 0, 0x80)}));

    // Changing or freeing the sheet leaves the piece; changing the piece leaves the sheet.
    beginDrawing(imageTarget(sheet));
    fillBox(0, 0, 6, 4, rgb(1, 1, 1));
    endDrawing();
    EXPECT_EQ(readAll(imageTarget(piece), 3, 2), cut);
    beginDrawing(imageTarget(piece));
    fillBox(0, 0, 3, 2, rgb(2, 2, 2));
    endDrawing();
    EXPECT_EQ(readAll(imageTarget(sheet), 6, 4), std::vector<Colour>(24, rgb(1, 1, 1)));
    freeImage(sheet);
    EXPECT_EQ(imageWidth(piece), 3);

    // Into a chosen number, and from the whole image.
    const ImageHandle again = numberedImage(2, 2);
    EXPECT_EQ(cutImage(again, 40, 0, 0, 2, 2), 40);
    EXPECT_EQ(readAll(imageTarget(40), 2, 2), readAll(imageTarget(again), 2, 2));
}

TEST_F(Drawing, CutRectanglesOutsideTheImageAreRefused) {
    const ImageHandle sheet = numberedImage(6, 4);
    struct Rect {
        int x, y, width, height;
    };
    const Rect bad[] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {5, 0, 2, 2}, {0, 3, 2, 2}, {0, 0, 0, 2}, {0, 0, 2, -1},
                        {6, 0, 1, 1}, {INT_MAX, 0, 2, 2}, {1, 1, INT_MAX, 1}};
    for (const Rect& r : bad) {
        EXPECT_EQ(cutImage(sheet, -1, r.x, r.y, r.width, r.height), 0)
            << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
    }
    EXPECT_EQ(cutImage(0, -1, 0, 0, 1, 1), 0) << "no image";
    EXPECT_EQ(cutImage(sheet, 0, 0, 0, 1, 1), 0) << "no such number";
    EXPECT_NE(cutImage(sheet, -1, 5, 3, 1, 1), 0) << "the last pixel is inside";
}

TEST_F(Drawing, HandlesAndSizesOfImages) {
    const ImageHandle first = numberedImage(3, 2);
    const ImageHandle second = numberedImage(1, 1);
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(imageHandle(first), first);
    EXPECT_EQ(imageWidth(0), 0);
    EXPECT_EQ(imageHandle(0), 0);
    freeImage(first);
    EXPECT_EQ(imageHandle(first), 0);
    EXPECT_EQ(imageWidth(first), 0);
    EXPECT_EQ(imageHeight(first), 0);
    EXPECT_NE(numberedImage(1, 1), first) << "a freed handle is not handed out again";
    freeAllImages();
    EXPECT_EQ(imageWidth(second), 0);
}

}  // namespace
}  // namespace plk
