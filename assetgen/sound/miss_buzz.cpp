// The miss buzz: a 70 Hz tone built from its harmonics. The fundamental gives it its
// low weight; a nasal band of harmonics around 800 Hz carries it on small speakers,
// which hardly move at 70 Hz, and over the fullest bars of the song. The harmonics'
// phases start from Schroeder's rule and are then refitted by clipping one period and
// keeping the phases of what is left, which spreads the wave's energy evenly through
// each period (a crest of about 2 dB): the buzz has one constant loudness even over a
// few milliseconds, and stands loud for its peak. Only the 1 ms edges fade, so it
// starts and stops without a click.
#include "assetgen/sound/miss_buzz.h"

#include <algorithm>
#include <cmath>

#include "assetgen/common/chart.h"
#include "assetgen/sound/synth.h"

namespace plk::gen {

namespace {

constexpr double buzzHz = 70.0;
constexpr int harmonics = 100;              // up to 7 kHz
constexpr double fundamentalShare = 0.30;   // of the power, at 70 Hz
constexpr double secondShare = 0.08;        // at 140 Hz
constexpr double formantHz = 800.0;         // centre of the nasal band
constexpr double formantOctaves = 0.8;      // its spread (one standard deviation)
// The buzz plays at the music's volume: this peak puts it about 11 dB over the
// alternate mix it sounds above (6 to 7 dB over the song's own level), and its nasal
// band over 10 dB over the mix's own band above 200 Hz: loud enough to tell on any
// speaker, not a jolt.
constexpr double peakLevel = 0.67;          // -3.5 dBFS before the codec
constexpr int edgeFrames = sampleRate / 1000;  // 1 ms
constexpr int periodFrames = 630;           // frames of one 70 Hz period: 44,100 / 70
constexpr int crestRounds = 100;            // rounds of clipping and refitting
constexpr double crestAim = 1.1;            // peak over rms the clipping aims at

// The share of the buzz's power in harmonic n (1 = the fundamental); they sum to 1.
std::vector<double> powerShares() {
    std::vector<double> share(harmonics + 1, 0.0);
    share[1] = fundamentalShare;
    share[2] = secondShare;
    double band = 0.0;
    for (int n = 3; n <= harmonics; ++n) {
        const double octaves = std::log2(n * buzzHz / formantHz) / formantOctaves;
        share[n] = std::exp(-0.5 * octaves * octaves);
        band += share[n];
    }
    for (int n = 3; n <= harmonics; ++n) share[n] *= (1.0 - fundamentalShare - secondShare) / band;
    return share;
}

// One period of the buzz from its harmonics' amplitudes and phases.
std::vector<double> period(const std::vector<double>& amplitude, const std::vector<double>& phase) {
    std::vector<double> wave(periodFrames, 0.0);
    for (int i = 0; i < periodFrames; ++i) {
        for (int n = 1; n <= harmonics; ++n) {
            wave[i] += amplitude[n] * std::cos(twoPi * n * i / periodFrames + phase[n]);
        }
    }
    return wave;
}

}  // namespace

std::vector<float> renderMissBuzz() {
    const std::vector<double> share = powerShares();
    std::vector<double> amplitude(harmonics + 1, 0.0), phase(harmonics + 1, 0.0);
    for (int n = 1; n <= harmonics; ++n) amplitude[n] = std::sqrt(2.0 * share[n]);
    // Schroeder's phases to start from: harmonic n lags by 2 pi times the sum over the
    // harmonics below it of (n - k) times their share.
    for (int n = 2; n <= harmonics; ++n) {
        double lag = 0.0;
        for (int k = 1; k < n; ++k) lag += (n - k) * share[k];
        phase[n] = -twoPi * lag;
    }
    // Then clipping and refitting: clip the period's peaks, keep the phases of what the
    // clipped wave holds and put the amplitudes back. Each round flattens the wave
    // while the spectrum stays the one above.
    for (int round = 0; round < crestRounds; ++round) {
        const std::vector<double> wave = period(amplitude, phase);
        double power = 0.0;
        for (double v : wave) power += v * v;
        const double clip = crestAim * std::sqrt(power / periodFrames);
        for (int n = 1; n <= harmonics; ++n) {
            double re = 0.0, im = 0.0;
            for (int i = 0; i < periodFrames; ++i) {
                const double v = std::clamp(wave[i], -clip, clip);
                re += v * std::cos(twoPi * n * i / periodFrames);
                im -= v * std::sin(twoPi * n * i / periodFrames);
            }
            phase[n] = std::atan2(im, re);
        }
    }
    const std::vector<double> wave = period(amplitude, phase);
    double peak = 0.0;
    for (double v : wave) peak = std::max(peak, std::fabs(v));
    std::vector<float> out(buzzFrames);
    for (int i = 0; i < buzzFrames; ++i) {
        const int edge = std::min(i, buzzFrames - 1 - i);
        const double fade = edge < edgeFrames ? static_cast<double>(edge) / edgeFrames : 1.0;
        out[i] = static_cast<float>(peakLevel * wave[i % periodFrames] / peak * fade);
    }
    return out;
}

}  // namespace plk::gen
