// The miss buzz: a band-limited 70 Hz sawtooth with its fundamental reinforced, at one
// constant loudness; only the 1 ms edges fade, so it starts and stops without a click.
#include "assetgen/sound/miss_buzz.h"

#include <algorithm>
#include <cmath>

#include "assetgen/common/chart.h"
#include "assetgen/sound/synth.h"

namespace plk::gen {

namespace {

constexpr double buzzHz = 70.0;
constexpr double sawLevel = 0.55;   // with the sine, peaks near -4 dBFS
constexpr double sineLevel = 0.2;  // a firmer 70 Hz under the harmonics
constexpr int edgeFrames = sampleRate / 1000;  // 1 ms

}  // namespace

std::vector<float> renderMissBuzz() {
    std::vector<float> out(buzzFrames);
    const double dt = buzzHz / sampleRate;
    double phase = 0.0;
    for (int i = 0; i < buzzFrames; ++i) {
        const double v = sawLevel * sawSample(phase, dt) + sineLevel * std::sin(twoPi * phase);
        phase = advancePhase(phase, dt);
        const int edge = std::min(i, buzzFrames - 1 - i);
        const double fade = edge < edgeFrames ? static_cast<double>(edge) / edgeFrames : 1.0;
        out[i] = static_cast<float>(v * fade);
    }
    return out;
}

}  // namespace plk::gen
