// The clips that read weakly once, as the sheet holds them, measured against their own
// geometry (sampled at the centre of every pixel of a frame): each subject stands out
// from what lies behind it, stays whole in the frame, and shows what makes it read,
// the hills their ridges, the blobs their flow, the record its turn, the crystal its
// size, the meter its lit columns.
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
constexpr int hillsRow = 1, crystalRow = 3, recordRow = 8, knotRow = 9, blobsRow = 12, meterRow = 14, drumRow = 15;

using PartAt = int (*)(float sx, float sy, float t);  // what a screen point shows, by number
using Parts = std::vector<int>;                         // the part at each pixel of a frame

// The screen point at the centre of pixel (x, y) of a frame.
float screenX(int x) { return ((x + 0.5f) / frameWidth * 2 - 1) * 2; }
float screenY(int y) { return 1 - (y + 0.5f) / frameHeight * 2; }

Parts partsOf(PartAt partAt, int frame) {
    Parts parts;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x) parts.push_back(partAt(screenX(x), screenY(y), float(frame) / framesPerClip));
    return parts;
}

class WeakClips : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sheet = new RgbPicture(decodeRgb(lookAssetPath("frameSheet.png"))); }
    static void TearDownTestSuite() {
        delete sheet;
        sheet = nullptr;
    }
    void SetUp() override { ASSERT_EQ(sheet->width, 2048) << "frameSheet.png did not decode"; }
    // The grey level (1 to 15) of pixel (x, y) of frame `frame` of a row.
    static int level(int row, int frame, int x, int y) {
        return sheet->red(frame * frameWidth + x, row * frameHeight + y) / 16;
    }
    static inline RgbPicture* sheet = nullptr;
};

// The parts of the clips as numbers: what counts as the subject and what as behind it.
int hillsPart(float sx, float sy, float t) { return gen::hillsRidgeAt(sx, sy, t) + 1; }  // 0 the sky
int knotPart(float sx, float sy, float t) { return gen::knotAt(sx, sy, t) ? 1 : 0; }
int blobsPart(float sx, float sy, float t) { return gen::blobAt(sx, sy, t) ? 1 : 0; }
int crystalPart(float sx, float sy, float t) { return gen::crystalFacetAt(sx, sy, t) >= 0 ? 1 : 0; }
constexpr int drumStick = 5, recordGrooves = 3, recordLabel = 4, recordArm = 6, recordRim = 2;
int drumSticksPart(float sx, float sy, float t) { return gen::drumPartAt(sx, sy, t) == drumStick ? 1 : 0; }
int recordArmPart(float sx, float sy, float t) { return gen::recordPartAt(sx, sy, t) == recordArm ? 1 : 0; }

// Along the outline where the part changes (a subject against what lies behind it, or
// one ridge against the sky or the ridge behind), in every frame, the pixels on its
// two sides differ by two grey levels or more over at least the least share of it.
struct Outline {
    const char* what;
    int row;
    PartAt partAt;
    double leastShare;
};
constexpr Outline outlines[] = {
    {"the hills' ridges against the sky and each other", hillsRow, hillsPart, 0.65},
    {"the rings against the wall and the floor", knotRow, knotPart, 0.6},
    {"the blobs against the liquid", blobsRow, blobsPart, 0.8},
    // The sticks and the arm are thin: more of their outline falls on pixels they
    // only partly cover.
    {"the drumsticks against the drum and the room", drumRow, drumSticksPart, 0.6},
    {"the tonearm against the record and the deck", recordRow, recordArmPart, 0.55},
};

TEST_F(WeakClips, EachSubjectStandsOutFromWhatLiesBehindIt) {
    for (const Outline& outline : outlines) {
        double worst = 1;
        int worstFrame = 0;
        for (int f = 0; f < framesPerClip; ++f) {
            const Parts parts = partsOf(outline.partAt, f);
            int steps = 0, clear = 0;
            for (int y = 0; y < frameHeight; ++y)
                for (int x = 0; x < frameWidth; ++x) {
                    const int here = parts[y * frameWidth + x];
                    const int across[2][2] = {{x + 1, y}, {x, y + 1}};
                    for (const auto& n : across) {
                        if (n[0] >= frameWidth || n[1] >= frameHeight) continue;
                        if (parts[n[1] * frameWidth + n[0]] == here) continue;
                        ++steps;
                        clear += std::abs(level(outline.row, f, x, y) - level(outline.row, f, n[0], n[1])) >= 2;
                    }
                }
            ASSERT_GT(steps, 20) << outline.what << ": frame " << f << " shows no outline";
            const double share = double(clear) / steps;
            if (share < worst) worst = share, worstFrame = f;
        }
        std::printf("%s: at least %.0f%% of the outline clear (frame %d)\n", outline.what, 100 * worst, worstFrame);
        EXPECT_GE(worst, outline.leastShare) << outline.what << ": frame " << worstFrame << " melts into its background";
    }
}

// The ring sculpture stays whole in the frame: in no frame does a ring reach the
// frame's top or bottom rows, where the edge would cut it.
TEST_F(WeakClips, TheRingsStayWholeInTheFrame) {
    constexpr int margin = 2;  // rows of the sheet's frame, 4 as shown
    for (int f = 0; f < framesPerClip; ++f) {
        const Parts parts = partsOf(knotPart, f);
        int top = frameHeight, bottom = -1;
        for (int i = 0; i < int(parts.size()); ++i)
            if (parts[i]) top = std::min(top, i / frameWidth), bottom = std::max(bottom, i / frameWidth);
        ASSERT_GE(bottom, 0) << "frame " << f << " shows no rings";
        EXPECT_GE(top, margin) << "frame " << f << ": the top edge cuts the rings";
        EXPECT_LT(bottom, frameHeight - margin) << "frame " << f << ": the bottom edge cuts the rings";
    }
}

// The blobs flow rather than jump: from each frame to the next, most of what is blob
// in either is blob in both.
TEST_F(WeakClips, TheBlobsFlowFromFrameToFrame) {
    constexpr double leastOverlap = 0.6;  // shared blob over blob in either frame
    double worst = 1;
    int worstFrame = 0;
    Parts before = partsOf(blobsPart, 0);
    for (int f = 1; f < framesPerClip; ++f) {
        const Parts now = partsOf(blobsPart, f);
        int both = 0, either = 0;
        for (std::size_t i = 0; i < now.size(); ++i) both += now[i] && before[i], either += now[i] || before[i];
        ASSERT_GT(either, 0) << "frame " << f << " shows no blobs";
        if (double(both) / either < worst) worst = double(both) / either, worstFrame = f;
        before = now;
    }
    std::printf("blobs: at least %.0f%% of them stay from one frame to the next (frame %d)\n", 100 * worst, worstFrame);
    EXPECT_GE(worst, leastOverlap) << "the blobs jump into frame " << worstFrame;
}

// The record shows its turn beyond the label, and its tonearm rests on the grooves:
// the marks on the platter's rim move a good part of the rim from frame to frame, and
// in every frame the arm lies over the grooves, nowhere touching the label.
TEST_F(WeakClips, TheRecordTurnsUnderItsTonearm) {
    constexpr double leastRimChange = 0.1;  // of the rim's pixels, a frame to the next
    Parts before = partsOf(gen::recordPartAt, 0);
    double rimChange = 0;
    for (int f = 0; f < framesPerClip; ++f) {
        const Parts parts = f == 0 ? before : partsOf(gen::recordPartAt, f);
        int armOnGrooves = 0, armOnLabel = 0;
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x) {
                if (parts[y * frameWidth + x] != recordArm) continue;
                const int around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto& n : around) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= frameWidth || n[1] >= frameHeight) continue;
                    armOnGrooves += parts[n[1] * frameWidth + n[0]] == recordGrooves;
                    armOnLabel += parts[n[1] * frameWidth + n[0]] == recordLabel;
                }
            }
        EXPECT_GT(armOnGrooves, 0) << "frame " << f << ": the tonearm does not reach the grooves";
        EXPECT_EQ(armOnLabel, 0) << "frame " << f << ": the tonearm reaches the label";
        if (f > 0) {
            int rim = 0, changed = 0;
            for (int i = 0; i < frameWidth * frameHeight; ++i) {
                if (parts[i] != recordRim || before[i] != recordRim) continue;
                ++rim;
                changed += std::abs(level(recordRow, f, i % frameWidth, i / frameWidth) -
                                    level(recordRow, f - 1, i % frameWidth, i / frameWidth)) >= 2;
            }
            ASSERT_GT(rim, 0) << "frame " << f << " shows no platter rim";
            rimChange += double(changed) / rim / (framesPerClip - 1);
        }
        before = parts;
    }
    std::printf("record: %.0f%% of the platter's rim changes a frame\n", 100 * rimChange);
    EXPECT_GE(rimChange, leastRimChange) << "the record's turn shows only on its label";
}

// The crystal fills the frame: in every frame the cluster spans a good part of the
// frame's width and most of its height.
TEST_F(WeakClips, TheCrystalFillsTheFrame) {
    constexpr double leastWidth = 0.3, leastHeight = 0.8;  // of the frame's
    for (int f = 0; f < framesPerClip; ++f) {
        const Parts parts = partsOf(crystalPart, f);
        int left = frameWidth, right = -1, top = frameHeight, bottom = -1;
        for (int i = 0; i < int(parts.size()); ++i)
            if (parts[i]) {
                left = std::min(left, i % frameWidth), right = std::max(right, i % frameWidth);
                top = std::min(top, i / frameWidth), bottom = std::max(bottom, i / frameWidth);
            }
        ASSERT_GE(right, 0) << "frame " << f << " shows no crystal";
        EXPECT_GE(right - left + 1, leastWidth * frameWidth) << "frame " << f << ": the crystal is narrow, "
                                                             << right - left + 1 << " pixels";
        EXPECT_GE(bottom - top + 1, leastHeight * frameHeight) << "frame " << f << ": the crystal is short, "
                                                               << bottom - top + 1 << " rows";
    }
}

// The level meter stands on lit columns: in every frame the lower 40% of the picture,
// where the columns always reach, is bright on average and hardly ever the darkest
// greys.
TEST_F(WeakClips, TheMeterStandsOnLitColumns) {
    constexpr int firstRow = frameHeight * 6 / 10;
    constexpr double leastMeanLevel = 7, mostDark = 0.05;  // grey levels 1-2 are the darkest
    for (int f = 0; f < framesPerClip; ++f) {
        double sum = 0;
        int dark = 0, pixels = 0;
        for (int y = firstRow; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x, ++pixels) {
                sum += level(meterRow, f, x, y);
                dark += level(meterRow, f, x, y) <= 2;
            }
        EXPECT_GE(sum / pixels, leastMeanLevel) << "frame " << f << ": the meter's foot is dark, level " << sum / pixels;
        EXPECT_LE(double(dark) / pixels, mostDark) << "frame " << f << ": the meter's foot is dark mush, "
                                                   << 100.0 * dark / pixels << "% darkest";
    }
}

}  // namespace
}  // namespace plk::test
