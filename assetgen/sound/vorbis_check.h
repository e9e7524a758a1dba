// A decode of freshly encoded Ogg Vorbis bytes, to measure what a player will hear.
#pragma once
#include <vector>

namespace plk::gen {

struct DecodedCheck {
    long frames;  // sample frames decoded
    float peak;   // largest absolute sample, 1 = full scale
    double rms;   // root mean square, 1 = full scale
    std::vector<float> samples;  // the decoded sound
};
// Decodes Ogg Vorbis bytes in memory to see what a player will hear.
DecodedCheck decodeCheck(const std::vector<unsigned char>& bytes);

}  // namespace plk::gen
