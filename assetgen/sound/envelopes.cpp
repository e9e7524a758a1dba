// Envelopes: linear attacks (short, so every onset is crisp) and exponential falls.
#include <cmath>

#include "assetgen/sound/synth.h"

namespace plk::gen {

namespace {

double heldLevel(const Adsr& env, double t) {
    if (t < env.attack) return t / env.attack;
    const double since = t - env.attack;
    return env.sustain + (1.0 - env.sustain) * std::exp(-since / env.decay);
}

}  // namespace

double adsrLevel(const Adsr& env, double t, double held) {
    if (t < 0.0) return 0.0;
    if (t < held) return heldLevel(env, t);
    return heldLevel(env, held) * std::exp(-(t - held) / env.release);
}

double decayLevel(double t, double tau) {
    return t < 0.0 ? 0.0 : std::exp(-t / tau);
}

}  // namespace plk::gen
