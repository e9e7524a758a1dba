// The mixer: volumes, positions, alignment of sounds started together, ends, restarts
// and saturation, on the headless device; the heard position on a buffered device.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/headless/headless.h"
#include "platform/sound/heard_delay.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound.h"

namespace plk {
namespace {

constexpr int Rate = 44100;  // Hz

// A level signal, so any output sample shows the gain applied to it whichever frame it came from.
std::vector<std::int16_t> constant(int frames, std::int16_t value) {
    return std::vector<std::int16_t>(static_cast<std::size_t>(frames), value);
}

// Sample i is i - frames/2: every frame has its own value, so an offset shows.
std::vector<std::int16_t> ramp(int frames, int sign) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    // Values climb from -10000 to 9999 and start over every 20000 frames, so frame 300 holds
    // -9700. A sign of -1 gives the exact negative, which lets an aligned pair sum to zero.
    for (int i = 0; i < frames; ++i) samples[i] = static_cast<std::int16_t>(sign * ((i % 20000) - 10000));
    return samples;
}

class Mixer : public ::testing::Test {
protected:
    void SetUp() override { headlessReset(); }
    void TearDown() override { headlessReset(); }
    // The index counts device frames since the reset, not frames of a sound: one started after 123
    // frames has its first sample at 123. The bounds check in at() turns a frame not yet mixed
    // into a test failure.
    std::int16_t outputAt(int frame) { return headlessAudioOutput().at(static_cast<std::size_t>(frame)); }
};

// The amplitude is a gain from 0 to 1 in the first table below and an expected sample value in the
// second.
struct VolumeCase {
    int volume;
    double amplitude;
};

TEST_F(Mixer, VolumeIsAmplitudeOfDecibelsFlooredToAHundredth) {
    const VolumeCase cases[] = {
        {100, 1.0},
        {99, 0.9896918638691029},   // -0.0873 dB floored to -0.09 dB
        {71, 0.7095777679633888},   // -2.9748 dB floored to -2.98 dB
        {50, 0.4994591802082483},   // -6.0206 dB floored to -6.03 dB
        {10, 0.1},                  // exactly -20 dB stays -20 dB
        {1, 0.01},
        {0, 0.0},
        {150, 1.0},                 // clamped to 100
        {-5, 0.0},                  // clamped to 0
    };
    for (const VolumeCase& c : cases) {
        // The tolerance is tight enough to tell flooring from no flooring: volume 50 without it
        // would give 0.5, about 0.0005 away.
        EXPECT_NEAR(volumeAmplitude(c.volume), c.amplitude, 1e-12) << "volume " << c.volume;
    }
}

TEST_F(Mixer, VolumesScaleTheMixedSamples) {
    SoundHandle sound = mixerAddSound(constant(1000, 10000), Rate);
    const VolumeCase cases[] = {{100, 10000}, {50, 4994}, {10, 1000}, {0, 0}, {150, 10000}, {-5, 0}};
    for (const VolumeCase& c : cases) {
        // Each pass restarts the sound, which puts the new volume in force at once. A
        // setSoundVolume here would still be gliding after the 10 frames mixed below.
        playSound(sound, 0, c.volume);
        headlessAdvanceAudio(10);
        // One unit of slack covers the conversion to whole samples: 10000 * 0.49946 is 4994.6,
        // against 4994 in the table.
        EXPECT_NEAR(headlessAudioOutput().back(), c.amplitude, 1.0) << "volume " << c.volume;
        EXPECT_EQ(headlessSoundVolume(sound), std::clamp(c.volume, 0, 100));
    }
}

TEST_F(Mixer, PositionFollowsTheFramesMixed) {
    SoundHandle sound = mixerAddSound(ramp(5000, 1), Rate);
    playSound(sound, 0, 100);
    EXPECT_EQ(soundPosition(sound), 0);
    EXPECT_EQ(soundStatus(sound), 1);
    headlessAdvanceAudio(300);
    EXPECT_EQ(soundPosition(sound), 300);
    headlessAdvanceAudio(1);
    EXPECT_EQ(soundPosition(sound), 301);
    EXPECT_EQ(outputAt(0), -10000);
    // The first frame of the second block carries on from the last of the first, with nothing
    // skipped or repeated.
    EXPECT_EQ(outputAt(300), 300 - 10000);
}

TEST_F(Mixer, SoundsStartedTogetherStayAlignedToTheFrame) {
    // The second is the first turned upside down: aligned, they cancel exactly.
    SoundHandle up = mixerAddSound(ramp(30000, 1), Rate);
    SoundHandle down = mixerAddSound(ramp(30000, -1), Rate);
    headlessAdvanceAudio(123);  // start mid-way through the device's life
    playSound(up, 0, 100);
    playSound(down, 0, 100);
    // The blocks add up to 8024 frames, well short of the 30000 in each sound, so neither ends
    // during the test.
    for (int block : {1, 511, 512, 7000}) {
        headlessAdvanceAudio(block);
        EXPECT_EQ(soundPosition(up), soundPosition(down));
    }
    const auto& out = headlessAudioOutput();
    // If one sound lagged by a frame, the first would be heard alone at -10000 and nearly all
    // later sums would be 1 or -1 instead of 0.
    for (std::size_t i = 123; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "frame " << i;
    EXPECT_EQ(outputAt(123), 0);
}

TEST_F(Mixer, ASoundThatReachesItsEndStopsAndReadsItsLength) {
    SoundHandle sound = mixerAddSound(constant(1000, 5000), Rate);
    playSound(sound, 0, 100);
    headlessAdvanceAudio(999);
    EXPECT_EQ(soundStatus(sound), 1);
    // This block crosses the end: one frame of sound is left, then 500 of silence. The position
    // must stop at 1000 and not run on to 1500.
    headlessAdvanceAudio(501);
    EXPECT_EQ(soundStatus(sound), 0);
    EXPECT_EQ(soundPosition(sound), 1000);
    EXPECT_EQ(outputAt(999), 5000);
    EXPECT_EQ(outputAt(1000), 0);
    headlessAdvanceAudio(100);
    EXPECT_EQ(soundPosition(sound), 1000);  // stays at its length until played again
    playSound(sound, 0, -1);
    EXPECT_EQ(soundStatus(sound), 1);
    EXPECT_EQ(soundPosition(sound), 0);
}

TEST_F(Mixer, PlaySoundRestartsFromTheFirstFrame) {
    SoundHandle sound = mixerAddSound(ramp(5000, 1), Rate);
    playSound(sound, 0, 100);
    headlessAdvanceAudio(2000);
    playSound(sound, 0, 100);  // while playing: cut and restarted
    EXPECT_EQ(soundPosition(sound), 0);
    headlessAdvanceAudio(10);
    // Device frame 2000 is the first after the restart; had the sound played on, it would hold
    // -8000.
    EXPECT_EQ(outputAt(2000), -10000);
    EXPECT_EQ(soundPosition(sound), 10);
    EXPECT_EQ(headlessPlayCount(sound), 2);
}

TEST_F(Mixer, StopSoundRewindsAndSilences) {
    SoundHandle sound = mixerAddSound(ramp(5000, 1), Rate);
    playSound(sound, 0, 100);
    headlessAdvanceAudio(200);
    stopSound(sound);
    EXPECT_EQ(soundStatus(sound), 0);
    EXPECT_EQ(soundPosition(sound), 0);
    headlessAdvanceAudio(50);
    // A stop cuts at the very next frame; it does not glide as a volume change does.
    for (int i = 200; i < 250; ++i) EXPECT_EQ(outputAt(i), 0);
    playSound(sound, 0, -1);
    headlessAdvanceAudio(1);
    EXPECT_EQ(outputAt(250), -10000);
}

TEST_F(Mixer, MinusOneKeepsTheVolumeAndSetVolumeLeavesThePosition) {
    SoundHandle sound = mixerAddSound(constant(5000, 10000), Rate);
    playSound(sound, 0, 10);
    headlessAdvanceAudio(100);
    // This also rewinds, so after the next 100 frames the position is 100, not 200.
    playSound(sound, 0, -1);
    EXPECT_EQ(headlessSoundVolume(sound), 10);
    headlessAdvanceAudio(100);
    EXPECT_EQ(outputAt(199), 1000);
    setSoundVolume(sound, 150);
    EXPECT_EQ(headlessSoundVolume(sound), 100);
    EXPECT_EQ(soundPosition(sound), 100);
    setSoundVolume(sound, -5);
    EXPECT_EQ(headlessSoundVolume(sound), 0);
    EXPECT_EQ(soundStatus(sound), 1);  // silent once the change has glided, still playing
    headlessAdvanceAudio(200);
    EXPECT_EQ(soundPosition(sound), 300);
    // Device frame 399 is 200 frames after the change to 0, past the 128-frame glide.
    EXPECT_EQ(outputAt(399), 0);
}

TEST_F(Mixer, AVolumeChangeWhilePlayingGlidesInsteadOfStepping) {
    // Switching the audible mix mid-note must not click: the gain moves over 128 frames.
    SoundHandle sound = mixerAddSound(constant(5000, 10000), Rate);
    playSound(sound, 0, 100);
    headlessAdvanceAudio(100);
    EXPECT_EQ(outputAt(0), 10000) << "a start is at its volume at once";
    setSoundVolume(sound, 0);
    headlessAdvanceAudio(300);
    // Half of 128 steps down from 10000 is 5000. One step is about 78, so the tolerance of 100
    // allows for the glide counting its first step a frame sooner or later.
    EXPECT_NEAR(outputAt(100 + 63), 5000, 100) << "halfway through the glide";
    for (int f = 101; f < 100 + 128; ++f) {
        ASSERT_LE(outputAt(f), outputAt(f - 1)) << f;
        ASSERT_LE(outputAt(f - 1) - outputAt(f), 100) << "no step larger than the glide's";
    }
    EXPECT_EQ(outputAt(100 + 128), 0);
    EXPECT_EQ(outputAt(399), 0);
    setSoundVolume(sound, 100);
    headlessAdvanceAudio(200);
    EXPECT_NEAR(outputAt(400 + 63), 5000, 100);
    EXPECT_EQ(outputAt(599), 10000);
    EXPECT_EQ(soundPosition(sound), 600) << "the position is left alone";
}

TEST_F(Mixer, LoudSumsSaturateInsteadOfWrapping) {
    SoundHandle high1 = mixerAddSound(constant(100, 30000), Rate);
    SoundHandle high2 = mixerAddSound(constant(100, 30000), Rate);
    SoundHandle low1 = mixerAddSound(constant(200, -30000), Rate);
    SoundHandle low2 = mixerAddSound(constant(200, -30000), Rate);
    playSound(high1, 0, 100);
    playSound(high2, 0, 100);
    // Exactly the length of the two high sounds: they end here, and the low pair below is mixed
    // alone.
    headlessAdvanceAudio(100);
    playSound(low1, 0, 100);
    playSound(low2, 0, 100);
    headlessAdvanceAudio(100);
    // The sum is 60000; wrapped to 16 bits it would come out as -5536, a loud sample of the wrong
    // sign.
    EXPECT_EQ(outputAt(50), 32767);
    EXPECT_EQ(outputAt(150), -32768);
}

TEST_F(Mixer, HandlesThatAreNoSoundAreHarmless) {
    // Zero, a negative number, and a number past the table, as this test adds no sounds.
    for (SoundHandle none : {0, -1, 7}) {
        playSound(none, 0, 100);
        setSoundVolume(none, 50);
        stopSound(none);
        EXPECT_EQ(soundPosition(none), 0);
        EXPECT_EQ(soundStatus(none), 0);
        EXPECT_EQ(soundLength(none), 0);
        EXPECT_EQ(soundFrequency(none), 0);
        // -1 and not 0, since 0 is a volume a real sound can have.
        EXPECT_EQ(headlessSoundVolume(none), -1);
    }
    headlessAdvanceAudio(10);
    EXPECT_EQ(headlessAudioOutput().size(), 10u);
}

TEST_F(Mixer, ResetAndCloseReleaseEverySound) {
    SoundHandle sound = mixerAddSound(constant(100, 1), Rate);
    ASSERT_TRUE(initSound());
    closeSound();
    // The old handle outlives its sound and now reads like one that never existed.
    EXPECT_EQ(soundLength(sound), 0);
    headlessFailAfter(HeadlessOp::InitSound, 0);
    EXPECT_FALSE(initSound());
    headlessFailAfter(HeadlessOp::InitSound, -1);
    EXPECT_TRUE(initSound());
}

// A buffered device: each mixed buffer is heard over the time it takes to drain.
class BufferedDevice : public Mixer {
protected:
    void SetUp() override {
        Mixer::SetUp();
        mixerSetDeviceBuffering(true, Rate);
    }
    // Integer division drops about 0.7 ns a frame, so a time built from this falls slightly short
    // of the whole frame. That is why the positions between buffers are compared to within 1.
    static constexpr std::int64_t NanosPerFrame = 1000000000LL / Rate;  // about 22,675 ns
    std::int16_t buffer[512];
};

TEST_F(BufferedDevice, HeardPositionLagsTheMixByWhatIsStillQueued) {
    SoundHandle sound = mixerAddSound(constant(100000, 1), Rate);
    playSound(sound, 0, 100);
    // Times are passed in rather than read at each step, so the results do not depend on how fast
    // the test runs.
    const std::int64_t t0 = monotonicNanos() + 10000000;  // well after the start
    EXPECT_EQ(soundPositionAt(sound, t0), 0);  // nothing mixed yet: never below 0
    mixSoundsAt(buffer, 512, t0);
    EXPECT_EQ(soundPositionAt(sound, t0), 0);  // all 512 frames still queued
    EXPECT_NEAR(soundPositionAt(sound, t0 + 256 * NanosPerFrame), 256, 1);
    EXPECT_EQ(soundPositionAt(sound, t0 + 2000 * NanosPerFrame), 512);  // never past the mix
    mixSoundsAt(buffer, 512, t0 + 2000 * NanosPerFrame);              // a late callback
    EXPECT_EQ(soundPositionAt(sound, t0 + 2000 * NanosPerFrame), 512);
    // The queue had run dry, so the late buffer starts to be heard when its callback comes: 512
    // frames before it plus 100 of its own.
    EXPECT_NEAR(soundPositionAt(sound, t0 + 2100 * NanosPerFrame), 612, 1);
}

TEST_F(BufferedDevice, SilenceTheDeviceWroteFirstDelaysEveryFrameAfterIt) {
    SoundHandle sound = mixerAddSound(constant(100000, 1), Rate);
    playSound(sound, 0, 100);
    const std::int64_t t0 = monotonicNanos() + 10000000;
    mixerCountDeviceSilence(1536);  // three buffers of the device's own before the first mix
    for (int b = 0; b < 8; ++b) mixSoundsAt(buffer, 512, t0 + b * 512 * NanosPerFrame);
    EXPECT_NEAR(soundPositionAt(sound, t0 + (7 * 512 + 256) * NanosPerFrame), 7 * 512 + 256 - 1536, 1);
    mixerSetDeviceBuffering(true, Rate);  // a new device: its silence is its own
    mixSoundsAt(buffer, 512, t0 + 8 * 512 * NanosPerFrame);
    EXPECT_NEAR(soundPositionAt(sound, t0 + (8 * 512 + 256) * NanosPerFrame), 8 * 512 + 256, 1);
}

TEST_F(BufferedDevice, PositionNeverGoesBackUnderIrregularCallbacks) {
    // The 400 callbacks mix 170496 frames, so the sound never reaches its end.
    SoundHandle sound = mixerAddSound(constant(400000, 1), Rate);
    playSound(sound, 0, 100);
    std::int64_t now = monotonicNanos() + 10000000;  // well after the start
    int last = 0, mixed = 0;
    // A fixed seed gives the same sequence of gaps on every run.
    unsigned jitter = 12345;
    for (int callback = 0; callback < 400; ++callback) {
        int frames = (callback % 3 == 0) ? 256 : 512;
        mixSoundsAt(buffer, frames, now);
        mixed += frames;
        // The next callback comes anywhere from 0.3 to 1.7 buffers later.
        jitter = jitter * 1103515245u + 12345u;
        std::int64_t gap = frames * NanosPerFrame * (30 + (jitter >> 16) % 141) / 100;
        for (int q = 0; q < 5; ++q) {
            int heard = soundPositionAt(sound, now + gap * q / 5);
            ASSERT_GE(heard, last);
            ASSERT_LE(heard, mixed);
            // The reading may trail the mix by the buffer just mixed plus one more of the largest
            // size, 512 frames.
            ASSERT_GE(heard, mixed - frames - 512);
            last = heard;
        }
        now += gap;
    }
}

TEST_F(BufferedDevice, StartsWhileTheOutputIsHeldShareTheirFirstFrame) {
    // The device mixes on its own thread, as the SDL callback does; the pairs of starts
    // come from the game thread at any moment. Aligned, a pair cancels in every buffer.
    SoundHandle up = mixerAddSound(ramp(400000, 1), Rate);
    SoundHandle down = mixerAddSound(ramp(400000, -1), Rate);
    std::atomic<bool> running{true};
    std::atomic<int> nonZero{0};
    std::thread device([&] {
        std::int16_t buffer[64];
        while (running) {
            mixSounds(buffer, 64);
            for (std::int16_t s : buffer) {
                if (s != 0) ++nonZero;
            }
        }
    });
    for (int start = 0; start < 5000; ++start) {
        holdSoundOutput();
        playSound(up, 0, 100);
        std::this_thread::yield();  // however long the game thread is away in between
        playSound(down, 0, 100);
        releaseSoundOutput();
        std::this_thread::yield();
    }
    running = false;
    // Joined before the count and the positions are read, so no buffer is mixed between them.
    device.join();
    EXPECT_EQ(nonZero.load(), 0);
    std::int64_t now = monotonicNanos();  // one instant for both: the heard position moves on
    EXPECT_EQ(soundPositionAt(up, now), soundPositionAt(down, now));
}

TEST_F(BufferedDevice, ACallbackWhileTheOutputIsHeldWaitsForTheRelease) {
    SoundHandle up = mixerAddSound(ramp(30000, 1), Rate);
    SoundHandle down = mixerAddSound(ramp(30000, -1), Rate);
    std::atomic<bool> mixed{false};
    std::int16_t deviceBuffer[512];
    holdSoundOutput();
    playSound(up, 0, 100);
    std::thread device([&] {
        mixSounds(deviceBuffer, 512);
        mixed = true;
    });
    // Time for the device thread to reach the mixer. If it is scheduled later than this, the check
    // below still passes but shows less.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // EXPECT and not ASSERT: returning here would destroy a thread not yet joined, which ends the
    // whole program.
    EXPECT_FALSE(mixed.load()) << "the callback waits while the output is held";
    playSound(down, 0, 100);
    releaseSoundOutput();
    device.join();
    for (std::int16_t s : deviceBuffer) ASSERT_EQ(s, 0);  // both began on its first frame
    // 30 ms is longer than the 11.6 ms that 512 frames last, so the whole buffer has been heard
    // and both positions rest at the end of the mix.
    const std::int64_t later = monotonicNanos() + 30000000;
    EXPECT_EQ(soundPositionAt(up, later), 512);
    EXPECT_EQ(soundPositionAt(down, later), 512);
}

// An output that reports its server's timing: the heard position is what the server
// says reaches the listener, whatever the last buffer was.
class ReportingOutput : public BufferedDevice {
protected:
    void TearDown() override {
        setAudioDelay(0);
        BufferedDevice::TearDown();
    }
    // Mixes `frames` in buffers of 512 at `at`.
    void mix(int frames, std::int64_t at) {
        for (int done = 0; done < frames; done += 512) mixSoundsAt(buffer, std::min(512, frames - done), at);
    }
};

TEST_F(ReportingOutput, HeardPositionIsWhatTheServerSaysIsHeard) {
    SoundHandle sound = mixerAddSound(constant(100000, 1), Rate);
    playSound(sound, 0, 100);
    const std::int64_t t0 = monotonicNanos() + 10000000;
    mix(4096, t0);
    mixerReportTiming(t0, 3000, Rate);  // the server still holds 3,000 of the 4,096 frames
    EXPECT_EQ(soundPositionAt(sound, t0), 1096);
    EXPECT_NEAR(soundPositionAt(sound, t0 + 441 * NanosPerFrame), 1537, 1);
    EXPECT_EQ(soundPositionAt(sound, t0 + 3500 * NanosPerFrame), 4096) << "never past what was mixed";
    mix(1024, t0 + 3500 * NanosPerFrame);
    EXPECT_NEAR(soundPositionAt(sound, t0 + 3600 * NanosPerFrame), 4696, 1) << "runs on over the new buffers";
}

TEST_F(ReportingOutput, ASoundStartedBehindQueuedFramesIsHeardOnceTheyHavePlayed) {
    SoundHandle first = mixerAddSound(constant(100000, 1), Rate);
    SoundHandle second = mixerAddSound(constant(100000, 1), Rate);
    playSound(first, 0, 100);
    const std::int64_t t0 = monotonicNanos() + 10000000;
    mix(2048, t0);
    playSound(second, 0, 100);
    mix(2048, t0);
    mixerReportTiming(t0, 3000, Rate);  // frame 1,096 of the stream is heard now
    EXPECT_EQ(soundPositionAt(second, t0), 0) << "its first frame is still queued";
    EXPECT_NEAR(soundPositionAt(second, t0 + 1000 * NanosPerFrame), 48, 1);
    EXPECT_NEAR(soundPositionAt(first, t0 + 1000 * NanosPerFrame), 2096, 1);
}

TEST_F(ReportingOutput, ThePlayersDelayHoldsTheHeardPositionBack) {
    struct DelayCase {
        int milliseconds;
        int length;  // of the sound, in frames
        int heard;   // frame 20,000 is what the server says is heard
    };
    const DelayCase cases[] = {
        {0, 100000, 20000},
        {100, 100000, 15590},
        {500, 100000, 0},       // not heard yet: never below the start
        {-200, 100000, 28820},
        {600, 100000, 0},       // held to 500 ms
        {-300, 100000, 28820},  // held to -200 ms
        {-200, 25000, 25000},   // never past the sound's end
    };
    for (const DelayCase& c : cases) {
        headlessReset();
        mixerSetDeviceBuffering(true, Rate);
        setAudioDelay(c.milliseconds);
        SoundHandle sound = mixerAddSound(constant(c.length, 1), Rate);
        playSound(sound, 0, 100);
        const std::int64_t t0 = monotonicNanos() + 10000000;
        mix(24000, t0);
        mixerReportTiming(t0, 4000, Rate);
        ASSERT_EQ(soundStatus(sound), 1);
        EXPECT_EQ(soundPositionAt(sound, t0), c.heard) << "delay " << c.milliseconds << " ms";
    }
}

}  // namespace
}  // namespace plk
