// The program's spine on the headless backend: start-up and its failures, the window
// and full screen, the event drain, Escape and Alt+Return, and the mouse.
#include <gtest/gtest.h>

#include "game/mouse_state.h"
#include "game/shutdown.h"
#include "platform/display/display.h"
#include "platform/input/input.h"
#include "platform/display/window.h"
#include "scenario_support.h"

namespace plk {
namespace {

using test::FreshGame;

// Set-1 codes, where the extended twin of a key is its code plus 128: Right Alt is 56 + 128 = 184
// and the keypad Enter 28 + 128 = 156.
constexpr int keyEscape = 1, keyReturn = 28, keyLeftAlt = 56, keyRightAlt = 184, keyKeypadEnter = 156;

// Counts the presented screen's pixels that are not black within a rectangle.
int litPixels(int x0, int y0, int x1, int y1) {
    // The right and bottom edges are excluded, and nothing is clipped, so the rectangle must lie
    // within the presented screen.
    const std::vector<Colour>& screen = headlessPresentedScreen();
    const int w = headlessScreenWidth();
    int lit = 0;
    for (int y = y0; y < y1; ++y) {
        // The mask leaves out the top byte, so a pixel counts as black whatever that byte holds.
        for (int x = x0; x < x1; ++x) lit += (screen[y * w + x] & 0xFFFFFF) != 0;
    }
    return lit;
}

using MainLoop = FreshGame;

TEST_F(MainLoop, OpensTheBlackWindowThenShowsLoading) {
    startUp();
    EXPECT_EQ(headlessWindowTitle(), "Plinkaroo");
    EXPECT_EQ(headlessWindowWidth(), 768);
    EXPECT_EQ(headlessWindowHeight(), 432);
    EXPECT_EQ(headlessWindowFlags(), WindowFramed);
    EXPECT_EQ(headlessScreenWidth(), 768);
    EXPECT_EQ(headlessScreenHeight(), 432);
    EXPECT_EQ(viewport.width, 768);
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(headlessPresentCount(), 1) << "the new window shows black at once";
    EXPECT_EQ(litPixels(0, 0, 768, 432), 0);

    EXPECT_FALSE(frame());
    // The first frame only shows the text; the loading itself falls to the second, so the state
    // has not moved on yet.
    EXPECT_EQ(gameState, Loading);
    // "LOADING" at (107, 136), three screen pixels per frame-buffer pixel.
    EXPECT_GT(litPixels(107 * 3, 136 * 3, (107 + 42) * 3, 432), 0);
    // The text starts at screen pixel (321, 408), so everything above row 408 and left of column
    // 321 must still be black.
    EXPECT_EQ(litPixels(0, 0, 768, 136 * 3), 0);
    EXPECT_EQ(litPixels(0, 0, 107 * 3, 432), 0);
}

// The black window and the two loading frames go out at once, so that the title comes
// as soon as its pictures are ready; from the first title frame on, every present
// waits for the vertical blank, a mode change's black frame too.
TEST_F(MainLoop, OnlyTheFramesBeforeTheTitlePresentWithoutWaiting) {
    startUp();
    EXPECT_EQ(headlessPresentsAtOnce(), 1) << "the new window's black frame";
    EXPECT_FALSE(frame());
    EXPECT_FALSE(frame());
    ASSERT_EQ(gameState, Title);
    EXPECT_EQ(headlessPresentCount(), 3);
    EXPECT_EQ(headlessPresentsAtOnce(), 3) << "both loading frames, the one that loads too";

    for (int i = 0; i < 5; ++i) frame();
    // The event is handled inside the next frame, which therefore presents twice: once black for
    // the new mode and once for its own picture.
    headlessPostEvent(WindowMaximiseEvent);
    frame();
    ASSERT_EQ(fullscreen, 1);
    EXPECT_EQ(headlessPresentCount(), 3 + 5 + 2) << "the title frames and the full screen's black one";
    EXPECT_EQ(headlessPresentsAtOnce(), 3) << "none of them at once";
}

TEST_F(MainLoop, AModeChangeWhileLoadingAlsoPresentsAtOnce) {
    startUp();
    headlessPostEvent(WindowMaximiseEvent);
    EXPECT_FALSE(frame());
    ASSERT_EQ(fullscreen, 1);
    EXPECT_EQ(gameState, Loading);
    EXPECT_EQ(headlessPresentCount(), 3) << "the window's black frame, the full screen's, the loading frame";
    EXPECT_EQ(headlessPresentsAtOnce(), 3);
    // The first of these two frames loads and presents at once; the second is a title frame and
    // waits, so the count goes from 3 to 4 and not to 5.
    frame();
    frame();
    EXPECT_EQ(headlessPresentsAtOnce(), 4) << "the loading frame that loads, not the title";
}

// An operation made to fail, and the text that the dying process must write to stderr, matched as
// a regular expression.
struct StartFailure {
    HeadlessOp op;
    const char* message;
};

// These tests use TEST with their own suite name because GoogleTest does not let TEST and TEST_F
// share one. With no fixture to prepare the game, each statement does its own reset and first
// values.
TEST(MainLoopDeathTest, EachStartFailureShowsItsMessageAndExitsWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const StartFailure cases[] = {
        {HeadlessOp::InitDisplay, "Error: Can't initialise graphics"},
        {HeadlessOp::InitKeyboard, "Error: Can't initialise graphics"},
        {HeadlessOp::InitSound, "Error: Can't initialise audio"},
        {HeadlessOp::OpenWindow, "Error: Can't start display"},
        {HeadlessOp::OpenScreen, "Error: Can't start display"},
    };
    for (const StartFailure& c : cases) {
        // The statement runs in a child process, so neither the armed failure nor the exit reaches
        // the next case. The closing std::exit(0) makes a start that wrongly succeeds end with
        // code 0, which fails the check for 1.
        EXPECT_EXIT(
            {
                headlessReset();
                setFirstValues();
                headlessFailAfter(c.op, 0);
                startUp();
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), c.message);
    }
}

TEST(MainLoopDeathTest, FailingToRebuildTheDisplayExitsWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The failure is armed after startUp, so the first window opens normally and it is the rebuild
    // for full screen that fails.
    EXPECT_EXIT(
        {
            headlessReset();
            setFirstValues();
            startUp();
            headlessFailAfter(HeadlessOp::OpenWindow, 0);
            headlessSetKey(keyLeftAlt, true);
            headlessSetKey(keyReturn, true);
            runMainFrame();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "Error: Can't start display");
}

TEST(MainLoopDeathTest, QuittingExitsWithZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No std::exit follows mainLoop here: it would give the expected code 0 even if the loop
    // merely returned, whereas returning from the statement is itself a failure.
    EXPECT_EXIT(
        {
            headlessReset();
            setFirstValues();
            headlessPostEvent(WindowCloseEvent);
            mainLoop();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MainLoop, CloseInTheMiddleOfTheQueueStillDrainsAndPresentsTheFrame) {
    startUp();
    const int presented = headlessPresentCount();
    // The close request sits between two other events, so a drain that stopped at it would leave
    // the maximise unhandled.
    headlessPostEvent(WindowMinimiseEvent);
    headlessPostEvent(WindowCloseEvent);
    headlessPostEvent(WindowMaximiseEvent);
    EXPECT_TRUE(frame()) << "the close request ends the loop after this frame";
    EXPECT_EQ(fullscreen, 1) << "the maximise after the close was still drained";
    EXPECT_EQ(headlessWindowFlags(), WindowBorderless);
    EXPECT_EQ(nextWindowEvent(), 0) << "nothing is left in the queue";
    EXPECT_GT(headlessPresentCount(), presented);
    EXPECT_EQ(gameState, Loading);
    EXPECT_EQ(loadStage, 1) << "the frame itself was run";
}

TEST_F(MainLoop, EscapeQuitsTheWindowOnlyWhenReleased) {
    startUp();
    headlessSetKey(keyEscape, true);
    // The key must be seen down on a frame before its release can count, and these frames also
    // show that holding it does not quit.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(frame()) << "held Escape does nothing";
    headlessSetKey(keyEscape, false);
    EXPECT_TRUE(frame());
}

TEST_F(MainLoop, EscapeInFullScreenReturnsToTheWindowWithoutQuitting) {
    headlessSetDesktop(1920, 1080);
    startUp();
    headlessPostEvent(WindowMaximiseEvent);
    EXPECT_FALSE(frame());
    // Asserted because the same release of Escape would quit if the game were still in its window.
    ASSERT_EQ(fullscreen, 1);
    EXPECT_EQ(headlessWindowWidth(), 1920);
    EXPECT_EQ(headlessWindowHeight(), 1080);
    headlessSetKey(keyEscape, true);
    EXPECT_FALSE(frame());
    headlessSetKey(keyEscape, false);
    EXPECT_FALSE(frame());
    EXPECT_EQ(fullscreen, 0);
    EXPECT_EQ(headlessWindowFlags(), WindowFramed);
    EXPECT_EQ(headlessWindowWidth(), 768);
    EXPECT_EQ(viewport.width, 768);
}

TEST_F(MainLoop, LeftAltWithReturnTogglesOnEveryFrameBothAreHeld) {
    startUp();
    headlessSetKey(keyLeftAlt, true);
    headlessSetKey(keyReturn, true);
    frame();
    EXPECT_EQ(fullscreen, 1);
    frame();
    EXPECT_EQ(fullscreen, 0) << "a level test: held keys toggle again";
    headlessSetKey(keyReturn, false);
    frame();
    EXPECT_EQ(fullscreen, 0);

    // Compared at the end because the flag alone is not enough: each pair is held for two frames,
    // and two toggles would bring fullscreen back to 0 while opening more windows.
    const int opened = headlessWindowsOpened();
    const int otherPairs[][2] = {{keyRightAlt, keyReturn}, {keyLeftAlt, keyKeypadEnter}};
    for (const auto& pair : otherPairs) {
        // Left Alt is still down from the first part; left so, it would join Return in the first
        // pair and toggle. The second pair presses it again itself.
        headlessSetKey(keyLeftAlt, false);
        headlessSetKey(pair[0], true);
        headlessSetKey(pair[1], true);
        frame();
        frame();
        headlessSetKey(pair[0], false);
        headlessSetKey(pair[1], false);
    }
    EXPECT_EQ(fullscreen, 0);
    EXPECT_EQ(headlessWindowsOpened(), opened) << "Right Alt and the keypad Enter do nothing";
}

TEST_F(MainLoop, FullScreenIsLetterboxedWithBlackBars) {
    headlessSetDesktop(800, 600);
    startUp();
    frame();  // "LOADING" in the window
    headlessPostEvent(WindowMaximiseEvent);
    frame();
    ASSERT_EQ(fullscreen, 1);
    EXPECT_EQ(headlessScreenWidth(), 800);
    EXPECT_EQ(headlessScreenHeight(), 600);
    // The picture is 16:9, so at the full width of 800 it is 800 * 9 / 16 = 450 high. The 150 rows
    // left over split into two bars of 75, and the lower one starts at 75 + 450 = 525.
    EXPECT_EQ(viewport.width, 800);
    EXPECT_EQ(viewport.height, 450);
    EXPECT_EQ(viewport.y, 75);
    frame();
    EXPECT_EQ(litPixels(0, 0, 800, 75), 0) << "the top bar is black";
    EXPECT_EQ(litPixels(0, 525, 800, 600), 0) << "the bottom bar is black";
}

TEST_F(MainLoop, MaximiseInFullScreenIsIgnored) {
    startUp();
    headlessPostEvent(WindowMaximiseEvent);
    frame();
    ASSERT_EQ(fullscreen, 1);
    // The flag would read 1 even if the display were rebuilt in the same mode; the count of opened
    // windows shows that it was not.
    const int opened = headlessWindowsOpened();
    headlessPostEvent(WindowMaximiseEvent);
    frame();
    EXPECT_EQ(fullscreen, 1);
    EXPECT_EQ(headlessWindowsOpened(), opened);
}

TEST_F(MainLoop, MouseGivesOnePressEdgeAndNothingFromOutside) {
    startUp();
    headlessSetMouse(100, 100);
    headlessSetMouseButton(MouseLeftButton, true);
    frame();
    EXPECT_EQ(mouse.leftDown, 1);
    EXPECT_EQ(mouse.leftPressed, 1);
    EXPECT_EQ(mouse.x, 100);
    frame();
    EXPECT_EQ(mouse.leftPressed, 0) << "held is not pressed again";
    EXPECT_EQ(mouse.leftDown, 1);

    // The left button is let go while the pointer is outside, so the game goes on taking it as
    // held until a frame finds the pointer inside again.
    headlessSetMouse(-1, -1);
    headlessSetMouseButton(MouseLeftButton, false);
    headlessClickMouse(MouseRightButton);
    frame();
    EXPECT_EQ(mouse.x, -1);
    EXPECT_EQ(mouse.leftDown, 1) << "outside, the buttons keep their state";
    EXPECT_EQ(mouse.rightPressed, 0) << "no press is taken from outside";

    // The last pixel inside the 768 by 432 window, so this also pins the edge of the area where
    // buttons count.
    headlessSetMouse(767, 431);
    // The button is already up again when the frame runs, so a test of its level alone would miss
    // the click. The next frame must show neither a press nor a held button.
    headlessClickMouse(MouseRightButton);
    frame();
    EXPECT_EQ(mouse.rightPressed, 1) << "a click between two frames is seen";
    EXPECT_EQ(mouse.leftDown, 0);
    frame();
    EXPECT_EQ(mouse.rightPressed, 0);
    EXPECT_EQ(mouse.rightDown, 0);
}

}  // namespace
}  // namespace plk
