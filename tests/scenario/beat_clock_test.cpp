// The beat clock on the headless backend: one reading of the song per frame, a song
// with no step length, steps past the end of the tables, and whole games at 60 frames
// a second.
#include <gtest/gtest.h>

#include "game/scoring.h"
#include "scenario_support.h"

namespace plk {
namespace {

constexpr int leftCtrl = 29;
constexpr int framesPerDisplayFrame = 44100 / 60;  // sample frames heard per frame at 60 Hz

using Clock = test::LoadedGame;

// Pixels of the animation band, for comparing what two frames showed there.
std::vector<Colour> band() {
    const std::vector<Colour>& fb = headlessSpritePixels(0);
    return std::vector<Colour>(fb.begin() + 8 * 256, fb.begin() + 136 * 256);
}

TEST_F(Clock, SongMovingOnBetweenReadingsLeavesStepAndPhaseTogether) {
    startGame();
    const int lastFrameBeforeTheBeat = positionAt(136, 0) - 1;
    headlessAdvanceAudio(lastFrameBeforeTheBeat - soundPosition(mainTrack));
    // The song reaches the beat step just after the frame's first reading.
    headlessAdvanceAudioAtRead(2, 1);
    headlessSetKey(leftCtrl, true);
    frame();
    EXPECT_EQ(step, 135);
    EXPECT_EQ(phase, 255);
    EXPECT_EQ(earlyPress, 1) << "a press in the step's last quarter waits for the beat";
    EXPECT_EQ(energy, 24) << "and is no miss";
    frameAt(positionAt(136, 5));
    EXPECT_EQ(hits, 1) << "the press hits the beat on its first frame";
    EXPECT_EQ(pendingWindow, 0);
    frameAt(positionAt(136, 100));
    EXPECT_EQ(energy, 24) << "the beat does not expire unhit";
}

TEST_F(Clock, WithoutAStepLengthTheClockStandsAtStepZero) {
    startGame();
    stepLength = 0;  // what a song that did not decode would leave
    for (int i = 0; i < 5; ++i) {
        headlessAdvanceAudio(100000);
        frame();
        ASSERT_EQ(step, 0);
        ASSERT_EQ(phase, 0);
        ASSERT_EQ(gameState, Playing);
    }
}

TEST_F(Clock, StepsPastTheTablesReadNoBeatAndShowFrameZero) {
    EXPECT_EQ(beatAt(-1), 0);
    EXPECT_EQ(beatAt(chartLength), 0);
    EXPECT_EQ(beatAt(1 << 30), 0);
    startGame();
    frameAt(positionAt(8, 0));  // frameSequence[8] is frame 0
    ASSERT_EQ(frameSequence[8], 0);
    const std::vector<Colour> frameZero = band();
    // Every step from the table's last entry on, far past its end.
    for (int past : {chartLength - 1, chartLength, chartLength + 16, 200000}) {
        positionOffset = past * stepLength - soundPosition(mainTrack);
        frame();
        ASSERT_EQ(step, past);
        EXPECT_EQ(stepChanged, 1);
        EXPECT_EQ(pendingWindow, 0) << "step " << past;
        EXPECT_EQ(band(), frameZero) << "step " << past;
    }
}

// Runs a game at 60 frames a second from the start press until it leaves Playing,
// pressing Left Ctrl for three frames from `pressLead` sample frames before each beat
// when `play` is set; returns the step of the last playing frame.
int playAt60Hz(bool play, int pressLead) {
    // Nothing here reads the presented screen, only the frame buffer: scaling each of
    // the song's 8,800 frames to the window would be nearly all of the run's cost.
    headlessBuildScreen(false);
    int lastPlayingStep = 0;
    int pressFrames = 0;
    while (gameState == Playing) {
        const int next = soundPosition(mainTrack) + framesPerDisplayFrame;
        const int nextStep = next / stepLength;
        const bool beatComes = beatAt(nextStep + 1) != 0 && next % stepLength >= stepLength - pressLead;
        if (play && beatComes && pressFrames == 0) pressFrames = 3;
        headlessSetKey(leftCtrl, pressFrames > 0);
        if (pressFrames > 0) --pressFrames;
        headlessAdvanceAudio(framesPerDisplayFrame);
        runMainFrame();
        lastPlayingStep = step;
    }
    headlessSetKey(leftCtrl, false);
    headlessBuildScreen(true);
    return lastPlayingStep;
}

TEST_F(Clock, NoInputAfterTheStartEndsTheGameAtStep156) {
    const int buzzes = headlessPlayCount(missSound);
    startGame();
    EXPECT_EQ(playAt60Hz(false, 0), 156);
    EXPECT_EQ(gameState, GameOver);
    EXPECT_EQ(headlessPlayCount(missSound) - buzzes, 12) << "twelve penalised misses empty the energy";
    frame();
    EXPECT_EQ(test::textOnLine(136), (test::ScreenText{107, "SCORE:0"}));
}

TEST_F(Clock, PressingJustBeforeEveryBeatScoresEveryOne) {
    startGame();
    playAt60Hz(true, stepLength / 8);
    EXPECT_EQ(gameState, Title) << "the song played to its end";
    EXPECT_EQ(hits, 158);
    EXPECT_EQ(bestCombo, 158);
    EXPECT_EQ(energy, 24);
    // The frame that left the game still showed the end of the song.
    EXPECT_EQ(test::textOnLine(0), (test::ScreenText{86, "BEST COMBO:158"}));
    EXPECT_EQ(test::textOnLine(136), (test::ScreenText{101, "SCORE:316"}));
}

}  // namespace
}  // namespace plk
