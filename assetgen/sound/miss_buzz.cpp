// The miss buzz: a band-limited 70 Hz square with a little sawtooth for the even
// harmonics. A square's level is the same all through its period, so the buzz has one
// constant loudness even over a few milliseconds; only the 1 ms edges fade, so it starts and stops without a click.
#include "assetgen/sound/miss_buzz.h"

#include <algorithm>

#include "assetgen/common/chart.h"
#include "assetgen/sound/synth.h"

namespace plk::gen {

namespace {

constexpr double buzzHz = 70.0;
// The buzz plays at the music's volume: these levels put it about 10 dB over the
// alternate mix it sounds above, loud enough to tell, not a jolt.
constexpr double squareLevel = 0.555;  // with the saw, peaks near -4 dBFS
constexpr double sawLevel = 0.13;
constexpr int edgeFrames = sampleRate / 1000;  // 1 ms

}  // namespace

std::vector<float> renderMissBuzz() {
    std::vector<float> out(buzzFrames);
    const double dt = buzzHz / sampleRate;
    double phase = 0.0;
    for (int i = 0; i < buzzFrames; ++i) {
        const double v = squareLevel * squareSample(phase, dt, 0.5) + sawLevel * sawSample(phase, dt);
        phase = advancePhase(phase, dt);
        const int edge = std::min(i, buzzFrames - 1 - i);
        const double fade = edge < edgeFrames ? static_cast<double>(edge) / edgeFrames : 1.0;
        out[i] = static_cast<float>(v * fade);
    }
    return out;
}

}  // namespace plk::gen
