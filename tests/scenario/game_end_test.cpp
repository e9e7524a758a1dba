// The ends of a game on the headless backend: the scores as the screens write them,
// the frames on which the screens change, the game-over fade, and the next game.
#include <gtest/gtest.h>

#include "game/scoring.h"
#include "scenario_support.h"

namespace plk {
namespace {

// Set-1 key codes. Left Ctrl is a play key and A is pressed here to leave the game-over screen.
constexpr int leftCtrl = 29, keyA = 30;

using test::ScreenText;
using test::textOnLine;

// The order matters: screenName uses the value as an index into its names.
enum Screen { TitleScreen, PlayScreen, SongEndScreen, GameOverScreen, Unknown };

// A new enumerator needs its name at the same place in this array, or the index runs past the end.
// EXPECT_SCREEN compares these names, so a failure prints words instead of numbers.
const char* screenName(Screen s) {
    const char* names[] = {"title", "play", "song end", "game over", "unknown"};
    return names[s];
}

// Which screen the frame buffer holds, told by its text lines and the target.
Screen screenShown() {
    const std::vector<Colour>& fb = headlessSpritePixels(0);
    // Two probe pixels, (126, 137) and (125, 140), in a frame buffer 256 pixels wide. The mask
    // drops the top byte, so black counts as dark whatever that byte holds.
    const bool target = (fb[137 * 256 + 126] & 0xFFFFFF) != 0 && (fb[140 * 256 + 125] & 0xFFFFFF) != 0;
    int bandLit = 0;
    // Rows 8 to 135 hold 128 * 256 = 32768 pixels; the title needs more than 16384 of them lit.
    for (int i = 8 * 256; i < 136 * 256; ++i) bandLit += (fb[i] & 0xFFFFFF) != 0;
    const std::string top = textOnLine(0).text, bottom = textOnLine(136).text;
    // The text screens are told first, so a lit probe pixel can't turn them into the play screen.
    // Both end in a "SCORE:" line, and the top line separates them. rfind from position 0 is a
    // prefix test, so the number after the colon is free.
    if (top == "GAME OVER" && bottom.rfind("SCORE:", 0) == 0) return GameOverScreen;
    if (top.rfind("BEST COMBO:", 0) == 0 && bottom.rfind("SCORE:", 0) == 0) return SongEndScreen;
    if (target) return PlayScreen;
    if (bottom.empty() && bandLit > 256 * 128 / 2) return TitleScreen;
    return Unknown;
}

class GameEnd : public test::LoadedGame {
protected:
    // Hits the beat of a step: Left Ctrl pressed on its first frame, let go later.
    static void hitBeat(int beatStep) {
        // The second frame, at phase 100, shows the game the key let go. Without it the next
        // hitBeat would find the key still held, which counts as no new press.
        headlessSetKey(leftCtrl, true);
        frameAt(positionAt(beatStep, 10));
        headlessSetKey(leftCtrl, false);
        frameAt(positionAt(beatStep, 100));
    }
    // A press with no beat near, with one energy left: the game is over.
    static void loseTheGame() {
        // A miss costs two energy, so one is not enough to survive it. Step 144 has no beat. The
        // key is let go after the frame, so the caller's next frame is the first to see it up.
        energy = 1;
        headlessSetKey(leftCtrl, true);
        frameAt(positionAt(144, 10));
        headlessSetKey(leftCtrl, false);
    }
};

// A macro rather than a function, so that a failure names the caller's line and a message can be
// streamed after it.
#define EXPECT_SCREEN(want) EXPECT_STREQ(screenName(screenShown()), screenName(want))

TEST_F(GameEnd, SongEndScoreIsTheHitsPlusTheBestCombo) {
    startGame();
    // Steps 136 to 142 give seven hits in a row. The miss on 152 ends that combo, and 153 to 158
    // give six more: 13 hits, a best combo of 7 and a running combo of 6.
    for (int s = 136; s <= 142; ++s) hitBeat(s);
    frameAt(positionAt(152, 100));  // the beat of step 152 goes unhit
    for (int s = 153; s <= 158; ++s) hitBeat(s);
    ASSERT_EQ(hits, 13);
    ASSERT_EQ(bestCombo, 7);
    EXPECT_EQ(textOnLine(0, 200, 256), (ScreenText{243, "13"})) << "the score, right-aligned";
    // Letters are 6 pixels wide, so seven of them take 42 and start at (256 - 42) / 2 = 107 when
    // centred.
    EXPECT_EQ(textOnLine(0, 60, 200), (ScreenText{107, "6*COMBO"}));

    // The song jumps from step 158 to 702. Steps jumped over open no window, so the hits and the
    // best combo stay as they were.
    frameAt(positionAt(702, 0));
    EXPECT_EQ(textOnLine(0), (ScreenText{92, "BEST COMBO:7"}));
    EXPECT_EQ(textOnLine(136), (ScreenText{104, "SCORE:20"})) << "13 hits and the best combo of 7";
}

TEST_F(GameEnd, TransitionFramesStillShowTheScreenTheyLeave) {
    startGame();
    frameAt(positionAt(130, 100));
    EXPECT_SCREEN(PlayScreen);
    loseTheGame();
    EXPECT_EQ(gameState, GameOver);
    EXPECT_SCREEN(PlayScreen) << "the frame that ended the game";
    frame();
    EXPECT_SCREEN(GameOverScreen);

    // Entering the game-over screen sets this timer to 64; clearing it stands in for the wait
    // before a key is taken.
    stateTimer = 0;
    headlessSetKey(keyA, true);
    frame();
    headlessSetKey(keyA, false);
    EXPECT_EQ(gameState, Title);
    EXPECT_SCREEN(GameOverScreen) << "the frame that left the game-over screen";
    frame();
    EXPECT_SCREEN(TitleScreen);

    stateTimer = 0;
    startGame();
    frameAt(positionAt(710, 0));
    EXPECT_SCREEN(SongEndScreen);
    // A whole song length from step 710 passes the end without working out what is left.
    headlessAdvanceAudio(soundLength(mainTrack));
    frame();
    EXPECT_EQ(gameState, Title);
    EXPECT_SCREEN(SongEndScreen) << "the frame on which the song ended";
    frame();
    EXPECT_SCREEN(TitleScreen);
}

TEST_F(GameEnd, SongEndingWithTheEnergyGoneIsAGameOver) {
    startGame();
    frameAt(positionAt(735, 0));
    // Set after the last played frame, so one frame finds both the song over and the energy gone.
    // The game over wins against the return to the title.
    energy = 0;
    headlessAdvanceAudio(soundLength(mainTrack));
    frame();
    EXPECT_EQ(gameState, GameOver);
    EXPECT_EQ(stateTimer, 64);
}

TEST_F(GameEnd, GameOverFadesOneVolumeStepEveryFourFrames) {
    startGame();
    // A known start for the clock, so that the frames on which the volume steps can be counted.
    animClock = 0;
    loseTheGame();
    ASSERT_EQ(gameState, GameOver);
    EXPECT_EQ(headlessSoundVolume(mainTrack), 0);
    EXPECT_EQ(soundStatus(mainTrack), 0);
    EXPECT_EQ(headlessSoundVolume(altTrack), 72);
    // Frame n of the game-over screen leaves the alternate mix at 72 - n / 4.
    for (int n = 1; n <= 300; ++n) {
        frame();
        // The volume is 72 at n = 3, 71 at n = 4 and 0 at n = 288; the last 12 frames show that it
        // stays at zero.
        const int want = std::max(0, 72 - n / 4);
        ASSERT_EQ(headlessSoundVolume(altTrack), want) << "game-over frame " << n;
        ASSERT_EQ(musicVolume, want) << "game-over frame " << n;
    }
}

TEST_F(GameEnd, NewGameAfterAGameOverStartsAfresh) {
    startGame();
    for (int s = 136; s <= 140; ++s) hitBeat(s);
    loseTheGame();
    // Enough frames to outlast the 64 of the timer and to fade the music well below 72, so the
    // volume checks of the new game start from a changed value.
    for (int i = 0; i < 100; ++i) frame();
    ASSERT_LT(musicVolume, 72);
    headlessSetKey(keyA, true);
    frame();
    headlessSetKey(keyA, false);
    ASSERT_EQ(gameState, Title);
    for (int i = 0; i < titleLockFrames; ++i) frame();

    // The earlier game has already sounded a miss, so the new one is judged by the difference.
    const int buzzes = headlessPlayCount(missSound);
    startGame();
    EXPECT_EQ(gameState, Playing);
    EXPECT_EQ(musicVolume, 72);
    EXPECT_EQ(headlessSoundVolume(mainTrack), 72) << "the main mix is heard at the game's volume";
    EXPECT_EQ(headlessSoundVolume(altTrack), 0);
    EXPECT_EQ(soundPosition(mainTrack), 0) << "from the start of the song";
    EXPECT_EQ(soundPosition(altTrack), 0);
    frame();
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(combo, 0);
    EXPECT_EQ(bestCombo, 0);
    EXPECT_EQ(energy, 24);
    EXPECT_EQ(step, 0);
    headlessSetKey(leftCtrl, true);
    frameAt(positionAt(144, 10));
    EXPECT_EQ(energy, 22);
    EXPECT_EQ(headlessSoundVolume(altTrack), 72) << "a miss is heard at the game's volume";
    EXPECT_EQ(headlessPlayCount(missSound) - buzzes, 1);
}

}  // namespace
}  // namespace plk
