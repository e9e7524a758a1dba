// The K-weighting sections come from their analogue prototypes (a +4 dB shelf
// centred near 1.7 kHz, a second-order high-pass at 38 Hz) through the bilinear
// transform, so any sample rate gets the same curve; at 48 kHz they are the
// published coefficients.
#include "assetgen/common/loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plk::gen {

namespace {

constexpr double shelfHz = 1681.974450955533;
constexpr double shelfGainDb = 3.999843853973347;
constexpr double shelfQ = 0.7071752369554196;
constexpr double highPassHz = 38.13547087602444;
constexpr double highPassQ = 0.5003270373238773;
constexpr double pi = 3.14159265358979323846;

// Filters x in place. The two state values start at zero, as if silence came before the first
// sample.
void runSection(const KSection& s, std::vector<double>& x) {
    double z1 = 0.0, z2 = 0.0;
    for (double& v : x) {
        const double y = s.b0 * v + z1;
        // The order matters: z1 takes the old z2, so it must be updated first, and v must keep the
        // input until both states are done.
        z1 = s.b1 * v - s.a1 * y + z2;
        z2 = s.b2 * v - s.a2 * y;
        v = y;
    }
}

}  // namespace

KWeighting kWeighting(double rate) {
    KWeighting k{};
    {
        // The tangent pre-warps the frequency, so that the bilinear transform puts the shelf's
        // centre at exactly shelfHz for this rate.
        const double K = std::tan(pi * shelfHz / rate);
        const double vh = std::pow(10.0, shelfGainDb / 20.0);
        // The gain for the middle term; the exponent is close to one half, so vb is nearly the
        // square root of vh (about 1.26 against 1.58).
        const double vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + K / shelfQ + K * K;
        // With these terms the gain is 1 at 0 Hz and vh at half the sample rate.
        k.shelf = {(vh + vb * K / shelfQ + K * K) / a0, 2.0 * (K * K - vh) / a0, (vh - vb * K / shelfQ + K * K) / a0,
                   2.0 * (K * K - 1.0) / a0, (1.0 - K / shelfQ + K * K) / a0};
    }
    {
        const double K = std::tan(pi * highPassHz / rate);
        const double a0 = 1.0 + K / highPassQ + K * K;
        // The numerator 1, -2, 1 blocks 0 Hz completely. It is not divided by a0, so the gain far
        // above the corner is a0, about 1.005 at 48 kHz.
        k.highPass = {1.0, -2.0, 1.0, 2.0 * (K * K - 1.0) / a0, (1.0 - K / highPassQ + K * K) / a0};
    }
    return k;
}

std::vector<double> kWeighted(const std::vector<float>& samples, double rate) {
    std::vector<double> x(samples.begin(), samples.end());
    const KWeighting k = kWeighting(rate);
    runSection(k.shelf, x);
    runSection(k.highPass, x);
    return x;
}

double lufsOfMeanSquare(double meanSquare) {
    if (meanSquare <= 0.0) return -std::numeric_limits<double>::infinity();
    // The offset cancels the gain the K-weighting has near 1 kHz, so a sine there reads the level
    // of its unweighted mean square.
    return -0.691 + 10.0 * std::log10(meanSquare);
}

double integratedLoudness(const std::vector<float>& samples, double rate) {
    const std::vector<double> y = kWeighted(samples, rate);
    const long hop = std::lround(loudnessHopSeconds * rate);
    const long block = std::lround(loudnessBlockSeconds * rate);
    // Mean square of every whole block, the blocks starting one hop apart.
    std::vector<double> blocks;
    // Blocks overlap, so squares are summed once per hop and shared. At 44,100 Hz a hop is 4,410
    // frames and a block four hops. An incomplete last hop is dropped.
    std::vector<double> hopSums;
    for (long from = 0; from + hop <= static_cast<long>(y.size()); from += hop) {
        double sum = 0.0;
        for (long i = from; i < from + hop; ++i) sum += y[i] * y[i];
        hopSums.push_back(sum);
    }
    const long hopsPerBlock = block / hop;
    // One second of sound has ten hops and so seven blocks. A sound shorter than one block has
    // none and ends up as -inf.
    for (std::size_t j = 0; j + hopsPerBlock <= hopSums.size(); ++j) {
        double sum = 0.0;
        for (long h = 0; h < hopsPerBlock; ++h) sum += hopSums[j + h];
        blocks.push_back(sum / static_cast<double>(hopsPerBlock * hop));
    }
    // Averages the mean squares, not their LUFS values, over blocks strictly above the threshold;
    // 0 stands for no such block.
    auto gatedMean = [&](double thresholdLufs) {
        double sum = 0.0;
        long count = 0;
        for (double z : blocks) {
            if (lufsOfMeanSquare(z) > thresholdLufs) {
                sum += z;
                ++count;
            }
        }
        return count > 0 ? sum / static_cast<double>(count) : 0.0;
    };
    const double aboveSilence = gatedMean(absoluteGateLufs);
    if (aboveSilence <= 0.0) return -std::numeric_limits<double>::infinity();
    // The second threshold follows from the first result: -14 LUFS gives a gate at -24. The
    // loudest block is never below the mean, so at least one block passes.
    return lufsOfMeanSquare(gatedMean(lufsOfMeanSquare(aboveSilence) + relativeGateLu));
}

// Takes an already weighted signal, so many windows can be read after one filter run. A span
// reaching past either end is cut to the signal and averaged over the frames that remain.
double spanLoudness(const std::vector<double>& weighted, long from, long to) {
    from = std::max(0L, from);
    to = std::min(to, static_cast<long>(weighted.size()));
    if (to <= from) return -std::numeric_limits<double>::infinity();
    double sum = 0.0;
    for (long i = from; i < to; ++i) sum += weighted[i] * weighted[i];
    return lufsOfMeanSquare(sum / static_cast<double>(to - from));
}

}  // namespace plk::gen
