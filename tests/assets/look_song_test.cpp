// The frames as the song shows them: on each of the 736 steps the play screen draws
// frame frameSequence[step] at 256 x 128 through the dither filter. These tests draw
// them the same way, with the game's own filter and table, and look at what the
// player sees: how much of the song is flat darkest grey (the greys 16 and 32, and
// the smoothing between them, which the dither paints as one solid dark grey), and
// whether every clip moves enough to read as motion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assetgen/common/png_writer.h"
#include "platform/drawing.h"
#include "platform/image.h"
#include "presentation/filters.h"
#include "tests/assets/look_png.h"

namespace plk::test {
namespace {

constexpr int frameWidth = 128, frameHeight = 64;       // one frame of the sheet
constexpr int shownWidth = 256, shownHeight = 128;      // as the play screen draws it
constexpr int bandTop = 8;                              // the animation band's first row
constexpr int frameCount = 256, framesPerRow = 16, rows = 16;
constexpr int songSteps = 736;
constexpr int shownPixels = shownWidth * shownHeight;
// The least share of the picture a typical step from frame to frame moves, below
// which a clip reads as a still.
constexpr double minimumMotion = 0.02;
// The speaker's row, and the box of the shown frame its cone fills; a typical step
// moves at least this share of it.
constexpr int speakerRow = 2;
struct Box {
    int x0, y0, x1, y1;
};
constexpr Box cone{48, 8, 152, 120};
constexpr double minimumConeMotion = 0.04;

using Shown = std::vector<Colour>;  // the band's pixels, top row first, alpha byte cleared

// Every frame once, drawn through the dither at its place on the play screen.
class SongThroughTheDither : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::vector<unsigned char> palette = readFileBytes(lookAssetPath("ditherPalette.png"));
        const std::vector<unsigned char> sheetBytes = readFileBytes(lookAssetPath("frameSheet.png"));
        if (palette.empty() || sheetBytes.empty()) return;
        loadDitherTable(palette.data(), palette.size());
        const ImageHandle sheet = loadImage(-1, sheetBytes.data(), sheetBytes.size());
        const std::vector<unsigned char> blank = gen::encodePng(gen::rgbPicture(shownWidth, bandTop + shownHeight + 8));
        const ImageHandle canvas = loadImage(-1, blank.data(), blank.size());
        if (sheet == 0 || canvas == 0) return;
        shown = new std::vector<Shown>(frameCount);
        resampled = new std::vector<Shown>(frameCount);
        for (int n = 0; n < frameCount; ++n) {
            const ImageHandle frame = cutImage(sheet, -1, (n % framesPerRow) * frameWidth,
                                               (n / framesPerRow) * frameHeight, frameWidth, frameHeight);
            // Once plainly, for the resampled greys the filter is handed, and once
            // through the filter, for the colours the player sees.
            for (const bool filtered : {false, true}) {
                beginDrawing(imageTarget(canvas));
                fillBox(0, 0, shownWidth, bandTop + shownHeight + 8, rgb(0, 0, 0));
                if (filtered) {
                    setDrawingMode(DrawFilter);
                    setPixelFilter(DitherFilter);
                }
                drawImage(frame, 0, bandTop, shownWidth, shownHeight);
                Shown& out = filtered ? (*shown)[n] : (*resampled)[n];
                out.reserve(shownPixels);
                for (int y = 0; y < shownHeight; ++y)
                    for (int x = 0; x < shownWidth; ++x) out.push_back(readPixel(x, bandTop + y) & 0xFFFFFFu);
                endDrawing();
            }
            freeImage(frame);
        }
        freeImage(canvas);
        freeImage(sheet);
        // The darkest colour a frame can show: what the dither makes of grey 16.
        darkest = DitherFilter(0, 0, rgb(16, 16, 16), 0) & 0xFFFFFFu;
        const std::vector<unsigned char> bytes = readFileBytes(lookAssetPath("frameSequence.bin"));
        sequence = new std::vector<int>();
        for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4)
            sequence->push_back(int(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | unsigned(bytes[at + 3]) << 24));
    }
    static void TearDownTestSuite() {
        delete shown;
        delete resampled;
        delete sequence;
        shown = resampled = nullptr;
        sequence = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(shown, nullptr) << "the palette or the frame sheet did not load";
        ASSERT_EQ(sequence->size(), std::size_t(songSteps)) << "frameSequence.bin";
        for (int frame : *sequence) ASSERT_TRUE(frame >= 0 && frame < frameCount) << frame;
    }

    // Whether the dither paints grey `source` as a flat patch of the darkest colour:
    // the darkest at every position of the pattern.
    static bool flatDark(Colour source) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                if ((DitherFilter(x, y, source, 0) & 0xFFFFFFu) != darkest) return false;
        return true;
    }
    // The share of a shown frame that is flat darkest grey.
    static double darkShare(int frame) {
        const Shown& f = (*resampled)[frame];
        return double(std::count_if(f.begin(), f.end(), flatDark)) / shownPixels;
    }
    // The share of a shown frame's pixels that are the darkest colour, flat or in a pattern.
    static double darkPixelShare(int frame) {
        const Shown& f = (*shown)[frame];
        return double(std::count(f.begin(), f.end(), darkest)) / shownPixels;
    }
    // The median over a row's fifteen steps from one frame to the next of a measure.
    template <class Measure>
    static double typicalStep(int row, Measure measure) {
        std::vector<double> steps;
        for (int i = 0; i + 1 < framesPerRow; ++i) steps.push_back(measure(row * framesPerRow + i));
        std::sort(steps.begin(), steps.end());
        return steps[steps.size() / 2];
    }

    static inline std::vector<Shown>* shown = nullptr;      // through the dither
    static inline std::vector<Shown>* resampled = nullptr;  // the greys before it
    static inline std::vector<int>* sequence = nullptr;
    static inline Colour darkest = 0;
};

// Dark frames dither into one flat dark grey: across the song it covers at most 30%
// of what is shown, and hardly any step is a mostly dark picture.
TEST_F(SongThroughTheDither, TheDarkestGreyCoversAtMostThirtyPercentOfTheSong) {
    double sum = 0;
    int mostlyDark = 0;
    double pixels = 0;
    for (int frame : *sequence) {
        const double share = darkShare(frame);
        sum += share;
        mostlyDark += share > 0.5;
        pixels += darkPixelShare(frame);
    }
    const double songShare = sum / songSteps;
    std::printf("flat darkest grey: %.1f%% of the song's pixels, %d of %d steps over half; every dark pixel, "
                "flat or in a pattern: %.1f%%\n", 100 * songShare, mostlyDark, songSteps, 100 * pixels / songSteps);
    EXPECT_LE(songShare, 0.30) << "of all pixels shown across the song are flat darkest grey";
    EXPECT_LE(mostlyDark, 40) << "steps show a frame more than half of which is flat darkest grey";
}

// The share of the band, within the box x0..x1-1, y0..y1-1, whose grey changes by
// two grey steps or more from frame a to frame b. Grain and the dither's shimmer
// never move a pixel that far; a moving edge, a turning face or a sweeping light does.
double movedShare(const Shown& a, const Shown& b, int x0 = 0, int y0 = 0, int x1 = shownWidth, int y1 = shownHeight) {
    int moved = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int i = y * shownWidth + x;
            moved += std::abs(int(a[i] & 0xFF) / 16 - int(b[i] & 0xFF) / 16) >= 2;
        }
    return double(moved) / ((x1 - x0) * (y1 - y0));
}

// Every clip moves: from one frame to the next, a typical step moves a visible part
// of the picture, not a still with shimmering grain. (The sheet's own tests bound the
// step from above: a clip must not strobe either.)
TEST_F(SongThroughTheDither, EveryClipMovesEnoughToRead) {
    for (int row = 0; row < rows; ++row) {
        const double typical =
            typicalStep(row, [](int f) { return movedShare((*resampled)[f], (*resampled)[f + 1]); });
        std::printf("row %2d: %.1f%% of the picture moves from frame to frame\n", row, 100 * typical);
        EXPECT_GE(typical, minimumMotion) << "row " << row << " hardly moves";
    }
}

// The speaker's cone, the clip the song shows most, pumps visibly: a typical step
// moves a good part of the box the cone fills, twice the least asked of a whole frame.
TEST_F(SongThroughTheDither, TheSpeakerConePumps) {
    const double typical = typicalStep(speakerRow, [](int f) {
        return movedShare((*resampled)[f], (*resampled)[f + 1], cone.x0, cone.y0, cone.x1, cone.y1);
    });
    std::printf("speaker cone: %.1f%% of it moves from frame to frame\n", 100 * typical);
    EXPECT_GE(typical, minimumConeMotion) << "the cone hardly moves";
}

}  // namespace
}  // namespace plk::test
