// How far a sound dips just after the start of a chart step, as a listener hears a
// mix pump: its level 10 to 50 ms after the step's onset against its level 120 to
// 190 ms after it. A backing that a limiter ducks under every melody note dips on the
// beat steps and not on the others.
#pragma once
#include <vector>

namespace plk::test {

constexpr long dipEarlyFrom = 441, dipEarlyTo = 2205;  // frames after a step's onset (10-50 ms)
constexpr long dipLateFrom = 5292, dipLateTo = 8379;   // frames after it (120-190 ms)

// The late level over the early level of `samples` for the step that starts at frame
// `onset`, in dB: positive when the sound dips just after the onset.
double stepDipDb(const std::vector<float>& samples, long onset);

struct BarDips {
    double beatSteps = 0.0;   // dB, the mean dip of the bar's beat steps
    double otherSteps = 0.0;  // dB, the mean dip of its other steps
    int beats = 0;            // beat steps in the bar
};

// The dips of the 16 steps of `bar`, split by the chart: `isBeat` holds one entry per
// step of the song.
BarDips barDips(const std::vector<float>& samples, int bar, const std::vector<bool>& isBeat);

}  // namespace plk::test
