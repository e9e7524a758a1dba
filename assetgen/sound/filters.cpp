// Filters: fixed biquads (the cookbook's low-, high- and band-pass and peaking EQ) for
// shaping the stems and the master, and a state-variable filter for sweeps whose
// cutoff moves every sample.
#include <algorithm>
#include <cmath>

#include "assetgen/common/chart.h"
#include "assetgen/sound/synth.h"

namespace plk::gen {

namespace {

struct Coefficients {
    double w, cosw, alpha;
};

Coefficients prepare(double hz, double q) {
    const double w = twoPi * hz / sampleRate;
    return Coefficients{w, std::cos(w), std::sin(w) / (2.0 * q)};
}

Biquad normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
}

}  // namespace

Biquad lowPass(double hz, double q) {
    const Coefficients c = prepare(hz, q);
    const double k = (1.0 - c.cosw) / 2.0;
    return normalised(k, 2.0 * k, k, 1.0 + c.alpha, -2.0 * c.cosw, 1.0 - c.alpha);
}

Biquad highPass(double hz, double q) {
    const Coefficients c = prepare(hz, q);
    const double k = (1.0 + c.cosw) / 2.0;
    return normalised(k, -2.0 * k, k, 1.0 + c.alpha, -2.0 * c.cosw, 1.0 - c.alpha);
}

Biquad bandPass(double hz, double q) {
    const Coefficients c = prepare(hz, q);
    return normalised(c.alpha, 0.0, -c.alpha, 1.0 + c.alpha, -2.0 * c.cosw, 1.0 - c.alpha);
}

Biquad peaking(double hz, double q, double gainDb) {
    const Coefficients c = prepare(hz, q);
    const double a = std::pow(10.0, gainDb / 40.0);
    return normalised(1.0 + c.alpha * a, -2.0 * c.cosw, 1.0 - c.alpha * a, 1.0 + c.alpha / a, -2.0 * c.cosw,
                      1.0 - c.alpha / a);
}

double biquadStep(Biquad& f, double x) {
    const double y = f.b0 * x + f.z1;
    f.z1 = f.b1 * x - f.a1 * y + f.z2;
    f.z2 = f.b2 * x - f.a2 * y;
    return y;
}

void biquadRun(Biquad f, std::vector<float>& samples) {
    for (float& s : samples) s = static_cast<float>(biquadStep(f, s));
}

namespace {

// Two passes of the Chamberlin filter at twice the rate keep it stable up to
// about a quarter of the sample rate.
void svfTick(Svf& f, double x, double cutoffHz, double q) {
    const double hz = std::min(cutoffHz, sampleRate * 0.24);
    const double g = 2.0 * std::sin(twoPi * 0.5 * hz / (2.0 * sampleRate));
    const double damp = 1.0 / q;
    for (int pass = 0; pass < 2; ++pass) {
        f.low += g * f.band;
        const double high = x - f.low - damp * f.band;
        f.band += g * high;
    }
}

}  // namespace

double svfLowPass(Svf& f, double x, double cutoffHz, double q) {
    svfTick(f, x, cutoffHz, q);
    return f.low;
}

double svfBandPass(Svf& f, double x, double cutoffHz, double q) {
    svfTick(f, x, cutoffHz, q);
    return f.band;
}

}  // namespace plk::gen
