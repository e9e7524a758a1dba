// The master chain, staged per stem so that the alternate mix does not pump under the
// melody's notes. The EQ is linear and runs on each stem alike. The backing (the
// alternate mix) has dynamics of its own: a gentle compressor listening to the backing
// alone, on a smoothed mean square with a soft knee; a soft clipper that rounds off its
// top few decibels; and a look-ahead limiter holding its peaks well under the master's
// ceiling, which leaves the melody room above them. The melody rides on the backing's
// slow gain under a fader of its own, and its own gain gives way first where a strike
// would take the sum past the ceiling, by up to 6 dB; that gain looks far enough ahead
// to dip before the strike begins, so the attack keeps its edge over the note before.
// What is left a slow bus limiter takes from both: it looks 100 ms ahead and back and
// recovers over half a second, so it rides a phrase rather than dipping under each
// note. The make-up gain over it all is found by measuring: a few rounds of clipping,
// limiting and metering settle on the target loudness.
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
constexpr double warmthHz = 140.0;        // the bass's harmonics and the kick's body
constexpr double warmthQ = 1.4;
constexpr double warmthDb = 2.5;
constexpr double biteHz = 1700.0;         // the pad's and the lead's bite, which the
constexpr double biteQ = 1.2;             // wider presence lift alone leaves too thin
constexpr double biteDb = 3.5;
constexpr double presenceHz = 2550.0;    // centre of the 1.3-5 kHz lift
constexpr double presenceQ = 0.7;
constexpr double presenceDb = 3.0;
constexpr double topHz = 14500.0;        // the codec drops what lies above its 15 kHz low-pass

// Compressor, working on the backing brought to a reference loudness first.
constexpr double referenceLoudness = -20.0;  // LUFS the compressor's threshold is set against
constexpr double compThresholdDb = -17.0;    // dB mean-square level where the knee is centred
constexpr double compRatio = 1.6;
constexpr double compKneeDb = 8.0;
constexpr double detectorSeconds = 0.03;     // mean-square smoothing
constexpr double compAttackSeconds = 0.03;
constexpr double compReleaseSeconds = 0.25;

// The backing's peaks: clipped softly, then limited, well under masterCeiling.
constexpr float backingCeiling = 0.45f;       // -6.9 dBFS: leaves the melody room up to masterCeiling
constexpr float clipKnee = 0.8f;              // of backingCeiling: the clipper bends the backing above this,
constexpr float clipCeiling = 1.15f;          // of backingCeiling: towards this, which it never reaches
constexpr double limitReleaseSeconds = 0.05;  // the backing limiter's recovery
constexpr int limitLookAhead = 220;           // frames (5 ms)
// The melody's own gain: its fader, and its give where a strike would pass the ceiling.
constexpr double melodyLevelDb = -2.5;        // dB against the backing's gain
constexpr int giveLookAhead = 660;            // frames (15 ms): the give starts before the strike's onset
constexpr double giveReleaseSeconds = 0.02;
constexpr float giveFloor = 0.5f;             // -6 dB: the most the melody alone gives way
// The slow bus limiter on both stems, for what the melody's give leaves.
constexpr int busLookAhead = 4410;            // frames (100 ms)
constexpr double busReleaseSeconds = 0.5;
// The make-up gain is found by a few rounds of metering, each step scaled by the last.
constexpr int loudnessRounds = 16;
constexpr double loudnessTolerance = 0.02;    // LU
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

// The gain (giveFloor to 1) the melody may keep at each frame so that backing plus
// melody stays within `ceiling`: where they would pass it, the melody is turned down
// just enough, but never past giveFloor (and where they fall on opposite sides of zero
// it may keep more), smoothed so that the dip starts giveLookAhead frames early and
// recovers over `releaseSeconds`.
std::vector<float> melodyGive(const std::vector<float>& backing, const std::vector<float>& melody, float ceiling,
                              double releaseSeconds) {
    std::vector<float> need(backing.size(), 1.0f);
    for (std::size_t i = 0; i < need.size(); ++i) {
        const float b = backing[i], m = melody[i];
        if (std::fabs(b + m) <= ceiling) continue;
        const float room = ceiling - (m >= 0.0f ? b : -b);
        need[i] = std::clamp(room / std::fabs(m), giveFloor, 1.0f);
    }
    return smoothedGain(need, releaseSeconds, giveLookAhead);
}

// The gain (0 to 1) that keeps backing plus melody within `ceiling`, for both stems.
std::vector<float> sumLimit(const std::vector<float>& backing, const std::vector<float>& melody, float ceiling,
                            double releaseSeconds, int lookAhead) {
    std::vector<float> sum(backing.size());
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] = backing[i] + melody[i];
    return limiterGain(sum, ceiling, releaseSeconds, lookAhead);
}

// Share of the frames where `gain` cuts deeper than limitedDb, and its deepest cut in dB.
void limitingFigures(const std::vector<float>& gain, double& share, double& deepest) {
    long limited = 0;
    deepest = 0.0;
    for (float g : gain) {
        deepest = std::min(deepest, dbOf(g));
        if (dbOf(g) < limitedDb) ++limited;
    }
    share = static_cast<double>(limited) / static_cast<double>(gain.size());
}

}  // namespace

MasterFigures masterSong(SongRender& song) {
    MasterFigures figures;
    figures.loudnessBefore = integratedLoudness(mainOf(song), sampleRate);
    equalise(song.shared);
    equalise(song.melody);
    const std::size_t n = song.shared.size();

    // The compressor hears the backing alone, brought to the reference loudness.
    const double reference = std::pow(10.0, (referenceLoudness - integratedLoudness(song.shared, sampleRate)) / 20.0);
    std::vector<float> slow(n);
    for (std::size_t i = 0; i < n; ++i) slow[i] = static_cast<float>(reference) * song.shared[i];
    slow = compressorGain(slow);
    for (std::size_t i = 0; i < n; ++i) {
        figures.deepestCompression = std::min(figures.deepestCompression, dbOf(slow[i]));
        slow[i] *= static_cast<float>(reference);
    }

    const float melodyFader = static_cast<float>(std::pow(10.0, melodyLevelDb / 20.0));
    std::vector<float> backing(n), melody(n), mix(n), limit, give, bus;
    double makeUpDb = 0.0, lastDb = 0.0, lastMiss = 0.0;
    for (int round = 0; round < loudnessRounds; ++round) {
        const float makeUp = static_cast<float>(std::pow(10.0, makeUpDb / 20.0));
        for (std::size_t i = 0; i < n; ++i) {
            backing[i] = makeUp * slow[i] * song.shared[i];
            melody[i] = melodyFader * makeUp * slow[i] * song.melody[i];
        }
        long clipped = 0;
        for (float v : backing) clipped += std::fabs(v) > clipKnee * backingCeiling;
        figures.clippedShare = static_cast<double>(clipped) / static_cast<double>(n);
        softClip(backing, clipKnee * backingCeiling, clipCeiling * backingCeiling);
        limit = limiterGain(backing, backingCeiling, limitReleaseSeconds, limitLookAhead);
        for (std::size_t i = 0; i < n; ++i) backing[i] *= limit[i];
        give = melodyGive(backing, melody, masterCeiling, giveReleaseSeconds);
        for (std::size_t i = 0; i < n; ++i) melody[i] *= give[i];
        bus = sumLimit(backing, melody, masterCeiling, busReleaseSeconds, busLookAhead);
        for (std::size_t i = 0; i < n; ++i) {
            backing[i] *= bus[i];
            melody[i] *= bus[i];
            mix[i] = backing[i] + melody[i];
        }
        figures.loudnessAfter = integratedLoudness(mix, sampleRate);
        const double miss = targetLoudness - figures.loudnessAfter;
        if (std::fabs(miss) < loudnessTolerance) break;
        // The clipper and the limiters take back part of each step up, so the next
        // step is scaled by how far the last one moved the loudness.
        double slope = 1.0;
        if (round > 0 && makeUpDb != lastDb) slope = std::clamp((lastMiss - miss) / (makeUpDb - lastDb), 0.2, 1.0);
        lastDb = makeUpDb;
        lastMiss = miss;
        makeUpDb += miss / slope;
    }
    limitingFigures(limit, figures.limitedShare, figures.deepestLimiting);
    limitingFigures(give, figures.melodyGivenShare, figures.deepestMelodyGive);
    limitingFigures(bus, figures.busLimitedShare, figures.deepestBusLimiting);
    // What the alternate mix hears of the limiting: both gains on the backing at once.
    std::vector<float> onBacking(n);
    for (std::size_t i = 0; i < n; ++i) onBacking[i] = limit[i] * bus[i];
    double deepestOnBacking = 0.0;
    limitingFigures(onBacking, figures.backingLimitedShare, deepestOnBacking);
    song.shared = std::move(backing);
    song.melody = std::move(melody);
    return figures;
}

double trimCodecPeaks(SongRender& song, const std::vector<float>& decodedMain, const std::vector<float>& decodedAlt) {
    const std::size_t n = std::min({song.shared.size(), decodedMain.size(), decodedAlt.size()});
    const float aim = trimAim * decodedMark;
    // Where only the decoded main mix passes the mark, the melody gives way first; both
    // stems then dip alike wherever either mix still passes it.
    std::vector<float> backing(song.shared.size(), 0.0f), melody(song.shared.size(), 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        backing[i] = decodedAlt[i];
        melody[i] = decodedMain[i] - decodedAlt[i];
    }
    const std::vector<float> give = melodyGive(backing, melody, aim, trimReleaseSeconds);
    std::vector<float> loudest(song.shared.size(), 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        loudest[i] = std::max(std::fabs(decodedAlt[i]), std::fabs(decodedAlt[i] + give[i] * melody[i]));
    }
    const std::vector<float> both = limiterGain(loudest, aim, trimReleaseSeconds, trimReach);
    double deepest = 0.0;
    for (std::size_t i = 0; i < song.shared.size(); ++i) {
        song.shared[i] *= both[i];
        song.melody[i] *= both[i] * give[i];
        deepest = std::min(deepest, dbOf(both[i] * give[i]));
    }
    return deepest;
}

}  // namespace plk::gen
