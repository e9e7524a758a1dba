// The dancer's figure as the play screen shows it (256 x 128): big enough to read,
// limbs thick enough to survive the dither, and the whole body moving on the beat.
// The figure's outline comes from the clip's own geometry, sampled at the centre of
// every pixel of the shown frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "assetgen/look/frames_clips.h"

namespace plk::test {
namespace {

constexpr int shownWidth = 256, shownHeight = 128;  // one frame as the play screen draws it
constexpr int framesPerClip = 16, framesPerBeat = 4;
constexpr int partCount = 7;                         // none, trunk, head, two arms, two legs
constexpr int headPart = 2, firstLimb = 3;
constexpr int leastHeight = 80;                      // rows of the shown frame
constexpr int leastLimbWidth = 6;                    // pixels of the shown frame

using Figure = std::vector<int>;  // the part at each shown pixel, top row first

Figure figureAt(int frame) {
    Figure figure(shownWidth * shownHeight);
    const float t = float(frame) / framesPerClip;
    for (int y = 0; y < shownHeight; ++y)
        for (int x = 0; x < shownWidth; ++x) {
            // The sheet's frame is half the shown size: its screen point for this pixel.
            const float sx = ((x + 0.5f) / shownWidth * 2 - 1) * 2, sy = 1 - (y + 0.5f) / shownHeight * 2;
            figure[y * shownWidth + x] = gen::dancerPartAt(sx, sy, t);
        }
    return figure;
}

class DancerFigure : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        figures = new std::vector<Figure>();
        for (int f = 0; f < framesPerClip; ++f) figures->push_back(figureAt(f));
    }
    static void TearDownTestSuite() {
        delete figures;
        figures = nullptr;
    }
    // The first and last shown rows holding `part` (any part for 0), or -1, -1.
    static std::pair<int, int> rowsOf(const Figure& figure, int part) {
        int top = -1, bottom = -1;
        for (int y = 0; y < shownHeight; ++y)
            for (int x = 0; x < shownWidth; ++x) {
                const int p = figure[y * shownWidth + x];
                if (part == 0 ? p != 0 : p == part) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
            }
        return {top, bottom};
    }
    static inline std::vector<Figure>* figures = nullptr;
};

TEST_F(DancerFigure, StandsAtLeastEightyRowsTall) {
    for (int f = 0; f < framesPerClip; ++f) {
        const auto [top, bottom] = rowsOf((*figures)[f], 0);
        ASSERT_GE(top, 0) << "frame " << f << " shows no dancer";
        if (f == 0) std::printf("dancer: rows %d to %d of frame 0\n", top, bottom);
        EXPECT_GE(bottom - top + 1, leastHeight) << "frame " << f << ": the figure spans rows " << top << " to " << bottom;
    }
}

// A limb pixel is thick when some square of leastLimbWidth pixels on a side holding it
// lies wholly on the figure; nearly all of every limb's visible pixels are, in every
// frame, so no limb thins to a line the dither breaks up.
TEST_F(DancerFigure, LimbsAreAtLeastSixPixelsWide) {
    const char* const limbNames[] = {"left arm", "right arm", "left leg", "right leg"};
    for (int f = 0; f < framesPerClip; ++f) {
        const Figure& figure = (*figures)[f];
        auto onFigure = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < shownWidth && y < shownHeight && figure[y * shownWidth + x] != 0;
        };
        // Whether the square with top-left (x0, y0) lies wholly on the figure.
        auto squareOn = [&](int x0, int y0) {
            for (int y = y0; y < y0 + leastLimbWidth; ++y)
                for (int x = x0; x < x0 + leastLimbWidth; ++x)
                    if (!onFigure(x, y)) return false;
            return true;
        };
        for (int limb = firstLimb; limb < partCount; ++limb) {
            int pixels = 0, thick = 0;
            for (int y = 0; y < shownHeight; ++y)
                for (int x = 0; x < shownWidth; ++x) {
                    if (figure[y * shownWidth + x] != limb) continue;
                    ++pixels;
                    bool held = false;
                    for (int y0 = y - leastLimbWidth + 1; y0 <= y && !held; ++y0)
                        for (int x0 = x - leastLimbWidth + 1; x0 <= x && !held; ++x0) held = squareOn(x0, y0);
                    thick += held;
                }
            // A limb mostly hidden behind the body shows only a sliver; it is not measured.
            if (pixels < 40) continue;
            EXPECT_GE(thick, pixels * 9 / 10) << "frame " << f << ", " << limbNames[limb - firstLimb] << ": "
                                              << pixels - thick << " of " << pixels << " pixels in a part thinner than "
                                              << leastLimbWidth;
        }
    }
}

// The body dips on every beat: the head stands lower on the beat's frame than on the
// frame halfway to the next beat.
TEST_F(DancerFigure, DipsOnEveryBeat) {
    constexpr int leastDip = 3;  // rows
    for (int beat = 0; beat < framesPerClip; beat += framesPerBeat) {
        const int onBeat = rowsOf((*figures)[beat], headPart).first;
        const int between = rowsOf((*figures)[beat + framesPerBeat / 2], headPart).first;
        EXPECT_GE(onBeat - between, leastDip) << "frame " << beat << ": the head's top at row " << onBeat
                                              << ", halfway to the next beat at row " << between;
    }
}

// Every part of the body moves: from one frame to the next, a typical step changes a
// good share of each part's outline (what it covers in one frame and not the other,
// over what it covers in either), the trunk and head as well as the limbs.
TEST_F(DancerFigure, TheWholeBodyMoves) {
    const char* const partNames[] = {"", "trunk", "head", "left arm", "right arm", "left leg", "right leg"};
    constexpr double leastChange = 0.12;
    for (int part = 1; part < partCount; ++part) {
        std::vector<double> steps;
        for (int f = 0; f + 1 < framesPerClip; ++f) {
            int either = 0, one = 0;
            for (int i = 0; i < shownWidth * shownHeight; ++i) {
                const bool a = (*figures)[f][i] == part, b = (*figures)[f + 1][i] == part;
                either += a || b;
                one += a != b;
            }
            steps.push_back(either > 0 ? double(one) / either : 0.0);
        }
        std::sort(steps.begin(), steps.end());
        const double typical = steps[steps.size() / 2];
        std::printf("dancer's %s: %.0f%% of it changes a step\n", partNames[part], 100 * typical);
        EXPECT_GE(typical, leastChange) << "the " << partNames[part] << " hardly moves";
    }
}

}  // namespace
}  // namespace plk::test
