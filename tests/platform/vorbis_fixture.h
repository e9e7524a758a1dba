// Small Ogg Vorbis streams encoded by the tests themselves.
#pragma once
#include <cstdint>
#include <vector>

namespace plk {

// Encodes `frames` interleaved sample frames of `channels` channels (floats in -1..1)
// at `rate` Hz as one Ogg Vorbis stream.
std::vector<unsigned char> encodeVorbisFixture(const std::vector<float>& interleaved, int channels,
                                               int rate);

// `frames` frames of a sine of `hertz` at `amplitude` (0..1), mono.
std::vector<float> sineWave(int frames, double hertz, double amplitude, int rate);

// A mono 44,100 Hz stream of real headers followed by `packets` audio packets of one
// byte each, whose last page declares `declaredFrames` as the stream's length. Each such
// packet decodes to a block of silence, so a few kilobytes of input make millions of
// frames whatever the last page says.
std::vector<unsigned char> oneBytePacketStream(int packets, std::int64_t declaredFrames);

}  // namespace plk
