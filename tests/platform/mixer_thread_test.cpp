// The mixer shared by two threads: a stand-in for the SDL audio callback mixes buffers
// on a thread of its own, as fast as it can, while the game thread starts, stops and
// turns sounds up and down, reads their positions, adds and loads sounds and finally
// releases them all. The readings must stay consistent throughout; in the thread
// sanitizer build any state the two threads share without the lock is reported.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound.h"
#include "tests/platform/vorbis_fixture.h"

namespace plk {
namespace {

constexpr int Rate = 44100;           // Hz
constexpr int CallbackFrames = 512;   // sample frames per callback, as the SDL device asks
constexpr int SongFrames = 2000000;   // long enough to play through many operations
constexpr int GameOperations = 20000;

std::vector<std::int16_t> constant(int frames, std::int16_t value) {
    return std::vector<std::int16_t>(static_cast<std::size_t>(frames), value);
}

// The audio callback on its own thread. After `released` is set, every buffer it begins
// must be silent; `loudAfterRelease` counts the samples that were not.
struct Callback {
    std::atomic<bool> running{true};
    std::atomic<bool> released{false};
    std::atomic<long> buffers{0};
    std::atomic<long> loudAfterRelease{0};
    std::thread thread;

    void start() {
        thread = std::thread([this] {
            std::int16_t buffer[CallbackFrames];
            while (running) {
                const bool afterRelease = released;
                mixSounds(buffer, CallbackFrames);
                ++buffers;
                if (!afterRelease) continue;
                for (std::int16_t s : buffer) {
                    if (s != 0) ++loudAfterRelease;
                }
            }
        });
    }
    void stop() {
        running = false;
        thread.join();
    }
};

class MixerThreads : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        mixerSetDeviceBuffering(true, Rate);  // the SDL device's heard-position clock
    }
    void TearDown() override { headlessReset(); }
};

TEST_F(MixerThreads, GameThreadOperationsStayConsistentWhileTheCallbackMixes) {
    // The two mixes of a song, always started together, and a short buzz.
    const SoundHandle mainMix = mixerAddSound(constant(SongFrames, 1000), Rate);
    const SoundHandle altMix = mixerAddSound(constant(SongFrames, -1000), Rate);
    const SoundHandle buzz = mixerAddSound(constant(3000, 4000), Rate);
    Callback callback;
    callback.start();

    unsigned random = 2024;
    int lastHeard = 0;  // the main mix's last reading since it was started
    int added = 0;
    for (int op = 0; op < GameOperations; ++op) {
        random = random * 1103515245u + 12345u;
        const unsigned pick = (random >> 16) % 9;
        switch (pick) {
            case 0:  // a game starts: both mixes on one sample frame
                holdSoundOutput();
                playSound(mainMix, 0, 72);
                playSound(altMix, 0, 0);
                releaseSoundOutput();
                lastHeard = 0;
                break;
            case 1:  // a hit or a miss switches the mix heard
                setSoundVolume(mainMix, static_cast<int>(random % 101));
                setSoundVolume(altMix, static_cast<int>((random >> 8) % 101));
                ASSERT_EQ(mixerSoundVolume(mainMix), static_cast<int>(random % 101));
                break;
            case 2: playSound(buzz, 0, 72); break;
            case 3:
                stopSound(buzz);
                ASSERT_EQ(soundStatus(buzz), 0);
                ASSERT_EQ(soundPosition(buzz), 0) << "a stopped sound is rewound, callback or not";
                break;
            case 4: {  // the beat clock's reading
                const int heard = soundPosition(mainMix);
                ASSERT_GE(heard, lastHeard) << "the position went back while the mix played";
                ASSERT_LE(heard, SongFrames);
                lastHeard = heard;
                break;
            }
            case 5: {  // the two mixes, read at one instant, are at the same frame
                holdSoundOutput();
                const std::int64_t now = monotonicNanos();
                const int a = soundPositionAt(mainMix, now);
                const int b = soundPositionAt(altMix, now);
                const int playingA = soundStatus(mainMix);
                const int playingB = soundStatus(altMix);
                releaseSoundOutput();
                ASSERT_EQ(a, b);
                ASSERT_EQ(playingA, playingB);
                lastHeard = std::max(lastHeard, a);
                break;
            }
            case 6:  // a game over stops the main mix; the alternate one fades on
                stopSound(mainMix);
                stopSound(altMix);
                lastHeard = 0;
                break;
            case 7:  // the table grows while the callback walks it
                if (added < 300) {
                    mixerAddSound(constant(200, 1), Rate);
                    ++added;
                }
                break;
            default:
                ASSERT_EQ(soundLength(mainMix), SongFrames);
                ASSERT_EQ(soundFrequency(altMix), Rate);
                break;
        }
    }

    // Shutting down: every sound released while the callback still runs.
    closeSound();
    callback.released = true;
    const long buffersAtRelease = callback.buffers;
    while (callback.buffers < buffersAtRelease + 3) std::this_thread::yield();
    callback.stop();
    EXPECT_GT(buffersAtRelease, 10) << "the callback mixed alongside the game thread";
    EXPECT_EQ(callback.loudAfterRelease.load(), 0) << "a released sound was still mixed";
    EXPECT_EQ(soundStatus(mainMix), 0);
}

TEST_F(MixerThreads, SoundsDecodedOnWorkersWhileTheCallbackMixes) {
    const std::vector<unsigned char> stream = encodeVorbisFixture(sineWave(20000, 440.0, 0.5, Rate), 1, Rate);
    Callback callback;
    callback.start();
    std::vector<SoundHandle> sounds;
    for (int i = 0; i < 6; ++i) sounds.push_back(loadSound(stream.data(), stream.size()));
    for (SoundHandle s : sounds) {
        ASSERT_NE(s, 0);
        playSound(s, 0, 50);  // waits for its decoding worker
        EXPECT_EQ(soundFrequency(s), Rate);
        EXPECT_EQ(soundLength(s), 20000);
    }
    for (SoundHandle s : sounds) {
        while (soundStatus(s) == 1) std::this_thread::yield();  // the callback plays each to its end
        EXPECT_EQ(soundPosition(s), 20000);
    }
    callback.stop();
}

}  // namespace
}  // namespace plk
