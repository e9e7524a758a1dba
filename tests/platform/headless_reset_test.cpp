// headlessReset puts the sound, input and window services back to their first state,
// so one test's leftovers never reach the next.
#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "platform/headless/headless.h"
#include "platform/input/input.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound.h"
#include "platform/display/window.h"

namespace plk {
namespace {

// Dirties each service in turn, resets once, then checks that nothing is left. A new kind of
// headless state needs a line on both sides of the middle reset.
TEST(HeadlessReset, LeavesNoSoundKeyMouseWindowOrFailureBehind) {
    headlessReset();
    ASSERT_NE(openWindow(0, 0, 0, 768, 432, "Plinkaroo", WindowFramed), 0);
    SoundHandle sound = mixerAddSound(std::vector<std::int16_t>(1000, 100), 44100);
    playSound(sound, 0, 100);
    headlessAdvanceAudio(10);
    headlessSetKey(29, true);
    headlessTapKey(42);
    headlessSetFocus(false);
    headlessFailPolls(3);
    headlessSetMouse(10, 10);
    headlessSetMouseButton(MouseLeftButton, true);
    headlessClickMouse(MouseRightButton);
    headlessPostEvent(WindowCloseEvent);
    headlessSetDesktop(640, 480);
    examineDesktops();
    ::testing::internal::CaptureStderr();
    // Whatever this prints to stderr is captured and dropped; the test looks only at the recorded
    // messages.
    showMessage("Error", "Can't start display", 0);
    ::testing::internal::GetCapturedStderr();
    // Both failures are armed just before the reset, with no call in between to use them up, so
    // the later initSound and initKeyboard succeed only if the reset disarms them.
    headlessFailAfter(HeadlessOp::InitSound, 0);
    headlessFailAfter(HeadlessOp::InitKeyboard, 0);

    headlessReset();

    EXPECT_EQ(windowExists(0), 0);
    EXPECT_EQ(headlessWindowsOpened(), 0);
    // The handle from before the reset is used on purpose: it must no longer reach a sound of 1000
    // frames.
    EXPECT_EQ(soundLength(sound), 0);
    EXPECT_TRUE(headlessAudioOutput().empty());
    EXPECT_TRUE(headlessMessages().empty());
    EXPECT_EQ(nextWindowEvent(), 0);
    EXPECT_EQ(desktopWidth(0), 1920);
    EXPECT_TRUE(initSound());
    EXPECT_TRUE(initKeyboard());
    // Opened again because the reset closed window 0, and the mouse check below asks about that
    // window.
    ASSERT_NE(openWindow(0, 0, 0, 768, 432, "Plinkaroo", WindowFramed), 0);
    EXPECT_TRUE(pollKeyboard());  // no failing polls left, focus back
    EXPECT_EQ(keyDown(-1), 0);    // no held key, no tap
    EXPECT_EQ(windowMouseX(0), -1);
    EXPECT_EQ(asyncKeyState(MouseLeftButton), 0);
    EXPECT_EQ(asyncKeyState(MouseRightButton), 0);
    // Presses the same key as before the reset, to show that the keyboard still works and the
    // earlier 0 was not a dead device. The poll comes between setting and reading.
    headlessSetKey(29, true);
    EXPECT_TRUE(pollKeyboard());
    EXPECT_EQ(keyDown(29), 1);
    headlessReset();
}

TEST(HeadlessSound, OutputGrowsByWhatEachAdvanceMixed) {
    headlessReset();
    SoundHandle sound = mixerAddSound(std::vector<std::int16_t>(100, 7), 44100);
    // Five frames mixed before the sound starts give silence at indexes 0 to 4, so the first
    // sample of 7 belongs at index 5.
    headlessAdvanceAudio(5);
    playSound(sound, 0, 100);
    // Advancing by zero or a negative count adds nothing, which leaves 5 + 10 = 15 frames in all.
    headlessAdvanceAudio(0);
    headlessAdvanceAudio(-3);
    headlessAdvanceAudio(10);
    const auto& out = headlessAudioOutput();
    ASSERT_EQ(out.size(), 15u);
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[5], 7);
    EXPECT_EQ(headlessPlayCount(sound), 1);
    EXPECT_EQ(headlessPlayCount(sound + 1), 0);
    headlessReset();
}

TEST(HeadlessSpeedUps, DropOnlyTheCopiesAndAResetTurnsThemBackOn) {
    headlessReset();
    ASSERT_NE(openWindow(0, 0, 0, 64, 32, "Plinkaroo", WindowFramed), 0);
    ASSERT_NE(openScreenInWindow(windowHandle(0), 0, 0, 64, 32), 0);
    // Longer than the 9000 frames advanced below, so the sound is still playing when its position
    // is checked.
    SoundHandle sound = mixerAddSound(std::vector<std::int16_t>(20000, 7), 44100);
    playSound(sound, 0, 100);
    headlessKeepAudioOutput(false);
    headlessBuildScreen(false);

    headlessAdvanceAudio(9000);  // more than one discarded chunk
    // White differs from the 0 expected in the presented screen, so a frame that was drawn after
    // all would show.
    clearScreen(0xffffff);
    presentFrame();
    EXPECT_TRUE(headlessAudioOutput().empty());
    EXPECT_EQ(soundPosition(sound), 9000) << "the sound still plays on";
    EXPECT_EQ(headlessPresentCount(), 1) << "frames are still counted";
    EXPECT_EQ(headlessPresentedScreen().at(0), 0u) << "but not drawn";

    // Nothing below switches the output or the screen back on, so the reset alone must do it. It
    // also drops the window, screen and sound, hence the second setup.
    headlessReset();
    ASSERT_NE(openWindow(0, 0, 0, 64, 32, "Plinkaroo", WindowFramed), 0);
    ASSERT_NE(openScreenInWindow(windowHandle(0), 0, 0, 64, 32), 0);
    sound = mixerAddSound(std::vector<std::int16_t>(100, 7), 44100);
    playSound(sound, 0, 100);
    headlessAdvanceAudio(10);
    clearScreen(0xffffff);
    presentFrame();
    // Exactly the 10 frames advanced since the reset; the 9000 discarded earlier must not turn up
    // here.
    EXPECT_EQ(headlessAudioOutput().size(), 10u);
    EXPECT_EQ(headlessPresentedScreen().at(0), 0xffffffu);
    headlessReset();
}

}  // namespace
}  // namespace plk
