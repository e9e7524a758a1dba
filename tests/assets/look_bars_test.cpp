// The song bar by bar, as the player sees it (tests/assets/look_song.h): the pictures
// stay bright where the music is loudest, and the clips that move to the music change
// most on the steps that start a beat.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/assets/look_song.h"

namespace plk::test {
namespace {

constexpr int songBars = songSteps / songStepsPerBar;

class SongBarByBar : public SongShown {
protected:
    // The mean grey of the frames a bar's sixteen steps show.
    static double barGrey(int bar) {
        double sum = 0;
        for (int s = bar * songStepsPerBar; s < (bar + 1) * songStepsPerBar; ++s)
            sum += meanGrey(song->resampled[song->sequence[s]]);
        return sum / songStepsPerBar;
    }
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

// The clips that move to the music, as the song's sequence shows them: over the steps
// that go from one of the clip's frames to another (a frame held counts as no change;
// a cut from another clip is left out), the share of the picture (or of a part of it)
// that changes on a step that starts a beat is well above the share on the other
// steps, and a good part of the picture on its own.
struct BeatAim {
    const char* clip;
    int row;
    int firstBar, lastBar;  // the bars measured
    Box part;               // the part of the shown frame measured
    double leastRatio;      // beat steps' change over the other steps' change
    double leastBeatChange;
};
constexpr BeatAim beatAims[] = {
    {"speaker", 2, 0, songBars - 1, wholeFrame, 1.7, 0.12},
    {"speaker alone, bars 4 to 7", 2, 4, 7, wholeFrame, 1.8, 0.12},
    {"speaker's cone", 2, 0, songBars - 1, {48, 8, 152, 120}, 1.7, 0.2},
    {"drum", 15, 0, songBars - 1, wholeFrame, 2.5, 0.08},
    {"level meter", 14, 0, songBars - 1, wholeFrame, 2.0, 0.15},
};

TEST_F(SongBarByBar, TheClipsThatMoveToTheMusicChangeMostOnTheBeat) {
    for (const BeatAim& aim : beatAims) {
        double onBeat = 0, offBeat = 0;
        int beats = 0, others = 0;
        for (int s = std::max(1, aim.firstBar * songStepsPerBar); s < (aim.lastBar + 1) * songStepsPerBar; ++s) {
            const int a = song->sequence[s - 1], b = song->sequence[s];
            if (a / songFramesPerRow != aim.row || b / songFramesPerRow != aim.row) continue;
            const double change = movedShare(song->resampled[a], song->resampled[b], aim.part);
            if (s % songStepsPerBeat == 0) onBeat += change, ++beats;
            else offBeat += change, ++others;
        }
        ASSERT_GT(beats, 0) << aim.clip << " is never shown on a beat";
        ASSERT_GT(others, 0) << aim.clip << " is never shown between beats";
        onBeat /= beats, offBeat /= others;
        std::printf("%s: %.1f%% changes on %d beat steps, %.1f%% on %d others\n", aim.clip, 100 * onBeat, beats,
                    100 * offBeat, others);
        EXPECT_GE(onBeat, aim.leastBeatChange) << aim.clip << " hardly moves on the beat";
        EXPECT_GE(onBeat, aim.leastRatio * offBeat) << aim.clip << " moves as much between the beats as on them";
    }
}

}  // namespace
}  // namespace plk::test
