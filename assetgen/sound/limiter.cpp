// A look-ahead peak limiter. The gain a sample needs is min(1, threshold / |x|); a
// running minimum over +-L frames followed by a centred average over L frames
// gives a smooth curve that never exceeds what any sample needs, so no peak gets
// through; a one-pole recovery then lets the gain come back slowly.
#include <algorithm>
#include <cmath>
#include <deque>

#include "assetgen/common/chart.h"
#include "assetgen/sound/synth.h"

namespace plk::gen {

std::vector<float> limiterGain(const std::vector<float>& signal, float threshold, double releaseSeconds,
                               int lookAhead) {
    std::vector<float> need(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const float a = std::fabs(signal[i]);
        need[i] = a > threshold ? threshold / a : 1.0f;
    }
    return smoothedGain(need, releaseSeconds, lookAhead);
}

std::vector<float> smoothedGain(const std::vector<float>& need, double releaseSeconds, int lookAhead) {
    const int n = static_cast<int>(need.size());
    // Running minimum over [i - L, i + L], with a deque of candidate indices.
    std::vector<float> low(n);
    std::deque<int> window;
    for (int i = 0, next = 0; i < n; ++i) {
        for (; next < n && next <= i + lookAhead; ++next) {
            while (!window.empty() && need[window.back()] >= need[next]) window.pop_back();
            window.push_back(next);
        }
        while (window.front() < i - lookAhead) window.pop_front();
        low[i] = need[window.front()];
    }
    // Centred average over L frames: each term is at most need[i], so the mean is too.
    std::vector<float> gain(n);
    const int half = lookAhead / 2;
    double sum = 0.0;
    int count = 0;
    for (int i = -half; i < n; ++i) {
        const int in = i + half, out = i - half - 1;
        if (in < n) { sum += low[in]; ++count; }
        if (out >= 0) { sum -= low[out]; --count; }
        if (i >= 0) gain[i] = static_cast<float>(sum / count);
    }
    // Slow recovery: the gain may fall at once but rises only as fast as the release.
    const double rise = 1.0 - std::exp(-1.0 / (releaseSeconds * sampleRate));
    double g = 1.0;
    for (int i = 0; i < n; ++i) {
        g = std::min<double>(gain[i], g + (1.0 - g) * rise);
        gain[i] = static_cast<float>(g);
    }
    return gain;
}

void softClip(std::vector<float>& samples, float knee, float ceiling) {
    const float room = ceiling - knee;
    for (float& s : samples) {
        const float a = std::fabs(s);
        if (a <= knee) continue;
        s = std::copysign(knee + room * std::tanh((a - knee) / room), s);
    }
}

}  // namespace plk::gen
