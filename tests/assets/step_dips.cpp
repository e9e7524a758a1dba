// Step dips from mean squares over the two windows of each step.
#include "tests/assets/step_dips.h"

#include <algorithm>
#include <cmath>

#include "tests/assets/decoded_song.h"

namespace plk::test {

namespace {

// Averaged per frame because the two windows differ in length, 1764 frames early and 3087 late;
// `to` must exceed `from`.
double meanSquare(const std::vector<float>& x, long from, long to) {
    return energy(x, from, to) / static_cast<double>(to - from);
}

}  // namespace

double stepDipDb(const std::vector<float>& samples, long onset) {
    const double early = meanSquare(samples, onset + dipEarlyFrom, onset + dipEarlyTo);
    const double late = meanSquare(samples, onset + dipLateFrom, onset + dipLateTo);
    // The tiny floor keeps the ratio finite in silence: two silent windows give 0 dB. Half the
    // amplitude early means a quarter of the power, so 10·log10(4) gives about +6.02 dB.
    return 10.0 * std::log10((late + 1e-20) / (early + 1e-20));
}

BarDips barDips(const std::vector<float>& samples, int bar, const std::vector<bool>& isBeat) {
    BarDips dips;
    int others = 0;
    for (int position = 0; position < 16; ++position) {
        const int step = bar * 16 + position;
        const double dip = stepDipDb(samples, static_cast<long>(step) * songStepFrames);
        if (isBeat[step]) {
            dips.beatSteps += dip;
            ++dips.beats;
        } else {
            dips.otherSteps += dip;
            ++others;
        }
    }
    // Sums of dB become means here; a group without steps keeps 0.0 instead of dividing by zero.
    if (dips.beats > 0) dips.beatSteps /= dips.beats;
    if (others > 0) dips.otherSteps /= others;
    return dips;
}

}  // namespace plk::test
