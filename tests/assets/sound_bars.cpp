// Bar loudness from one K-weighting of the whole mix.
#include "tests/assets/sound_bars.h"

#include <cstdio>

#include "assetgen/common/loudness.h"
#include "tests/assets/decoded_song.h"

namespace plk::test {

// Weights the whole mix once, so the filter runs on across bar lines instead of restarting at
// each, then measures one window per bar. A trailing part of a bar gets no reading, and a mix
// shorter than a bar gives an empty list.
std::vector<double> barLoudness(const std::vector<float>& mix) {
    constexpr long barFrames = 16L * songStepFrames;
    const std::vector<double> weighted = plk::gen::kWeighted(mix, 44100.0);
    const long window = static_cast<long>(plk::gen::shortTermSeconds * 44100.0);
    std::vector<double> bars;
    for (long from = 0; from + barFrames <= static_cast<long>(mix.size()); from += barFrames) {
        const long middle = from + barFrames / 2;
        // The window is centred on the bar but its length does not depend on the bar's, so
        // neighbouring readings can share audio.
        bars.push_back(plk::gen::spanLoudness(weighted, middle - window / 2, middle + window / 2));
    }
    return bars;
}

std::string barLoudnessLine(const std::vector<double>& bars) {
    std::string line;
    for (std::size_t b = 0; b < bars.size(); ++b) {
        char cell[40];
        // The space goes before each reading but the first, so the line has none at its end.
        std::snprintf(cell, sizeof cell, "%s%zu:%.1f", b == 0 ? "" : " ", b, bars[b]);
        line += cell;
    }
    return line;
}

}  // namespace plk::test
