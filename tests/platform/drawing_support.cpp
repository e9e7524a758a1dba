/*
 * Builds the images, filters and frame buffer that the drawing tests share, and reads results back
 * as vectors. Test colours are encoded as a PNG and decoded again, so images come through the
 * loader. The fixture resets the headless platform, opens a screen and creates sprite 0 before
 * clearTarget can paint it. clearTarget also empties filterCalls, the global list that
 * recordAndMark appends to.
 */
#include "drawing_support.h"

#include <climits>

#include "platform/display/display.h"
#include "platform/headless/headless.h"
#include "png_fixture.h"

namespace plk::test {

std::vector<FilterCall> filterCalls;

Colour recordAndMark(std::int32_t x, std::int32_t y, Colour source, Colour target) {
    filterCalls.push_back({x, y, source, target});
    // Drops the alpha byte and flips red's lowest bit: source 0xFF800005 gives 0x00800004.
    return (source & 0xFFFFFF) ^ 0x000001;
}

Colour takeSource(std::int32_t, std::int32_t, Colour source, Colour) { return source; }

ImageHandle makeImage(int width, int height, const std::vector<Colour>& colours) {
    PngFixture p;
    p.width = width;
    p.height = height;
    p.colourType = 2;
    for (Colour c : colours) {
        p.samples.push_back(c & 0xFF);
        p.samples.push_back((c >> 8) & 0xFF);
        p.samples.push_back((c >> 16) & 0xFF);
    }
    const std::vector<unsigned char> png = encodeFixture(p);
    return loadImage(-1, png.data(), png.size());
}

ImageHandle numberedImage(int width, int height) {
    std::vector<Colour> colours;
    // Red holds 1 + i in one byte, so pixels stay distinct up to 255 of them.
    for (int i = 0; i < width * height; ++i) colours.push_back(rgb(1 + i, 0, 0x80));
    return makeImage(width, height, colours);
}

std::vector<Colour> readAll(DrawTarget where, int width, int height) {
    std::vector<Colour> pixels;
    // Opens and ends a drawing of its own, so call it after the test's drawing has ended.
    beginDrawing(where);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.push_back(readPixel(x, y));
    }
    endDrawing();
    return pixels;
}

const std::vector<Placement>& edgePlacements() {
    // A 4 x 4 image at x = -4 ends at column -1, just short of the buffer. In the last entry y +
    // height exceeds INT_MAX.
    static const std::vector<Placement> placements = {
        {"inside", 5, 4},         {"off the left", -2, 4},      {"off the right", 14, 4},
        {"off the top", 5, -3},   {"off the bottom", 5, 10},    {"over the top-left corner", -3, -2},
        {"over the bottom-right corner", 13, 10},               {"wholly left", -4, 4},
        {"wholly right", 16, 4},  {"wholly above", 5, -4},      {"wholly below", 5, 12},
        {"far outside", INT_MIN + 2, INT_MAX - 2},
    };
    return placements;
}

void DrawingTest::SetUp() {
    headlessReset();
    ASSERT_NE(openScreenInWindow(0x1000, 0, 0, 64, 48), 0);
    ASSERT_NE(createSprite(0, targetWidth, targetHeight), 0);
    clearTarget();
}

void DrawingTest::TearDown() { headlessReset(); }

void DrawingTest::clearTarget() {
    filterCalls.clear();
    beginDrawing(spriteTarget(0));
    fillBox(0, 0, targetWidth, targetHeight, backdrop);
    endDrawing();
}

}  // namespace plk::test
