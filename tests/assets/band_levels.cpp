// Third-octave band levels from an averaged periodogram. A plain radix-2 FFT is enough:
// the song is measured once per suite.
#include "tests/assets/band_levels.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "assetgen/common/fft.h"

namespace plk::test {

namespace {

constexpr int frameCount = 32768;  // frames per periodogram
constexpr double rate = 44100.0;

}  // namespace

double thirdOctaveCentre(double nominalHz) {
    return 1000.0 * std::pow(10.0, std::round(10.0 * std::log10(nominalHz / 1000.0)) / 10.0);
}

std::vector<double> meanPowerSpectrum(const std::vector<float>& samples) {
    std::vector<double> window(frameCount), power(frameCount / 2 + 1, 0.0);
    double windowPower = 0.0;
    for (int i = 0; i < frameCount; ++i) {
        window[i] = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / frameCount);
        windowPower += window[i] * window[i];
    }
    int frames = 0;
    std::vector<std::complex<double>> a(frameCount);
    for (std::size_t from = 0; from + frameCount <= samples.size(); from += frameCount / 2, ++frames) {
        for (int i = 0; i < frameCount; ++i) a[i] = samples[from + i] * window[i];
        gen::fft(a);
        for (int k = 0; k <= frameCount / 2; ++k) power[k] += std::norm(a[k]) * (k == 0 || k == frameCount / 2 ? 1 : 2);
    }
    // A sine of amplitude 1 has mean square 1/2; a full-scale sine is to read 0 dB,
    // so the spectrum sums to twice the mean square.
    for (double& p : power) p = frames ? 2.0 * p / (frames * frameCount * windowPower) : 0.0;
    return power;
}

double bandLevelDb(const std::vector<double>& spectrum, double centreHz) {
    const double binHz = rate / frameCount;
    const double low = centreHz * std::pow(10.0, -0.05) / binHz, high = centreHz * std::pow(10.0, 0.05) / binHz;
    double sum = 0.0;
    for (int k = std::max(0, static_cast<int>(low)); k <= static_cast<int>(high) + 1; ++k) {
        if (k >= static_cast<int>(spectrum.size())) break;
        // Bin k covers [k - 1/2, k + 1/2) in bin units.
        const double inside = std::min(high, k + 0.5) - std::max(low, k - 0.5);
        if (inside > 0.0) sum += spectrum[k] * inside;
    }
    return sum > 0.0 ? 10.0 * std::log10(sum) : -std::numeric_limits<double>::infinity();
}

double bandLevelDb(const std::vector<float>& samples, double centreHz) {
    return bandLevelDb(meanPowerSpectrum(samples), centreHz);
}

}  // namespace plk::test
