// The master chain. The EQ is linear and runs on each stem, so it treats both mixes
// alike. The compressor listens to the main mix (the mix the player hears most) on a
// smoothed mean square, with a soft knee; the limiter looks ahead at the larger of
// the two mixes, so that neither passes the ceiling. The make-up gain between them is
// found by measuring: a few rounds of limiting and metering settle on the target.
#include "assetgen/sound/master.h"

#include <algorithm>
#include <cmath>

#include "assetgen/common/chart.h"
#include "assetgen/common/loudness.h"
#include "assetgen/sound/synth.h"

namespace plk::gen {

namespace {

// EQ: the kick's and bass's fundamentals a little lower, their harmonics and the
// presence band lifted.
constexpr double lowCutHz = 57.0;        // centre of the 40-80 Hz cut
constexpr double lowCutQ = 0.7;
constexpr double lowCutDb = -2.5;
constexpr double warmthHz = 150.0;        // the bass's harmonics and the kick's body
constexpr double warmthQ = 1.4;
constexpr double warmthDb = 2.5;
constexpr double biteHz = 1700.0;         // the pad's and the lead's bite, which the
constexpr double biteQ = 1.2;             // wider presence lift alone leaves too thin
constexpr double biteDb = 3.5;
constexpr double presenceHz = 2550.0;    // centre of the 1.3-5 kHz lift
constexpr double presenceQ = 0.7;
constexpr double presenceDb = 3.0;
constexpr double topHz = 14500.0;        // the codec drops what lies above its 15 kHz low-pass

// Compressor, working on the mix brought to a reference loudness first.
constexpr double referenceLoudness = -20.0;  // LUFS the compressor's threshold is set against
constexpr double compThresholdDb = -17.0;    // dB mean-square level where the knee is centred
constexpr double compRatio = 1.6;
constexpr double compKneeDb = 8.0;
constexpr double detectorSeconds = 0.03;     // mean-square smoothing
constexpr double compAttackSeconds = 0.03;
constexpr double compReleaseSeconds = 0.25;

constexpr double limitReleaseSeconds = 0.02;  // quick, so the dips under the kicks do not pump
constexpr int limitLookAhead = 220;  // frames (5 ms)
constexpr int loudnessRounds = 5;
constexpr double limitedDb = -1.0;  // a cut deeper than this counts as limiting
constexpr float trimAim = 0.9f;      // share of decodedMark a trimmed peak is aimed at
constexpr int trimReach = 2048;      // frames: a long codec block, over which one peak's error spreads
constexpr double trimReleaseSeconds = 0.05;

double dbOf(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-12)); }

void equalise(std::vector<float>& stem) {
    biquadRun(peaking(lowCutHz, lowCutQ, lowCutDb), stem);
    biquadRun(peaking(warmthHz, warmthQ, warmthDb), stem);
    biquadRun(peaking(biteHz, biteQ, biteDb), stem);
    biquadRun(peaking(presenceHz, presenceQ, presenceDb), stem);
    // Taking off here what the codec would, so that the limiter sees the peaks a
    // player will hear.
    biquadRun(lowPass(topHz, 0.5412), stem);
    biquadRun(lowPass(topHz, 1.3066), stem);
}

std::vector<float> mainOf(const SongRender& song) {
    std::vector<float> m(song.shared.size());
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = song.shared[i] + song.melody[i];
    return m;
}

// The compressor's gain (linear) for each frame of `mix`.
std::vector<float> compressorGain(const std::vector<float>& mix) {
    const double detect = 1.0 - std::exp(-1.0 / (detectorSeconds * sampleRate));
    const double attack = 1.0 - std::exp(-1.0 / (compAttackSeconds * sampleRate));
    const double release = 1.0 - std::exp(-1.0 / (compReleaseSeconds * sampleRate));
    std::vector<float> gain(mix.size());
    double meanSquare = 0.0, cut = 0.0;  // cut in dB, <= 0
    for (std::size_t i = 0; i < mix.size(); ++i) {
        meanSquare += (double(mix[i]) * mix[i] - meanSquare) * detect;
        const double over = 10.0 * std::log10(meanSquare + 1e-20) - compThresholdDb;
        double want = 0.0;
        if (over >= compKneeDb / 2) {
            want = (1.0 / compRatio - 1.0) * over;
        } else if (over > -compKneeDb / 2) {
            const double x = over + compKneeDb / 2;
            want = (1.0 / compRatio - 1.0) * x * x / (2.0 * compKneeDb);
        }
        cut += (want - cut) * (want < cut ? attack : release);
        gain[i] = static_cast<float>(std::pow(10.0, cut / 20.0));
    }
    return gain;
}

}  // namespace

MasterFigures masterSong(SongRender& song) {
    MasterFigures figures;
    figures.loudnessBefore = integratedLoudness(mainOf(song), sampleRate);
    equalise(song.shared);
    equalise(song.melody);

    std::vector<float> mix = mainOf(song);
    const float reference = static_cast<float>(
        std::pow(10.0, (referenceLoudness - integratedLoudness(mix, sampleRate)) / 20.0));
    for (float& v : mix) v *= reference;
    std::vector<float> shaped = compressorGain(mix);  // the gain so far, from the stems as mixed
    for (std::size_t i = 0; i < shaped.size(); ++i) {
        figures.deepestCompression = std::min(figures.deepestCompression, dbOf(shaped[i]));
        shaped[i] *= reference;
    }

    // The louder of the two mixes at each frame, for the limiter to watch.
    std::vector<float> loudest(mix.size());
    for (std::size_t i = 0; i < loudest.size(); ++i) {
        loudest[i] = std::max(std::fabs(song.shared[i] + song.melody[i]), std::fabs(song.shared[i]));
    }
    double makeUp = 1.0;
    std::vector<float> total(mix.size()), signal(mix.size()), limit;
    for (int round = 0; round < loudnessRounds; ++round) {
        for (std::size_t i = 0; i < signal.size(); ++i) signal[i] = static_cast<float>(makeUp) * shaped[i] * loudest[i];
        limit = limiterGain(signal, masterCeiling, limitReleaseSeconds, limitLookAhead);
        for (std::size_t i = 0; i < total.size(); ++i) {
            total[i] = static_cast<float>(makeUp) * shaped[i] * limit[i];
            mix[i] = total[i] * (song.shared[i] + song.melody[i]);
        }
        figures.loudnessAfter = integratedLoudness(mix, sampleRate);
        makeUp *= std::pow(10.0, (targetLoudness - figures.loudnessAfter) / 20.0);
    }
    long limited = 0;
    for (float g : limit) {
        figures.deepestLimiting = std::min(figures.deepestLimiting, dbOf(g));
        if (dbOf(g) < limitedDb) ++limited;
    }
    figures.limitedShare = static_cast<double>(limited) / static_cast<double>(limit.size());
    std::vector<float> sorted = limit;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 100, sorted.end());
    figures.limitingTopPercent = dbOf(sorted[sorted.size() / 100]);
    for (std::size_t i = 0; i < total.size(); ++i) {
        song.shared[i] *= total[i];
        song.melody[i] *= total[i];
    }
    return figures;
}

double trimCodecPeaks(SongRender& song, const std::vector<float>& decodedMain, const std::vector<float>& decodedAlt) {
    std::vector<float> loudest(song.shared.size(), 0.0f);
    for (std::size_t i = 0; i < loudest.size() && i < decodedMain.size() && i < decodedAlt.size(); ++i) {
        loudest[i] = std::max(std::fabs(decodedMain[i]), std::fabs(decodedAlt[i]));
    }
    const std::vector<float> trim = limiterGain(loudest, trimAim * decodedMark, trimReleaseSeconds, trimReach);
    double deepest = 0.0;
    for (std::size_t i = 0; i < trim.size(); ++i) {
        song.shared[i] *= trim[i];
        song.melody[i] *= trim[i];
        deepest = std::min(deepest, dbOf(trim[i]));
    }
    return deepest;
}

}  // namespace plk::gen
