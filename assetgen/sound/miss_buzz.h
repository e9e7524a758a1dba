// The buzz of a penalised miss.
#pragma once
#include <vector>

namespace plk::gen {

constexpr int buzzFrames = 3331;  // sample frames, about 75.5 ms

// A steady, harmonic-rich 70 Hz buzz with 1 ms fades at both ends.
std::vector<float> renderMissBuzz();

}  // namespace plk::gen
