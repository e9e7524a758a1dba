// Sounds that decode behind the game: the rate and the length from the headers while
// the audio still decodes, a decode that fails late, and holding the output while a
// decode runs.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <ostream>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/sound/sound.h"
#include "platform/sound/vorbis_decode.h"
#include "vorbis_fixture.h"

namespace plk {
namespace {

using namespace std::chrono_literals;

constexpr int Rate = 44100;  // Hz

struct StreamCase {
    const char* name;
    int frames;
    int channels;
    int rate;
};

// Mono and stereo, short and long, two rates.
const StreamCase streamCases[] = {
    {"BuzzLength", 3331, 1, Rate},
    {"TwoSecondsStereo", 2 * Rate + 17, 2, Rate},
    {"OneSecondAt22050", 22050, 1, 22050},
};

// Failure messages name the case.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

std::vector<unsigned char> streamOf(const StreamCase& c) {
    std::vector<float> interleaved;
    const std::vector<float> tone = sineWave(c.frames, 220.0, 0.5, c.rate);
    for (float v : tone) interleaved.insert(interleaved.end(), static_cast<std::size_t>(c.channels), v);
    return encodeVorbisFixture(interleaved, c.channels, c.rate);
}

class SoundLoading : public ::testing::TestWithParam<StreamCase> {
protected:
    void SetUp() override { headlessReset(); }
    void TearDown() override { headlessReset(); }
};

TEST_P(SoundLoading, RateAndLengthFromTheHeadersMatchTheDecodedSound) {
    const std::vector<unsigned char> stream = streamOf(GetParam());
    DecodedSound decoded;
    ASSERT_TRUE(decodeVorbis(stream.data(), stream.size(), decoded));

    headlessHoldDecodes(true);  // nothing is decoded until the test lets go
    const SoundHandle sound = loadSound(stream.data(), stream.size());
    ASSERT_NE(sound, 0);
    EXPECT_EQ(soundFrequency(sound), decoded.rate) << "from the headers, while the audio waits";
    EXPECT_EQ(soundLength(sound), static_cast<int>(decoded.samples.size()));

    headlessHoldDecodes(false);
    EXPECT_TRUE(awaitSound(sound));
    EXPECT_EQ(soundFrequency(sound), decoded.rate);
    EXPECT_EQ(soundLength(sound), static_cast<int>(decoded.samples.size()));
    playSound(sound, 0, 100);
    headlessAdvanceAudio(static_cast<int>(decoded.samples.size()));
    const std::vector<std::int16_t>& out = headlessAudioOutput();
    ASSERT_EQ(out.size(), decoded.samples.size());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), decoded.samples.begin())) << "the decoded audio, from sample 0";
}

INSTANTIATE_TEST_SUITE_P(Streams, SoundLoading, ::testing::ValuesIn(streamCases),
                         [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

class LateDecode : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        stream = streamOf(streamCases[1]);
    }
    void TearDown() override { headlessReset(); }
    std::vector<unsigned char> stream;
};

TEST_F(LateDecode, AFailedDecodeMakesTheHandleNoSound) {
    headlessHoldDecodes(true);
    const SoundHandle sound = loadSound(stream.data(), stream.size());
    ASSERT_NE(sound, 0) << "the headers are fine";
    headlessFailDecodes(true);
    headlessHoldDecodes(false);
    EXPECT_FALSE(awaitSound(sound));
    EXPECT_EQ(soundFrequency(sound), 0);
    EXPECT_EQ(soundLength(sound), 0);
    playSound(sound, 0, 100);
    EXPECT_EQ(soundStatus(sound), 0);
    EXPECT_EQ(headlessPlayCount(sound), 0);
    headlessAdvanceAudio(1000);
    for (std::int16_t s : headlessAudioOutput()) ASSERT_EQ(s, 0);
}

TEST_F(LateDecode, TheRateAndLengthTurnToZeroOnceAFailedDecodeHasEnded) {
    headlessFailDecodes(true);
    const SoundHandle sound = loadSound(stream.data(), stream.size());
    ASSERT_NE(sound, 0);
    // Asked without waiting: the headers' figures until the worker has given up.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (soundFrequency(sound) != 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(soundFrequency(sound), 0);
    EXPECT_EQ(soundLength(sound), 0);
}

TEST_F(LateDecode, HoldingTheOutputWaitsForTheDecodeWhileTheDeviceMixesOn) {
    headlessHoldDecodes(true);
    const SoundHandle sound = loadSound(stream.data(), stream.size());
    ASSERT_NE(sound, 0);
    // The game thread: hold the output, start the sound, let go.
    auto start = std::async(std::launch::async, [sound] {
        holdSoundOutput();
        playSound(sound, 0, 100);
        releaseSoundOutput();
    });
    EXPECT_EQ(start.wait_for(100ms), std::future_status::timeout) << "the start waits for the decode";
    // The device: it must be able to mix while the start waits.
    auto mixing = std::async(std::launch::async, [] { headlessAdvanceAudio(512); });
    const bool mixed = mixing.wait_for(5s) == std::future_status::ready;
    headlessHoldDecodes(false);  // let go before any check can end the test
    EXPECT_TRUE(mixed) << "the output was held while a decode ran";
    ASSERT_EQ(start.wait_for(10s), std::future_status::ready);
    mixing.wait();
    EXPECT_EQ(soundStatus(sound), 1);
    EXPECT_EQ(soundPosition(sound), 0) << "the sound starts from its first sample";
}

}  // namespace
}  // namespace plk
