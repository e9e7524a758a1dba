// Drawing on the frame buffer sprite and on images: the plain and filter modes, what
// the filter is given, clipping at every edge, boxes, pixel reads and image targets.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "drawing_support.h"
#include "platform/display/drawing.h"
#include "platform/display/image.h"

namespace plk {
namespace {

using namespace test;
using Drawing = DrawingTest;

// The row form of recordAndMark: one call of it per pixel of the run.
void recordRows(std::int32_t x, std::int32_t y, const Colour* source, Colour* target, int count) {
    // target[k] is read before it is overwritten, so the record holds the colour from before the
    // draw, as with the pixel filter.
    for (int k = 0; k < count; ++k) target[k] = recordAndMark(x + k, y, source[k], target[k]);
}

TEST_F(Drawing, PlainModeCopiesEveryPixelBlackIncluded) {
    const ImageHandle image = makeImage(3, 1, {rgb(0, 0, 0), rgb(255, 255, 255), rgb(1, 2, 3)});
    beginDrawing(spriteTarget(0));
    drawImage(imageHandle(image), 4, 5);
    endDrawing();
    const std::vector<Colour> f = frame();
    EXPECT_EQ(at(f, 4, 5), 0u) << "black is copied, not left transparent";
    EXPECT_EQ(at(f, 5, 5), rgb(255, 255, 255));
    EXPECT_EQ(at(f, 6, 5), rgb(1, 2, 3));
    // The neighbours to the left, to the right and above must be untouched, which pins the copy to
    // exactly three pixels of row 5.
    EXPECT_EQ(at(f, 3, 5), backdrop);
    EXPECT_EQ(at(f, 7, 5), backdrop);
    EXPECT_EQ(at(f, 4, 4), backdrop);
}

TEST_F(Drawing, FilterGetsTargetCoordinatesOpaqueSourceAndTargetColour) {
    const ImageHandle image = numberedImage(3, 2);
    beginDrawing(spriteTarget(0));
    // Only a filter handed the colour of its own target pixel can report this one at (6, 8) and
    // the backdrop at the other five.
    fillBox(6, 8, 1, 1, rgb(99, 98, 97));  // one target pixel of another colour
    setDrawingMode(DrawFilter);
    setPixelFilter(recordAndMark);
    drawImage(imageHandle(image), 5, 7);
    endDrawing();

    ASSERT_EQ(filterCalls.size(), 6u);
    for (const FilterCall& c : filterCalls) {
        // For the call at (6, 8) this gives (8 - 7) * 3 + (6 - 5) = 4, the pixel with red 5.
        const int i = (c.y - 7) * 3 + (c.x - 5);  // the image pixel that lands there
        ASSERT_TRUE(c.x >= 5 && c.x < 8 && c.y >= 7 && c.y < 9) << c.x << ", " << c.y;
        EXPECT_EQ(c.source, rgb(1 + i, 0, 0x80) | 0xFF000000u) << "alpha byte 255";
        // The mask leaves the target's alpha byte out of the comparison; only the source is
        // promised to be opaque.
        EXPECT_EQ(c.target & 0xFFFFFF, (c.x == 6 && c.y == 8) ? rgb(99, 98, 97) : backdrop);
    }
    const std::vector<Colour> f = frame();
    EXPECT_EQ(at(f, 6, 8), rgb(1 + 4, 0, 0x80) ^ 1u) << "the filter's result is stored";
}

// Draws each combination twice, first with the pixel filter alone and then with the row form
// added. Since recordRows goes through recordAndMark, both passes fill the same list and can be
// compared call by call, order included.
TEST_F(Drawing, ARowFilterSeesWhatThePixelFilterWouldAtEveryPlacement) {
    const ImageHandle image = numberedImage(5, 4);
    struct Draw {
        const char* name;
        int width, height;  // 0: unscaled
    };
    // The 5 x 4 image is drawn at its own size, at exactly twice that, and at 13 x 3, which widens
    // it by 2.6 while dropping a row.
    for (const Draw& draw : {Draw{"unscaled", 0, 0}, Draw{"doubled", 10, 8}, Draw{"stretched", 13, 3}}) {
        for (const Placement& p : edgePlacements()) {
            std::vector<std::vector<FilterCall>> calls;
            std::vector<std::vector<Colour>> frames;
            for (bool rows : {false, true}) {
                // Without this the second pass would get the first pass's results as target
                // colours, and its calls would be appended to the old ones.
                clearTarget();
                beginDrawing(spriteTarget(0));
                setDrawingMode(DrawFilter);
                setPixelFilter(recordAndMark);
                // Has to follow setPixelFilter, which discards a row filter set earlier.
                if (rows) setRowFilter(recordRows);
                if (draw.width == 0) {
                    drawImage(imageHandle(image), p.x, p.y);
                } else {
                    drawImage(imageHandle(image), p.x, p.y, draw.width, draw.height);
                }
                endDrawing();
                // Copies the shared list before the next clearTarget empties it; entry 0 is the
                // pixel pass and entry 1 the row pass.
                calls.push_back(filterCalls);
                frames.push_back(frame());
            }
            // Stops the test on a length mismatch, because the loop below indexes both lists by
            // the length of the first.
            ASSERT_EQ(calls[1].size(), calls[0].size()) << draw.name << " " << p.name;
            for (std::size_t i = 0; i < calls[0].size(); ++i) {
                const FilterCall &a = calls[0][i], &b = calls[1][i];
                ASSERT_TRUE(a.x == b.x && a.y == b.y && a.source == b.source && a.target == b.target)
                    << draw.name << " " << p.name << " call " << i;
            }
            EXPECT_EQ(frames[1], frames[0]) << draw.name << " " << p.name;
        }
    }
}

TEST_F(Drawing, SettingAPixelFilterForgetsTheRowForm) {
    const ImageHandle image = numberedImage(3, 2);
    beginDrawing(spriteTarget(0));
    setDrawingMode(DrawFilter);
    setPixelFilter(recordAndMark);
    // Writes black, so if this row form outlived the next setPixelFilter, pixel (0, 0) would read
    // 0 and not rgb(1, 0, 0x80).
    setRowFilter([](std::int32_t, std::int32_t, const Colour*, Colour* target, int count) {
        for (int k = 0; k < count; ++k) target[k] = 0;
    });
    setPixelFilter(takeSource);
    drawImage(imageHandle(image), 0, 0);
    endDrawing();
    EXPECT_EQ(at(frame(), 0, 0), rgb(1, 0, 0x80)) << "drawn by the new pixel filter";
}

TEST_F(Drawing, EachDrawingStartsPlainWithAFilterThatKeepsTheTarget) {
    const ImageHandle image = makeImage(1, 1, {rgb(200, 0, 0)});
    beginDrawing(spriteTarget(0));
    // This drawing paints nothing; it only leaves a mode and a filter behind for the next one to
    // inherit if state leaked.
    setDrawingMode(DrawFilter);
    setPixelFilter(recordAndMark);
    endDrawing();

    beginDrawing(spriteTarget(0));
    drawImage(image, 0, 0);  // plain again
    setDrawingMode(DrawFilter);
    drawImage(image, 1, 0);  // the filter of the last drawing is gone: target kept
    endDrawing();
    // An empty list proves recordAndMark did not run, which the pixel colours alone would not
    // show.
    EXPECT_TRUE(filterCalls.empty());
    const std::vector<Colour> f = frame();
    EXPECT_EQ(at(f, 0, 0), rgb(200, 0, 0));
    EXPECT_EQ(at(f, 1, 0), backdrop);

    // A drawing begun while another is still open starts plain as well.
    beginDrawing(spriteTarget(0));
    setDrawingMode(DrawFilter);
    setPixelFilter(recordAndMark);
    // The open drawing is deliberately not ended first. The one endDrawing below is enough before
    // frame() starts its own drawing.
    beginDrawing(spriteTarget(0));
    drawImage(image, 2, 0);
    endDrawing();
    EXPECT_TRUE(filterCalls.empty());
    EXPECT_EQ(at(frame(), 2, 0), rgb(200, 0, 0));
}

TEST_F(Drawing, FilterSourceIsOpaqueEvenFromPixelsDrawnWithoutAlpha) {
    // fillBox stores colours as given; an image filled so still reaches filters with 255.
    const ImageHandle image = makeImage(2, 1, {0, 0});
    beginDrawing(imageTarget(image));
    // Replaces the decoded pixels with a colour whose alpha byte is 0, so the 255 seen by the
    // filters cannot come from the stored pixels.
    fillBox(0, 0, 2, 1, rgb(5, 6, 7));
    endDrawing();
    for (bool rows : {false, true}) {
        clearTarget();
        beginDrawing(spriteTarget(0));
        setDrawingMode(DrawFilter);
        setPixelFilter(recordAndMark);
        if (rows) setRowFilter(recordRows);
        drawImage(image, 0, 0);
        drawImage(image, 0, 1, 4, 2);
        endDrawing();
        // The unscaled draw covers 2 x 1 pixels and the scaled one 4 x 2, so 2 + 8 = 10 calls;
        // each pass starts from an empty list.
        ASSERT_EQ(filterCalls.size(), 10u) << (rows ? "row filter" : "pixel filter");
        for (const FilterCall& c : filterCalls) EXPECT_EQ(c.source, rgb(5, 6, 7) | 0xFF000000u);
    }
}

TEST_F(Drawing, UnscaledDrawsAreClippedAtEveryEdge) {
    const ImageHandle image = numberedImage(4, 4);
    for (int mode : {DrawPlain, DrawFilter}) {
        for (const Placement& p : edgePlacements()) {
            SCOPED_TRACE(std::string(p.name) + (mode == DrawPlain ? " plain" : " filtered"));
            clearTarget();
            beginDrawing(spriteTarget(0));
            setDrawingMode(mode);
            // takeSource stores what a plain copy would, so one expected picture serves both
            // modes.
            setPixelFilter(takeSource);
            drawImage(image, p.x, p.y);
            endDrawing();
            const std::vector<Colour> f = frame();
            for (int y = 0; y < targetHeight; ++y) {
                for (int x = 0; x < targetWidth; ++x) {
                    // Widened because x - p.x overflows int at the far placement, where p.x is
                    // INT_MIN + 2.
                    const long long ix = static_cast<long long>(x) - p.x, iy = static_cast<long long>(y) - p.y;
                    const bool covered = ix >= 0 && ix < 4 && iy >= 0 && iy < 4;
                    // Drawn at (-2, 4), target pixel (0, 5) shows image column 2 of row 1, so its
                    // red is 1 + 1 * 4 + 2 = 7.
                    ASSERT_EQ(at(f, x, y), covered ? rgb(1 + int(iy * 4 + ix), 0, 0x80) : backdrop)
                        << "at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

TEST_F(Drawing, BoxesAreClipped) {
    struct Box {
        int x, y, width, height;
    };
    // The first box leaves a 2 x 2 corner, and the zero and negative widths paint nothing. The
    // fifth fills row 5 from edge to edge. In the sixth x + width overflows int, and the last ends
    // at y = -1, just above the buffer.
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
        EXPECT_TRUE(filterCalls.empty());
        const std::vector<Colour> f = frame();
        for (int y = 0; y < targetHeight; ++y) {
            for (int x = 0; x < targetWidth; ++x) {
                // The box's far edges are summed in 64 bits, so the expectation holds for the
                // boxes near INT_MAX too.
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
    // These are the first positions past each edge plus an extreme pair. The backdrop is not
    // black, so a 0 here cannot be a neighbouring pixel read by mistake.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {targetWidth, 0}, {0, targetHeight}, {INT_MIN, INT_MAX}}) {
        EXPECT_EQ(readPixel(x, y), 0u) << x << ", " << y;
    }
    endDrawing();
    EXPECT_EQ(readPixel(0, 0), 0u) << "no drawing, nothing to read";
    fillBox(0, 0, targetWidth, targetHeight, rgb(1, 1, 1));  // no drawing: ignored
    // Checks pixel (1, 0), since (0, 0) was painted above and no longer holds the backdrop.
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
    // Index 2 lies just right of the 2 x 1 box and keeps its original red of 3; index 15 is (3,
    // 3), where the black stamp landed.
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
    // Read before endDrawing, because after it readPixel gives 0 whatever the target was.
    EXPECT_EQ(readPixel(0, 0), 0u);
    endDrawing();
    // Pixel (0, 0) still shows the canvas drawn earlier; repainting it lets the final check tell
    // whether either draw stored anything.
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
    // Copying in place from left to right would spread red 1 over the whole row. Reading the old
    // pixels gives 1, 1, 2, 3, and the pixel with red 4 falls off the right edge.
    EXPECT_EQ(pixels, (std::vector<Colour>{rgb(1, 0, 0x80), rgb(1, 0, 0x80), rgb(2, 0, 0x80), rgb(3, 0, 0x80)}));
}

}  // namespace
}  // namespace plk
