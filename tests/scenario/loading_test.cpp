// The title before the music has decoded: the loading frames do not wait for the
// audio, a start while a decode still runs waits for it and then plays the song from
// its first sample, and a decode that fails late leaves the game as a failed load does.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <ostream>

#include "content/embedded_assets.h"
#include "platform/sound/mixer.h"
#include "platform/sound/vorbis_decode.h"
#include "scenario_support.h"

namespace plk {
namespace {

using namespace std::chrono_literals;

constexpr int leftCtrl = 29;
constexpr int songFrames = 6491520;  // sample frames of either track

class DecodeBehindTheTitle : public test::FreshGame {
protected:
    void TearDown() override {
        headlessHoldDecodes(false);  // never leave a worker waiting
        test::FreshGame::TearDown();
    }
    // Start-up and the two loading frames with every sound decode held back; false
    // when the loading frame waited for a decode (the decodes are then let go).
    static bool loadWithDecodesHeld() {
        headlessHoldDecodes(true);
        startUp();
        frame();
        auto loading = std::async(std::launch::async, [] { frame(); });
        if (loading.wait_for(10s) == std::future_status::ready) return true;
        headlessHoldDecodes(false);
        return false;
    }
    static void runOutTheTitleLock() {
        while (stateTimer > 0) frame();
    }
};

TEST_F(DecodeBehindTheTitle, TheTitleComesWhileTheSoundsStillDecode) {
    ASSERT_TRUE(loadWithDecodesHeld()) << "the loading frame waited for the audio";
    EXPECT_EQ(gameState, Title);
    EXPECT_NE(mainTrack, 0);
    EXPECT_NE(altTrack, 0);
    EXPECT_NE(missSound, 0);
    EXPECT_EQ(stepLength, 8820) << "the clock's step length comes from the headers";
    EXPECT_EQ(soundLength(mainTrack), songFrames);
    EXPECT_EQ(soundLength(altTrack), songFrames);
    frame();
    EXPECT_EQ(marqueeX, 255) << "the title runs";
}

TEST_F(DecodeBehindTheTitle, AStartWhileTheSongDecodesWaitsThenPlaysFromItsFirstSample) {
    ASSERT_TRUE(loadWithDecodesHeld());
    runOutTheTitleLock();
    headlessSetKey(leftCtrl, true);
    auto startFrame = std::async(std::launch::async, [] { frame(); });
    EXPECT_EQ(startFrame.wait_for(100ms), std::future_status::timeout) << "the start waits for the decode";
    // The sound device mixes on meanwhile: the output is not held while it waits.
    auto mixing = std::async(std::launch::async, [] { headlessAdvanceAudio(512); });
    const bool mixed = mixing.wait_for(5s) == std::future_status::ready;
    headlessHoldDecodes(false);
    EXPECT_TRUE(mixed) << "the sound output was held while the start waited";
    ASSERT_EQ(startFrame.wait_for(20s), std::future_status::ready);
    mixing.wait();
    headlessSetKey(leftCtrl, false);

    EXPECT_EQ(gameState, Playing);
    EXPECT_EQ(soundStatus(mainTrack), 1);
    EXPECT_EQ(soundStatus(altTrack), 1);
    EXPECT_EQ(soundPosition(mainTrack), 0);

    // What is heard from here on is the song from its first sample at the game's volume.
    DecodedSound song;
    ASSERT_TRUE(decodeVorbis(mainTrackItem.data, mainTrackItem.size, song));
    const std::size_t before = headlessAudioOutput().size();
    constexpr int heard = 8820;
    headlessAdvanceAudio(heard);
    const std::vector<std::int16_t>& out = headlessAudioOutput();
    const int gain = static_cast<int>(std::lround(volumeAmplitude(72) * 65536));
    int loud = 0;
    for (int i = 0; i < heard; ++i) {
        ASSERT_EQ(out[before + i], (song.samples[i] * gain) >> 16) << "sample " << i;
        loud += out[before + i] != 0;
    }
    EXPECT_GT(loud, heard / 2) << "not silence";
}

struct LateFailure {
    const char* name;
    bool beforeTheTitle;  // the decodes fail before loading, else once the title shows
};

// Failure messages name the case.
void PrintTo(const LateFailure& c, std::ostream* os) { *os << c.name; }

class FailedDecode : public DecodeBehindTheTitle, public ::testing::WithParamInterface<LateFailure> {};

TEST_P(FailedDecode, TheGameGoesOnAsWithSoundsThatFailedAtLoad) {
    if (GetParam().beforeTheTitle) headlessFailDecodes(true);
    ASSERT_TRUE(loadWithDecodesHeld());
    ASSERT_EQ(gameState, Title);
    frame();
    if (!GetParam().beforeTheTitle) headlessFailDecodes(true);
    headlessHoldDecodes(false);
    runOutTheTitleLock();

    headlessSetKey(leftCtrl, true);
    frame();
    headlessSetKey(leftCtrl, false);
    EXPECT_EQ(mainTrack, 0);
    EXPECT_EQ(altTrack, 0);
    EXPECT_EQ(missSound, 0);
    EXPECT_EQ(stepLength, 0) << "as when the main track gave no rate at load";
    EXPECT_EQ(gameState, Playing);
    frame();
    EXPECT_EQ(gameState, Title) << "no song plays, so it is over at once";
    EXPECT_EQ(marqueeX, 256);
    headlessAdvanceAudio(4410);
    for (std::int16_t s : headlessAudioOutput()) ASSERT_EQ(s, 0);
    EXPECT_FALSE(frame()) << "the game goes on; Escape would still quit";
}

const LateFailure lateFailures[] = {{"BeforeTheTitle", true}, {"AfterTheTitleAppeared", false}};

INSTANTIATE_TEST_SUITE_P(Decodes, FailedDecode, ::testing::ValuesIn(lateFailures),
                         [](const ::testing::TestParamInfo<LateFailure>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plk
