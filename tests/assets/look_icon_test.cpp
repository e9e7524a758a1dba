// The icons, one design at every size the desktop asks for: the amber target with
// its beat marker on a rounded violet-to-magenta tile, black beyond the tile's
// rounded corners, and the small sizes a faithful reduction of the large one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/assets/look_png.h"

namespace plk::test {
namespace {

const int iconSizes[] = {256, 128, 64, 48, 32, 16};

std::string iconFile(int size) { return "icon" + std::to_string(size) + ".png"; }

// The colour at (u, v), 0..1 across the icon, as the nearest pixel.
const unsigned char* colourAt(const RgbPicture& icon, double u, double v) {
    const int x = std::min(icon.width - 1, int(u * icon.width)), y = std::min(icon.height - 1, int(v * icon.height));
    return icon.at(x, y);
}

bool isAmber(const unsigned char* c) { return c[0] > 200 && c[1] > 150 && c[2] < 80; }

class IconSize : public ::testing::TestWithParam<int> {};

TEST_P(IconSize, ShowsTheTargetOnARoundedTile) {
    const int size = GetParam();
    const RgbPicture icon = decodeRgb(lookAssetPath(iconFile(size)));
    ASSERT_EQ(icon.width, size) << iconFile(size);
    ASSERT_EQ(icon.height, size);
    // Beyond the rounded corners: black.
    for (const auto& corner : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
        // (the 16's corner pixels are just touched by the smoothed edge)
        const unsigned char* c = icon.at(corner.first, corner.second);
        EXPECT_LE(c[0] + c[1] + c[2], size > 16 ? 0 : 32) << iconFile(size) << " corner " << corner.first << ","
                                                          << corner.second;
    }
    // The beat marker in the middle and the target's ring are amber; between them and
    // outside the ring, the tile.
    EXPECT_TRUE(isAmber(colourAt(icon, 0.5, 0.5))) << "the beat marker";
    if (size >= 32) {  // at 16 the ring is one pixel, smoothed into the tile
        EXPECT_TRUE(isAmber(colourAt(icon, 0.5 + 0.31, 0.5))) << "the target's ring";
        EXPECT_TRUE(isAmber(colourAt(icon, 0.5, 0.5 - 0.31))) << "the target's ring";
    }
    for (const double at : {0.5 - 0.24, 0.5 + 0.42}) {
        const unsigned char* c = colourAt(icon, at, 0.5);
        EXPECT_FALSE(isAmber(c)) << "the tile at u " << at;
        EXPECT_GT(c[2], c[1]) << "violet to magenta at u " << at;
    }
}

// Every smaller icon matches the 256 averaged down to its size: one design, not a
// drawing per size that could drift.
TEST_P(IconSize, IsTheLargestIconReduced) {
    const int size = GetParam();
    const RgbPicture large = decodeRgb(lookAssetPath(iconFile(256)));
    const RgbPicture icon = decodeRgb(lookAssetPath(iconFile(size)));
    ASSERT_EQ(large.width, 256);
    ASSERT_EQ(icon.width, size);
    double difference = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The large icon's pixels that fall in this one.
            const int x0 = x * 256 / size, x1 = (x + 1) * 256 / size, y0 = y * 256 / size, y1 = (y + 1) * 256 / size;
            for (int channel = 0; channel < 3; ++channel) {
                double sum = 0;
                for (int j = y0; j < y1; ++j)
                    for (int i = x0; i < x1; ++i) sum += large.at(i, j)[channel];
                difference += std::fabs(sum / ((x1 - x0) * (y1 - y0)) - icon.at(x, y)[channel]);
            }
        }
    difference /= 3.0 * size * size;
    EXPECT_LT(difference, 6.0) << iconFile(size) << " differs from the 256 reduced by " << difference << " a channel";
}

INSTANTIATE_TEST_SUITE_P(DesktopIcons, IconSize, ::testing::ValuesIn(iconSizes),
                         [](const auto& info) { return "Icon" + std::to_string(info.param); });

}  // namespace
}  // namespace plk::test
