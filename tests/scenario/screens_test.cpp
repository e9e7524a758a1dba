// What each screen draws into the frame buffer, and when the states change.
#include <gtest/gtest.h>

#include "game/scoring.h"
#include "scenario_support.h"

namespace plk {
namespace {

constexpr int leftCtrl = 29, leftAlt = 56, returnKey = 28;

// White ink of text and markers in the frame buffer.
bool inkAt(int x, int y) {
    // Only pure white counts, whatever the top byte holds. at() throws past the buffer's end, but
    // an x of 256 would quietly read column 0 of the next row.
    const std::vector<Colour>& fb = headlessSpritePixels(0);
    return (fb.at(y * 256 + x) & 0xFFFFFF) == 0xFFFFFF;
}
// x1 and y1 are not part of the box, so a solid 4 by 4 marker gives 16.
int inkIn(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) n += inkAt(x, y);
    }
    return n;
}
// Pixels of the animation band that the dither left other than black.
int colouredBandPixels() {
    // The band is rows 8 to 135; the 8-row text lines above and below it are left out.
    const std::vector<Colour>& fb = headlessSpritePixels(0);
    int n = 0;
    for (int i = 8 * 256; i < 136 * 256; ++i) n += (fb[i] & 0xFFFFFF) != 0;
    return n;
}

using Screens = test::FreshGame;

TEST_F(Screens, LoadingShowsTwiceThenTheTitleIgnoresInputForItsLock) {
    startUp();
    frame();
    EXPECT_EQ(gameState, Loading);
    EXPECT_EQ(mainTrack, 0) << "nothing is loaded on the first frame";
    EXPECT_GT(inkIn(107, 136, 149, 144), 20) << "LOADING on the bottom line";
    EXPECT_EQ(inkIn(0, 0, 256, 136), 0);
    frame();
    // The state changes during the second frame, but what that frame shows is still the loading
    // screen. The title's cloud appears one frame later.
    EXPECT_EQ(gameState, Title);
    EXPECT_NE(mainTrack, 0);
    EXPECT_EQ(stateTimer, 32);
    EXPECT_GT(inkIn(107, 136, 149, 144), 20) << "the loading frame still shows LOADING";
    EXPECT_EQ(colouredBandPixels(), 0);

    // Ctrl is held from the first title frame on, so staying in Title shows the lock at work while
    // it counts from 32 to 31.
    headlessSetKey(leftCtrl, true);
    frame();
    EXPECT_EQ(gameState, Title);
    EXPECT_EQ(stateTimer, 31);
    EXPECT_GT(colouredBandPixels(), 256 * 128 / 2) << "the title's cloud fills the band";
    EXPECT_EQ(marqueeX, 255);
}

using PlayScreens = test::LoadedGame;

TEST_F(PlayScreens, PromptScrollsLeftAndComesBackAfter485Frames) {
    marqueeX = 256;
    frame();
    EXPECT_EQ(marqueeX, 255);
    // One pixel a frame: 255 - 483 = -228. The next frame wraps to 256 and never shows -229, which
    // makes 485 frames for the round.
    for (int i = 0; i < 483; ++i) frame();
    EXPECT_EQ(marqueeX, -228);
    frame();
    EXPECT_EQ(marqueeX, 256);
    frame();
    EXPECT_EQ(marqueeX, 255);
}

TEST_F(PlayScreens, TheGameStartsWhileTheTitleIsStillShown) {
    headlessSetKey(leftCtrl, true);
    // A known value shows who moved the clock: 101 means that it simply ran on from the title,
    // although the state is already Playing after the same frame.
    animClock = 100;
    frame();
    EXPECT_EQ(gameState, Playing);
    EXPECT_EQ(soundStatus(mainTrack), 1) << "the music has started";
    EXPECT_EQ(animClock, 101) << "this frame was still the title's";
}

TEST_F(PlayScreens, BeatMarkersScrollIntoTheTarget) {
    startGame();
    // A beat 16 steps ahead stands at 252 - phase / 32.
    frameAt(positionAt(120, 0));
    EXPECT_EQ(inkIn(252 + 2, 136 + 2, 256, 136 + 6), 8) << "the marker at x 252, clipped at the edge";
    // 252 - 96 / 32 = 249, so the marker's ink covers columns 251 to 254. It is now whole, and
    // column 255 must be dark again.
    frameAt(positionAt(120, 96));
    EXPECT_EQ(inkIn(249 + 2, 136 + 2, 249 + 6, 136 + 6), 16) << "three pixels on at phase 96";
    EXPECT_EQ(inkAt(255, 140), false);

    // The current step's marker sits inside the target for phases 0 to 31 only.
    frameAt(positionAt(136, 0));
    // A step is 8 pixels wide, so 16 steps take the marker from 252 to 124, where its ink fills
    // columns 126 to 129.
    EXPECT_EQ(inkIn(126, 138, 130, 142), 16) << "the marker fills the target";
    EXPECT_EQ(inkIn(124 + 1, 137, 124 + 7, 138), 6) << "the target's top edge";
    // At phase 32 the marker would move left out of the target's centre; it vanishes instead, and
    // the target's edge stays.
    frameAt(positionAt(136, 32));
    EXPECT_EQ(inkIn(126, 138, 130, 142), 0) << "at phase 32 the marker is gone";
    EXPECT_EQ(inkIn(124 + 1, 137, 124 + 7, 138), 6) << "the target stays";
}

TEST_F(PlayScreens, EnergyScoreAndComboCaption) {
    startGame();
    // Step 130 comes before the first beat, so no miss has touched the energy yet.
    frameAt(positionAt(130, 0));
    // 24 pips, one pixel wide in column 1 of their cells, two pixels apart.
    for (int i = 1; i <= 24; ++i) EXPECT_EQ(inkIn(2 * i - 1, 1, 2 * i, 7), 6) << "pip " << i;
    // The last pip stands in column 2 * 24 - 1 = 47; nothing may follow it.
    EXPECT_EQ(inkIn(49, 0, 100, 8), 0);
    // The score "0" is right-aligned at x 249.
    EXPECT_GT(inkIn(250, 0, 255, 8), 5);
    // Leading zeros would show up in these columns.
    EXPECT_EQ(inkIn(200, 0, 249, 8), 0);

    // Two hits in a row: "2*COMBO" centred for 24 frames; one hit shows no caption.
    frameAt(positionAt(136, 0));
    headlessSetKey(leftCtrl, true);
    frameAt(positionAt(136, 10));
    headlessSetKey(leftCtrl, false);
    EXPECT_EQ(combo, 1);
    EXPECT_EQ(inkIn(107, 0, 149, 8), 0) << "a combo of 1 shows no caption";
    // This frame sees the key up, which makes the press on step 137 a fresh one.
    frameAt(positionAt(137, 0));
    headlessSetKey(leftCtrl, true);
    frameAt(positionAt(137, 10));
    EXPECT_EQ(combo, 2);
    EXPECT_GT(inkIn(107, 0, 149, 8), 30) << "2*COMBO";
    // The frame of the second hit is the first of the 24, so 23 more reach the last one. frame()
    // does not move the song, so no window can close and end the combo meanwhile.
    for (int i = 0; i < 23; ++i) frame();
    EXPECT_GT(inkIn(107, 0, 149, 8), 30) << "still there on the 24th frame";
    frame();
    EXPECT_EQ(inkIn(107, 0, 149, 8), 0) << "gone on the 25th";
    EXPECT_GT(inkIn(244, 0, 255, 8), 5) << "the score is now 2";
}

TEST_F(PlayScreens, EndOfSongShowsBestComboAndFinalScore) {
    startGame();
    frameAt(positionAt(701, 0));
    EXPECT_GT(inkIn(125, 137, 131, 138), 0) << "the target is shown up to step 701";
    // Set by hand after the frame at step 701, so that the next frame has a known total to show:
    // 100 hits + 40 best combo = 140.
    hits = 100;
    bestCombo = 40;
    frameAt(positionAt(702, 0));
    // "BEST COMBO:40" (13 characters) at 128 - 39 = 89; "SCORE:140" (9) at 101.
    EXPECT_EQ(test::textOnLine(0), (test::ScreenText{89, "BEST COMBO:40"}));
    EXPECT_EQ(inkIn(0, 0, 88, 8), 0) << "no energy pips any more";
    EXPECT_EQ(test::textOnLine(136), (test::ScreenText{101, "SCORE:140"}));
    // Nine characters from x 101 end before x 155, so ink on either side would be a marker or
    // target still being drawn.
    EXPECT_EQ(inkIn(0, 136, 100, 144), 0);
    EXPECT_EQ(inkIn(156, 136, 256, 144), 0);
}

TEST_F(PlayScreens, GameOverShowsItsCaptionAndTheScoreWithoutBonus) {
    startGame();
    // One miss is enough to end the game from here, and step 144 has no beat that could turn the
    // press into a hit.
    energy = 1;
    hits = 7;
    bestCombo = 5;
    headlessSetKey(leftCtrl, true);
    frameAt(positionAt(144, 10));
    ASSERT_EQ(gameState, GameOver);
    // The state changed during the last frame; one more gives a screen drawn in GameOver from the
    // start.
    frame();
    EXPECT_EQ(test::textOnLine(0), (test::ScreenText{101, "GAME OVER"})) << "centred on the top line";
    EXPECT_EQ(inkIn(0, 0, 100, 8), 0);
    // "SCORE:7" is 7 characters: centred at 107, the bonus not added.
    EXPECT_EQ(test::textOnLine(136), (test::ScreenText{107, "SCORE:7"}));
    // "SCORE:7" ends at 107 + 7 * 6 = 149. With the bonus the score would read 12.
    EXPECT_EQ(inkIn(149, 136, 256, 144), 0);
    EXPECT_GT(colouredBandPixels(), 256 * 128 / 2);
}

TEST_F(PlayScreens, MusicGoesOnInPositionThroughAModeChange) {
    startGame();
    frameAt(positionAt(200, 0));
    const int before = soundPosition(mainTrack);
    headlessSetKey(leftAlt, true);
    headlessSetKey(returnKey, true);
    frame();
    headlessSetKey(returnKey, false);
    headlessSetKey(leftAlt, false);
    EXPECT_EQ(fullscreen, 1);
    EXPECT_EQ(soundStatus(mainTrack), 1);
    // The headless song moves only when a test advances it, so a difference here would come from
    // the mode change itself, such as a restarted track.
    EXPECT_EQ(soundPosition(mainTrack), before);
    EXPECT_EQ(gameState, Playing);
    // Both tracks must still be running and in step, not merely report their old positions.
    headlessAdvanceAudio(1000);
    EXPECT_EQ(soundPosition(mainTrack), before + 1000);
    EXPECT_EQ(soundPosition(altTrack), before + 1000);
}

}  // namespace
}  // namespace plk
