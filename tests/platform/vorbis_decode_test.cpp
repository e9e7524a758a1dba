// Vorbis decoding from memory: whole streams, mixdown, and damaged input refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/headless/headless.h"
#include "platform/sound/sound.h"
#include "platform/sound/vorbis_decode.h"
#include "vorbis_fixture.h"

namespace plk {
namespace {

constexpr int Rate = 44100;         // Hz
constexpr int FixtureFrames = 20000; // sample frames, a little under half a second

double rmsOf(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

// Correlation of the decoded samples with the source over the middle of the sound.
double correlation(const std::vector<std::int16_t>& decoded, const std::vector<float>& source) {
    double dot = 0, a = 0, b = 0;
    for (std::size_t i = 2000; i < source.size() - 2000; ++i) {
        dot += decoded[i] * double(source[i]);
        a += double(decoded[i]) * decoded[i];
        b += double(source[i]) * source[i];
    }
    return dot / std::sqrt(a * b);
}

class VorbisDecode : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        sine = sineWave(FixtureFrames, 440.0, 0.5, Rate);
        stream = encodeVorbisFixture(sine, 1, Rate);
    }
    std::vector<float> sine;
    std::vector<unsigned char> stream;
};

TEST_F(VorbisDecode, MonoStreamDecodesWholeToItsExactLengthAndShape) {
    DecodedSound decoded;
    ASSERT_TRUE(decodeVorbis(stream.data(), stream.size(), decoded));
    EXPECT_EQ(decoded.rate, Rate);
    ASSERT_EQ(decoded.samples.size(), std::size_t(FixtureFrames));
    // A 0.5 sine has an RMS of 0.354 of full scale: 11,585.
    EXPECT_NEAR(rmsOf(decoded.samples, 2000, 18000), 11585.0, 600.0);
    EXPECT_GT(correlation(decoded.samples, sine), 0.98);
}

TEST_F(VorbisDecode, LoadSoundGivesAHandleWithLengthAndRate) {
    SoundHandle sound = loadSound(stream.data(), stream.size());
    ASSERT_NE(sound, 0);
    EXPECT_EQ(soundLength(sound), FixtureFrames);
    EXPECT_EQ(soundFrequency(sound), Rate);
    EXPECT_EQ(soundStatus(sound), 0);
    EXPECT_EQ(soundPosition(sound), 0);
    SoundHandle second = loadSound(stream.data(), stream.size());
    EXPECT_NE(second, 0);
    EXPECT_NE(second, sound);
}

TEST_F(VorbisDecode, TheCallersBytesMayGoAwayRightAfterTheLoad) {
    // The audio is decoded by a worker after loadSound returns; it must not read the
    // caller's buffer then (the address sanitizer sees it if it does).
    SoundHandle first, second;
    {
        std::vector<unsigned char> a = stream, b = stream;
        first = loadSound(a.data(), a.size());
        second = loadSound(b.data(), b.size());
        std::fill(a.begin(), a.end(), 0);
    }
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_EQ(soundLength(second), FixtureFrames);
    EXPECT_EQ(soundLength(first), FixtureFrames);
    playSound(first, 0, 100);
    headlessAdvanceAudio(5000);
    double sum = 0;
    for (std::int16_t s : headlessAudioOutput()) sum += double(s) * s;
    EXPECT_NEAR(std::sqrt(sum / 5000), 11585.0, 800.0);  // the tone, not the zeros
}

TEST_F(VorbisDecode, AResetWhileStillDecodingWaitsAndForgetsTheSounds) {
    SoundHandle sound = loadSound(stream.data(), stream.size());
    ASSERT_NE(sound, 0);
    headlessReset();
    EXPECT_EQ(soundLength(sound), 0);
}

TEST_F(VorbisDecode, OtherRatesKeepTheirOwnRate) {
    auto low = encodeVorbisFixture(sineWave(11025, 300.0, 0.5, 22050), 1, 22050);
    SoundHandle sound = loadSound(low.data(), low.size());
    ASSERT_NE(sound, 0);
    EXPECT_EQ(soundFrequency(sound), 22050);
    EXPECT_EQ(soundLength(sound), 11025);
}

TEST_F(VorbisDecode, StereoIsMixedDownToTheAverageOfItsChannels) {
    std::vector<float> stereo;
    for (float s : sine) {
        stereo.push_back(s);     // left: the sine
        stereo.push_back(0.0f);  // right: silence
    }
    auto data = encodeVorbisFixture(stereo, 2, Rate);
    DecodedSound decoded;
    ASSERT_TRUE(decodeVorbis(data.data(), data.size(), decoded));
    ASSERT_EQ(decoded.samples.size(), std::size_t(FixtureFrames));
    EXPECT_NEAR(rmsOf(decoded.samples, 2000, 18000), 11585.0 / 2, 600.0);
    EXPECT_GT(correlation(decoded.samples, sine), 0.95);
}

TEST_F(VorbisDecode, EmptyAndMissingDataGiveNoSound) {
    EXPECT_EQ(loadSound(nullptr, 0), 0);
    EXPECT_EQ(loadSound(stream.data(), 0), 0);
    EXPECT_EQ(loadSound(nullptr, 100), 0);
}

TEST_F(VorbisDecode, TruncatedStreamsGiveNoSound) {
    // Cut inside the headers, inside the audio, and one byte short of the end. Each cut
    // copy is its own allocation of exactly that size, so a read past it shows up under
    // the address sanitizer.
    for (std::size_t keep : {std::size_t(10), std::size_t(200), stream.size() / 2, stream.size() - 1}) {
        std::vector<unsigned char> cut(stream.begin(), stream.begin() + keep);
        EXPECT_EQ(loadSound(cut.data(), cut.size()), 0) << "kept " << keep << " of " << stream.size();
    }
}

TEST_F(VorbisDecode, StreamCutAtAPageBoundaryGivesNoSound) {
    // Every page before the cut is whole, so only the missing end-of-stream page tells.
    auto longer = encodeVorbisFixture(sineWave(Rate * 3, 440.0, 0.5, Rate), 1, Rate);
    std::size_t pages = 0, lastPage = 0;
    for (std::size_t i = 0; i + 4 <= longer.size(); ++i) {
        if (longer[i] == 'O' && longer[i + 1] == 'g' && longer[i + 2] == 'g' && longer[i + 3] == 'S') {
            lastPage = i;
            ++pages;
        }
    }
    ASSERT_GE(pages, 4u);  // two header pages, then audio
    ASSERT_NE(loadSound(longer.data(), longer.size()), 0);
    std::vector<unsigned char> cut(longer.begin(), longer.begin() + lastPage);
    EXPECT_EQ(loadSound(cut.data(), cut.size()), 0);
}

TEST_F(VorbisDecode, CorruptStreamsGiveNoSound) {
    // A damaged byte in the identification header, in the codebooks and in the audio.
    for (std::size_t at : {std::size_t(30), std::size_t(400), stream.size() / 2, stream.size() - 20}) {
        std::vector<unsigned char> damaged = stream;
        damaged[at] ^= 0x5a;
        EXPECT_EQ(loadSound(damaged.data(), damaged.size()), 0) << "damaged at " << at;
    }
    std::vector<unsigned char> noise(5000);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>(i * 37 + 11);
    EXPECT_EQ(loadSound(noise.data(), noise.size()), 0);
}

}  // namespace
}  // namespace plk
