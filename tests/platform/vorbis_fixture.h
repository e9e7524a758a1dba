// Small Ogg Vorbis streams encoded by the tests themselves.
#pragma once
#include <vector>

namespace plk {

// Encodes `frames` interleaved sample frames of `channels` channels (floats in -1..1)
// at `rate` Hz as one Ogg Vorbis stream.
std::vector<unsigned char> encodeVorbisFixture(const std::vector<float>& interleaved, int channels,
                                               int rate);

// `frames` frames of a sine of `hertz` at `amplitude` (0..1), mono.
std::vector<float> sineWave(int frames, double hertz, double amplitude, int rate);

}  // namespace plk
