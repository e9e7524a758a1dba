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
#include "platform/display/drawing.h"
#include "platform/display/image.h"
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

// The clips that sank into the dark keep their light in every frame: the share of the
// frame (or of its foreground) the dither paints as darkest grey stays under a bound.
// The hills are measured as flat darkest grey; the drum, whose room is dark, by every
// darkest pixel, flat or in a pattern.
struct DarkBound {
    const char* clip;
    int row;
    int firstShownRow;  // the part measured: shown rows from here to the bottom
    bool everyDarkPixel;
    double maximum;
};
constexpr DarkBound darkBounds[] = {
    {"hills", 1, 0, false, 0.35},
    {"sea's foreground, under the horizon", 4, 56, false, 0.35},
    {"drum", 15, 0, true, 0.45},
};

TEST_F(SongThroughTheDither, TheDarkClipsKeepTheirLightInEveryFrame) {
    for (const DarkBound& bound : darkBounds) {
        double worst = 0;
        int worstFrame = 0;
        for (int f = bound.row * framesPerRow; f < (bound.row + 1) * framesPerRow; ++f) {
            const Shown& pixels = bound.everyDarkPixel ? (*shown)[f] : (*resampled)[f];
            int dark = 0;
            for (int i = bound.firstShownRow * shownWidth; i < shownPixels; ++i)
                dark += bound.everyDarkPixel ? pixels[i] == darkest : flatDark(pixels[i]);
            const double share = double(dark) / (shownPixels - bound.firstShownRow * shownWidth);
            if (share > worst) worst = share, worstFrame = f;
        }
        std::printf("%s: at most %.1f%% darkest (frame %d)\n", bound.clip, 100 * worst, worstFrame);
        EXPECT_LE(worst, bound.maximum) << bound.clip << ": frame " << worstFrame << " is too dark";
    }
}

// The sun's path on the sea glitters in points of light: amber sparks in the
// foreground of most frames, none of them grown into a blotch.
TEST_F(SongThroughTheDither, TheSeaGlintsStayPointsOfLight) {
    constexpr int seaRow = 4, foreground = 56;
    constexpr int largestGlint = 40;  // pixels as shown: a spark about 6 x 6
    const Colour amber = DitherFilter(0, 0, rgb(240, 240, 240), 0) & 0xFFFFFFu;
    int framesWithGlints = 0, largest = 0, largestFrame = 0;
    for (int f = seaRow * framesPerRow; f < (seaRow + 1) * framesPerRow; ++f) {
        const Shown& pixels = (*shown)[f];
        std::vector<bool> seen(shownPixels, false);
        int glints = 0;
        for (int start = foreground * shownWidth; start < shownPixels; ++start) {
            if (seen[start] || pixels[start] != amber) continue;
            // The 8-connected patch of amber around this pixel.
            int size = 0;
            std::vector<int> open{start};
            seen[start] = true;
            while (!open.empty()) {
                const int at = open.back();
                open.pop_back();
                ++size;
                const int x = at % shownWidth, y = at / shownWidth;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || nx >= shownWidth || ny < foreground || ny >= shownHeight) continue;
                        const int next = ny * shownWidth + nx;
                        if (!seen[next] && pixels[next] == amber) seen[next] = true, open.push_back(next);
                    }
            }
            ++glints;
            if (size > largest) largest = size, largestFrame = f;
        }
        framesWithGlints += glints > 0;
    }
    std::printf("sea: glints in %d of %d frames, the largest %d pixels (frame %d)\n", framesWithGlints, framesPerRow,
                largest, largestFrame);
    EXPECT_GE(framesWithGlints, framesPerRow / 2) << "the sun's path has no sparks";
    EXPECT_LE(largest, largestGlint) << "frame " << largestFrame << " has a blotch of amber";
}

// The drum answers its stick: on the frames where the stick strikes (a quarter and
// three quarters into the clip) the head flashes amber, far more of it than on the
// frame before, and the flash has died down by the frames between the strikes.
TEST_F(SongThroughTheDither, TheDrumHeadFlashesOnEachStrike) {
    constexpr int drumRow = 15;
    constexpr int strikes[] = {4, 12}, between[] = {0, 8};
    constexpr double leastFlash = 0.05;  // of the shown frame
    const Colour amber = DitherFilter(0, 0, rgb(240, 240, 240), 0) & 0xFFFFFFu;
    auto amberShare = [&](int frame) {
        const Shown& f = (*shown)[drumRow * framesPerRow + frame];
        return double(std::count(f.begin(), f.end(), amber)) / shownPixels;
    };
    for (int strike : strikes) {
        std::printf("drum: %.1f%% amber on strike frame %d, %.1f%% the frame before\n", 100 * amberShare(strike),
                    strike, 100 * amberShare(strike - 1));
        EXPECT_GE(amberShare(strike), leastFlash) << "no flash on frame " << strike;
        EXPECT_GE(amberShare(strike), 2 * amberShare(strike - 1)) << "frame " << strike << " is lit before the strike";
    }
    for (int quiet : between) EXPECT_LT(amberShare(quiet), leastFlash) << "frame " << quiet << " still flashes";
}

// The drum moves like the rest: its typical step moves at least three fifths of the
// share of the picture that the median clip's does.
TEST_F(SongThroughTheDither, TheDrumMovesLikeTheOtherClips) {
    constexpr int drumRow = 15;
    std::vector<double> typical;
    for (int row = 0; row < rows; ++row)
        typical.push_back(typicalStep(row, [](int f) { return movedShare((*resampled)[f], (*resampled)[f + 1]); }));
    const double drum = typical[drumRow];
    std::sort(typical.begin(), typical.end());
    const double median = typical[typical.size() / 2];
    std::printf("drum: %.1f%% of the picture moves a step, the median clip %.1f%%\n", 100 * drum, 100 * median);
    EXPECT_GE(drum, 0.6 * median) << "the drum moves " << 100 * drum << "% a step, the median clip " << 100 * median << "%";
}

}  // namespace
}  // namespace plk::test
