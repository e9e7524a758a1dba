// The keyboard snapshot: held keys, taps between snapshots, release latches, focus and
// failed polls, on the headless backend.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/headless/headless.h"
#include "platform/input/input.h"
#include "platform/input/key_snapshot.h"
#include "platform/display/window.h"

namespace plk {
namespace {

constexpr int Escape = 1;
constexpr int LeftCtrl = 29;
constexpr int LeftShift = 42;
constexpr int RightCtrl = 157;
constexpr int LeftAlt = 56;
constexpr int Return = 28;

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

// Left Alt (A) and Return (R) going down (+) and up (-), with a snapshot at each "|"
// and one after the last event: how many snapshots show both held, and how many show
// Alt held. A chord counts once whenever its keys were held together, whichever frames
// its key events fall in; keys never held together across a snapshot are no chord.
// (Two taps inside one frame both show as held in its snapshot: one snapshot cannot
// tell which came first.)
struct ChordCase {
    const char* name;
    const char* events;
    int chordSnapshots;
    int altSnapshots;
};

const ChordCase chordCases[] = {
    {"AllInOneFrame", "A+ R+ R- A-", 1, 1},
    {"AltDownAFrameBeforeTheTap", "A+ | R+ R- A-", 1, 2},
    {"BothDownThenBothUpInTheNextFrame", "A+ R+ | R- A-", 1, 1},
    {"ReturnLetGoInTheFrameAfter", "A+ R+ R- | A-", 1, 1},
    {"ReturnFirstAltTappedLater", "R+ | A+ A- R-", 1, 1},
    {"HeldTogetherOverTwoSnapshots", "A+ R+ | | R- A-", 2, 2},
    {"AltLetGoBeforeReturnWentDown", "A+ | A- R+ R-", 0, 1},
    {"OneAfterTheOtherInOneFrame", "A+ A- R+ R-", 1, 1},
    {"TwoTapsInOneFrameCountOnce", "A+ R+ R- A- A+ R+ R- A-", 1, 1},
};

void PrintTo(const ChordCase& chord, std::ostream* out) { *out << chord.events; }

class KeyChords : public Keyboard, public ::testing::WithParamInterface<ChordCase> {};

TEST_P(KeyChords, ACompleteChordShowsInASnapshot) {
    std::istringstream events(GetParam().events);
    int chords = 0, alts = 0;
    auto snapshot = [&] {
        ASSERT_TRUE(pollKeyboard());
        if (keyDown(LeftAlt) != 0 && keyDown(Return) != 0) ++chords;
        if (keyDown(LeftAlt) != 0) ++alts;
    };
    for (std::string event; events >> event;) {
        if (event == "|") {
            snapshot();
            continue;
        }
        headlessSetKey(event[0] == 'A' ? LeftAlt : Return, event[1] == '+');
    }
    snapshot();
    snapshot();  // everything is up by now
    EXPECT_EQ(chords, GetParam().chordSnapshots);
    EXPECT_EQ(alts, GetParam().altSnapshots);
    EXPECT_EQ(keyDown(LeftAlt), 0);
    EXPECT_EQ(keyDown(Return), 0);
}

INSTANTIATE_TEST_SUITE_P(AltReturn, KeyChords, ::testing::ValuesIn(chordCases),
                         [](const ::testing::TestParamInfo<ChordCase>& info) { return std::string(info.param.name); });

TEST_F(Keyboard, TheDevicesStateWinsOverMissedKeyEvents) {
    // SDL sends no key-up for a key let go while another window had the focus: the
    // snapshot's state says it is up, and a later key-down must not bring it back.
    bool held[KeyCodeCount] = {};
    noteKeyDown(LeftAlt);
    held[LeftAlt] = true;
    takeKeySnapshot(held, true);
    held[LeftAlt] = false;  // let go, no event
    takeKeySnapshot(held, true);
    EXPECT_EQ(keyDown(LeftAlt), 0);
    noteKeyDown(Return);
    noteKeyUp(Return);
    takeKeySnapshot(held, true);
    EXPECT_EQ(keyDown(Return), 1);
    EXPECT_EQ(keyDown(LeftAlt), 0);
}

TEST_F(Keyboard, KeysLetGoWithAClosedWindowAreNotHeldAtTheNextKeyDown) {
    // Alt+Return rebuilds the window; SDL lets go of every key with the old window and
    // presses Alt again when the new one gets the focus, Return no longer held.
    bool held[KeyCodeCount] = {};
    noteKeyDown(LeftAlt);
    noteKeyDown(Return);
    held[LeftAlt] = held[Return] = true;
    takeKeySnapshot(held, true);
    noteAllKeysUp();
    held[LeftAlt] = held[Return] = false;
    noteKeyDown(LeftAlt);
    held[LeftAlt] = true;
    takeKeySnapshot(held, true);
    EXPECT_EQ(keyDown(LeftAlt), 1);
    EXPECT_EQ(keyDown(Return), 0);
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
