// Scaled image draws: the size covered, the smoothing, what the filter sees, clipping,
// and the resampled images kept between frames following changes to their images.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "drawing_support.h"
#include "platform/display/drawing.h"
#include "platform/display/image.h"
#include "platform/display/resample.h"

namespace plk {
namespace {

using namespace test;
using ScaledDraw = DrawingTest;

// Checks blendRows pixel by pixel against blendColours, which serves as the reference; the
// expected value has OpaqueAlpha or-ed in, so the alpha bytes of the inputs must not reach the
// output.
TEST(BlendRows, EveryWeightGivesBlendColoursWithAlpha255) {
    // Extremes of every channel, alpha bytes that must not leak, odd counts for the tail.
    const std::vector<Colour> a = {0x00000000, 0xFFFFFFFF, 0x00FF00FF, 0x80FF0000, 0x12345678, 0xFF0000FF, 0x007F8081};
    // Needs as many entries as the list above: the largest count below is 7 and reads both to
    // their end.
    const std::vector<Colour> b = {0xFFFFFFFF, 0x00000000, 0x0000FF00, 0x0000FFFF, 0x87654321, 0x00FFFF00, 0x00818079};
    // Weights run from 0 to 256 inclusive, 257 values, so both ends of the blend are covered.
    for (int weight = 0; weight <= 256; ++weight) {
        for (int count : {0, 1, 3, 4, 5, 7}) {
            // The filler's alpha byte is 0x5A, not 255, so a pixel that blendRows leaves unwritten
            // fails the comparison.
            std::vector<Colour> out(static_cast<std::size_t>(count), 0x5A5A5A5A);
            blendRows(a.data(), b.data(), weight, out.data(), count);
            for (int k = 0; k < count; ++k) {
                ASSERT_EQ(out[k], blendColours(a[k], b[k], weight) | OpaqueAlpha)
                    << "weight " << weight << ", pixel " << k << " of " << count;
            }
        }
    }
}

TEST_F(ScaledDraw, ScaledDrawCoversExactlyItsSize) {
    // Both pixels have one colour, so smoothing between them changes nothing and the test sees
    // coverage alone.
    const ImageHandle image = makeImage(2, 1, {rgb(50, 0, 0), rgb(50, 0, 0)});
    beginDrawing(spriteTarget(0));
    drawImage(image, 1, 2, 8, 4);
    endDrawing();
    const std::vector<Colour> f = frame();
    for (int y = 0; y < targetHeight; ++y) {
        for (int x = 0; x < targetWidth; ++x) {
            // The edges are half-open: 8 wide from x 1 is columns 1 to 8, and 4 high from y 2 is
            // rows 2 to 5.
            const bool covered = x >= 1 && x < 9 && y >= 2 && y < 6;
            ASSERT_EQ(at(f, x, y), covered ? rgb(50, 0, 0) : backdrop) << x << ", " << y;
        }
    }
    // Sizes of nothing draw nothing.
    beginDrawing(spriteTarget(0));
    drawImage(image, 0, 0, 0, 4);
    drawImage(image, 0, 0, 4, -1);
    endDrawing();
    // The frame must still hold the first draw, untouched by the two empty ones.
    EXPECT_EQ(frame(), f);
}

// Target column x samples the source at (x + 0.5) / 2 - 0.5. Column 3 falls at 1.25, three
// quarters dark and one quarter bright; column 4 falls at 1.75, the reverse. Columns 0 to 2 and 5
// to 7 blend equal colours or lie at the border, so they stay plain.
TEST_F(ScaledDraw, DoubledEdgeIsSmoothedAndTheFilterSeesTheSmoothedPixels) {
    // Two dark and two bright columns, doubled: the edge gets two in-between steps.
    const Colour dark = rgb(0, 40, 200), bright = rgb(200, 240, 0);
    const ImageHandle image = makeImage(4, 1, {dark, dark, bright, bright});
    beginDrawing(spriteTarget(0));
    setDrawingMode(DrawFilter);
    setPixelFilter(recordAndMark);
    drawImage(image, 0, 0, 8, 2);
    endDrawing();

    // For quarter, red is 200 / 4 = 50, green is 40 * 3/4 + 240 / 4 = 90 and blue is 200 * 3/4 =
    // 150.
    const Colour quarter = rgb(50, 90, 150), threeQuarters = rgb(150, 190, 50);
    const Colour row[8] = {dark, dark, dark, quarter, threeQuarters, bright, bright, bright};
    // One filter call for each of the 8 x 2 covered pixels.
    ASSERT_EQ(filterCalls.size(), 16u);
    for (const FilterCall& c : filterCalls) {
        // Stops the test before c.x can index past the eight entries of row.
        ASSERT_TRUE(c.x >= 0 && c.x < 8 && c.y >= 0 && c.y < 2);
        EXPECT_EQ(c.source, row[c.x] | 0xFF000000u) << "column " << c.x;
        EXPECT_EQ(c.target & 0xFFFFFF, backdrop);
    }
}

// Pixel (1, 1) samples the source at (0.25, 0.25), giving weights 9/16, 3/16, 3/16 and 1/16. The
// lit pixels are the nearest and the diagonal one: 10/16 of 160 is 100. Pixel (2, 1) has a dark
// pixel nearest and lit ones at 3/16 each, which gives 60.
TEST_F(ScaledDraw, DoubledCheckerIsSmoothedInBothDirections) {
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
    // All three channels of the colour are equal, so the low byte speaks for the whole pixel.
    const int ownShare = at(f, 1, 1) & 0xFF, otherShare = at(f, 2, 1) & 0xFF;
    EXPECT_NEAR(ownShare, 160 * 10 / 16, 1);   // 9/16 + 1/16 of the lit colour
    EXPECT_NEAR(otherShare, 160 * 6 / 16, 1);  // 3/16 + 3/16
    // The checker is unchanged by a half turn, so opposite inner pixels must match exactly,
    // without the tolerance of 1 used above.
    EXPECT_EQ(at(f, 1, 1), at(f, 2, 2));
    EXPECT_EQ(at(f, 2, 1), at(f, 1, 2));
}

TEST_F(ScaledDraw, ClippedScaledDrawsMatchTheUnclippedOne) {
    const ImageHandle image = numberedImage(4, 3);
    // The whole scaled picture, drawn where it fits.
    beginDrawing(spriteTarget(0));
    setDrawingMode(DrawFilter);
    setPixelFilter(takeSource);
    drawImage(image, 0, 0, 10, 7);
    endDrawing();
    // The reference for the placements below: its top left 10 x 7 pixels are the scaled picture
    // with nothing cut off.
    const std::vector<Colour> whole = frame();

    for (const Placement& p : edgePlacements()) {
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
                // Subtracted in 64 bits so that a placement far from the target cannot overflow an
                // int.
                const long long sx = static_cast<long long>(x) - p.x, sy = static_cast<long long>(y) - p.y;
                covered += sx >= 0 && sx < 10 && sy >= 0 && sy < 7;
            }
        }
        // Compares the calls with a count of target pixels inside the 10 x 7 rectangle, so a pixel
        // filtered twice or missed shows up even where its colour would be right.
        ASSERT_EQ(static_cast<int>(filterCalls.size()), covered);
        for (const FilterCall& c : filterCalls) {
            ASSERT_TRUE(c.x >= 0 && c.x < targetWidth && c.y >= 0 && c.y < targetHeight) << c.x << ", " << c.y;
            // An int is enough here: where nothing is covered the check above lets no calls
            // through, so p.x and p.y lie close to the target.
            const int sx = c.x - p.x, sy = c.y - p.y;  // position within the scaled picture
            EXPECT_EQ(c.source & 0xFFFFFF, at(whole, sx, sy)) << "target (" << c.x << ", " << c.y << ")";
        }
    }
}

TEST_F(ScaledDraw, ScaledDrawsOntoImagesMatchThoseOntoTheFrameBuffer) {
    // Draws onto images resample afresh each time; onto the frame buffer they are kept.
    const ImageHandle image = numberedImage(5, 3);
    // The canvas starts out in the backdrop colour, so the pixels around the picture can be
    // compared as well.
    std::vector<Colour> backdropPixels(targetWidth * targetHeight, backdrop);
    for (const Placement& p : edgePlacements()) {
        SCOPED_TRACE(p.name);
        clearTarget();
        // A new canvas for each placement, so nothing drawn for the previous one remains.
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

TEST_F(ScaledDraw, ScaledDrawsFollowChangesToTheImage) {
    // A single flat colour resamples to itself, so one pixel of the frame tells which contents of
    // the image were drawn.
    const ImageHandle image = makeImage(2, 2, std::vector<Colour>(4, rgb(10, 0, 0)));
    // The same image, place and size each time, so only a change to the image's pixels can change
    // the result.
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
    beginDrawing(imageTarget(image));
    fillBox(0, 0, 2, 2, rgb(25, 0, 0));  // a drawing left open, ended by the next one
    EXPECT_EQ(drawScaled(), rgb(25, 0, 0)) << "drawn on in a drawing that was not ended";

    const ImageHandle other = makeImage(2, 2, std::vector<Colour>(4, rgb(30, 0, 0)));
    // The cut lands in the existing handle, so the handle alone does not reveal that the pixels
    // are new; a stale resampled copy would still give 25.
    ASSERT_EQ(cutImage(other, image, 0, 0, 2, 2), image);
    EXPECT_EQ(drawScaled(), rgb(30, 0, 0)) << "replaced since";
}

TEST_F(ScaledDraw, VeryLargeScaledDrawsAreClippedToo) {
    const ImageHandle image = makeImage(2, 2, std::vector<Colour>(4, rgb(77, 0, 0)));
    beginDrawing(spriteTarget(0));
    setDrawingMode(DrawFilter);
    setPixelFilter(recordAndMark);
    // Spans x from -3000 to 999 and y from -5 to 994, so the whole target lies inside the picture
    // and each target pixel is due one filter call.
    drawImage(image, -3000, -5, 4000, 1000);  // four million pixels, far more than are kept
    endDrawing();
    ASSERT_EQ(filterCalls.size(), static_cast<std::size_t>(targetWidth * targetHeight));
    for (const FilterCall& c : filterCalls) EXPECT_EQ(c.source, rgb(77, 0, 0) | 0xFF000000u);
}

TEST_F(ScaledDraw, ScaledDrawAtItsOwnSizeIsAnUnscaledDraw) {
    const ImageHandle image = numberedImage(5, 3);
    beginDrawing(spriteTarget(0));
    drawImage(image, 2, 2, 5, 3);
    endDrawing();
    const std::vector<Colour> scaled = frame();
    // Without clearing, pixels left from the first draw would hide any that the second one missed.
    clearTarget();
    beginDrawing(spriteTarget(0));
    drawImage(image, 2, 2);
    endDrawing();
    EXPECT_EQ(frame(), scaled);
}

}  // namespace
}  // namespace plk
