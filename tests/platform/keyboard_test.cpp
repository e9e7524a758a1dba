// The keyboard snapshot: held keys, taps between snapshots, release latches, focus and
// failed polls, on the headless backend.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/window.h"

namespace plk {
namespace {

constexpr int Escape = 1;
constexpr int LeftCtrl = 29;
constexpr int LeftShift = 42;
constexpr int RightCtrl = 157;

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        ASSERT_TRUE(initKeyboard());
        ASSERT_NE(openWindow(0, 0, 0, 768, 432, "Plinkaroo", WindowFramed), 0);
    }
    void TearDown() override { headlessReset(); }
};

TEST_F(Keyboard, HeldKeysShowInTheSnapshotTakenAfterThem) {
    headlessSetKey(LeftCtrl, true);
    EXPECT_EQ(keyDown(LeftCtrl), 0);  // not before the snapshot
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyDown(LeftCtrl), 1);
    EXPECT_EQ(keyDown(RightCtrl), 0);
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyDown(LeftCtrl), 1);  // still held
    headlessSetKey(LeftCtrl, false);
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyDown(LeftCtrl), 0);
}

TEST_F(Keyboard, KeyReleasedReportsEachReleaseOnce) {
    headlessSetKey(Escape, true);
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyReleased(Escape), 0);  // held: arms the latch
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyReleased(Escape), 0);
    headlessSetKey(Escape, false);
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyReleased(Escape), 1);
    EXPECT_EQ(keyReleased(Escape), 0);  // once
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyReleased(Escape), 0);
}

TEST_F(Keyboard, ReleaseOfAKeyNeverAskedAboutWhileHeldIsNotReported) {
    headlessSetKey(Escape, true);
    ASSERT_TRUE(pollKeyboard());
    headlessSetKey(Escape, false);
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyReleased(Escape), 0);  // the latch was never armed
}

TEST_F(Keyboard, ATapBetweenSnapshotsShowsAsHeldOnce) {
    headlessTapKey(LeftShift);
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyDown(LeftShift), 1);
    EXPECT_EQ(keyReleased(LeftShift), 0);
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyDown(LeftShift), 0);
    EXPECT_EQ(keyReleased(LeftShift), 1);
    // Held and let go between two snapshots counts the same way.
    headlessSetKey(RightCtrl, true);
    headlessSetKey(RightCtrl, false);
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyDown(RightCtrl), 1);
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyDown(RightCtrl), 0);
}

TEST_F(Keyboard, AnyKeyLooksAtCodesUpTo254) {
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyDown(-1), 0);
    headlessSetKey(255, true);
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyDown(-1), 0);
    EXPECT_EQ(keyDown(255), 1);
    for (int code : {0, 57, 254}) {
        headlessSetKey(code, true);
        ASSERT_TRUE(pollKeyboard());
        EXPECT_EQ(keyDown(-1), 1) << "code " << code;
        headlessSetKey(code, false);
    }
}

TEST_F(Keyboard, CodesOutsideTheTableAreNeverHeld) {
    ASSERT_TRUE(pollKeyboard());
    for (int code : {-2, 256, 1000}) {
        EXPECT_EQ(keyDown(code), 0);
        EXPECT_EQ(keyReleased(code), 0);
    }
}

TEST_F(Keyboard, WithoutTheFocusEveryKeyIsUp) {
    headlessSetKey(LeftCtrl, true);
    headlessSetFocus(false);
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyDown(LeftCtrl), 0);
    EXPECT_EQ(keyDown(-1), 0);
    headlessTapKey(LeftShift);  // a tap while away is not kept for later
    ASSERT_TRUE(pollKeyboard());
    headlessSetFocus(true);
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyDown(LeftCtrl), 1);
    EXPECT_EQ(keyDown(LeftShift), 0);
}

TEST_F(Keyboard, WithoutAWindowEveryKeyIsUp) {
    closeWindow(0);
    headlessSetKey(LeftCtrl, true);
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyDown(LeftCtrl), 0);
}

TEST_F(Keyboard, AFailedPollGivesNothingUntilOneSucceeds) {
    headlessSetKey(Escape, true);
    ASSERT_TRUE(pollKeyboard());
    EXPECT_EQ(keyReleased(Escape), 0);  // latch armed
    headlessSetKey(Escape, false);
    headlessFailPolls(2);
    EXPECT_FALSE(pollKeyboard());
    EXPECT_EQ(keyDown(Escape), 0);
    EXPECT_EQ(keyReleased(Escape), 0);
    headlessSetKey(LeftCtrl, true);
    EXPECT_FALSE(pollKeyboard());
    EXPECT_EQ(keyDown(LeftCtrl), 0);
    EXPECT_EQ(keyDown(-1), 0);
    EXPECT_TRUE(pollKeyboard());
    EXPECT_EQ(keyDown(LeftCtrl), 1);
    EXPECT_EQ(keyReleased(Escape), 1);  // the latch outlived the failures
}

TEST_F(Keyboard, InitialisationCanBeMadeToFail) {
    headlessFailAfter(HeadlessOp::InitKeyboard, 1);
    EXPECT_TRUE(initKeyboard());
    EXPECT_FALSE(initKeyboard());
    EXPECT_FALSE(initKeyboard());
    headlessFailAfter(HeadlessOp::InitKeyboard, -1);
    EXPECT_TRUE(initKeyboard());
}

}  // namespace
}  // namespace plk
