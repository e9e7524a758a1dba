// What the drawing tests share: a small frame buffer on the stand-in screen, images
// decoded from PNGs made on the spot, a filter that records its calls, and the places
// an image can be drawn relative to the frame buffer's edges.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/display/drawing.h"
#include "platform/display/image.h"

namespace plk::test {

constexpr int targetWidth = 16;   // the test frame buffer, pixels
constexpr int targetHeight = 12;
constexpr Colour backdrop = rgb(10, 20, 30);

// One call of a filter.
struct FilterCall {
    std::int32_t x, y;
    Colour source, target;
};
// Every call of recordAndMark since the last clearTarget, in order (drawing_support.cpp).
extern std::vector<FilterCall> filterCalls;

// Records the call and returns a colour that differs from both inputs.
Colour recordAndMark(std::int32_t x, std::int32_t y, Colour source, Colour target);
// Stores the source as it comes.
Colour takeSource(std::int32_t x, std::int32_t y, Colour source, Colour target);

// An image made the way the game makes them: decoded from an RGB PNG.
ImageHandle makeImage(int width, int height, const std::vector<Colour>& colours);
// An image whose every pixel differs: red = 1 + index, blue = 0x80.
ImageHandle numberedImage(int width, int height);
// The target's pixels as readPixel gives them, row by row.
std::vector<Colour> readAll(DrawTarget where, int width, int height);

// Where an image is drawn, relative to the 16 x 12 frame buffer.
struct Placement {
    const char* name;
    int x, y;
};
// Inside, over each edge and corner, wholly outside on each side, and far away.
const std::vector<Placement>& edgePlacements();

// A fresh stand-in screen with a 16 x 12 frame buffer filled with the backdrop.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every frame-buffer pixel back to the backdrop, no filter calls seen.
    static void clearTarget();
    static std::vector<Colour> frame() { return readAll(spriteTarget(0), targetWidth, targetHeight); }
    static Colour at(const std::vector<Colour>& pixels, int x, int y) { return pixels[y * targetWidth + x]; }
};

}  // namespace plk::test
