// The title logo's dark backing is whole between the two lines of lettering: no gap
// where the picture behind it would show through as splinters between PLINK and AROO.
#include <gtest/gtest.h>

#include <string>

#include "tests/assets/look_png.h"

namespace plk::test {
namespace {

constexpr int logoWidth = 108, logoHeight = 47;  // pixels
constexpr int lineSplit = 23;                    // rows above hold PLINK, rows from here AROO
constexpr int letterGrey = 192;                  // the letters' fill and shade, not their edge
constexpr int narrowStrip = 10;                  // rows between the lines' letters where a gap is a splinter

// Down every column where the letters of the two lines come close, from the last
// letter pixel of PLINK to the first of AROO, nothing is black (transparent). Where
// they stand far apart (beside the A's slanted leg) the open space is the logo's
// outline, not a gap.
TEST(TitleLogo, BackingHasNoGapsBetweenTheLines) {
    const RgbPicture logo = decodeRgb(lookAssetPath("titleLogo.png"));
    ASSERT_EQ(logo.width, logoWidth);
    ASSERT_EQ(logo.height, logoHeight);
    int columns = 0, gaps = 0;
    std::string first;
    for (int x = 0; x < logoWidth; ++x) {
        int upper = -1, lower = -1;
        for (int y = 0; y < lineSplit; ++y)
            if (logo.red(x, y) >= letterGrey) upper = y;
        for (int y = logoHeight - 1; y >= lineSplit; --y)
            if (logo.red(x, y) >= letterGrey) lower = y;
        if (upper < 0 || lower < 0 || lower - upper > narrowStrip) continue;
        ++columns;
        for (int y = upper + 1; y < lower; ++y)
            if (logo.red(x, y) == 0 && gaps++ == 0) first = std::to_string(x) + "," + std::to_string(y);
    }
    EXPECT_GT(columns, 30) << "the two lines come close across much of the logo";
    EXPECT_EQ(gaps, 0) << "black pixels between the lines, the first at " << first;
}

}  // namespace
}  // namespace plk::test
