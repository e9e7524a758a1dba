// Playing the song on the headless backend: the title's start, the beat clock and
// its judgement, scoring and the switching between the two mixes, the ends of a game.
#include <gtest/gtest.h>

#include "game/mouse_state.h"
#include "game/scoring.h"
#include "platform/input/input.h"
#include "scenario_support.h"

namespace plk {
namespace {

constexpr int leftCtrl = 29, rightCtrl = 157, leftShift = 42;
constexpr int firstBeat = 136;  // the chart's first beat step
constexpr int noBeatStep = 144; // a judged step without a beat

using Play = test::LoadedGame;

// Both mixes run while a game is played and a switch swaps only their volumes. The volume reads
// back whether or not the track plays, so playing is checked apart, with soundStatus.
bool mainMixHeard() { return headlessSoundVolume(mainTrack) == 72 && headlessSoundVolume(altTrack) == 0; }
bool alternateMixHeard() { return headlessSoundVolume(mainTrack) == 0 && headlessSoundVolume(altTrack) == 72; }

TEST_F(Play, TitleIgnoresInputForItsLockThenCtrlHeldStarts) {
    stateTimer = titleLockFrames;
    headlessSetKey(leftCtrl, true);
    for (int i = 0; i < titleLockFrames; ++i) {
        frame();
        ASSERT_EQ(gameState, Title) << "frame " << i;
    }
    EXPECT_EQ(soundStatus(mainTrack), 0) << "the title is silent";
    frame();
    EXPECT_EQ(gameState, Playing) << "a key held when the lock runs out starts at once";
    EXPECT_EQ(soundStatus(mainTrack), 1);
    EXPECT_EQ(soundStatus(altTrack), 1);
    EXPECT_TRUE(mainMixHeard());
    EXPECT_EQ(energy, 24);
}

TEST_F(Play, HeldMouseButtonDoesNotStartOnlyAFreshPressDoes) {
    headlessSetMouse(300, 200);
    headlessSetMouseButton(1, true);
    // Two frames use up the lock, so the third is the first that could start a game. A button held
    // since before then must not, unlike a held Ctrl.
    stateTimer = 2;
    frame();
    frame();
    EXPECT_EQ(gameState, Title);
    frame();
    EXPECT_EQ(gameState, Title) << "the button was already down";
    headlessSetMouseButton(1, false);
    // The release needs a frame of its own: up and down again between two frames would look like
    // one long hold.
    frame();
    headlessSetMouseButton(1, true);
    frame();
    EXPECT_EQ(gameState, Playing);
}

TEST_F(Play, BothMixesStartTogetherAndStayInStep) {
    startGame();
    ASSERT_EQ(gameState, Playing);
    // One call moves both tracks. Equal positions afterwards show that they began together,
    // without which a switch of volumes would make the music jump.
    headlessAdvanceAudio(123457);
    EXPECT_EQ(soundPosition(mainTrack), 123457);
    EXPECT_EQ(soundPosition(altTrack), soundPosition(mainTrack));
}

TEST_F(Play, PressInsideTheWindowHitsAndOutsideMisses) {
    // The backend is not reset between the tests of a suite, so this count may hold earlier buzzes
    // and only the difference matters.
    const int buzzes = headlessPlayCount(missSound);
    startGame();
    frameAt(positionAt(firstBeat, 0));
    EXPECT_EQ(step, firstBeat);
    EXPECT_EQ(pendingWindow, 64) << "the beat's window opens on its first frame";
    headlessSetKey(leftShift, true);
    frameAt(positionAt(firstBeat, 64));
    EXPECT_EQ(hits, 1) << "phase 64 is still inside";
    EXPECT_EQ(combo, 1);
    EXPECT_EQ(energy, 24) << "a hit at full energy stays at 24";
    EXPECT_EQ(comboTimer, 24);

    // Holding the key gives no second press; the next beat's window closes unhit.
    frameAt(positionAt(firstBeat + 1, 10));
    EXPECT_EQ(pendingWindow, 64);
    // Phase 65 is the first past the window of 64. The miss costs 2 of the 24 energy, ends the
    // combo and hands the music to the alternate mix.
    frameAt(positionAt(firstBeat + 1, 65));
    EXPECT_EQ(pendingWindow, 0);
    EXPECT_EQ(energy, 22) << "the window closed with a miss";
    EXPECT_EQ(combo, 0);
    EXPECT_TRUE(alternateMixHeard());
    EXPECT_EQ(headlessPlayCount(missSound) - buzzes, 1);
}

TEST_F(Play, EarlyPressInTheLastQuarterCountsForTheNextStep) {
    startGame();
    frameAt(positionAt(firstBeat - 1, 100));
    headlessSetKey(rightCtrl, true);
    // Phase 193 is the first that counts as early. The press is only noted here and is judged once
    // the song reaches the next step.
    frameAt(positionAt(firstBeat - 1, 193));
    EXPECT_EQ(earlyPress, 1);
    EXPECT_EQ(hits, 0);
    frameAt(positionAt(firstBeat, 3));
    EXPECT_EQ(hits, 1) << "decided on the beat step's first frame";
    EXPECT_EQ(earlyPress, 0);
    EXPECT_EQ(pendingWindow, 0) << "the beat was taken: no window is left open";
}

TEST_F(Play, PressAtPhase192WithNoWindowIsAMiss) {
    startGame();
    frameAt(positionAt(noBeatStep, 100));
    headlessSetKey(leftCtrl, true);
    // This is one phase short of the early range and no window is open, so the press is judged at
    // once: 24 - 2 = 22.
    frameAt(positionAt(noBeatStep, 192));
    EXPECT_EQ(earlyPress, 0);
    EXPECT_EQ(energy, 22);
}

TEST_F(Play, EarlyPressBeforeAStepWithoutABeatIsAMissThere) {
    startGame();
    frameAt(positionAt(noBeatStep - 1, 100));
    headlessSetKey(leftCtrl, true);
    frameAt(positionAt(noBeatStep - 1, 200));
    EXPECT_EQ(energy, 24);
    frameAt(positionAt(noBeatStep, 1));
    EXPECT_EQ(energy, 22);
    EXPECT_EQ(earlyPress, 0);
}

TEST_F(Play, TwelvePenalisedMissesEndTheGame) {
    const int buzzes = headlessPlayCount(missSound);
    startGame();
    // frameAt never moves the song back and plain frames leave it where it is, so all twelve
    // presses fall on this one position.
    int position = positionAt(noBeatStep, 10);
    for (int miss = 1; miss <= 12; ++miss) {
        headlessSetKey(leftCtrl, true);
        frameAt(position);
        headlessSetKey(leftCtrl, false);
        // Past the grace period, so that every miss is penalised.
        for (int i = 0; i < 12; ++i) frame();
        if (miss == 11) {
            EXPECT_EQ(energy, 2);
            EXPECT_EQ(gameState, Playing);
        }
    }
    EXPECT_EQ(energy, 0);
    EXPECT_EQ(gameState, GameOver);
    EXPECT_EQ(soundStatus(mainTrack), 0) << "the main mix stops";
    EXPECT_EQ(soundStatus(altTrack), 1) << "the alternate mix goes on";
    EXPECT_EQ(headlessPlayCount(missSound) - buzzes, 12);
}

TEST_F(Play, MissesInsideTheGraceCostNothingAndTheMainMixReturns) {
    const int buzzes = headlessPlayCount(missSound);
    startGame();
    headlessSetKey(leftCtrl, true);
    frameAt(positionAt(noBeatStep, 10));
    headlessSetKey(leftCtrl, false);
    EXPECT_EQ(energy, 22);
    // These frames also let the game see the key up, so the press that follows is a new one.
    for (int i = 0; i < 4; ++i) frame();
    headlessSetKey(leftCtrl, true);
    frame();  // five frames after the first miss
    headlessSetKey(leftCtrl, false);
    EXPECT_EQ(energy, 22) << "the second miss falls in the grace";
    EXPECT_EQ(headlessPlayCount(missSound) - buzzes, 1);
    // The second miss is free but restarts the alternate mix's period: the main mix is back 23
    // frames after it, 28 after the first.
    for (int i = 1; i <= 22; ++i) {
        frame();
        ASSERT_TRUE(alternateMixHeard()) << i << " frames after the second miss";
    }
    frame();
    EXPECT_TRUE(mainMixHeard());
}

TEST_F(Play, MissesOutsideTheJudgedStepsChangeNothing) {
    const int buzzes = headlessPlayCount(missSound);
    startGame();
    headlessSetKey(leftCtrl, true);
    frameAt(positionAt(3, 10));
    EXPECT_EQ(energy, 24);
    EXPECT_EQ(headlessPlayCount(missSound), buzzes);
    EXPECT_TRUE(mainMixHeard());
}

TEST_F(Play, SongEndReturnsToTheTitleWhichAcceptsInputAtOnce) {
    startGame();
    frameAt(positionAt(702, 0));
    EXPECT_EQ(gameState, Playing);
    headlessAdvanceAudio(soundLength(mainTrack));  // to the end
    frame();
    EXPECT_EQ(gameState, Title);
    EXPECT_EQ(marqueeX, 256);
    // A timer of 0 means no lock, so the very next frame accepts the key. After a game over the
    // title gets 32 instead.
    EXPECT_EQ(stateTimer, 0);
    EXPECT_EQ(soundStatus(altTrack), 0) << "both mixes end together";
    headlessSetKey(leftCtrl, true);
    frame();
    EXPECT_EQ(gameState, Playing);
}

TEST_F(Play, GameOverFadesTheAlternateMixThenAnyKeyReturns) {
    startGame();
    // This is less than the 2 a miss costs, so one miss ends the game although 1 - 2 does not land
    // on 0.
    energy = 1;
    headlessSetKey(leftCtrl, true);
    frameAt(positionAt(noBeatStep, 10));
    headlessSetKey(leftCtrl, false);
    ASSERT_EQ(gameState, GameOver);
    EXPECT_EQ(stateTimer, 64);
    headlessSetKey(30, true);  // the A key, held through the lock
    // A held key is enough here, but only once the 64 frames of the lock have passed: frame 65
    // takes it.
    for (int i = 0; i < 64; ++i) {
        frame();
        ASSERT_EQ(gameState, GameOver);
    }
    EXPECT_LT(headlessSoundVolume(altTrack), 72);
    // The fade takes one level about every four frames, so 64 frames leave about 56. The bound of
    // 55 allows one level more.
    EXPECT_GE(headlessSoundVolume(altTrack), 72 - 17);
    frame();
    EXPECT_EQ(gameState, Title);
    EXPECT_EQ(stateTimer, 32);
    EXPECT_EQ(soundStatus(altTrack), 0);
}

}  // namespace
}  // namespace plk
