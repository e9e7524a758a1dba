// The step-dip measure against sounds whose dips are known: two steady tones in the
// band it is read in, left alone or ducked by 6 dB just after some step onsets. Ducking on the beat steps alone reads
// as the beat steps dipping 6 dB more than the others; ducking on every step, as a
// groove's own sidechain does, reads as no difference; a steady sound reads as none.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/assets/decoded_song.h"
#include "tests/assets/step_dips.h"

namespace {

using plk::test::barDips;
using plk::test::songStepFrames;

constexpr int bars = 8;
constexpr int steps = bars * 16;
constexpr double duckSeconds = 0.06;   // how long a duck holds after the onset
constexpr double rampSeconds = 0.04;   // and how long it takes to come back
constexpr float duckGain = 0.5f;       // -6 dB

// The chart of bar 37: positions 0-4, 6-8 and 10-12 hold beats.
std::vector<bool> finaleChart() {
    std::vector<bool> isBeat(steps, false);
    for (int bar = 0; bar < bars; ++bar)
        for (int p : {0, 1, 2, 3, 4, 6, 7, 8, 10, 11, 12}) isBeat[bar * 16 + p] = true;
    return isBeat;
}

// E4 and A4 together, as a pad holds them in the 250-500 Hz band the measure is read in.
std::vector<float> padTones() {
    std::vector<float> tones(static_cast<std::size_t>(steps) * songStepFrames);
    for (std::size_t i = 0; i < tones.size(); ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        tones[i] = static_cast<float>(0.2 * std::sin(2.0 * M_PI * 329.63 * t) + 0.2 * std::sin(2.0 * M_PI * 440.0 * t));
    }
    return tones;
}

enum class Duck { None, BeatSteps, EveryStep };

struct DipCase {
    const char* name;
    Duck duck;
    double beatOverOther;  // dB the beat steps dip more than the others
    double tolerance;
};

void PrintTo(const DipCase& c, std::ostream* os) { *os << c.name; }

class StepDips : public ::testing::TestWithParam<DipCase> {};

TEST_P(StepDips, ReadTheDuckingOfTheBeatStepsAgainstTheOthers) {
    const DipCase& c = GetParam();
    const std::vector<bool> isBeat = finaleChart();
    std::vector<float> sound = padTones();
    const long hold = static_cast<long>(duckSeconds * 44100.0), ramp = static_cast<long>(rampSeconds * 44100.0);
    for (int s = 0; s < steps; ++s) {
        if (c.duck == Duck::None || (c.duck == Duck::BeatSteps && !isBeat[s])) continue;
        const long onset = static_cast<long>(s) * songStepFrames;
        for (long i = 0; i < hold + ramp; ++i) {
            const float g = i < hold ? duckGain : duckGain + (1.0f - duckGain) * static_cast<float>(i - hold) / ramp;
            sound[onset + i] *= g;
        }
    }
    for (int bar = 0; bar < bars; ++bar) {
        const plk::test::BarDips dips = barDips(sound, bar, isBeat);
        EXPECT_EQ(dips.beats, 11);
        EXPECT_NEAR(dips.beatSteps - dips.otherSteps, c.beatOverOther, c.tolerance) << "bar " << bar;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ducks, StepDips,
    ::testing::Values(DipCase{"SteadyTones", Duck::None, 0.0, 0.1},
                      DipCase{"DuckedUnderTheBeatStepsOnly", Duck::BeatSteps, 6.02, 0.1},
                      DipCase{"DuckedUnderEveryStep", Duck::EveryStep, 0.0, 0.1}),
    [](const ::testing::TestParamInfo<DipCase>& info) { return std::string(info.param.name); });

}  // namespace
