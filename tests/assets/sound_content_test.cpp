// What the generated sounds hold, decoded as the game decodes them: the main mix
// is the alternate mix plus a melody that strikes on every beat of the chart and on
// no other step; the two mixes share their first bar and their low end; the buzz
// is a steady 70 Hz; nothing clips and every peak stays at or below -1 dBFS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/assets/decoded_song.h"
#include "tests/assets/sound_files.h"

namespace {

using plk::test::assetPath;
using plk::test::chartBeats;
using plk::test::decodeMono;
using plk::test::energy;

constexpr int stepFrames = plk::test::songStepFrames;
constexpr int songSteps = plk::test::songStepCount;
constexpr int onsetWindow = 441;       // frames (10 ms) compared before and after a step start
constexpr double onsetRatio = 8.0;     // energy after / before that counts as an attack
constexpr double noteShare = 0.04;     // energy of an attack against a typical note (-14 dB)
constexpr double peakLimit = 0.8913;   // -1 dBFS

double rms(const std::vector<float>& x, long from, long to) {
    return std::sqrt(energy(x, from, to) / std::max(1L, to - from));
}

class SongMixes : public plk::test::DecodedSong {
protected:
    static std::vector<float> difference() {
        std::vector<float> d(main_->size());
        for (std::size_t i = 0; i < d.size(); ++i) d[i] = (*main_)[i] - (*alt_)[i];
        return d;
    }
};

TEST_F(SongMixes, TheMelodyStrikesOnEveryBeatAndNowhereElse) {
    const std::vector<int> beats = chartBeats();
    ASSERT_EQ(beats.size(), 158u) << "the chart did not load";
    std::vector<bool> isBeat(songSteps, false);
    for (int s : beats) isBeat[s] = true;

    // The two mixes are encoded apart, so their difference also holds the codec's
    // error, which comes and goes with the other parts: above a few kHz the codec
    // rebuilds hats and cymbals as fresh noise in each mix, and the kick and bass are
    // loud. So the melody is looked for in its own band, 300 Hz to 3 kHz, and an attack is a jump in energy that is also at least a
    // fifth (-14 dB) as strong as the melody's typical note.
    const std::vector<float> melody = plk::test::lowPassed(plk::test::highPassed(difference(), 300.0), 3000.0);
    std::vector<double> after(songSteps), before(songSteps);
    for (int s = 0; s < songSteps; ++s) {
        const long start = long(s) * stepFrames;
        after[s] = energy(melody, start, start + onsetWindow);
        before[s] = energy(melody, start - onsetWindow, start);
    }
    std::vector<double> beatLevels;
    for (int s : beats) beatLevels.push_back(after[s]);
    std::nth_element(beatLevels.begin(), beatLevels.begin() + beatLevels.size() / 2, beatLevels.end());
    const double typicalNote = beatLevels[beatLevels.size() / 2];
    ASSERT_GT(typicalNote / onsetWindow, 1e-5) << "the melody is missing from the main mix";

    double weakestBeat = 1e30, strongestOther = 0.0, loudestOtherJump = 0.0;
    for (int s = 0; s < songSteps; ++s) {
        const double ratio = after[s] / (before[s] + 1e-12);
        const bool attack = ratio > onsetRatio && after[s] > noteShare * typicalNote;
        if (isBeat[s]) {
            weakestBeat = std::min(weakestBeat, std::min(ratio, after[s] / typicalNote / noteShare * onsetRatio));
            EXPECT_TRUE(attack) << "no melody attack on beat step " << s << " (energy ratio " << ratio
                                << ", level " << after[s] / typicalNote << " of a typical note)";
        } else {
            if (after[s] > noteShare * typicalNote) strongestOther = std::max(strongestOther, ratio);
            if (ratio > onsetRatio) loudestOtherJump = std::max(loudestOtherJump, after[s] / typicalNote);
            EXPECT_FALSE(attack) << "a melody attack on step " << s << ", which holds no beat (energy ratio "
                                 << ratio << ", level " << after[s] / typicalNote << " of a typical note)";
        }
    }
    std::printf("onset ratios: weakest beat %.1f, strongest loud non-beat step %.2f, loudest non-beat jump %.3f\n",
                weakestBeat, strongestOther, loudestOtherJump);
}

TEST_F(SongMixes, TheMelodyIsOnTopOfTheMix) {
    // In the 50 ms after a beat, above the kick and bass's register, the melody is
    // louder than the rest of the mix for most beats: it leads, the others accompany.
    const std::vector<int> beats = chartBeats();
    ASSERT_EQ(beats.size(), 158u);
    const std::vector<float> melody = plk::test::highPassed(difference(), 150.0);
    const std::vector<float> rest = plk::test::highPassed(*alt_, 150.0);
    std::vector<double> shares;
    for (int s : beats) {
        const long start = long(s) * stepFrames;
        shares.push_back(rms(melody, start, start + 2205) / rms(rest, start, start + 2205));
    }
    std::sort(shares.begin(), shares.end());
    const double median = shares[shares.size() / 2], lowQuartile = shares[shares.size() / 4];
    std::printf("melody over the rest at the beats: median %.2f, lower quartile %.2f\n", median, lowQuartile);
    EXPECT_GT(median, 1.4);
    EXPECT_GT(lowQuartile, 1.0);
}

TEST_F(SongMixes, TheFirstBarIsTheSameInBothMixes) {
    const long bar = 16L * stepFrames;
    std::vector<float> d = difference();
    const double ratio = rms(d, 0, bar) / rms(*main_, 0, bar);
    std::printf("first bar: difference %.2e of the signal\n", ratio);
    EXPECT_GT(rms(*main_, 0, bar), 0.01) << "the first bar is silent";
    EXPECT_LT(ratio, 0.01);
}

TEST_F(SongMixes, TheLowEndIsTheSameThroughout) {
    // Below 150 Hz the two mixes differ only by the codec's error, bar by bar.
    const std::vector<float> lowMain = plk::test::lowPassed(*main_, 120.0);
    const std::vector<float> lowAlt = plk::test::lowPassed(*alt_, 120.0);
    std::vector<float> d(lowMain.size());
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = lowMain[i] - lowAlt[i];
    double worst = 0.0;
    for (int bar = 0; bar < songSteps / 16; ++bar) {
        const long from = long(bar) * 16 * stepFrames, to = from + 16L * stepFrames;
        const double signal = rms(lowMain, from, to);
        if (signal < 1e-4) continue;  // a silent bar has nothing to compare
        const double ratio = rms(d, from, to) / signal;
        worst = std::max(worst, ratio);
        EXPECT_LT(ratio, 0.15) << "the low end of bar " << bar << " differs between the mixes";
    }
    std::printf("low end: worst bar difference %.3f of the signal\n", worst);
}

TEST_F(SongMixes, TheSongStartsWithItsFirstStep) {
    // Step 0 is the first frame: the downbeat kick sounds at once, not after a gap.
    EXPECT_GT(rms(*main_, 0, 441), 0.05);
    EXPECT_GT(rms(*alt_, 0, 441), 0.05);
}

struct PeakCase {
    const char* file;
};

class SoundPeaks : public ::testing::TestWithParam<PeakCase> {};

TEST_P(SoundPeaks, NothingClipsAndPeaksStayBelowMinusOneDecibel) {
    const std::vector<short> pcm = plk::test::decodeMono16(assetPath(GetParam().file));
    ASSERT_FALSE(pcm.empty());
    int peak = 0;
    long clipped = 0;
    for (short s : pcm) {
        peak = std::max(peak, std::abs(int(s)));
        if (s == 32767 || s == -32768) ++clipped;
    }
    EXPECT_EQ(clipped, 0);
    EXPECT_LE(peak / 32768.0, peakLimit) << GetParam().file << " peaks at " << 20 * std::log10(peak / 32768.0) << " dBFS";
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundPeaks,
                         ::testing::Values(PeakCase{"mainTrack.ogg"}, PeakCase{"altTrack.ogg"}, PeakCase{"missSound.ogg"}),
                         [](const ::testing::TestParamInfo<PeakCase>& info) {
                             const std::string f = info.param.file;
                             return f.substr(0, f.find('.'));
                         });

TEST(MissBuzz, IsASteadyToneOfAboutSeventyHertz) {
    const std::vector<float> buzz = decodeMono(assetPath("missSound.ogg"));
    ASSERT_EQ(buzz.size(), 3331u);
    // The fundamental: the lag of the strongest normalised autocorrelation, 40 to 100 Hz.
    int bestLag = 0;
    double best = -1.0;
    for (int lag = 441; lag <= 1102; ++lag) {
        double c = 0.0, e1 = 0.0, e2 = 0.0;
        for (std::size_t i = 0; i + lag < buzz.size(); ++i) {
            c += double(buzz[i]) * buzz[i + lag];
            e1 += double(buzz[i]) * buzz[i];
            e2 += double(buzz[i + lag]) * buzz[i + lag];
        }
        const double r = c / std::sqrt(e1 * e2 + 1e-12);
        if (r > best) { best = r; bestLag = lag; }
    }
    const double hz = 44100.0 / bestLag;
    EXPECT_GT(hz, 65.0);
    EXPECT_LT(hz, 75.0);
    // Loud and steady: every 5 ms window but the two at the edges within 3 dB of the loudest.
    constexpr int window = 220;
    std::vector<double> levels;
    for (std::size_t from = window; from + 2 * window <= buzz.size(); from += window) {
        levels.push_back(rms(buzz, from, from + window));
    }
    const double loudest = *std::max_element(levels.begin(), levels.end());
    const double quietest = *std::min_element(levels.begin(), levels.end());
    EXPECT_GT(quietest, 0.2) << "the buzz is not loud";
    EXPECT_LT(20 * std::log10(loudest / quietest), 3.0) << "the buzz's loudness wavers";
    // Rich in harmonics: much of its energy lies above the fundamental.
    const std::vector<float> low = plk::test::lowPassed(buzz, 100.0);
    EXPECT_LT(rms(low, window, buzz.size() - window), 0.9 * rms(buzz, window, buzz.size() - window));
}

TEST(MissBuzz, ItsEdgesFadeSoItDoesNotClick) {
    const std::vector<float> buzz = decodeMono(assetPath("missSound.ogg"));
    ASSERT_EQ(buzz.size(), 3331u);
    const double body = rms(buzz, 441, 2890);
    EXPECT_LT(std::fabs(buzz.front()), 0.5 * body);
    EXPECT_LT(std::fabs(buzz.back()), 0.5 * body);
}

}  // namespace
