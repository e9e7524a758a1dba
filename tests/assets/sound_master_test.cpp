// How the mastered song measures, decoded as the game decodes it: loud enough to
// stand beside other music (-14 LUFS), peaks not far above the body of the sound,
// a low end that does not swamp the rest, the melody well on top in the verses,
// and a miss buzz that is heard over the music without jolting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "assetgen/common/loudness.h"
#include "game/beat_clock.h"
#include "game/scoring.h"
#include "platform/sound/mixer.h"
#include "tests/assets/decoded_song.h"
#include "tests/assets/sound_files.h"

namespace {

using plk::test::assetPath;
using plk::test::decodeMono;
using plk::test::energy;

constexpr int stepFrames = plk::test::songStepFrames;
constexpr double targetLufs = -14.0, lufsTolerance = 1.0;
constexpr double maxCrestDb = 12.0;
constexpr double maxLowShare = 0.55;     // of the energy, below 150 Hz
constexpr double minMelodyMarginDb = 8.0;
constexpr double minBuzzOverMusicDb = 6.0, maxBuzzOverMusicDb = 12.0;

double db(double powerRatio) { return 10.0 * std::log10(powerRatio); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class MasteredSong : public plk::test::DecodedSong {};

TEST_F(MasteredSong, TheMainMixIsAtTheLoudnessTarget) {
    const double lufs = plk::gen::integratedLoudness(*main_, 44100.0);
    std::printf("main mix %.2f LUFS integrated (%.2f heard on two speakers), alternate %.2f LUFS\n", lufs,
                lufs + plk::gen::dualMonoOffset, plk::gen::integratedLoudness(*alt_, 44100.0));
    EXPECT_NEAR(lufs, targetLufs, lufsTolerance);
}

TEST_F(MasteredSong, PeaksStandLessThanTwelveDecibelsOverTheBody) {
    for (const std::vector<float>* mix : {main_, alt_}) {
        float peak = 0.0f;
        for (float s : *mix) peak = std::max(peak, std::fabs(s));
        const double rms = std::sqrt(energy(*mix, 0, mix->size()) / mix->size());
        const double crest = 20.0 * std::log10(peak / rms);
        std::printf("%s mix: peak %.2f dBFS, rms %.2f dBFS, crest %.2f dB\n", mix == main_ ? "main" : "alternate",
                    20.0 * std::log10(peak), 20.0 * std::log10(rms), crest);
        if (mix == main_) {
            EXPECT_LE(crest, maxCrestDb);
        }
    }
}

TEST_F(MasteredSong, TheLowEndDoesNotSwampTheRest) {
    // A fourth-order Butterworth pair at 150 Hz splits the energy exactly in two.
    const double low = energy(plk::test::lowPassed(*main_, 150.0), 0, main_->size());
    const double high = energy(plk::test::highPassed(*main_, 150.0), 0, main_->size());
    const double share = low / (low + high);
    std::printf("energy below 150 Hz: %.1f%%\n", 100.0 * share);
    EXPECT_LE(share, maxLowShare);
    EXPECT_GT(share, 0.3) << "the low end has gone";
}

TEST_F(MasteredSong, TheMelodyStandsOverTheBackingInTheVerses) {
    // Main less alternate is the melody; over each beat's step, in 300 Hz to 3 kHz,
    // it stands well over the alternate mix (the backing) in the sixteenth runs.
    const std::vector<int> beats = plk::test::chartBeats();
    ASSERT_EQ(beats.size(), 158u);
    std::vector<float> melody(main_->size());
    for (std::size_t i = 0; i < melody.size(); ++i) melody[i] = (*main_)[i] - (*alt_)[i];
    const std::vector<float> lead = plk::test::lowPassed(plk::test::highPassed(melody, 300.0), 3000.0);
    const std::vector<float> backing = plk::test::lowPassed(plk::test::highPassed(*alt_, 300.0), 3000.0);
    for (int firstBar : {8, 30}) {
        std::vector<double> margins;
        for (int s : beats) {
            if (s < firstBar * 16 || s >= (firstBar + 4) * 16) continue;
            const long from = long(s) * stepFrames, to = from + stepFrames;
            margins.push_back(db(energy(lead, from, to) / energy(backing, from, to)));
        }
        ASSERT_EQ(margins.size(), 28u);
        const double m = median(margins);
        std::printf("bars %d-%d: the melody %.2f dB over the backing (median of the beats)\n", firstBar,
                    firstBar + 3, m);
        EXPECT_GE(m, minMelodyMarginDb) << "bars " << firstBar << " to " << firstBar + 3;
    }
}

TEST_F(MasteredSong, TheMissBuzzIsHeardOverTheMusicWithoutAJolt) {
    // A missed beat is judged once its window has closed, a quarter step in; the buzz
    // then plays at the music's volume over the alternate mix, which is heard after a
    // miss. Compared over the buzz's own length, as the game mixes them.
    const std::vector<float> buzz = decodeMono(assetPath("missSound.ogg"));
    ASSERT_FALSE(buzz.empty());
    const double volume = plk::volumeAmplitude(plk::gameMusicVolume);
    const double buzzPower = volume * volume * energy(buzz, 0, buzz.size()) / buzz.size();
    const long missAt = long(stepFrames) * plk::firstHitWindow / plk::phaseSteps;
    std::vector<double> over;
    for (int s : plk::test::chartBeats()) {
        const long from = long(s) * stepFrames + missAt;
        const double music = volume * volume * energy(*alt_, from, from + buzz.size()) / buzz.size();
        over.push_back(db(buzzPower / music));
    }
    ASSERT_EQ(over.size(), 158u);
    const double typical = median(over);
    const double songWide = db(buzzPower / (volume * volume * energy(*main_, 0, main_->size()) / main_->size()));
    std::printf("the buzz over the music where it lands: median %.2f dB (%.2f to %.2f); over the song's rms %.2f dB\n",
                typical, *std::min_element(over.begin(), over.end()), *std::max_element(over.begin(), over.end()),
                songWide);
    EXPECT_GE(typical, minBuzzOverMusicDb);
    EXPECT_LE(typical, maxBuzzOverMusicDb);
    EXPECT_GE(songWide, minBuzzOverMusicDb);
    EXPECT_LE(songWide, maxBuzzOverMusicDb);
}

}  // namespace
