// A loudness meter for the game's mono sounds, in LUFS as broadcast meters read it:
// a K-weighting pre-filter (a high shelf for the head, then a gentle high-pass for
// the ear's loss in the bass), mean squares over 400 ms blocks that overlap by 75%,
// and two gates (blocks under -70 LUFS, then blocks more than 10 LU below the
// ungated level, are left out of the integrated figure). Used by the sound
// generator, the asset tests and the picture tool.
//
// A mono sound is measured as one channel of weight 1, so a full-scale 1 kHz sine
// reads about -3.01 LUFS. Played over two speakers alike (as a desktop usually
// plays the game's mono output) it sounds 3.01 dB louder: see dualMonoOffset.
#pragma once
#include <vector>

namespace plk::gen {

constexpr double absoluteGateLufs = -70.0;  // LUFS: blocks below this are silence
constexpr double relativeGateLu = -10.0;    // LU below the absolute-gated level
constexpr double loudnessBlockSeconds = 0.4;
constexpr double loudnessHopSeconds = 0.1;  // 75% overlap
constexpr double shortTermSeconds = 3.0;    // the short-term window
constexpr double dualMonoOffset = 3.0103;   // LU added when one channel feeds both speakers

// One second-order section, normalised (a0 = 1).
struct KSection {
    double b0, b1, b2, a1, a2;
};
// The two K-weighting sections at `rate` Hz, applied in this order.
struct KWeighting {
    KSection shelf, highPass;
};
KWeighting kWeighting(double rate);

// The K-weighted signal (double precision).
std::vector<double> kWeighted(const std::vector<float>& samples, double rate);

// LUFS of a mean square of K-weighted samples (-inf for 0).
double lufsOfMeanSquare(double meanSquare);

// The integrated, gated loudness of the whole sound, LUFS; -inf when all is gated.
double integratedLoudness(const std::vector<float>& samples, double rate);

// The ungated loudness of frames [from, to) of a K-weighted signal: one short-term
// reading when the span is three seconds.
double spanLoudness(const std::vector<double>& weighted, long from, long to);

}  // namespace plk::gen
