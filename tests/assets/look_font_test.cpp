// The font sheet keeps the ink metrics the text drawing relies on, and the three
// markers are pixel-exact.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/assets/look_png.h"

namespace plk::test {
namespace {

// A cell's number gives its place on the sheet: cell 65 ('a', code 97) is in column 65 % 32 = 1
// and row 65 / 32 = 2, so its top left pixel is (8, 16).
constexpr int cell = 8;
constexpr int cellsPerRow = 32;

// The sheet is decoded once and shared by the whole suite, so tests must only read it. A failed
// assertion in SetUp keeps the test body from running, so no test reads pixels from a picture that
// did not decode.
class FontSheet : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sheet = new RgbPicture(decodeRgb(lookAssetPath("fontSheet.png"))); }
    static void TearDownTestSuite() { delete sheet; }
    void SetUp() override { ASSERT_EQ(sheet->width, 256) << "fontSheet.png did not decode"; }

    // Whether pixel (column, row) of glyph cell k is ink.
    static bool ink(int k, int column, int row) {
        // Red alone decides, which is enough as long as OnlyBlackAndWhite holds.
        return sheet->red((k % cellsPerRow) * cell + column, (k / cellsPerRow) * cell + row) != 0;
    }
    static bool rowInked(int k, int row) {
        for (int c = 0; c < cell; ++c)
            if (ink(k, c, row)) return true;
        return false;
    }
    static int inkCount(int k) {
        int n = 0;
        for (int r = 0; r < cell; ++r)
            for (int c = 0; c < cell; ++c) n += ink(k, c, r);
        return n;
    }
    static inline RgbPicture* sheet = nullptr;
};

TEST_F(FontSheet, OnlyBlackAndWhite) {
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const unsigned char* c = sheet->at(x, y);
            const bool black = c[0] == 0 && c[1] == 0 && c[2] == 0;
            const bool white = c[0] == 255 && c[1] == 255 && c[2] == 255;
            ASSERT_TRUE(black || white) << "pixel " << x << "," << y;
        }
}

// Characters are drawn 6 pixels apart from cells 8 wide, so columns 6 and 7 of one glyph lie over
// columns 0 and 1 of the next. Keeping ink in columns 1 to 5 leaves one blank column between
// neighbours.
TEST_F(FontSheet, EveryPrintableCharacterHasInkInsideColumnsOneToFiveAndRowsZeroToSix) {
    for (int code = 33; code <= 126; ++code) {
        const int k = code - 32;
        EXPECT_GT(inkCount(k), 0) << "'" << char(code) << "' has no ink";
        for (int row = 0; row < cell; ++row) {
            EXPECT_FALSE(ink(k, 0, row)) << "'" << char(code) << "' column 0";
            EXPECT_FALSE(ink(k, 6, row)) << "'" << char(code) << "' column 6";
            EXPECT_FALSE(ink(k, 7, row)) << "'" << char(code) << "' column 7";
        }
        EXPECT_FALSE(rowInked(k, 7)) << "'" << char(code) << "' row 7";
    }
}

TEST_F(FontSheet, CapitalsAndDigitsStandInRowsOneToFive) {
    std::string characters = "0123456789";
    for (char c = 'A'; c <= 'Z'; ++c) characters += c;
    for (char c : characters) {
        const int k = c - 32;
        // Q alone may reach row 6, for its tail; the next test requires that it does.
        const bool descends = c == 'Q';
        EXPECT_FALSE(rowInked(k, 0)) << "'" << c << "' reaches row 0";
        if (!descends) {
            EXPECT_FALSE(rowInked(k, 6)) << "'" << c << "' reaches row 6";
        }
        for (int row = 1; row <= 5; ++row) EXPECT_TRUE(rowInked(k, row)) << "'" << c << "' row " << row;
    }
}

TEST_F(FontSheet, SmallLettersHaveBodiesAscendersAndDescenders) {
    // These lists say which characters must have ink in row 0 or row 6. The loop below checks the
    // reverse for small letters: one not listed must stay out of that row.
    const std::string ascenders = "bdfhklt!?";
    const std::string descenders = "gjpqyQ,;";
    for (char c : ascenders) EXPECT_TRUE(rowInked(c - 32, 0)) << "'" << c << "' has no ascender";
    for (char c : descenders) EXPECT_TRUE(rowInked(c - 32, 6)) << "'" << c << "' has no descender";
    for (char c = 'a'; c <= 'z'; ++c) {
        const int k = c - 32;
        if (descenders.find(c) == std::string::npos) {
            EXPECT_FALSE(rowInked(k, 6)) << "'" << c << "' reaches row 6";
        }
        EXPECT_TRUE(rowInked(k, 5) || descenders.find(c) != std::string::npos) << "'" << c << "' body";
        // i and j are exempt both ways: ink in row 0 is neither required nor forbidden.
        if (ascenders.find(c) == std::string::npos && c != 'i' && c != 'j') {
            EXPECT_FALSE(rowInked(k, 0)) << "'" << c << "' reaches row 0";
        }
    }
}

TEST_F(FontSheet, GlyphsAreDistinct) {
    // Cells 1 to 94 are the codes 33 to 126. Starting b at a + 1 compares each pair once, and the
    // flag ends both inner loops at the first differing pixel.
    for (int a = 1; a <= 94; ++a)
        for (int b = a + 1; b <= 94; ++b) {
            bool same = true;
            for (int r = 0; r < cell && same; ++r)
                for (int c = 0; c < cell && same; ++c) same = ink(a, c, r) == ink(b, c, r);
            EXPECT_FALSE(same) << "'" << char(a + 32) << "' and '" << char(b + 32) << "' look alike";
        }
}

// The markers, row by row: '#' ink.
struct MarkerCase {
    int glyph;
    const char* name;
    const char* rows[8];
};

// The numbers repeat the marker glyph constants of presentation/text.h, so a marker that moves to
// another cell must be changed in both places.
const MarkerCase markerCases[] = {
    {96, "target", {"........", ".######.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".######.", "........"}},
    {97, "beat", {"........", "........", "..####..", "..####..", "..####..", "..####..", "........", "........"}},
    {98, "energyPip", {"........", ".#......", ".#......", ".#......", ".#......", ".#......", ".#......", "........"}},
};

TEST_F(FontSheet, MarkersArePixelExact) {
    for (const MarkerCase& m : markerCases)
        for (int r = 0; r < cell; ++r)
            for (int c = 0; c < cell; ++c)
                EXPECT_EQ(ink(m.glyph, c, r), m.rows[r][c] == '#') << m.name << " at column " << c << " row " << r;
}

// The target's outline runs along columns and rows 1 and 6, leaving a 4 x 4 hole at 2 to 5. A beat
// drawn at the target's own position fills that hole and covers none of the outline.
TEST_F(FontSheet, BeatMarkerFillsTheTargetsInteriorExactly) {
    for (int r = 0; r < cell; ++r)
        for (int c = 0; c < cell; ++c) {
            const bool interior = c >= 2 && c <= 5 && r >= 2 && r <= 5;
            EXPECT_EQ(ink(97, c, r), interior);
            EXPECT_FALSE(ink(96, c, r) && ink(97, c, r)) << "overlap at " << c << "," << r;
        }
}

// Cell 95 is code 127, and cells 96 to 98 are the markers, so the blank run starts at 99.
TEST_F(FontSheet, SpaceCode127AndAllCellsPastTheMarkersAreBlank) {
    EXPECT_EQ(inkCount(0), 0);
    EXPECT_EQ(inkCount(95), 0);
    for (int k = 99; k < 1024; ++k) EXPECT_EQ(inkCount(k), 0) << "cell " << k;
}

}  // namespace
}  // namespace plk::test
