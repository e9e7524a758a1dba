// The song's balance, decoded as the game decodes it: no band of the low end booms
// over its neighbours, the bass's harmonics and the lead's presence leave no holes in
// the spectrum, and the last section stands louder than the first verse, so the song
// builds to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/assets/band_levels.h"
#include "tests/assets/decoded_song.h"
#include "tests/assets/sound_bars.h"

namespace {

using plk::test::bandLevelDb;
using plk::test::thirdOctaveCentre;

class SongBalance : public plk::test::DecodedSong {
protected:
    static void SetUpTestSuite() {
        DecodedSong::SetUpTestSuite();
        spectrum_ = new std::vector<double>(plk::test::meanPowerSpectrum(*main_));
        // The whole balance at a glance, beside the checks below.
        std::string line;
        for (double b : {31.5, 40.0, 50.0, 63.0, 80.0, 100.0, 125.0, 160.0, 200.0, 250.0, 315.0, 400.0, 500.0, 630.0,
                         800.0, 1000.0, 1250.0, 1600.0, 2000.0, 2500.0, 3150.0, 4000.0, 5000.0, 6300.0, 8000.0,
                         10000.0, 12500.0, 16000.0}) {
            char cell[40];
            std::snprintf(cell, sizeof cell, " %g:%.1f", b, band(b));
            line += cell;
        }
        std::printf("third-octave bands of the main mix (dB):%s\n", line.c_str());
    }
    static void TearDownTestSuite() {
        delete spectrum_;
        spectrum_ = nullptr;
        DecodedSong::TearDownTestSuite();
    }
    static double band(double nominalHz) { return bandLevelDb(*spectrum_, thirdOctaveCentre(nominalHz)); }
    inline static std::vector<double>* spectrum_ = nullptr;
};

// Bands held within a few dB of each of the bands they are compared with.
struct BandCase {
    const char* name;
    std::vector<double> bands;       // nominal centres of the bands under test
    std::vector<double> references;  // nominal centres of the bands they are held to
    double mostOver, mostUnder;      // dB each band may lie over or under every reference
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class SpectrumHasNoBoomOrHole : public SongBalance, public ::testing::WithParamInterface<BandCase> {};

TEST_P(SpectrumHasNoBoomOrHole, EachBandStaysNearItsReferences) {
    const BandCase& c = GetParam();
    for (double b : c.bands) {
        for (double r : c.references) {
            const double over = band(b) - band(r);
            std::printf("%s: the %g Hz band %+.2f dB against the %g Hz band\n", c.name, b, over, r);
            EXPECT_LE(over, c.mostOver) << "the " << b << " Hz band stands over the " << r << " Hz band";
            EXPECT_GE(over, -c.mostUnder) << "the " << b << " Hz band lies under the " << r << " Hz band";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bands, SpectrumHasNoBoomOrHole,
    ::testing::Values(
        // The kick's and bass's fundamentals: the 50 Hz band no boom over the bands beside
        // it, nor a hole where the roots of A and G sit.
        BandCase{"KickAndBassDoNotBoomAt50Hz", {50.0}, {40.0, 63.0}, 3.0, 6.0},
        // The bass's harmonics and the kick's body fill the octave under 200 Hz.
        BandCase{"BassHarmonicsFillUnder200Hz", {125.0, 160.0}, {200.0}, 3.0, 3.0},
        // The pad's and the lead's presence: no hole between 1 and 2.5 kHz.
        BandCase{"PresenceFillsFrom1250To2000Hz", {1250.0, 1600.0, 2000.0}, {1000.0, 2500.0}, 3.0, 3.0}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

TEST_F(SongBalance, TheLastSectionStandsOverTheFirstVerse) {
    // The short-term loudness of each bar, as the loudness picture reads it.
    const std::vector<double> bars = plk::test::barLoudness(*main_);
    ASSERT_EQ(bars.size(), 46u);
    const double verse = *std::max_element(bars.begin() + 8, bars.begin() + 12);
    const double finale = *std::max_element(bars.begin() + 36, bars.begin() + 44);
    std::printf("short-term loudness by bar (LUFS): %s\n", plk::test::barLoudnessLine(bars).c_str());
    std::printf("loudest bar: first verse (8-11) %.2f LUFS, last section (36-43) %.2f LUFS, %+.2f LU\n", verse, finale,
                finale - verse);
    EXPECT_GE(finale - verse, 1.0) << "the song does not build to its end";
}

}  // namespace
