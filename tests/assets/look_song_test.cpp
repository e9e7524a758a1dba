// The frames as the song shows them (tests/assets/look_song.h): how much of the song is
// flat darkest grey (the greys 16 and 32, and the smoothing between them, which the
// dither paints as one solid dark grey), whether every clip moves enough to read as
// motion, and what the dark, the glinting and the struck clips show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "presentation/filters.h"
#include "tests/assets/look_song.h"

namespace plk::test {
namespace {

constexpr int framesPerRow = songFramesPerRow, rows = 16;
// The least share of the picture a step from frame to frame moves on average, below
// which a clip reads as a still.
constexpr double minimumMotion = 0.02;

// Every frame once, drawn through the dither at its place on the play screen.
class SongThroughTheDither : public SongShown {
protected:
    // Whether the dither paints grey `source` as a flat patch of the darkest colour:
    // the darkest at every position of the pattern.
    static bool flatDark(Colour source) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                if ((DitherFilter(x, y, source, 0) & 0xFFFFFFu) != song->darkest) return false;
        return true;
    }
    // The share of a shown frame that is flat darkest grey.
    static double darkShare(int frame) {
        const Shown& f = song->resampled[frame];
        return double(std::count_if(f.begin(), f.end(), flatDark)) / shownPixels;
    }
    // The share of a shown frame's pixels that are the darkest colour, flat or in a pattern.
    static double darkPixelShare(int frame) {
        const Shown& f = song->shown[frame];
        return double(std::count(f.begin(), f.end(), song->darkest)) / shownPixels;
    }
    // The mean over a row's fifteen steps from one frame to the next of the share of
    // the picture that moves. A mean, not a median: a clip that thumps on the beat
    // rests between its thumps, and its thumps are its motion.
    static double meanStep(int row) {
        double sum = 0;
        for (int i = 0; i + 1 < framesPerRow; ++i) {
            const int f = row * framesPerRow + i;
            sum += movedShare(song->resampled[f], song->resampled[f + 1]);
        }
        return sum / (framesPerRow - 1);
    }
};

// Dark frames dither into one flat dark grey: across the song it covers at most 30%
// of what is shown, and hardly any step is a mostly dark picture.
TEST_F(SongThroughTheDither, TheDarkestGreyCoversAtMostThirtyPercentOfTheSong) {
    double sum = 0;
    int mostlyDark = 0;
    double pixels = 0;
    for (int frame : song->sequence) {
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

// Every clip moves: from one frame to the next, a step moves a visible part of the
// picture on average, not a still with shimmering grain. (The sheet's own tests bound
// the step from above: a clip must not strobe or cut either.)
TEST_F(SongThroughTheDither, EveryClipMovesEnoughToRead) {
    for (int row = 0; row < rows; ++row) {
        const double mean = meanStep(row);
        std::printf("row %2d: %.1f%% of the picture moves from frame to frame\n", row, 100 * mean);
        EXPECT_GE(mean, minimumMotion) << "row " << row << " hardly moves";
    }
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
            const Shown& pixels = bound.everyDarkPixel ? song->shown[f] : song->resampled[f];
            int dark = 0;
            for (int i = bound.firstShownRow * shownWidth; i < shownPixels; ++i)
                dark += bound.everyDarkPixel ? pixels[i] == song->darkest : flatDark(pixels[i]);
            const double share = double(dark) / (shownPixels - bound.firstShownRow * shownWidth);
            if (share > worst) worst = share, worstFrame = f;
        }
        std::printf("%s: at most %.1f%% darkest (frame %d)\n", bound.clip, 100 * worst, worstFrame);
        EXPECT_LE(worst, bound.maximum) << bound.clip << ": frame " << worstFrame << " is too dark";
    }
}

// The breakers roll in under the sun: in every frame the water under the horizon is
// bright, not a dark field, and shows a breaker across much of it, a line of foam
// (amber through the dither) with its curling face in shade just under it; and in
// most frames the sun's path on the water glitters in separate points of light.
TEST_F(SongThroughTheDither, TheSeaRollsInUnderTheSun) {
    constexpr int seaRow = 4, waterTop = 48;  // shown rows from here down are water
    constexpr int pathX0 = 24, pathX1 = 88;   // the shown columns of the sun's path
    constexpr double leastWaterGrey = 90;
    constexpr int foamGrey = 192, shadeGrey = 80;  // foam and a face in shade, as greys
    constexpr int faceBelow = 12;                  // shown rows under the foam the face lies within
    constexpr double leastBreakerWidth = 0.4;      // of the columns
    constexpr int glintGrey = 224, largestGlint = 16, leastGlints = 3;  // a spark's grey, its most pixels
    for (int f = seaRow * framesPerRow; f < (seaRow + 1) * framesPerRow; ++f) {
        const Shown& greys = song->resampled[f];
        auto grey = [&](int x, int y) { return int(greys[y * shownWidth + x] & 0xFF); };
        double water = 0;
        int breakerColumns = 0;
        for (int x = 0; x < shownWidth; ++x) {
            int lastFoam = -faceBelow - 1;
            bool breaker = false;
            for (int y = waterTop; y < shownHeight; ++y) {
                water += grey(x, y);
                if (grey(x, y) >= foamGrey) lastFoam = y;
                else if (grey(x, y) <= shadeGrey && y - lastFoam <= faceBelow) breaker = true;
            }
            breakerColumns += breaker;
        }
        water /= double(shownHeight - waterTop) * shownWidth;
        // The sparks in the sun's path: small 8-connected patches of the brightest greys.
        std::vector<bool> seen(shownPixels, false);
        int glints = 0;
        for (int y = waterTop; y < shownHeight; ++y)
            for (int x = pathX0; x < pathX1; ++x) {
                if (seen[y * shownWidth + x] || grey(x, y) < glintGrey) continue;
                int size = 0;
                std::vector<int> open{y * shownWidth + x};
                seen[open.back()] = true;
                while (!open.empty()) {
                    const int at = open.back();
                    open.pop_back();
                    ++size;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = at % shownWidth + dx, ny = at / shownWidth + dy;
                            if (nx < pathX0 || nx >= pathX1 || ny < waterTop || ny >= shownHeight) continue;
                            if (!seen[ny * shownWidth + nx] && grey(nx, ny) >= glintGrey)
                                seen[ny * shownWidth + nx] = true, open.push_back(ny * shownWidth + nx);
                        }
                }
                glints += size <= largestGlint;
            }
        std::printf("sea frame %d: water mean grey %.0f, a breaker across %.0f%% of it, %d sparks in the sun's path\n",
                    f, water, 100.0 * breakerColumns / shownWidth, glints);
        EXPECT_GE(water, leastWaterGrey) << "frame " << f << ": the water is dark";
        EXPECT_GE(breakerColumns, leastBreakerWidth * shownWidth) << "frame " << f << " shows no breaker";
        EXPECT_GE(glints, leastGlints) << "frame " << f << ": the sun's path does not glitter";
    }
}

// The drum answers its sticks: on the frames where a stick comes down on the head
// (the drum's strokes fall where the song's sequence puts its beats) the head flashes
// amber, far more of it than on the frame before, and the flash is gone on the frames
// where the sticks are up again.
TEST_F(SongThroughTheDither, TheDrumHeadFlashesOnEachStrike) {
    constexpr int drumRow = 15;
    constexpr int strikes[] = {3, 7, 13}, between[] = {0, 5, 11, 15};
    constexpr double leastFlash = 0.05;  // of the shown frame
    const Colour amber = DitherFilter(0, 0, rgb(240, 240, 240), 0) & 0xFFFFFFu;
    auto amberShare = [&](int frame) {
        const Shown& f = song->shown[drumRow * framesPerRow + frame];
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

// The drum moves like the rest: on average its step moves at least three fifths of
// the share of the picture that the median clip's does.
TEST_F(SongThroughTheDither, TheDrumMovesLikeTheOtherClips) {
    constexpr int drumRow = 15;
    std::vector<double> mean;
    for (int row = 0; row < rows; ++row) mean.push_back(meanStep(row));
    const double drum = mean[drumRow];
    std::sort(mean.begin(), mean.end());
    const double median = mean[mean.size() / 2];
    std::printf("drum: %.1f%% of the picture moves a step, the median clip %.1f%%\n", 100 * drum, 100 * median);
    EXPECT_GE(drum, 0.6 * median) << "the drum moves " << 100 * drum << "% a step, the median clip " << 100 * median << "%";
}

}  // namespace
}  // namespace plk::test
