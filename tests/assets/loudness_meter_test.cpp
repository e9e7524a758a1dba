// The loudness meter against signals whose readings are known: its filter is the
// published K-weighting at 48 kHz, steady sines read their level (one channel reads
// 3.01 dB under a stereo pair), and the two gates leave out silence and passages
// far below the rest, as broadcast meters do.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "assetgen/common/loudness.h"

namespace {

using plk::gen::integratedLoudness;

constexpr double rate = 44100.0;
constexpr double tolerance = 0.1;  // LU, as meters are checked

// `seconds` of a sine at `hz` whose peak is `dbfs` below full scale.
std::vector<float> sine(double hz, double dbfs, double seconds, double atRate = rate) {
    const double amplitude = std::pow(10.0, dbfs / 20.0);
    std::vector<float> out(static_cast<std::size_t>(seconds * atRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / atRate));
    }
    return out;
}

std::vector<float> joined(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(LoudnessMeter, ItsFilterIsThePublishedKWeightingAt48kHz) {
    const plk::gen::KWeighting k = plk::gen::kWeighting(48000.0);
    EXPECT_NEAR(k.shelf.b0, 1.53512485958697, 1e-9);
    EXPECT_NEAR(k.shelf.b1, -2.69169618940638, 1e-9);
    EXPECT_NEAR(k.shelf.b2, 1.19839281085285, 1e-9);
    EXPECT_NEAR(k.shelf.a1, -1.69065929318241, 1e-9);
    EXPECT_NEAR(k.shelf.a2, 0.73248077421585, 1e-9);
    EXPECT_DOUBLE_EQ(k.highPass.b0, 1.0);
    EXPECT_DOUBLE_EQ(k.highPass.b1, -2.0);
    EXPECT_DOUBLE_EQ(k.highPass.b2, 1.0);
    EXPECT_NEAR(k.highPass.a1, -1.99004745483398, 1e-9);
    EXPECT_NEAR(k.highPass.a2, 0.99007225036621, 1e-9);
}

struct SineCase {
    const char* name;
    double hz, dbfs, atRate;
    double expectedLufs;  // one channel
};

void PrintTo(const SineCase& c, std::ostream* os) { *os << c.name; }

class SineReadings : public ::testing::TestWithParam<SineCase> {};

TEST_P(SineReadings, ReadTheirLevel) {
    const SineCase& c = GetParam();
    const double lufs = integratedLoudness(sine(c.hz, c.dbfs, 20.0, c.atRate), c.atRate);
    EXPECT_NEAR(lufs, c.expectedLufs, tolerance);
    // Fed to both speakers, the same sine reads as its stereo counterpart.
    EXPECT_NEAR(lufs + plk::gen::dualMonoOffset, c.expectedLufs + 3.0103, tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Sines, SineReadings,
    ::testing::Values(SineCase{"Hz997AtMinus20", 997.0, -20.0, rate, -23.01},
                      SineCase{"Hz1000AtFullScale", 1000.0, 0.0, rate, -3.01},
                      SineCase{"Hz997AtMinus20At48kHz", 997.0, -20.0, 48000.0, -23.01},
                      SineCase{"Hz1000AtMinus40", 1000.0, -40.0, rate, -43.01},
                      // The high-pass at 38 Hz (Q 0.5) takes 13.32 dB off a 20 Hz tone.
                      SineCase{"Hz20AtMinus20", 20.0, -20.0, rate, -37.02}),
    [](const ::testing::TestParamInfo<SineCase>& info) { return std::string(info.param.name); });

TEST(LoudnessMeter, ADualMonoSineAtMinus20ReadsMinus20) {
    const double lufs = integratedLoudness(sine(997.0, -20.0, 20.0), rate) + plk::gen::dualMonoOffset;
    EXPECT_NEAR(lufs, -20.0, tolerance);
}

TEST(LoudnessMeter, SilenceIsGatedOut) {
    // The absolute gate: ten seconds of silence either side change nothing.
    const std::vector<float> silence(static_cast<std::size_t>(10 * rate), 0.0f);
    const double tone = integratedLoudness(sine(1000.0, -23.0, 20.0), rate);
    EXPECT_NEAR(integratedLoudness(joined({silence, sine(1000.0, -23.0, 20.0), silence}), rate), tone, tolerance);
    EXPECT_TRUE(std::isinf(integratedLoudness(silence, rate)));
    // A tone that stays under -70 LUFS throughout is silence to the meter too.
    EXPECT_NEAR(integratedLoudness(sine(1000.0, -60.0, 10.0), rate), -63.01, tolerance);
    EXPECT_TRUE(std::isinf(integratedLoudness(sine(1000.0, -72.0, 10.0), rate)));
}

TEST(LoudnessMeter, QuietPassagesFarBelowTheRestAreGatedOut) {
    // The relative gate: 10 s at -36, 60 s at -23, 10 s at -36 reads as the -23 part
    // alone (the quiet parts lie 13 LU down, past the 10 LU gate); without the gate
    // it would read about 0.9 LU lower.
    const double loud = integratedLoudness(sine(1000.0, -23.0, 60.0), rate);
    const std::vector<float> quiet = sine(1000.0, -36.0, 10.0);
    EXPECT_NEAR(integratedLoudness(joined({quiet, sine(1000.0, -23.0, 60.0), quiet}), rate), loud, tolerance);
    // A passage only 6 LU down is within the gate and does count.
    const std::vector<float> softer = sine(1000.0, -29.0, 60.0);
    EXPECT_LT(integratedLoudness(joined({softer, sine(1000.0, -23.0, 60.0)}), rate), loud - 1.0);
}

TEST(LoudnessMeter, AShortTermWindowOfASteadyToneReadsLikeTheWhole) {
    const std::vector<float> tone = sine(440.0, -12.0, 10.0);
    const std::vector<double> weighted = plk::gen::kWeighted(tone, rate);
    const long window = static_cast<long>(plk::gen::shortTermSeconds * rate);
    EXPECT_NEAR(plk::gen::spanLoudness(weighted, 4 * 44100, 4 * 44100 + window), integratedLoudness(tone, rate),
                tolerance);
}

}  // namespace
