// The black-key and dither filters, and the dither table read from the palette image.
#include <gtest/gtest.h>

#include <vector>

#include "content/embedded_assets.h"
#include "game/first_values.h"
#include "platform/display/drawing.h"
#include "platform/headless/headless.h"
#include "presentation/filters.h"

namespace plk {
namespace {

// Checks what the black-key and dither filters give for a source colour, a target colour and a
// position, and that their row forms agree with them pixel by pixel. The dither table is shared
// state: setFirstValues clears it and loadDitherTable fills it from the palette, so the fixture
// calls them in that order before each test. Resetting the headless platform on both sides keeps
// one test's state from reaching the next.
class FilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        setFirstValues();
        loadDitherTable(ditherPaletteItem.data, ditherPaletteItem.size);
    }
    void TearDown() override { headlessReset(); }
};

// The five colours as the table stores them (alpha 0).
constexpr Colour black = rgb(0, 0, 0);
// Red sits in the lowest byte and blue in the third: amber, 248, 201, 0, is 0x00C9F8. The
// hexadecimal literals in the tables below read in that order.
constexpr Colour darkGrey = rgb(42, 42, 42);
constexpr Colour violet = rgb(90, 83, 179);
constexpr Colour magenta = rgb(238, 92, 240);
constexpr Colour amber = rgb(248, 201, 0);

struct FilterCase {
    const char* what;
    int x, y;
    Colour source, target, expected;
};

// Only the three colour bytes decide what is black; the source's alpha plays no part. Whichever
// colour wins is passed on whole, with its own alpha.
TEST_F(FilterTest, BlackKeyKeepsTheTargetOnlyUnderBlack) {
    const std::vector<FilterCase> cases = {
        {"black with alpha 255 is transparent", 3, 4, 0xFF000000, 0x00123456, 0x00123456},
        {"black without alpha is transparent", 0, 0, 0x00000000, 0xFF654321, 0xFF654321},
        {"white replaces the target, alpha and all", 9, 9, 0xFFFFFFFF, 0x00123456, 0xFFFFFFFF},
        {"a dark blue is not black", 0, 0, 0xFF010000, 0x00123456, 0xFF010000},
        {"amber shows as stored", 200, 130, 0xFF00C9F8, 0, 0xFF00C9F8},
    };
    for (const FilterCase& c : cases) {
        EXPECT_EQ(BlackKeyFilter(c.x, c.y, c.source, c.target), c.expected) << c.what;
    }
}

// The level is the red byte divided by 16, so 200 gives 12. The table cell is then chosen by the
// target's x and y modulo 4: (254, 143) uses cell (2, 3). Black is sorted out before the level is
// looked at, which is why pure blue, also level 0, comes out as solid black.
TEST_F(FilterTest, DitherPicksThePatternOfTheRedLevelAtTheTargetPosition) {
    const std::vector<FilterCase> cases = {
        {"black stays transparent", 5, 5, 0xFF000000, 0x00ABCDEF, 0x00ABCDEF},
        {"pure blue has level 0: solid black, not transparent", 5, 5, 0xFFFF0000, 0x00ABCDEF, black},
        {"grey 16 is level 1: dark grey", 0, 0, 0xFF101010, 0x00ABCDEF, darkGrey},
        {"grey 32 is level 2: dark grey as well", 3, 2, 0xFF202020, 0, darkGrey},
        {"level 3 at odd x on an odd row is violet", 1, 1, 0xFF303030, 0, violet},
        {"level 3 at even x on an odd row stays dark grey", 2, 1, 0xFF303030, 0, darkGrey},
        {"level 4 is a checkerboard: x + y even", 2, 4, 0xFF404040, 0, violet},
        {"level 4 is a checkerboard: x + y odd", 3, 4, 0xFF404040, 0, darkGrey},
        {"level 6 is solid violet", 7, 3, 0xFF606060, 0, violet},
        {"level 10 is solid magenta", 1, 2, 0xFFA0A0A0, 0, magenta},
        {"red 200 gives level 12 whatever green and blue", 0, 0, 0xFF0000C8, 0, amber},
        {"red 200 gives level 12 at odd x, even row", 1, 0, 0xFFFFFFC8, 0, magenta},
        {"level 14 is solid amber", 2, 3, 0xFFE0E0E0, 0, amber},
        {"grey 255 is level 15: solid amber", 254, 143, 0xFFFFFFFF, 0, amber},
    };
    for (const FilterCase& c : cases) {
        EXPECT_EQ(DitherFilter(c.x, c.y, c.source, c.target), c.expected) << c.what;
    }
}

TEST_F(FilterTest, ThePatternBelongsToTheTargetNotTheImage) {
    // Starts at 0x10 because grey 0 is black and would return the target without using the
    // pattern.
    for (Colour grey = 0x10; grey <= 0xF0; grey += 0x10) {
        const Colour source = 0xFF000000 | grey | grey << 8 | grey << 16;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                EXPECT_EQ(DitherFilter(x, y, source, 0), DitherFilter(x + 4, y + 4, source, 0));
                // 252 and 136 are multiples of 4, so the pattern has to be in the same phase far
                // from the origin.
                EXPECT_EQ(DitherFilter(x, y, source, 0), DitherFilter(x + 252, y + 136, source, 0));
            }
        }
    }
}

TEST_F(FilterTest, RowFormsGiveWhatThePixelFiltersGiveOnEveryPixel) {
    // Every level, black with and without alpha, a near-black, over varied targets.
    std::vector<Colour> sources;
    // Repeats the level in the upper half of each colour byte: level 3 gives 0xFF303030.
    for (Colour level = 0; level < 16; ++level) sources.push_back(0xFF000000u | level << 4 | level << 12 | level << 20);
    for (Colour odd : {0xFF000000u, 0x00000000u, 0xFF010000u, 0xFF0F0F0Fu, 0xFFFF0000u, 0xFF00C9F8u})
        sources.push_back(odd);
    std::vector<Colour> targets;
    // Each target is different, so a row form that reads a neighbour's target is noticed. From the
    // sixteenth on, the product also reaches the alpha byte.
    for (std::size_t k = 0; k < sources.size(); ++k) targets.push_back(static_cast<Colour>(0x00102030u * (k + 1)));

    struct Form {
        const char* name;
        PixelFilter pixel;
    };
    for (const Form& form : {Form{"black key", BlackKeyFilter}, Form{"dither", DitherFilter}}) {
        const RowFilter rows = rowFormOf(form.pixel);
        ASSERT_NE(rows, nullptr) << form.name;
        // Starts 0 to 3 cover each phase of the four-pixel pattern, so a row form that counts from
        // its own first pixel instead of from x0 fails.
        for (int x0 : {0, 1, 2, 3, 5, 130}) {
            for (int y : {0, 1, 2, 3, 6, 143}) {
                // The row form overwrites its targets in place, so it works on a copy and the
                // originals remain for the pixel filter.
                std::vector<Colour> row = targets;
                rows(x0, y, sources.data(), row.data(), static_cast<int>(row.size()));
                for (std::size_t k = 0; k < row.size(); ++k) {
                    const int x = x0 + static_cast<int>(k);
                    ASSERT_EQ(row[k], form.pixel(x, y, sources[k], targets[k]))
                        << form.name << " at (" << x << ", " << y << ") of source " << std::hex << sources[k];
                }
            }
        }
    }
    EXPECT_EQ(rowFormOf(nullptr), nullptr);
    EXPECT_EQ(rowFormOf([](std::int32_t, std::int32_t, Colour s, Colour) { return s; }), nullptr)
        << "no row form of a filter it does not know";
}

TEST_F(FilterTest, TableHoldsThePaletteImageColumnByRow) {
    // Element (i, j) at [4 i + j] is pixel (i, j) of the palette: level L's block is
    // columns 4L..4L+3; all five colours appear and nothing else.
    for (int level = 0; level < 16; ++level) {
        for (int px = 0; px < 4; ++px) {
            for (int py = 0; py < 4; ++py) {
                // Each palette column takes four entries: level 3 at (1, 2) is (12 + 1) * 4 + 2 =
                // 54.
                const Colour c = ditherTable[(4 * level + px) * 4 + py];
                EXPECT_TRUE(c == black || c == darkGrey || c == violet || c == magenta || c == amber)
                    << "level " << level << " at " << px << "," << py << ": " << std::hex << c;
            }
        }
    }
    EXPECT_EQ(ditherTable[0], black);
    EXPECT_EQ(ditherTable[15 * 16 + 15], amber);
}

TEST_F(FilterTest, CorruptPaletteLeavesTheTableBlack) {
    // The fixture has already loaded the real palette, so the table is cleared again; otherwise
    // its colours would still be there after a load that fails.
    setFirstValues();
    const unsigned char broken[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0};
    loadDitherTable(broken, sizeof broken);
    for (Colour c : ditherTable) EXPECT_EQ(c, 0u);
}

}  // namespace
}  // namespace plk
