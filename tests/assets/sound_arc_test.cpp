// The song's arc, bar by bar in short-term loudness as the loudness picture reads it,
// decoded as the game decodes it: the intro opens quietly and builds, the breaks in
// the middle of the song fall well under the hooks beside them, so the song breathes,
// and the band does not drop when the melody enters: a player who has just missed
// hears the alternate mix, whose hooks must not sink under the breaks around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/assets/decoded_song.h"
#include "tests/assets/sound_bars.h"
#include "tests/assets/sound_files.h"

namespace {

using plk::test::barLoudness;

constexpr double introMostLufs = -21.0;   // the first bar's loudness, so the intro has room to build
constexpr double introLeastBuildLu = 4.0;  // the intro's last bar over its first
constexpr double breakLeastUnderLu = 3.0;  // a break under the mean of the hooks beside it
constexpr double backingMostUnderLu = 1.0;  // the alternate mix in a hook under each break beside it

class SongArc : public plk::test::DecodedSong {
protected:
    static void SetUpTestSuite() {
        DecodedSong::SetUpTestSuite();
        mainBars_ = new std::vector<double>(barLoudness(*main_));
        altBars_ = new std::vector<double>(barLoudness(*alt_));
        beatsInBar_ = new std::vector<int>(plk::test::songBarCount, 0);
        for (int s : plk::test::chartBeats()) ++(*beatsInBar_)[s / 16];
        std::printf("main mix by bar (LUFS): %s\n", plk::test::barLoudnessLine(*mainBars_).c_str());
        std::printf("alternate mix by bar (LUFS): %s\n", plk::test::barLoudnessLine(*altBars_).c_str());
    }
    static void TearDownTestSuite() {
        delete mainBars_;
        delete altBars_;
        delete beatsInBar_;
        mainBars_ = altBars_ = nullptr;
        beatsInBar_ = nullptr;
        DecodedSong::TearDownTestSuite();
    }
    void SetUp() override {
        DecodedSong::SetUp();
        ASSERT_EQ(mainBars_->size(), std::size_t(plk::test::songBarCount));
        ASSERT_EQ(altBars_->size(), mainBars_->size());
        ASSERT_EQ(std::count_if(beatsInBar_->begin(), beatsInBar_->end(), [](int n) { return n > 0; }), 20)
            << "the chart did not load";
    }
    inline static std::vector<double>* mainBars_ = nullptr;
    inline static std::vector<double>* altBars_ = nullptr;
    inline static std::vector<int>* beatsInBar_ = nullptr;
};

TEST_F(SongArc, TheIntroOpensQuietly) {
    std::printf("bar 0: %.2f LUFS, bar 7: %.2f LUFS\n", (*mainBars_)[0], (*mainBars_)[7]);
    EXPECT_LE((*mainBars_)[0], introMostLufs);
    // and builds from there: the last bar of the intro stands over its first.
    EXPECT_GE((*mainBars_)[7] - (*mainBars_)[0], introLeastBuildLu);
}

// One bar against the bars beside it.
struct BesideCase {
    const char* name;
    int bar;
    std::vector<int> beside;
};

void PrintTo(const BesideCase& c, std::ostream* os) { *os << c.name; }

class BreaksBreathe : public SongArc, public ::testing::WithParamInterface<BesideCase> {};

// A break (a bar without beats) in the middle of the song against the hook bars
// (bars with beats) on either side of it.
TEST_P(BreaksBreathe, ABreakFallsUnderTheHooksBesideIt) {
    const BesideCase& c = GetParam();
    ASSERT_EQ((*beatsInBar_)[c.bar], 0) << "bar " << c.bar << " is no break";
    double hooks = 0.0;
    for (int h : c.beside) {
        ASSERT_GT((*beatsInBar_)[h], 0) << "bar " << h << " is no hook";
        hooks += (*mainBars_)[h];
    }
    hooks /= static_cast<double>(c.beside.size());
    const double under = hooks - (*mainBars_)[c.bar];
    std::printf("bar %d: %.2f LUFS, %.2f LU under the hooks beside it (%.2f LUFS)\n", c.bar, (*mainBars_)[c.bar],
                under, hooks);
    EXPECT_GE(under, breakLeastUnderLu) << "bar " << c.bar;
}

INSTANTIATE_TEST_SUITE_P(
    Bars12To22, BreaksBreathe,
    ::testing::Values(BesideCase{"Bar12", 12, {13}}, BesideCase{"Bar14", 14, {13, 15}},
                      BesideCase{"Bar16", 16, {15, 19}}, BesideCase{"Bar17", 17, {15, 19}},
                      BesideCase{"Bar18", 18, {15, 19}}, BesideCase{"Bar20", 20, {19, 21}},
                      BesideCase{"Bar22", 22, {21}}),
    [](const ::testing::TestParamInfo<BesideCase>& info) { return std::string(info.param.name); });

class TheBandHoldsUnderTheMelody : public SongArc, public ::testing::WithParamInterface<BesideCase> {};

// A hook bar of the alternate mix (the backing alone) against each break beside it:
// when the melody enters, the band keeps its level.
TEST_P(TheBandHoldsUnderTheMelody, TheBackingOfAHookStaysNearTheBarsBesideIt) {
    const BesideCase& c = GetParam();
    ASSERT_GT((*beatsInBar_)[c.bar], 0) << "bar " << c.bar << " is no hook";
    for (int b : c.beside) {
        ASSERT_EQ((*beatsInBar_)[b], 0) << "bar " << b << " holds beats";
        const double under = (*altBars_)[b] - (*altBars_)[c.bar];
        std::printf("bar %d's backing: %.2f LUFS, %+.2f LU against bar %d (%.2f LUFS)\n", c.bar, (*altBars_)[c.bar],
                    -under, b, (*altBars_)[b]);
        EXPECT_LE(under, backingMostUnderLu) << "bar " << c.bar << " against bar " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bars12To22, TheBandHoldsUnderTheMelody,
    ::testing::Values(BesideCase{"Bar13", 13, {12, 14}}, BesideCase{"Bar15", 15, {14, 16}},
                      BesideCase{"Bar19", 19, {18, 20}}, BesideCase{"Bar21", 21, {20, 22}}),
    [](const ::testing::TestParamInfo<BesideCase>& info) { return std::string(info.param.name); });

}  // namespace
