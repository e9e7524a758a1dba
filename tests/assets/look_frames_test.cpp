// The animation sheet: only the fifteen greys 16..240, every clip using the whole
// range, motion that carries from frame to frame, a seamless cloud loop; and the
// dither palette's sixteen patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/assets/look_png.h"

namespace plk::test {
namespace {

constexpr int frameWidth = 128, frameHeight = 64, framesPerRow = 16, rows = 16;

class FrameSheet : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sheet = new RgbPicture(decodeRgb(lookAssetPath("frameSheet.png"))); }
    static void TearDownTestSuite() { delete sheet; }
    void SetUp() override { ASSERT_EQ(sheet->width, 2048) << "frameSheet.png did not decode"; }

    static int grey(int frame, int x, int y) {
        return sheet->red((frame % framesPerRow) * frameWidth + x, (frame / framesPerRow) * frameHeight + y);
    }
    // Mean absolute difference of two frames, in grey steps of 16.
    static double difference(int a, int b) {
        double sum = 0;
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x) sum += std::abs(grey(a, x, y) - grey(b, x, y));
        return sum / (frameWidth * frameHeight) / 16.0;
    }
    static inline RgbPicture* sheet = nullptr;
};

TEST_F(FrameSheet, HoldsOnlyTheFifteenGreysAndNeverBlack) {
    for (int y = 0; y < sheet->height; ++y)
        for (int x = 0; x < sheet->width; ++x) {
            const unsigned char* c = sheet->at(x, y);
            ASSERT_TRUE(c[0] == c[1] && c[1] == c[2]) << "not grey at " << x << "," << y;
            ASSERT_TRUE(c[0] >= 16 && c[0] <= 240 && c[0] % 16 == 0) << int(c[0]) << " at " << x << "," << y;
        }
}

TEST_F(FrameSheet, EveryClipUsesTheWholeGreyRange) {
    for (int row = 0; row < rows; ++row) {
        std::vector<int> count(16, 0);
        for (int f = row * framesPerRow; f < (row + 1) * framesPerRow; ++f)
            for (int y = 0; y < frameHeight; ++y)
                for (int x = 0; x < frameWidth; ++x) ++count[grey(f, x, y) >> 4];
        const double pixels = double(framesPerRow) * frameWidth * frameHeight;
        EXPECT_GT(count[1] / pixels, 0.005) << "row " << row << " has hardly any grey 16";
        EXPECT_GT(count[15] / pixels, 0.005) << "row " << row << " has hardly any grey 240";
        const int used = int(std::count_if(count.begin() + 1, count.end(), [&](int n) { return n / pixels > 0.002; }));
        EXPECT_GE(used, 12) << "row " << row << " uses only " << used << " greys";
    }
}

TEST_F(FrameSheet, EveryFrameHasContrast) {
    for (int f = 0; f < rows * framesPerRow; ++f) {
        double sum = 0, squares = 0;
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x) {
                const double g = grey(f, x, y);
                sum += g;
                squares += g * g;
            }
        const double n = frameWidth * frameHeight, mean = sum / n;
        const double deviation = std::sqrt(std::max(squares / n - mean * mean, 0.0));
        EXPECT_GT(deviation, 24.0) << "frame " << f << " is flat (spread " << deviation << ")";
    }
}

// Within each row the picture moves, and no step is a cut: the largest step from one
// frame to the next stays within a few times the row's typical step, the mean of its
// steps but the two largest (a foreign frame put among the others makes two). The
// mean, not the median: a clip that thumps on the beat rests between its thumps.
TEST_F(FrameSheet, EveryClipMovesWithoutCuts) {
    for (int row = 0; row < rows; ++row) {
        std::vector<double> steps;
        for (int i = 0; i + 1 < framesPerRow; ++i)
            steps.push_back(difference(row * framesPerRow + i, row * framesPerRow + i + 1));
        std::vector<double> sorted = steps;
        std::sort(sorted.begin(), sorted.end());
        const double typical = sorted[sorted.size() / 2];
        double others = 0;
        for (std::size_t i = 0; i + 2 < sorted.size(); ++i) others += sorted[i];
        others /= double(sorted.size() - 2);
        EXPECT_GT(sorted.front(), 0.0) << "row " << row << " has a frame that does not move";
        EXPECT_LT(sorted.back(), 4.0 * others + 0.05) << "row " << row << " jumps";
        // Neighbouring frames are more alike than a frame and one far from it; a
        // sequence of unrelated pictures would not be.
        const double far = difference(row * framesPerRow + 2, row * framesPerRow + 13);
        EXPECT_LT(typical, std::max(far, 0.2)) << "row " << row;
    }
}

// The song shows a new frame every fifth of a second or so, running through a row:
// a typical step from one frame to the next stays a motion the eye can follow, a
// pixel changing by well under a grey step and a half on average, not a flicker
// between different pictures (a flight rushing past lit windows changes it by two or
// three).
TEST_F(FrameSheet, NoClipStrobes) {
    for (int row = 0; row < rows; ++row) {
        std::vector<double> steps;
        for (int i = 0; i + 1 < framesPerRow; ++i)
            steps.push_back(difference(row * framesPerRow + i, row * framesPerRow + i + 1));
        std::sort(steps.begin(), steps.end());
        const double typical = steps[steps.size() / 2];
        EXPECT_LT(typical, 1.3) << "row " << row << " changes by " << typical * 16
                                << " greys a pixel from frame to frame";
    }
}

TEST_F(FrameSheet, TheCloudLoopsWithoutASeam) {
    std::vector<double> steps;
    for (int i = 0; i + 1 < framesPerRow; ++i) steps.push_back(difference(i, i + 1));
    std::sort(steps.begin(), steps.end());
    const double typical = steps[steps.size() / 2];
    const double seam = difference(15, 0);
    EXPECT_LE(seam, 1.25 * typical) << "frame 15 to 0: " << seam << ", typical step " << typical;
    EXPECT_GT(seam, 0.0) << "the loop still moves across the seam";
}

TEST_F(FrameSheet, TheCloudIsBright) {
    double sum = 0;
    for (int f = 0; f < framesPerRow; ++f)
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x) sum += grey(f, x, y);
    const double mean = sum / (framesPerRow * frameWidth * frameHeight);
    EXPECT_GT(mean, 96.0) << "a bright cloud, not a dark sky";
}

// The dancer (row 13) stays inside the frame: no lit part of the figure (head, raised
// hand) touches the top rows of any of its frames, where the backdrop is only a dim
// wash.
TEST_F(FrameSheet, TheDancerStaysInsideTheFrame) {
    constexpr int dancerRow = 13;
    constexpr int margin = 4;       // rows at the top kept clear of the figure
    constexpr int figureGrey = 160;  // the lit figure; the wall up there stays far below
    for (int f = dancerRow * framesPerRow; f < (dancerRow + 1) * framesPerRow; ++f)
        for (int y = 0; y < margin; ++y)
            for (int x = 0; x < frameWidth; ++x)
                ASSERT_LT(grey(f, x, y), figureGrey) << "frame " << f << " cuts the figure off at " << x << "," << y;
}

// The sixteen patterns, rows y mod 4 = 0..3, each row the colour indices for
// x mod 4 = 0..3.
const char* const ditherPatterns[16][4] = {
    {"0000", "0000", "0000", "0000"}, {"1111", "1111", "1111", "1111"},
    {"1111", "1111", "1111", "1111"}, {"1111", "1212", "1111", "1212"},
    {"2121", "1212", "2121", "1212"}, {"2222", "1212", "2222", "1212"},
    {"2222", "2222", "2222", "2222"}, {"2222", "2323", "2222", "2323"},
    {"3232", "2323", "3232", "2323"}, {"3333", "2323", "3333", "2323"},
    {"3333", "3333", "3333", "3333"}, {"3333", "3434", "3333", "3434"},
    {"4343", "3434", "4343", "3434"}, {"4444", "3434", "4444", "3434"},
    {"4444", "4444", "4444", "4444"}, {"4444", "4444", "4444", "4444"}};

TEST(DitherPalette, HoldsTheSixteenPatternsOfTheFiveColours) {
    const int colours[5][3] = {{0, 0, 0}, {42, 42, 42}, {90, 83, 179}, {238, 92, 240}, {248, 201, 0}};
    const RgbPicture palette = decodeRgb(lookAssetPath("ditherPalette.png"));
    ASSERT_EQ(palette.width, 64);
    ASSERT_EQ(palette.height, 4);
    for (int level = 0; level < 16; ++level)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const int index = ditherPatterns[level][y][x] - '0';
                const unsigned char* c = palette.at(4 * level + x, y);
                EXPECT_EQ(c[0], colours[index][0]) << "level " << level << " at " << x << "," << y;
                EXPECT_EQ(c[1], colours[index][1]) << "level " << level << " at " << x << "," << y;
                EXPECT_EQ(c[2], colours[index][2]) << "level " << level << " at " << x << "," << y;
            }
}

}  // namespace
}  // namespace plk::test
