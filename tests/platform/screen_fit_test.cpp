// The game's screen shown in a client area of another size: the letterbox rectangle,
// the drawing coordinates scaled onto it and the pointer mapped back from it.
#include <gtest/gtest.h>

#include <array>

#include "platform/display/screen_fit.h"

namespace plk {
namespace {

struct FitCase {
    int screenWidth, screenHeight, clientWidth, clientHeight;
    int x, y, width, height;
};

TEST(ScreenFit, TheScreenIsAsLargeAsFitsCentredWithBars) {
    const FitCase cases[] = {
        // the window's own size, and a high-DPI output of twice as many pixels
        {768, 432, 768, 432, 0, 0, 768, 432},
        {768, 432, 1536, 864, 0, 0, 1536, 864},
        // the rule of the full-screen letterbox, on the 16:9 screen of the window
        {768, 432, 800, 600, 0, 75, 800, 450},
        {768, 432, 640, 480, 0, 60, 640, 360},
        {768, 432, 960, 400, 124, 0, 711, 400},
        {768, 432, 683, 384, 0, 0, 682, 384},
        {768, 432, 680, 384, 0, 1, 680, 382},
        {256, 144, 960, 400, 124, 0, 711, 400},
        // tiles a tiling window manager hands out: half a 1280 x 720 desktop, a quarter
        {768, 432, 640, 720, 0, 180, 640, 360},
        {768, 432, 1280, 360, 320, 0, 640, 360},
        {768, 432, 1278, 697, 19, 0, 1239, 697},
        // a full-screen screen of the desktop's shape keeps its own shape
        {1280, 1024, 1280, 1024, 0, 0, 1280, 1024},
        {1280, 1024, 1280, 720, 190, 0, 900, 720},
        // nothing to show, or nowhere to show it
        {768, 432, 0, 432, 0, 0, 0, 0},
        {768, 432, 768, -5, 0, 0, 0, 0},
        {0, 432, 768, 432, 0, 0, 0, 0},
    };
    for (const FitCase& c : cases) {
        const ScreenFit fit = fitScreen(c.screenWidth, c.screenHeight, c.clientWidth, c.clientHeight);
        EXPECT_EQ((std::array<int, 4>{fit.x, fit.y, fit.width, fit.height}),
                  (std::array<int, 4>{c.x, c.y, c.width, c.height}))
            << c.screenWidth << "x" << c.screenHeight << " in " << c.clientWidth << "x" << c.clientHeight;
    }
}

TEST(ScreenFit, DrawingCoordinatesScaleOntoTheFitRoundingDown) {
    const struct {
        int screen, fitLength, screenLength, expected;
    } cases[] = {
        {0, 1000, 768, 0},       {768, 1000, 768, 1000},  // the screen's edges are the fit's edges
        {384, 1000, 768, 500},   {1, 1000, 768, 1},       {767, 1000, 768, 998},
        {100, 768, 768, 100},                             // the window's own size: unchanged
        {-1, 1000, 768, -2},     {-768, 1000, 768, -1000},  // left of the screen: down, not to zero
        {5, 1000, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screenToFit(c.screen, c.fitLength, c.screenLength), c.expected)
            << c.screen << " of " << c.screenLength << " onto " << c.fitLength;
    }
}

TEST(ScreenFit, ThePointerMapsBackOntoTheScreenAndIsOutsideOnTheBars) {
    // A 768-pixel screen shown 1000 pixels wide from x 140 (a 1280-wide tile), and the
    // window's own size.
    const struct {
        int client, fitStart, fitLength, screenLength, expected;
    } cases[] = {
        {140, 140, 1000, 768, 0},     {1139, 140, 1000, 768, 767},  // first and last pixel of the fit
        {139, 140, 1000, 768, -1},    {1140, 140, 1000, 768, -1},   // the bars
        {640, 140, 1000, 768, 384},   {0, 140, 1000, 768, -1},      {-3, 140, 1000, 768, -1},
        {0, 0, 768, 768, 0},          {767, 0, 768, 768, 767},      {768, 0, 768, 768, -1},
        {300, 0, 768, 768, 300},      {10, 0, 0, 768, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clientToScreen(c.client, c.fitStart, c.fitLength, c.screenLength), c.expected)
            << c.client << " with the fit at " << c.fitStart << " +" << c.fitLength;
    }
}

TEST(ScreenFit, ThePointerLandsOnTheFrameBufferPixelShownUnderIt) {
    // The 256-pixel-wide frame buffer fills the 768-pixel screen (3 screen pixels each);
    // scaled nearest-neighbour into the fit, a client pixel shows the frame-buffer pixel
    // under its centre. The pointer's screen coordinate, divided by 3 as the game does,
    // must be that pixel, in fits larger and smaller than the screen.
    for (const int fitLength : {1000, 500, 768, 1537, 257}) {
        for (int along = 0; along < fitLength; ++along) {
            const int shown = static_cast<int>((along + 0.5) * 256 / fitLength);
            EXPECT_EQ(clientToScreen(40 + along, 40, fitLength, 768) / 3, shown) << along << " of " << fitLength;
        }
    }
}

}  // namespace
}  // namespace plk
