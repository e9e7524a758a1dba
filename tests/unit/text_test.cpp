// Drawing text with the font's glyphs, and the numbers joined to captions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/embedded_assets.h"
#include "content/title_art.h"
#include "game/first_values.h"
#include "platform/display/display.h"
#include "platform/display/drawing.h"
#include "platform/display/image.h"
#include "platform/headless/headless.h"
#include "platform/display/window.h"
#include "presentation/filters.h"
#include "presentation/text.h"
#include "unit_support.h"

namespace plk {
namespace {

// Draws text into a 256 by 144 sprite on the headless platform, reads the pixels back and compares
// the ink. The fixture opens the window and screen, creates the sprite and loads the glyphs, in
// that order, before each test. drawn() repaints the backdrop first, so its results do not depend
// on earlier drawing. Most placement checks reduce a picture to the columns that hold white, which
// makes shifted text easy to compare.
constexpr Colour white = rgb(255, 255, 255);
constexpr Colour backdrop = rgb(90, 83, 179);  // a colour the font never uses

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        setFirstValues();
        openWindow(0, 0, 0, 768, 432, "Plinkaroo", WindowFramed);
        openScreenInWindow(windowHandle(0), 0, 0, 768, 432);
        createSprite(0, 256, 144);
        loadGlyphs();
    }
    void TearDown() override { headlessReset(); }

    // Fills the frame buffer with the backdrop, then draws the text black-keyed.
    std::vector<Colour> drawn(const char* text, int x, int y, int mode = DrawFilter) {
        beginDrawing(spriteTarget(0));
        fillBox(0, 0, 256, 144, backdrop);
        setDrawingMode(mode);
        setPixelFilter(BlackKeyFilter);
        drawText(text, 0, x, y, textAdvance);
        endDrawing();
        return frameBuffer();
    }
    // Pixels are collected row by row, so (x, y) is at y * 256 + x, the index the tests use.
    std::vector<Colour> frameBuffer() {
        std::vector<Colour> pixels;
        beginDrawing(spriteTarget(0));
        for (int y = 0; y < 144; ++y) {
            for (int x = 0; x < 256; ++x) pixels.push_back(readPixel(x, y));
        }
        endDrawing();
        return pixels;
    }
    // Lists each column with at least one white pixel, once and in rising order; the break keeps a
    // column from being added again for its other ink.
    static std::vector<int> inkColumns(const std::vector<Colour>& fb) {
        std::vector<int> columns;
        for (int x = 0; x < 256; ++x) {
            for (int y = 0; y < 144; ++y) {
                if (fb[y * 256 + x] == white) {
                    columns.push_back(x);
                    break;
                }
            }
        }
        return columns;
    }
};

TEST_F(TextTest, GlyphsAreTheSheetsCellsAndTheSpaceIsNotCut) {
    // The space has no image, only the handle 0, so the loop below starts at 1.
    EXPECT_EQ(glyphs[0], 0);
    for (int k = 1; k < glyphCount; ++k) ASSERT_NE(glyphs[k], 0) << "glyph " << k;
    // Glyph k is the cell of code 32 + k: 33 is "A", the cell at (8, 8) of the sheet.
    const ImageHandle sheet = loadImage(-1, fontSheetItem.data, fontSheetItem.size);
    ASSERT_NE(sheet, 0);
    for (int k : {1, 33, 34, 63, 64, 94, 96, 97, 98}) {
        // The sheet has 32 cells of 8 by 8 to a row: glyph 98 is column 2 of row 3, at (16, 24).
        EXPECT_EQ(test::imagePixels(glyphs[k]), test::imageRect(sheet, 8 * (k % 32), 8 * (k / 32), 8, 8)) << k;
    }
    freeImage(sheet);
    const std::vector<Colour> a = test::imagePixels(glyphs[33]);
    ASSERT_EQ(a.size(), 64u);
    int ink = 0;
    for (Colour c : a) ink += c == white;
    EXPECT_GT(ink, 6);
    EXPECT_NE(a, test::imagePixels(glyphs[34])) << "A and B differ";
    // Glyph 95 and every cell from 99 on are blank.
    for (int k : {95, 99, 100, 127, 500, 1023}) {
        for (Colour c : test::imagePixels(glyphs[k])) ASSERT_EQ(c, 0u) << "glyph " << k;
    }
}

TEST_F(TextTest, EmptyTextAndSpacesDrawNothing) {
    const std::vector<Colour> plain = drawn("", 10, 10);
    for (Colour c : plain) ASSERT_EQ(c, backdrop);
    for (Colour c : drawn("      ", 10, 10)) ASSERT_EQ(c, backdrop);
}

TEST_F(TextTest, SpacesMoveTheNextCharacterOn) {
    const std::vector<int> bare = inkColumns(drawn("I", 100, 50));
    const std::vector<int> spaced = inkColumns(drawn("  I", 100, 50));
    ASSERT_FALSE(bare.empty());
    ASSERT_EQ(bare.size(), spaced.size());
    // Each of the two spaces advances by 6 pixels. The sizes were asserted equal first, so the
    // index is valid in both lists.
    for (std::size_t i = 0; i < bare.size(); ++i) EXPECT_EQ(spaced[i], bare[i] + 12);
}

TEST_F(TextTest, ClipsAtBothEdgesWithoutWrapping) {
    const std::string text = "SCORE:123";  // 9 characters, 54 pixels
    const std::vector<int> whole = inkColumns(drawn(text.c_str(), 100, 0));
    ASSERT_FALSE(whole.empty());
    // The text starts at 100, so -200 puts it wholly off the left edge, 120 has it cut at the
    // right edge, 150 leaves 6 columns in view, and from 156 on it starts past the last column.
    for (int shift : {-200, -60, -54, -30, -1, 120, 150, 156, 200, 256}) {
        const std::vector<int> clipped = inkColumns(drawn(text.c_str(), 100 + shift, 0));
        std::vector<int> expected;
        for (int x : whole) {
            // The expectation is the whole text's ink, shifted and cut to the screen. Ink that
            // wrapped round would show up as extra columns at the other side.
            if (x + shift >= 0 && x + shift < 256) expected.push_back(x + shift);
        }
        EXPECT_EQ(clipped, expected) << "shifted by " << shift;
    }
}

TEST_F(TextTest, DrawingTwiceBlackKeyedChangesNothing) {
    const std::vector<Colour> once = drawn("BEST COMBO:42", 40, 136);
    // Draws on top of the first result without repainting the backdrop, which drawn() would do.
    beginDrawing(spriteTarget(0));
    setDrawingMode(DrawFilter);
    setPixelFilter(BlackKeyFilter);
    drawText("BEST COMBO:42", 0, 40, 136, textAdvance);
    endDrawing();
    EXPECT_EQ(frameBuffer(), once);
}

TEST_F(TextTest, PlainModeCopiesWholeCellsAndLosesNoInk) {
    const std::vector<Colour> plain = drawn("LOADING", 107, 136, DrawPlain);
    const std::vector<Colour> keyed = drawn("LOADING", 107, 136, DrawFilter);
    for (int y = 0; y < 144; ++y) {
        for (int x = 0; x < 256; ++x) {
            const Colour p = plain[y * 256 + x];
            // Seven letters need six advances of 6 and a last cell of 8, so the cells cover x 107
            // to 150 and y 136 to 143.
            const bool inCells = x >= 107 && x < 107 + 6 * 6 + 8 && y >= 136;
            if (!inCells) {
                EXPECT_EQ(p, backdrop) << x << "," << y;
            } else {
                EXPECT_TRUE(p == white || p == 0u) << x << "," << y;  // the cells' black came along
            }
            // Cells are 8 wide but only 6 apart, so each one covers the last two columns of the
            // cell before it. Equal ink in both modes proves that the copied black wiped out no
            // stroke there.
            EXPECT_EQ(p == white, keyed[y * 256 + x] == white) << x << "," << y;
        }
    }
}

TEST_F(TextTest, CodesWithoutAGlyphDrawNothingButAdvance) {
    const char controls[] = {'\x01', '\x1f', '\x7f', '\x90', '\xff', 'I', 0};  // no glyph, or a blank one
    const std::vector<int> withControls = inkColumns(drawn(controls, 10, 10));
    const std::vector<int> bare = inkColumns(drawn("I", 10 + 5 * 6, 10));
    EXPECT_EQ(withControls, bare);
    // A glyph base that runs past the table draws nothing either.
    beginDrawing(spriteTarget(0));
    fillBox(0, 0, 256, 144, backdrop);
    setDrawingMode(DrawFilter);
    setPixelFilter(BlackKeyFilter);
    // With base 0 an A is glyph 33, so these bases ask for 5033 and -4967, beyond either end of
    // the table.
    drawText("A", 5000, 10, 10, textAdvance);
    drawText("A", -5000, 10, 10, textAdvance);
    endDrawing();
    for (Colour c : frameBuffer()) ASSERT_EQ(c, backdrop);
}

// The last value is 2 to the power of 32, which would come out as 0 if the number were narrowed to
// 32 bits on the way.
TEST(NumberText, DecimalWithoutPaddingOrPlus) {
    const std::vector<std::pair<long long, std::string>> cases = {
        {0, "0"}, {7, "7"}, {123, "123"}, {-5, "-5"}, {2147483647LL, "2147483647"}, {4294967296LL, "4294967296"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(numberText(value), text);
}

}  // namespace
}  // namespace plk
