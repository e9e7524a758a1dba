// The stand-in display: the screen buffer, the frame buffer sprite scaled into it
// nearest-neighbour and opaque, presentation, and what a reset puts back.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/display/display.h"
#include "platform/display/drawing.h"
#include "platform/headless/headless.h"
#include "platform/display/image.h"

namespace plk {
namespace {

constexpr WindowHandle someWindow = 0x1000;  // any non-zero handle will do headless

// The headless state outlives a single test, so it is reset on both sides: before, against what
// earlier tests left, and after, so that a test stopped early by an ASSERT leaves nothing behind.
class HeadlessDisplay : public ::testing::Test {
protected:
    void SetUp() override { headlessReset(); }
    void TearDown() override { headlessReset(); }

    // Pixels lie row by row in the last presented frame, not the one being drawn. The index is not
    // checked, so a screen must be open and the point inside it.
    static Colour shown(int x, int y) { return headlessPresentedScreen()[y * headlessScreenWidth() + x]; }
};

TEST_F(HeadlessDisplay, SpriteIsScaledIntoTheViewportAndBarsKeepTheClearColour) {
    ASSERT_TRUE(initDisplay());
    ASSERT_NE(openScreenInWindow(someWindow, 0, 0, 20, 12), 0);
    ASSERT_NE(createSprite(0, 4, 2), 0);
    // Sprite pixels, one colour each; the last one carries an alpha byte that must not show.
    const Colour colours[8] = {rgb(1, 0, 0), rgb(2, 0, 0), rgb(3, 0, 0), rgb(4, 0, 0),
                               rgb(5, 0, 0), rgb(6, 0, 0), rgb(7, 0, 0), 0x7F000008};
    beginDrawing(spriteTarget(0));
    // Number i lands at column i % 4, row i / 4, the same order in which the expected colours are
    // looked up below.
    for (int i = 0; i < 8; ++i) fillBox(i % 4, i / 4, 1, 1, colours[i]);
    endDrawing();

    // A 3x scale (12 x 6) letterboxed at (4, 3) of a 20 x 12 screen.
    setSpriteSize(0, 12, 6);
    setScalingFilter(0, 0);
    const Colour bars = rgb(9, 9, 9);
    clearScreen(bars);
    drawSprite(0, 4, 3);
    presentFrame();

    ASSERT_EQ(headlessScreenWidth(), 20);
    ASSERT_EQ(headlessScreenHeight(), 12);
    // An ASSERT, because the loop indexes the buffer directly and must not run if it is smaller
    // than 20 * 12.
    ASSERT_EQ(headlessPresentedScreen().size(), 240u);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 4 && x < 16 && y >= 3 && y < 9;
            // Undoes the offset and the 3x scale. Screen (7, 6) gives (6 - 3) / 3 * 4 + (7 - 4) /
            // 3 = 5, so rgb(6, 0, 0) is expected there. The mask drops the alpha byte, so
            // 0x7F000008 must show as 0x000008.
            const Colour want = inside ? (colours[(y - 3) / 3 * 4 + (x - 4) / 3] & 0xFFFFFF) : bars;
            ASSERT_EQ(shown(x, y), want) << "at (" << x << ", " << y << ")";
        }
    }
}

TEST_F(HeadlessDisplay, SpriteIsClippedToTheScreenAndScaledToAnyShownSize) {
    openScreenInWindow(someWindow, 0, 0, 10, 10);
    createSprite(0, 2, 2);
    beginDrawing(spriteTarget(0));
    fillBox(0, 0, 1, 2, rgb(200, 0, 0));  // left column red, right column black
    endDrawing();
    setSpriteSize(0, 5, 4);  // not a whole multiple: columns 0-2 from the left, 3-4 right
    clearScreen(0);
    // Screen column 0 shows scaled column 2, which comes from sprite column 2 * 2 / 5 = 0, the red
    // one; scaled columns 3 and 4 fall on screen columns 1 and 2. Of the scaled rows at 8 to 11
    // only 8 and 9 are on the screen.
    drawSprite(0, -2, 8);    // hangs off the left and the bottom edges
    presentFrame();
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            const bool red = y >= 8 && x < 1;  // sprite columns -2..0 are red, 1..2 black
            EXPECT_EQ(shown(x, y), red ? rgb(200, 0, 0) : 0u) << x << ", " << y;
        }
    }
}

TEST_F(HeadlessDisplay, PresentCopiesTheBackBufferAndCounts) {
    openScreenInWindow(someWindow, 0, 0, 4, 4);
    EXPECT_EQ(headlessPresentCount(), 0);
    clearScreen(rgb(1, 2, 3));
    // The presented buffer already has its full size once the screen is open, so it can be read
    // before the first present.
    EXPECT_EQ(shown(0, 0), 0u) << "nothing shows before it is presented";
    presentFrame();
    clearScreen(rgb(4, 5, 6));
    EXPECT_EQ(shown(3, 3), rgb(1, 2, 3)) << "the presented frame stays while the next is drawn";
    presentFrame();
    EXPECT_EQ(shown(3, 3), rgb(4, 5, 6));
    EXPECT_EQ(headlessPresentCount(), 2);
}

TEST_F(HeadlessDisplay, SpritesNeedAScreenAndGoWithIt) {
    EXPECT_EQ(createSprite(0, 256, 144), 0) << "no screen yet";
    presentFrame();
    EXPECT_EQ(headlessPresentCount(), 0) << "no screen, nothing presented";

    ASSERT_NE(openScreenInWindow(someWindow, 0, 0, 768, 432), 0);
    EXPECT_EQ(createSprite(0, 256, 144), 1);
    EXPECT_EQ(createSprite(-1, 4, 4), 0);
    EXPECT_EQ(createSprite(0, 0, 144), 0);
    // This reference is used only while the screen is open; after closeScreen the pixels are asked
    // for anew.
    const std::vector<Colour>& pixels = headlessSpritePixels(0);
    ASSERT_EQ(pixels.size(), 256u * 144u);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), 256 * 144) << "a new sprite is black";

    closeScreen();
    EXPECT_TRUE(headlessSpritePixels(0).empty());
    beginDrawing(spriteTarget(0));
    fillBox(0, 0, 10, 10, rgb(1, 1, 1));  // no sprite to draw on: nothing happens
    // With no sprite behind the target, reading gives 0 just as the fill has no effect, and the
    // begin and end calls still pair up.
    EXPECT_EQ(readPixel(0, 0), 0u);
    endDrawing();
    closeScreen();  // twice is harmless
    EXPECT_EQ(headlessScreenWidth(), 0);
}

TEST_F(HeadlessDisplay, OpeningFailsForNoWindowABadSizeOrByPlan) {
    EXPECT_EQ(openScreenInWindow(0, 0, 0, 768, 432), 0);
    EXPECT_EQ(openScreenInWindow(someWindow, 0, 0, 0, 432), 0);
    // The number is how many more calls succeed before the operation fails: with 1 the next open
    // works and the one after it fails. 0 fails at once, and -1 lifts the plan.
    headlessFailAfter(HeadlessOp::OpenScreen, 1);
    EXPECT_NE(openScreenInWindow(someWindow, 0, 0, 768, 432), 0);
    EXPECT_EQ(openScreenInWindow(someWindow, 0, 0, 768, 432), 0);
    headlessFailAfter(HeadlessOp::InitDisplay, 0);
    EXPECT_FALSE(initDisplay());
    headlessFailAfter(HeadlessOp::InitDisplay, -1);
    EXPECT_TRUE(initDisplay());
}

TEST_F(HeadlessDisplay, ResetForgetsScreenSpritesImagesAndDrawing) {
    openScreenInWindow(someWindow, 0, 0, 8, 8);
    createSprite(0, 8, 8);
    presentFrame();
    // Deliberately left without endDrawing, so the reset happens in the middle of a drawing.
    beginDrawing(spriteTarget(0));
    setDrawingMode(DrawFilter);
    headlessReset();

    EXPECT_EQ(headlessPresentCount(), 0);
    EXPECT_EQ(headlessScreenWidth(), 0);
    EXPECT_TRUE(headlessPresentedScreen().empty());
    EXPECT_TRUE(headlessSpritePixels(0).empty());
    // The same sprite number and size as before, so a drawing target that survived the reset would
    // find a sprite to fill and the last check would see its colour.
    openScreenInWindow(someWindow, 0, 0, 8, 8);
    createSprite(0, 8, 8);
    fillBox(0, 0, 8, 8, rgb(5, 5, 5));
    EXPECT_EQ(headlessSpritePixels(0)[0], 0u) << "the drawing begun before the reset is over";
}

}  // namespace
}  // namespace plk
