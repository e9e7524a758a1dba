// Fixed-seed white noise (xorshift64*), so every render gives the same samples.
#include "assetgen/sound/synth.h"

namespace plk::gen {

Noise makeNoise(std::uint64_t seed) {
    return Noise{seed ? seed : 0x9E3779B97F4A7C15ull};
}

float noiseSample(Noise& noise) {
    std::uint64_t x = noise.state;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    noise.state = x;
    const std::uint64_t r = x * 0x2545F4914F6CDD1Dull;
    // Top 24 bits into [-1, 1).
    return static_cast<float>(static_cast<double>(r >> 40) / 8388608.0 - 1.0);
}

}  // namespace plk::gen
