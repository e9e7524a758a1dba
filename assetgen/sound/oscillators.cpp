// Band-limited oscillators: polyBLEP removes the aliasing of the saw's and the
// square's jumps, which would otherwise fold back as inharmonic whistles.
#include <cmath>

#include "assetgen/sound/synth.h"

namespace plk::gen {

double polyBlep(double phase, double dt) {
    if (phase < dt) {
        const double t = phase / dt;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - dt) {
        const double t = (phase - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double sawSample(double phase, double dt) {
    return 2.0 * phase - 1.0 - polyBlep(phase, dt);
}

double squareSample(double phase, double dt, double duty) {
    double v = phase < duty ? 1.0 : -1.0;
    v += polyBlep(phase, dt);
    double fall = phase - duty;
    if (fall < 0.0) fall += 1.0;
    v -= polyBlep(fall, dt);
    // Keep the mean at zero whatever the duty.
    return v - (2.0 * duty - 1.0);
}

double advancePhase(double phase, double dt) {
    phase += dt;
    return phase - std::floor(phase);
}

double noteHz(double midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

}  // namespace plk::gen
