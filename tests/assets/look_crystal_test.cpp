// The crystal (row 3 of the sheet) as the sheet holds it: an outline that stands
// out from what lies behind it in every frame, and a highlight on each facet as it
// turns past the light. Which pixel shows which facet comes from the clip's own
// geometry, sampled at the centre of every pixel of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assetgen/look/frames_clips.h"
#include "tests/assets/look_png.h"

namespace plk::test {
namespace {

constexpr int frameWidth = 128, frameHeight = 64, framesPerClip = 16;
constexpr int crystalRow = 3;
constexpr int facetCount = 13;         // six sides, six facets of the point, the base
constexpr int amberLevel = 13;         // levels 13 to 15 the dither paints (mostly) amber

class Crystal : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const RgbPicture sheet = decodeRgb(lookAssetPath("frameSheet.png"));
        if (sheet.width != 2048) return;
        levels = new std::vector<std::vector<int>>(framesPerClip);
        facets = new std::vector<std::vector<int>>(framesPerClip);
        for (int f = 0; f < framesPerClip; ++f)
            for (int y = 0; y < frameHeight; ++y)
                for (int x = 0; x < frameWidth; ++x) {
                    (*levels)[f].push_back(sheet.red(f * frameWidth + x, crystalRow * frameHeight + y) / 16);
                    const float sx = ((x + 0.5f) / frameWidth * 2 - 1) * 2, sy = 1 - (y + 0.5f) / frameHeight * 2;
                    (*facets)[f].push_back(gen::crystalFacetAt(sx, sy, float(f) / framesPerClip));
                }
    }
    static void TearDownTestSuite() {
        delete levels;
        delete facets;
        levels = facets = nullptr;
    }
    void SetUp() override { ASSERT_NE(levels, nullptr) << "frameSheet.png did not decode"; }

    static inline std::vector<std::vector<int>>* levels = nullptr;  // grey level 1..15 per pixel
    static inline std::vector<std::vector<int>>* facets = nullptr;  // the facet shown, -1 none
};

// Along at least 80% of the crystal's outline, in every frame, the pixel just inside
// it and the one just outside differ by two grey levels or more: the stone never
// melts into the backdrop or the pedestal behind it.
TEST_F(Crystal, TheOutlineStandsOutInEveryFrame) {
    constexpr double leastShare = 0.8;
    constexpr int leastLevels = 2;
    for (int f = 0; f < framesPerClip; ++f) {
        const std::vector<int>& facet = (*facets)[f];
        const std::vector<int>& level = (*levels)[f];
        int outline = 0, clear = 0;
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x) {
                if (facet[y * frameWidth + x] < 0) continue;
                const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto& n : neighbours) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= frameWidth || n[1] >= frameHeight) continue;
                    if (facet[n[1] * frameWidth + n[0]] >= 0) continue;
                    ++outline;
                    clear += std::abs(level[y * frameWidth + x] - level[n[1] * frameWidth + n[0]]) >= leastLevels;
                }
            }
        ASSERT_GT(outline, 50) << "frame " << f << " shows no crystal";
        EXPECT_GE(clear, leastShare * outline) << "frame " << f << ": " << clear << " of " << outline
                                               << " steps across the outline differ by two levels";
    }
}

// Each facet that turns past the lens during the clip (it shows most of itself in a
// frame in the middle of the clip, not at either end) catches one amber highlight:
// the frames in which it is lit amber are one unbroken run, neither none nor all of
// the frames it is seen in. The light flashes on it once as it turns.
TEST_F(Crystal, EachFacetCatchesTheLightAsItTurns) {
    constexpr int leastPixels = 30;    // a facet seen well enough to judge
    constexpr double highlit = 0.3;    // share of a facet's pixels amber in a highlight
    int turning = 0;
    for (int k = 0; k < facetCount; ++k) {
        std::vector<int> seen(framesPerClip, 0), amber(framesPerClip, 0);
        for (int f = 0; f < framesPerClip; ++f)
            for (std::size_t i = 0; i < (*facets)[f].size(); ++i)
                if ((*facets)[f][i] == k) ++seen[f], amber[f] += (*levels)[f][i] >= amberLevel;
        const int peak = int(std::max_element(seen.begin(), seen.end()) - seen.begin());
        if (seen[peak] < leastPixels || peak == 0 || peak == framesPerClip - 1) continue;
        ++turning;
        int lit = 0, unlit = 0, highlights = 0;
        bool wasLit = false;
        std::printf("facet %2d:", k);
        for (int f = 0; f < framesPerClip; ++f) {
            if (seen[f] < leastPixels) {
                std::printf("    -");
                continue;  // out of sight: neither ends nor breaks a highlight
            }
            const double share = double(amber[f]) / seen[f];
            std::printf(" %4.0f", 100 * share);
            const bool isLit = share >= highlit;
            lit += isLit;
            unlit += !isLit;
            highlights += isLit && !wasLit;
            wasLit = isLit;
        }
        std::printf("  (%% amber per frame)\n");
        EXPECT_GT(lit, 0) << "facet " << k << " never catches the light";
        EXPECT_GT(unlit, 0) << "facet " << k << " is lit all the time, no highlight turning past";
        EXPECT_LE(highlights, 1) << "facet " << k << " lights up " << highlights << " times";
    }
    EXPECT_GE(turning, 3) << "facets turning past the lens";
}

}  // namespace
}  // namespace plk::test
