// The song bar by bar, as the player sees it (tests/assets/look_song.h): the pictures
// stay bright where the music is loudest.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/assets/look_song.h"

namespace plk::test {
namespace {

constexpr int songBars = songSteps / songStepsPerBar;

class SongBarByBar : public ::testing::Test {
protected:
    static void SetUpTestSuite() { song = loadSongPictures(); }
    static void TearDownTestSuite() { song.reset(); }
    void SetUp() override {
        ASSERT_NE(song, nullptr) << "the palette, the frame sheet or the sequence did not load";
        for (int frame : song->sequence) ASSERT_TRUE(frame >= 0 && frame < songFrameCount) << frame;
    }
    // The mean grey of the frames a bar's sixteen steps show.
    static double barGrey(int bar) {
        double sum = 0;
        for (int s = bar * songStepsPerBar; s < (bar + 1) * songStepsPerBar; ++s)
            sum += meanGrey(song->resampled[song->sequence[s]]);
        return sum / songStepsPerBar;
    }
    static inline std::unique_ptr<SongPictures> song;
};

// Each span of bars shows a mean grey of at least its least: the finale, the loudest
// bars of the song, is not its dimmest stretch, and no bar sinks into the dark.
struct BrightAim {
    const char* span;
    int firstBar, lastBar;
    double leastGrey;
};
constexpr BrightAim brightAims[] = {
    {"the finale", 36, 43, 90.0},
    {"the whole song", 0, songBars - 1, 75.0},
};

TEST_F(SongBarByBar, EveryBarIsBrightEnoughForItsMusic) {
    for (const BrightAim& aim : brightAims) {
        int darkest = aim.firstBar;
        for (int bar = aim.firstBar; bar <= aim.lastBar; ++bar)
            if (barGrey(bar) < barGrey(darkest)) darkest = bar;
        std::printf("%s: the darkest bar is %d, mean grey %.1f\n", aim.span, darkest, barGrey(darkest));
        EXPECT_GE(barGrey(darkest), aim.leastGrey) << aim.span << ": bar " << darkest << " is too dark";
    }
}

}  // namespace
}  // namespace plk::test
