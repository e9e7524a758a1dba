// The judgement of presses, frame by frame: each case is a table of frames, a row
// being where the song is heard, what is held, and what the game must show after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scoring.h"
#include "platform/input/input.h"
#include "scenario_support.h"

namespace plk {
namespace {

// What is held on a frame: keys by set-1 code and mouse buttons, as a set of bits.
enum Held : unsigned {
    // Each input has its own bit, so a row can hold several: RC | LS is 8 | 1 = 9, which is no
    // enumerator, and that is why Row keeps the set as a plain unsigned.
    Nothing = 0,
    LS = 1,   // Left Shift, 42
    RS = 2,   // Right Shift, 54
    LC = 4,   // Left Ctrl, 29
    RC = 8,   // Right Ctrl, 157
    ML = 16,  // the left mouse button
    MR = 32,  // the right mouse button
};

// Which track is heard: one at volume 72 with the other at 0, never a blend.
enum Mix { MainMix, AltMix };

// The tables fill this by position, so the order of the fields is part of their meaning. {136, 65,
// Nothing, 0, 22, 0, 0, AltMix, 1} reads: step 136, phase 65, nothing held; then no hits, energy
// 22, no open window, no early press, the alternate track, one miss sound.
struct Row {
    int step, phase;  // the position heard on this frame
    // A level, not a press. An input named in two rows running stays down between them, so a
    // second press of the same key needs a row without it in between.
    unsigned held;    // what is held down on it
    // After the frame:
    int hits, energy, window, early;
    Mix mix;
    // A running total: it repeats on later rows, and only a rise marks a new penalty.
    int buzzes;  // miss sounds started since the case began
};

// The frames run in order within one game, so each row's expected values build on the rows before
// it.
struct Case {
    const char* name;
    std::vector<Row> frames;
};

// GoogleTest takes this as the last part of the test's name, so case names must be unique and hold
// only letters, digits and underscores.
std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }
// GoogleTest finds this through the argument's namespace, so it has to stay beside Case; without
// it a failure would print the object's raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The same row n times: frames on which nothing moves on.
std::vector<Row> times(int n, Row row) { return std::vector<Row>(static_cast<std::size_t>(n), row); }
// Puts runs of rows end to end, mostly for counting frames. One press, times(9, ...) and another
// press make 11 rows, the second press 10 frames after the first; with times(10, ...) it comes 11
// frames after.
std::vector<Row> join(std::initializer_list<std::vector<Row>> parts) {
    std::vector<Row> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Beats on steps 136 to 142 and 152 to 158; none on 7, 8, 143 to 151, 701 and 702.
const Case cases[] = {
    {"WindowStaysOpenAtPhase64AndAPressThereHits",
     {{136, 0, Nothing, 0, 24, 64, 0, MainMix, 0},
      {136, 64, Nothing, 0, 24, 64, 0, MainMix, 0},
      {136, 64, LC, 1, 24, 0, 0, MainMix, 0}}},
    {"WindowClosesOnTheFirstFrameAfterPhase64",
     {{136, 0, Nothing, 0, 24, 64, 0, MainMix, 0},
      {136, 64, Nothing, 0, 24, 64, 0, MainMix, 0},
      {136, 65, Nothing, 0, 22, 0, 0, AltMix, 1}}},
    {"LateFirstFrameOfABeatStepWithAPressHits",
     {{135, 100, Nothing, 0, 24, 0, 0, MainMix, 0},
      {136, 100, LC, 1, 24, 0, 0, MainMix, 0}}},
    {"LateFirstFrameOfABeatStepWithoutAPressMisses",
     {{135, 100, Nothing, 0, 24, 0, 0, MainMix, 0},
      {136, 100, Nothing, 0, 22, 0, 0, AltMix, 1}}},
    {"SecondPressOnOneBeatMisses",
     {{136, 0, LC, 1, 24, 0, 0, MainMix, 0},
      {136, 20, Nothing, 1, 24, 0, 0, MainMix, 0},
      {136, 40, RC, 1, 22, 0, 0, AltMix, 1}}},
    {"HeldKeyGivesNoPressANewKeyBesideItDoes",
     {{136, 0, RC, 1, 24, 0, 0, MainMix, 0},
      {137, 0, RC, 1, 24, 64, 0, MainMix, 0},
      {137, 10, RC | LS, 2, 24, 0, 0, MainMix, 0}}},
    {"TwoKeysOnOneFrameGiveOnePressAndBothLatch",
     {{136, 0, LS | LC, 1, 24, 0, 0, MainMix, 0},
      {137, 0, LS | LC, 1, 24, 64, 0, MainMix, 0},
      {137, 30, LS | LC, 1, 24, 64, 0, MainMix, 0}}},
    {"MouseAndKeyOnOneFrameGiveOnePressAndTheKeyLatches",
     {{136, 0, ML | LC, 1, 24, 0, 0, MainMix, 0},
      {136, 30, LC, 1, 24, 0, 0, MainMix, 0}}},
    {"LeftShiftPlays", {{136, 0, LS, 1, 24, 0, 0, MainMix, 0}}},
    {"RightShiftPlays", {{136, 0, RS, 1, 24, 0, 0, MainMix, 0}}},
    {"LeftCtrlPlays", {{136, 0, LC, 1, 24, 0, 0, MainMix, 0}}},
    {"RightCtrlPlays", {{136, 0, RC, 1, 24, 0, 0, MainMix, 0}}},
    {"LeftMouseButtonPlays", {{136, 0, ML, 1, 24, 0, 0, MainMix, 0}}},
    {"RightMouseButtonPlays", {{136, 0, MR, 1, 24, 0, 0, MainMix, 0}}},
    {"HeldMouseButtonGivesOnePress",
     {{136, 0, ML, 1, 24, 0, 0, MainMix, 0},
      {136, 30, ML, 1, 24, 0, 0, MainMix, 0},
      {137, 0, ML, 1, 24, 64, 0, MainMix, 0}}},
    {"SkippedStepsOpenNoWindowTheNewStepClosesAnOpenOne",
     {{130, 0, Nothing, 0, 24, 0, 0, MainMix, 0},
      {138, 10, Nothing, 0, 24, 64, 0, MainMix, 0},
      {141, 10, Nothing, 0, 22, 64, 0, AltMix, 1}}},
    {"TwoMissesOnOneFrameCostOnePenalty",
     {{136, 10, Nothing, 0, 24, 64, 0, MainMix, 0},
      {137, 70, Nothing, 0, 22, 0, 0, AltMix, 1}}},
    {"NewStepClosesTheOldWindowAndItsPressHitsTheNewBeat",
     {{136, 10, Nothing, 0, 24, 64, 0, MainMix, 0},
      {137, 70, LC, 1, 23, 0, 0, MainMix, 1}}},
    {"ClosedWindowAndAWrongPressOnOneFrameCostOnePenalty",
     {{142, 10, Nothing, 0, 24, 64, 0, MainMix, 0},
      {143, 50, LC, 0, 22, 0, 0, AltMix, 1}}},
    {"MissAtStep7IsIgnored", {{7, 100, LC, 0, 24, 0, 0, MainMix, 0}}},
    {"MissAtStep8Counts", {{8, 100, LC, 0, 22, 0, 0, AltMix, 1}}},
    {"MissAtStep701Counts", {{701, 100, LC, 0, 22, 0, 0, AltMix, 1}}},
    {"MissAtStep702IsIgnored", {{702, 100, LC, 0, 24, 0, 0, MainMix, 0}}},
    {"EarlyPressInStep7IsAMissOnStep8",
     {{7, 200, LC, 0, 24, 0, 1, MainMix, 0},
      {8, 0, LC, 0, 22, 0, 0, AltMix, 1}}},
    {"EarlyPressInStep701IsIgnoredOnStep702",
     {{701, 200, LC, 0, 24, 0, 1, MainMix, 0},
      {702, 0, LC, 0, 24, 0, 0, MainMix, 0}}},
    {"SecondMiss10FramesAfterTheFirstIsInTheGrace",
     join({{{144, 10, LC, 0, 22, 0, 0, AltMix, 1}},
           times(9, {144, 10, Nothing, 0, 22, 0, 0, AltMix, 1}),
           {{144, 10, LC, 0, 22, 0, 0, AltMix, 1}}})},
    {"SecondMiss11FramesAfterTheFirstIsPenalised",
     join({{{144, 10, LC, 0, 22, 0, 0, AltMix, 1}},
           times(10, {144, 10, Nothing, 0, 22, 0, 0, AltMix, 1}),
           {{144, 10, LC, 0, 20, 0, 0, AltMix, 2}}})},
    {"HitEndsTheMissPeriodTheNextMissIsPenalised",
     {{151, 100, LC, 0, 22, 0, 0, AltMix, 1},
      {151, 100, Nothing, 0, 22, 0, 0, AltMix, 1},
      {152, 0, Nothing, 0, 22, 64, 0, AltMix, 1},
      {152, 10, LC, 1, 23, 0, 0, MainMix, 1},
      {152, 10, Nothing, 1, 23, 0, 0, MainMix, 1},
      {152, 10, LC, 1, 21, 0, 0, AltMix, 2}}},
};

// LoadedGame is a plain fixture, so the parameter comes in through WithParamInterface, which
// TEST_P needs.
class JudgementFrames : public test::LoadedGame, public ::testing::WithParamInterface<Case> {
protected:
    // Sets all six inputs on every call, so whatever a row leaves out is released.
    static void hold(unsigned held) {
        headlessSetKey(42, (held & LS) != 0);
        headlessSetKey(54, (held & RS) != 0);
        headlessSetKey(29, (held & LC) != 0);
        headlessSetKey(157, (held & RC) != 0);
        headlessSetMouseButton(MouseLeftButton, (held & ML) != 0);
        headlessSetMouseButton(MouseRightButton, (held & MR) != 0);
    }
};

TEST_P(JudgementFrames, EachFrameAsTheTableSays) {
    headlessSetMouse(300, 200);  // inside the window, where the buttons count
    startGame();
    ASSERT_EQ(gameState, Playing);
    // Miss sounds are counted from here, so that any played earlier do not matter.
    const int buzzesBefore = headlessPlayCount(missSound);
    int n = 0;
    for (const Row& row : GetParam().frames) {
        ++n;
        // Input goes in before the frame runs, since that frame is the one that must judge it.
        hold(row.held);
        frameAt(positionAt(row.step, row.phase));
        // Step and phase are asserted, not just expected: if the clock did not read the row's
        // position, the remaining values would be judged for another moment.
        ASSERT_EQ(step, row.step) << "frame " << n;
        ASSERT_EQ(phase, row.phase) << "frame " << n;
        EXPECT_EQ(hits, row.hits) << "frame " << n;
        // In the tables a penalised miss costs 2 and a hit gives back 1, with 24 as the ceiling. A
        // frame that closes an old window and hits the new beat therefore goes from 24 to 24 - 2 +
        // 1 = 23.
        EXPECT_EQ(energy, row.energy) << "frame " << n;
        // 64 while a beat waits for its press, 0 once it is hit or missed. It is still 64 at phase
        // 64 and gone at phase 65.
        EXPECT_EQ(pendingWindow, row.window) << "frame " << n;
        EXPECT_EQ(earlyPress, row.early) << "frame " << n;
        // Both volumes are checked for each mix, so two tracks sounding together, or neither,
        // fails whichever mix the row names.
        const bool mainHeard = headlessSoundVolume(mainTrack) == 72 && headlessSoundVolume(altTrack) == 0;
        const bool altHeard = headlessSoundVolume(mainTrack) == 0 && headlessSoundVolume(altTrack) == 72;
        EXPECT_TRUE(row.mix == MainMix ? mainHeard : altHeard)
            << "frame " << n << ": main at " << headlessSoundVolume(mainTrack) << ", alternate at "
            << headlessSoundVolume(altTrack);
        EXPECT_EQ(headlessPlayCount(missSound) - buzzesBefore, row.buzzes) << "frame " << n;
        EXPECT_EQ(gameState, Playing) << "frame " << n;
    }
}

// The case name ends the full test name, as in
// Play/JudgementFrames.EachFrameAsTheTableSays/LeftCtrlPlays, so a filter can run one table alone.
INSTANTIATE_TEST_SUITE_P(Play, JudgementFrames, ::testing::ValuesIn(cases), caseName);

}  // namespace
}  // namespace plk
