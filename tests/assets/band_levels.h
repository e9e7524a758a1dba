// The spectrum of a sound in third-octave bands, as a sound engineer reads a mix's
// balance: the power of each band averaged over the whole sound, in dB.
#pragma once
#include <vector>

namespace plk::test {

// The exact centre of the third-octave band of nominal centre `nominalHz` (40, 50,
// 63, 80, 100, 125, 160, ..., 1000, 1250, ...): 1000 x 10^(k/10) Hz for the nearest k.
double thirdOctaveCentre(double nominalHz);

// The power of the band around `centreHz` that reaches a tenth of a decade (one third
// of an octave) from its lower edge, centre x 10^(-1/20), to its upper edge, centre x
// 10^(1/20), in dB against a full-scale sine: the mean of Hann-windowed periodograms of
// 32,768 frames overlapping by half (1.35 Hz per bin at 44,100 Hz), each bin shared
// between the bands by how much of it lies inside. -inf for a silent band.
double bandLevelDb(const std::vector<float>& samples, double centreHz);

// The mean power spectrum used by bandLevelDb: power per bin of 44,100 / 32,768 Hz,
// bins 0 to 16,384, scaled so that a full-scale sine sums to 1 around its bin.
std::vector<double> meanPowerSpectrum(const std::vector<float>& samples);

// The band's power from a spectrum made by meanPowerSpectrum, in dB.
double bandLevelDb(const std::vector<double>& spectrum, double centreHz);

}  // namespace plk::test
