// Where no thread can be had, the work meant for a worker is done on the caller's thread:
// the sounds decode and the pictures load as they would with workers, and nothing waits
// for a thread that never came. Thread creation is made to fail for real: every new
// thread's stack is asked to be larger than the address space, so pthread_create refuses.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/display/drawing.h"
#include "platform/display/image.h"
#include "platform/headless/headless.h"
#include "platform/sound/sound.h"
#include "platform/sound/vorbis_decode.h"
#include "png_fixture.h"
#include "tests/unit/unit_support.h"
#include "vorbis_fixture.h"

namespace plk {
namespace {

constexpr int Rate = 44100;                       // Hz
constexpr std::size_t HugeStack = std::size_t(1) << 50;  // bytes: more than the address space
constexpr unsigned WatchdogSeconds = 30;          // a wait for a worker that never came ends here

bool threadStarts() {
    try {
        std::thread([] {}).join();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

class NoThreadToBeHad : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        ASSERT_EQ(pthread_getattr_default_np(&saved), 0);
        pthread_attr_t huge;
        ASSERT_EQ(pthread_getattr_default_np(&huge), 0);
        ASSERT_EQ(pthread_attr_setstacksize(&huge, HugeStack), 0);
        ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
        pthread_attr_destroy(&huge);
        changed = true;
        ASSERT_FALSE(threadStarts()) << "threads still start: the test would prove nothing";
        alarm(WatchdogSeconds);  // SIGALRM ends the process: a hang fails the test
    }
    void TearDown() override {
        alarm(0);
        if (changed) pthread_setattr_default_np(&saved);
        pthread_attr_destroy(&saved);
        EXPECT_TRUE(threadStarts());
        headlessReset();
    }
    pthread_attr_t saved{};
    bool changed = false;
};

std::vector<unsigned char> toneStream(int frames) {
    return encodeVorbisFixture(sineWave(frames, 330.0, 0.5, Rate), 1, Rate);
}

TEST_F(NoThreadToBeHad, ASoundDecodesOnTheCallersThreadToTheSameSamples) {
    for (const int frames : {3331, 2 * Rate + 17}) {
        const std::vector<unsigned char> stream = toneStream(frames);
        DecodedSound expected;
        ASSERT_TRUE(decodeVorbis(stream.data(), stream.size(), expected));

        const SoundHandle sound = loadSound(stream.data(), stream.size());
        ASSERT_NE(sound, 0) << frames << " frames";
        EXPECT_TRUE(awaitSound(sound));
        EXPECT_EQ(soundLength(sound), static_cast<int>(expected.samples.size()));
        EXPECT_EQ(soundFrequency(sound), Rate);
        playSound(sound, 0, 100);
        headlessAdvanceAudio(static_cast<int>(expected.samples.size()));
        const std::vector<std::int16_t>& out = headlessAudioOutput();
        ASSERT_EQ(out.size(), expected.samples.size());
        EXPECT_TRUE(std::equal(out.begin(), out.end(), expected.samples.begin())) << frames << " frames";
        headlessReset();
    }
}

TEST_F(NoThreadToBeHad, ASoundWhoseDecodeFailsIsRefused) {
    const std::vector<unsigned char> stream = toneStream(3331);
    headlessFailDecodes(true);  // the decode gives up after the headers were read
    EXPECT_EQ(loadSound(stream.data(), stream.size()), 0);
}

TEST_F(NoThreadToBeHad, APictureDecodedAheadLoadsAsItsOwnDecode) {
    test::PngFixture picture;
    picture.width = 48;
    picture.height = 32;
    picture.colourType = 2;
    for (int i = 0; i < picture.width * picture.height; ++i) {
        const auto v = static_cast<std::uint8_t>((i * 29) & 255);
        picture.samples.insert(picture.samples.end(), {v, static_cast<std::uint8_t>(255 - v), 64});
    }
    const std::vector<unsigned char> png = test::encodeFixture(picture);
    const ImageHandle direct = loadImage(-1, png.data(), png.size());
    ASSERT_NE(direct, 0);

    prefetchImagePieces(png.data(), png.size(), 16, 16);
    prefetchImage(png.data(), png.size());
    const ImageHandle ahead = loadImage(-1, png.data(), png.size());
    ASSERT_NE(ahead, 0);
    ASSERT_EQ(imageWidth(ahead), 48);
    ASSERT_EQ(imageHeight(ahead), 32);
    EXPECT_EQ(test::imagePixels(ahead), test::imagePixels(direct));
    EXPECT_EQ(test::imagePixels(cutImage(ahead, -1, 16, 16, 16, 16)), test::imagePixels(cutImage(direct, -1, 16, 16, 16, 16)));
}

}  // namespace
}  // namespace plk
