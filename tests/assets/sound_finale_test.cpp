// The song where it is fullest, and the buzz over it, decoded as the game decodes them.
// A player who has just missed hears the alternate mix: its backing must hold steady
// rather than dip under the melody's notes it no longer plays (no pumping in the
// melody's rhythm). In the final hooks the melody must stand well over the fuller
// backing, and the miss buzz must carry where small speakers play, above 200 Hz, over
// the alternate mix it sounds above.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "game/beat_clock.h"
#include "tests/assets/decoded_song.h"
#include "tests/assets/sound_files.h"
#include "tests/assets/step_dips.h"

namespace {

using plk::test::energy;

constexpr long stepFrames = plk::test::songStepFrames;
constexpr long barFrames = 16 * stepFrames;
// The alternate mix's beat steps may dip at most this much more than its other steps.
constexpr double mostPumpDb = 2.0;
constexpr double pumpBandLowHz = 250.0, pumpBandHighHz = 500.0;  // where the pad and the bass's harmonics sit
constexpr double leastBuzzShareAbove200 = 0.40;  // of the buzz's energy

double db(double powerRatio) { return 10.0 * std::log10(powerRatio); }

class FinaleSound : public plk::test::DecodedSong {
protected:
    static void SetUpTestSuite() {
        DecodedSong::SetUpTestSuite();
        const std::vector<int> beats = plk::test::chartBeats();
        isBeat_ = new std::vector<bool>(plk::test::songStepCount, false);
        for (int s : beats) (*isBeat_)[s] = true;
        buzz_ = new std::vector<float>(plk::test::decodeMono(plk::test::assetPath("missSound.ogg")));
    }
    static void TearDownTestSuite() {
        delete isBeat_;
        delete buzz_;
        isBeat_ = nullptr;
        buzz_ = nullptr;
        DecodedSong::TearDownTestSuite();
    }
    void SetUp() override {
        DecodedSong::SetUp();
        ASSERT_EQ(std::count(isBeat_->begin(), isBeat_->end(), true), 158) << "the chart did not load";
        ASSERT_EQ(buzz_->size(), 3331u);
    }
    static bool barHasBeats(int bar) {
        return std::any_of(isBeat_->begin() + bar * 16, isBeat_->begin() + bar * 16 + 16, [](bool b) { return b; });
    }
    inline static std::vector<bool>* isBeat_ = nullptr;
    inline static std::vector<float>* buzz_ = nullptr;
};

TEST_F(FinaleSound, TheAlternateMixDoesNotPumpUnderTheMelodysNotes) {
    const std::vector<float> band =
        plk::test::lowPassed(plk::test::highPassed(*alt_, pumpBandLowHz), pumpBandHighHz);
    std::string line;
    int bars = 0;
    double worst = -std::numeric_limits<double>::infinity();
    for (int bar = 0; bar < plk::test::songStepCount / 16; ++bar) {
        if (!barHasBeats(bar)) continue;
        ++bars;
        const plk::test::BarDips dips = plk::test::barDips(band, bar, *isBeat_);
        const double pump = dips.beatSteps - dips.otherSteps;
        worst = std::max(worst, pump);
        char cell[48];
        std::snprintf(cell, sizeof cell, " %d:%+.2f", bar, pump);
        line += cell;
        EXPECT_LE(pump, mostPumpDb) << "bar " << bar << ": its beat steps dip " << dips.beatSteps
                                    << " dB, its other steps " << dips.otherSteps << " dB";
    }
    std::printf("alternate mix, 250-500 Hz, beat-step dip less other-step dip by bar (dB):%s; worst %.2f\n",
                line.c_str(), worst);
    EXPECT_EQ(bars, 20);
}

// One aim of the final hooks: `what` stands at least `leastDb` over the alternate mix
// (the backing) in its band, in every window of the bars named.
enum class Source {
    Melody,  // the main mix less the alternate one, over whole bars
    Buzz,    // the miss sound where a miss would start it: once a beat's window has closed
};

struct MarginCase {
    const char* name;
    Source source;
    double lowHz, highHz;  // the band; 0 leaves that side open
    int firstBar, lastBar;
    double leastDb;
};

void PrintTo(const MarginCase& c, std::ostream* os) { *os << c.name; }

std::vector<float> inBand(const std::vector<float>& x, double lowHz, double highHz) {
    std::vector<float> y = lowHz > 0.0 ? plk::test::highPassed(x, lowHz) : x;
    return highHz > 0.0 ? plk::test::lowPassed(y, highHz) : y;
}

class FinaleMargins : public FinaleSound, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(FinaleMargins, StandsOverTheAlternateMixInItsBand) {
    const MarginCase& c = GetParam();
    const std::vector<float> backing = inBand(*alt_, c.lowHz, c.highHz);
    std::vector<double> margins;
    std::string where;
    if (c.source == Source::Melody) {
        std::vector<float> melody(main_->size());
        for (std::size_t i = 0; i < melody.size(); ++i) melody[i] = (*main_)[i] - (*alt_)[i];
        melody = inBand(melody, c.lowHz, c.highHz);
        // Bars without beats hold no melody to stand over anything.
        for (int bar = c.firstBar; bar <= c.lastBar; ++bar) {
            if (!barHasBeats(bar)) continue;
            const long from = bar * barFrames, to = from + barFrames;
            margins.push_back(db(energy(melody, from, to) / energy(backing, from, to)));
            where += " bar " + std::to_string(bar);
        }
    } else {
        const std::vector<float> buzz = inBand(*buzz_, c.lowHz, c.highHz);
        const long n = static_cast<long>(buzz.size());
        const double buzzPower = energy(buzz, 0, n);
        const long missAt = stepFrames * plk::firstHitWindow / plk::phaseSteps;
        for (int s = c.firstBar * 16; s < (c.lastBar + 1) * 16; ++s) {
            if (!(*isBeat_)[s]) continue;
            const long from = s * stepFrames + missAt;
            margins.push_back(db(buzzPower / energy(backing, from, from + n)));
            where += " step " + std::to_string(s);
        }
    }
    ASSERT_FALSE(margins.empty());
    std::string line;
    for (double m : margins) {
        char cell[16];
        std::snprintf(cell, sizeof cell, " %.1f", m);
        line += cell;
    }
    std::printf("%s, over the alternate mix (dB):%s; least %.2f\n", c.name, line.c_str(),
                *std::min_element(margins.begin(), margins.end()));
    for (std::size_t k = 0; k < margins.size(); ++k) {
        EXPECT_GE(margins[k], c.leastDb) << c.name << ", window " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Aims, FinaleMargins,
    ::testing::Values(
        // Every bar of the final section that holds beats: 37, 39, 41 and 43.
        MarginCase{"MelodyOverTheFinalHooks", Source::Melody, 600.0, 4000.0, 36, 43, 8.0},
        // Every beat of the final hooks, above 200 Hz.
        MarginCase{"BuzzOverTheFinalHooksAbove200Hz", Source::Buzz, 200.0, 0.0, 37, 43, 6.0}),
    [](const ::testing::TestParamInfo<MarginCase>& info) { return std::string(info.param.name); });

TEST(MissBuzz, CarriesMostOfItsEnergyAbove200Hz) {
    // A fourth-order Butterworth pair at 200 Hz splits the energy exactly in two; what
    // lies under it a small speaker hardly plays.
    const std::vector<float> buzz = plk::test::decodeMono(plk::test::assetPath("missSound.ogg"));
    ASSERT_EQ(buzz.size(), 3331u);
    const long n = static_cast<long>(buzz.size());
    const double low = energy(plk::test::lowPassed(buzz, 200.0), 0, n);
    const double high = energy(plk::test::highPassed(buzz, 200.0), 0, n);
    const double share = high / (low + high);
    std::printf("miss buzz: %.1f%% of its energy above 200 Hz\n", 100.0 * share);
    EXPECT_GE(share, leastBuzzShareAbove200);
    EXPECT_GT(low / (low + high), 0.1) << "the buzz has lost its low fundamental";
}

}  // namespace
