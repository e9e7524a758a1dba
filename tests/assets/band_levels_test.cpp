// The third-octave measure against signals whose band levels are known: a sine reads
// its level in its own band and hardly any in the next, white noise reads its width's
// share of the power in every band, and two bands that meet at a tone split its power.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/assets/band_levels.h"

namespace {

using plk::test::bandLevelDb;
using plk::test::thirdOctaveCentre;

constexpr double rate = 44100.0;

std::vector<float> sine(double hz, double dbfs, double seconds) {
    const double amplitude = std::pow(10.0, dbfs / 20.0);
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * i / rate));
    return out;
}

TEST(ThirdOctaveBands, NominalCentresMapToTheExactOnes) {
    EXPECT_NEAR(thirdOctaveCentre(1000.0), 1000.0, 1e-9);
    EXPECT_NEAR(thirdOctaveCentre(50.0), 50.119, 0.001);
    EXPECT_NEAR(thirdOctaveCentre(63.0), 63.096, 0.001);
    EXPECT_NEAR(thirdOctaveCentre(125.0), 125.893, 0.001);
    EXPECT_NEAR(thirdOctaveCentre(160.0), 158.489, 0.001);
    EXPECT_NEAR(thirdOctaveCentre(1250.0), 1258.925, 0.001);
}

struct ToneCase {
    const char* name;
    double hz, dbfs;
    double band;  // nominal centre of the band it lies in
};

void PrintTo(const ToneCase& c, std::ostream* os) { *os << c.name; }

class ToneInItsBand : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneInItsBand, ReadsItsLevelThereAndLittleNextDoor) {
    const ToneCase& c = GetParam();
    const std::vector<double> spectrum = plk::test::meanPowerSpectrum(sine(c.hz, c.dbfs, 20.0));
    const double centre = thirdOctaveCentre(c.band);
    EXPECT_NEAR(bandLevelDb(spectrum, centre), c.dbfs, 0.1);
    const double below = centre * std::pow(10.0, -0.1), above = centre * std::pow(10.0, 0.1);
    EXPECT_LT(bandLevelDb(spectrum, below), c.dbfs - 25.0);
    EXPECT_LT(bandLevelDb(spectrum, above), c.dbfs - 25.0);
}

INSTANTIATE_TEST_SUITE_P(Tones, ToneInItsBand,
                         ::testing::Values(ToneCase{"Hz50AtMinus20", 50.0, -20.0, 50.0},
                                           ToneCase{"Hz41AtMinus6", 41.0, -6.0, 40.0},
                                           ToneCase{"Hz150AtMinus30", 150.0, -30.0, 160.0},
                                           ToneCase{"Hz1700AtMinus12", 1700.0, -12.0, 1600.0}),
                         [](const ::testing::TestParamInfo<ToneCase>& info) { return std::string(info.param.name); });

TEST(ThirdOctaveBands, WhiteNoiseReadsItsPowerInEachBand) {
    // Uniform noise in [-0.3, 0.3) has a mean square of 0.03, spread evenly up to
    // 22,050 Hz: a band holds its width's share, read against a full-scale sine
    // (mean square 1/2). So each band is 1 dB over the one below it.
    std::vector<float> noise(static_cast<std::size_t>(120 * rate));
    unsigned long long x = 0x9E3779B97F4A7C15ull;
    for (float& v : noise) {
        x ^= x >> 12;
        x ^= x << 25;
        x ^= x >> 27;
        v = static_cast<float>(static_cast<double>((x * 0x2545F4914F6CDD1Dull) >> 40) / 8388608.0 - 1.0) * 0.3f;
    }
    const std::vector<double> spectrum = plk::test::meanPowerSpectrum(noise);
    for (double band : {40.0, 50.0, 63.0, 125.0, 160.0, 200.0, 1000.0, 1250.0, 1600.0, 2000.0, 2500.0}) {
        const double centre = thirdOctaveCentre(band);
        const double width = centre * (std::pow(10.0, 0.05) - std::pow(10.0, -0.05));
        const double expected = 10.0 * std::log10(2.0 * 0.03 * width / 22050.0);
        // The narrow low bands span only a few bins, so their reading scatters more.
        EXPECT_NEAR(bandLevelDb(spectrum, centre), expected, band < 100.0 ? 0.5 : 0.2) << "the " << band << " Hz band";
    }
}

TEST(ThirdOctaveBands, ATonePowerIsCountedOnceAcrossTheBands) {
    // A tone on the edge between the 50 and the 63 Hz bands: its power is split
    // between them, neither lost nor counted twice.
    const double edge = thirdOctaveCentre(50.0) * std::pow(10.0, 0.05);
    const std::vector<double> spectrum = plk::test::meanPowerSpectrum(sine(edge, -10.0, 20.0));
    const double total = std::pow(10.0, bandLevelDb(spectrum, thirdOctaveCentre(50.0)) / 10.0) +
                         std::pow(10.0, bandLevelDb(spectrum, thirdOctaveCentre(63.0)) / 10.0);
    EXPECT_NEAR(10.0 * std::log10(total), -10.0, 0.1);
    EXPECT_TRUE(std::isinf(bandLevelDb(std::vector<float>(100000, 0.0f), 1000.0)));
}

}  // namespace
