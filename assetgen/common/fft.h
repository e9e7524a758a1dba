// An in-place radix-2 FFT for the measures of the song: the third-octave band meter of
// the asset tests and the spectrograms of the picture tool.
#pragma once
#include <complex>
#include <vector>

namespace plk::gen {

// Transforms `a` in place (forward, unscaled); its size must be a power of two.
void fft(std::vector<std::complex<double>>& a);

}  // namespace plk::gen
