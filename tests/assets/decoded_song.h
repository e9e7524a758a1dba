// Both mixes of the song decoded once for a suite, as the game decodes them, for the
// asset tests that measure the song.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/assets/sound_files.h"

namespace plk::test {

constexpr int songStepFrames = 8820;  // sample frames per chart step: 44,100 x 15 / 75
constexpr int songStepCount = 736;    // chart steps in the song

// The energy (sum of squares) of x over the frames [from, to), clipped to x.
inline double energy(const std::vector<float>& x, long from, long to) {
    double e = 0.0;
    for (long i = std::max(0L, from); i < to && i < static_cast<long>(x.size()); ++i) e += double(x[i]) * x[i];
    return e;
}

// The main and the alternate mix, each exactly the song's length.
class DecodedSong : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        main_ = new std::vector<float>(decodeMono(assetPath("mainTrack.ogg")));
        alt_ = new std::vector<float>(decodeMono(assetPath("altTrack.ogg")));
    }
    static void TearDownTestSuite() {
        delete main_;
        delete alt_;
        main_ = alt_ = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(main_->size(), std::size_t(songStepCount) * songStepFrames);
        ASSERT_EQ(alt_->size(), main_->size());
    }
    inline static std::vector<float>* main_ = nullptr;
    inline static std::vector<float>* alt_ = nullptr;
};

}  // namespace plk::test
