// The song's loudness bar by bar, as sound_loudness.png draws it: for each bar the
// short-term loudness (a three-second window centred on the bar, K-weighted) in LUFS.
#pragma once
#include <string>
#include <vector>

namespace plk::test {

constexpr int songBarCount = 46;  // bars of sixteen steps in the song

// The short-term loudness of each whole bar of `mix` (44,100 Hz), in LUFS.
std::vector<double> barLoudness(const std::vector<float>& mix);

// "0:-19.8 1:-16.8 ...": the readings of barLoudness on one line, for the test logs.
std::string barLoudnessLine(const std::vector<double>& bars);

}  // namespace plk::test
