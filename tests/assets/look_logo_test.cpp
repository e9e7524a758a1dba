// The title logo: its dark backing is whole between the two lines of lettering, it
// stands clear of the prompt's line at the top, and its plate shows against the cloud
// behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "assetgen/common/png_writer.h"
#include "platform/display/drawing.h"
#include "platform/display/image.h"
#include "presentation/filters.h"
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

// The title screen as the game draws it: the cloud loop's frame at 256 x 128 at
// (0, 8), then the logo at twice its size at (24, 10), both through the dither; the
// prompt runs along rows 0 to 7 above them.
constexpr int screenWidth = 256, screenHeight = 144;
constexpr int logoX = 24, logoY = 10, shownLogoWidth = 2 * logoWidth, shownLogoHeight = 2 * logoHeight;
constexpr int bandTop = 8, shownFrameWidth = 256, shownFrameHeight = 128;
constexpr int promptBottom = 7;   // the prompt's last row
constexpr int clearRows = 6;      // rows under the prompt the logo leaves to the picture
constexpr Colour untouched = 0x030201;  // a canvas colour neither layer can paint

class TitleScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::vector<unsigned char> palette = readFileBytes(lookAssetPath("ditherPalette.png"));
        const std::vector<unsigned char> logoBytes = readFileBytes(lookAssetPath("titleLogo.png"));
        const std::vector<unsigned char> sheetBytes = readFileBytes(lookAssetPath("frameSheet.png"));
        if (palette.empty() || logoBytes.empty() || sheetBytes.empty()) return;
        loadDitherTable(palette.data(), palette.size());
        logo = loadImage(-1, logoBytes.data(), logoBytes.size());
        const ImageHandle sheet = loadImage(-1, sheetBytes.data(), sheetBytes.size());
        const std::vector<unsigned char> blank = gen::encodePng(gen::rgbPicture(screenWidth, screenHeight));
        canvas = loadImage(-1, blank.data(), blank.size());
        if (logo == 0 || sheet == 0 || canvas == 0) return;
        for (int n = 0; n < cloudFrames; ++n) clouds.push_back(cutImage(sheet, -1, n * 128, 0, 128, 64));
        freeImage(sheet);
    }
    void SetUp() override { ASSERT_EQ(int(clouds.size()), cloudFrames) << "the palette, logo or sheet did not load"; }

    // The screen's pixels after drawing `image` (0: none) at (x, y, w, h) onto the
    // untouched canvas, through the dither (`filtered`) or plainly (the resampled greys).
    static std::vector<Colour> draw(ImageHandle image, int x, int y, int w, int h, bool filtered) {
        beginDrawing(imageTarget(canvas));
        fillBox(0, 0, screenWidth, screenHeight, untouched);
        if (filtered) {
            setDrawingMode(DrawFilter);
            setPixelFilter(DitherFilter);
        }
        drawImage(image, x, y, w, h);
        std::vector<Colour> out;
        for (int py = 0; py < screenHeight; ++py)
            for (int px = 0; px < screenWidth; ++px) out.push_back(readPixel(px, py) & 0xFFFFFFu);
        endDrawing();
        return out;
    }

    // The shade the dither paints grey level `level` in: the lowest level with the same
    // pattern (levels 1 and 2 are both flat dark grey, 14 and 15 both flat amber).
    static int shade(int level) {
        for (int other = 0; other <= level; ++other) {
            bool samePattern = true;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    samePattern = samePattern && DitherFilter(x, y, rgb(16 * level, 0, 0), 0) ==
                                                     DitherFilter(x, y, rgb(16 * other, 0, 0), 0);
            if (samePattern) return other;
        }
        return level;
    }

    static constexpr int cloudFrames = 16;
    static inline ImageHandle logo = 0, canvas = 0;
    static inline std::vector<ImageHandle> clouds;
};

// Nothing of the logo, letters, outline or plate, reaches into the six rows under
// the prompt: the lettering stands apart from the scrolling text.
TEST_F(TitleScreen, TheLogoStandsClearOfThePrompt) {
    const std::vector<Colour> shown = draw(logo, logoX, logoY, shownLogoWidth, shownLogoHeight, true);
    int top = screenHeight;
    for (int y = 0; y < screenHeight && top == screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (shown[y * screenWidth + x] != untouched) {
                top = y;
                break;
            }
    ASSERT_LT(top, screenHeight) << "the logo paints nothing";
    EXPECT_GT(top, promptBottom + clearRows) << "the logo's top row on the screen";
}

// The plate, the logo's dark backing around the letters, is painted in a shade of the
// dither that the cloud behind it hardly ever shows there, so the whole plate reads
// against the sky and not only its fringe.
TEST_F(TitleScreen, ThePlateHasAShadeTheSkyBehindItLacks) {
    const std::vector<Colour> greys = draw(logo, logoX, logoY, shownLogoWidth, shownLogoHeight, false);
    // The plate's level: the most common level among the logo's dark pixels.
    std::vector<int> logoLevels(16, 0);
    for (Colour c : greys)
        if (c != untouched && (c & 0xFF) < letterGrey) ++logoLevels[(c & 0xFF) >> 4];
    const int plateLevel = int(std::max_element(logoLevels.begin() + 1, logoLevels.end()) - logoLevels.begin());
    int plate = 0, same = 0;
    for (ImageHandle cloud : clouds) {
        const std::vector<Colour> sky = draw(cloud, 0, bandTop, shownFrameWidth, shownFrameHeight, false);
        for (std::size_t i = 0; i < greys.size(); ++i) {
            if (greys[i] == untouched || int((greys[i] & 0xFF) >> 4) != plateLevel) continue;
            ++plate;
            same += shade(int((sky[i] & 0xFF) >> 4)) == shade(plateLevel);
        }
    }
    std::printf("plate: level %d, %d pixels over the loop, %.1f%% on sky of the same shade\n", plateLevel, plate,
                100.0 * same / std::max(plate, 1));
    EXPECT_GT(plate, cloudFrames * 2000) << "the plate covers a good part of the logo";
    EXPECT_LE(same, plate / 50) << "plate pixels stand on sky of the plate's own shade";
}

}  // namespace
}  // namespace plk::test
