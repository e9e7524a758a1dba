// The three generated sounds have the forms the game relies on: mono 44,100 Hz
// Vorbis in one Ogg stream, block sizes 256 and 2048, a fixed bitrate, exact lengths
// in sample frames, and our own vendor string in the comment header.
#include <gtest/gtest.h>

#include <string>

#include "tests/assets/sound_files.h"

namespace {

using plk::test::assetPath;
using plk::test::OggVorbisFacts;
using plk::test::readOggVorbisFacts;

constexpr const char* ourVendor = "Plinkaroo assetgen sound 1";

struct SoundForm {
    const char* file;
    long bitrate;       // bit/s, minimum = nominal = maximum
    long long frames;   // length in sample frames
    int comments;       // encoder comments in the comment header
};

constexpr SoundForm forms[] = {
    {"mainTrack.ogg", 48000, 6491520, 1},
    {"altTrack.ogg", 48000, 6491520, 1},
    {"missSound.ogg", 64000, 3331, 0},
};

class SoundFormTest : public ::testing::TestWithParam<SoundForm> {};

TEST_P(SoundFormTest, HasTheFormTheGameExpects) {
    const SoundForm& form = GetParam();
    const OggVorbisFacts facts = readOggVorbisFacts(assetPath(form.file));
    ASSERT_TRUE(facts.readable) << form.file << " is not a readable Ogg Vorbis file";
    EXPECT_EQ(facts.logicalStreams, 1);
    EXPECT_EQ(facts.channels, 1);
    EXPECT_EQ(facts.rate, 44100);
    EXPECT_EQ(facts.bitrateNominal, form.bitrate);
    EXPECT_EQ(facts.bitrateUpper, form.bitrate);
    EXPECT_EQ(facts.bitrateLower, form.bitrate);
    EXPECT_EQ(facts.shortBlock, 256);
    EXPECT_EQ(facts.longBlock, 2048);
    EXPECT_EQ(facts.lastGranule, form.frames);
    EXPECT_EQ(facts.vendor, ourVendor);
    ASSERT_EQ(static_cast<int>(facts.comments.size()), form.comments);
    for (const std::string& c : facts.comments) {
        EXPECT_EQ(c.rfind("ENCODER=", 0), 0u) << "comment \"" << c << "\" is not an encoder comment";
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundFormTest, ::testing::ValuesIn(forms),
                         [](const ::testing::TestParamInfo<SoundForm>& info) {
                             const std::string f = info.param.file;
                             return f.substr(0, f.find('.'));
                         });

TEST(SoundForm, TracksDecodeToTheirExactLengths) {
    // The granule position is what the header claims; the decoder must agree.
    const auto main = plk::test::decodeMono(assetPath("mainTrack.ogg"));
    const auto alt = plk::test::decodeMono(assetPath("altTrack.ogg"));
    const auto buzz = plk::test::decodeMono(assetPath("missSound.ogg"));
    EXPECT_EQ(main.size(), 6491520u);
    EXPECT_EQ(alt.size(), main.size());
    EXPECT_EQ(buzz.size(), 3331u);
}

TEST(SoundForm, AMissingFileIsNotReadable) {
    // The reader must not mistake an absent file for an empty stream of the right form.
    EXPECT_FALSE(readOggVorbisFacts(assetPath("noSuchSound.ogg")).readable);
    EXPECT_TRUE(plk::test::decodeMono(assetPath("noSuchSound.ogg")).empty());
}

}  // namespace
