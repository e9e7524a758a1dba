// The reference model against facts of the rules known without the game: the chart's
// shape, the perfect game, the idle game, and the edges of the hit window. The soak
// only shows that game and model agree; these show that the model reads the rules.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/soak/reference_model.h"

namespace plk::soak {
namespace {

constexpr int sixtyHertz = 735;  // sample frames per display frame

// A model in a game that has just started: the title's lock run out, Left Ctrl held
// for the start and let go.
Model startedGame() {
    Model m = freshProcess();
    FrameInput none;
    while (m.lockFrames > 0) runModelFrame(m, none);
    FrameInput start;
    start.leftCtrl = true;
    runModelFrame(m, start);
    EXPECT_EQ(m.state, PlayScreen);
    runModelFrame(m, none);  // lets go of the key; a miss on step 0 is not judged
    return m;
}

// Moves the song on to `position` and runs one frame, with a fresh Left Shift press or not.
void frameAt(Model& m, int position, bool press) {
    FrameInput in;
    in.audioFrames = position - m.songPosition;
    in.leftShift = press;
    runModelFrame(m, in);
    if (press) runModelFrame(m, FrameInput{});  // lets go at once, within the same step
}

int positionAt(int step, int phase) { return step * stepFrames + (phase * stepFrames + phaseUnits - 1) / phaseUnits; }

TEST(Model, ChartHas158BeatsFromStep136To699) {
    int beats = 0, first = -1, last = -1;
    for (int step = 0; step < 2048; ++step) {
        if (!beatOn(step)) continue;
        ++beats;
        if (first < 0) first = step;
        last = step;
    }
    EXPECT_EQ(beats, chartBeats);
    EXPECT_EQ(first, 136);
    EXPECT_EQ(last, 699);
    EXPECT_TRUE(beatOn(399) && beatOn(431)) << "the only beats on a bar's last position";
    EXPECT_FALSE(beatOn(398) || beatOn(400 + 1) || beatOn(700));
}

TEST(Model, PressingEveryBeatAtSixtyHertzScores316AtTheSongsEnd) {
    Model m = startedGame();
    while (m.state == PlayScreen) {
        const bool onBeat = beatOn(m.step + 1) && m.songPosition + sixtyHertz >= (m.step + 1) * stepFrames;
        frameAt(m, onBeat ? (m.step + 1) * stepFrames : m.songPosition + sixtyHertz, onBeat);
    }
    EXPECT_EQ(m.outcome, SongEnded);
    EXPECT_EQ(m.hits, 158);
    EXPECT_EQ(m.bestCombo, 158);
    EXPECT_EQ(finalScore(m), 316);
    EXPECT_EQ(m.energy, 24);
    EXPECT_EQ(m.buzzes, 0);
}

TEST(Model, NoPressAtSixtyHertzEndsTheGameAtStep156) {
    Model m = startedGame();
    while (m.state == PlayScreen) frameAt(m, m.songPosition + sixtyHertz, false);
    EXPECT_EQ(m.outcome, EnergyRanOut);
    EXPECT_EQ(m.step, 156);
    EXPECT_EQ(m.buzzes, 12) << "twelve penalised misses empty the bar";
    EXPECT_EQ(m.lockFrames, 64);
    EXPECT_EQ(m.mainVolume, 0);
    EXPECT_EQ(m.altVolume, 72);
    EXPECT_EQ(m.buzzVolume, 72) << "the buzz plays at the music's volume";
}

TEST(Model, SoundsKeepTheirLoadedVolumeUntilAGameSetsThemAndTheBuzzUntilItPlays) {
    Model m = freshProcess();
    EXPECT_EQ(m.mainVolume, loadedVolume);
    EXPECT_EQ(m.altVolume, loadedVolume);
    EXPECT_EQ(m.buzzVolume, loadedVolume);
    m = startedGame();
    EXPECT_EQ(m.mainVolume, 72);
    EXPECT_EQ(m.altVolume, 0);
    EXPECT_EQ(m.buzzVolume, loadedVolume);
    frameAt(m, positionAt(144, 10), true);  // a press on a step without a beat
    EXPECT_EQ(m.buzzVolume, 72);
}

// Frames around the first beat (step 136), each at a step and phase, with a press or not.
struct Moment {
    int step, phase;
    bool press;
};
struct PressCase {
    const char* name;
    std::vector<Moment> frames;
    int hits, energy;  // once step 136 has passed
};

// Failures name the case, not its bytes.
void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }

class ModelPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(ModelPress, JudgedByItsPhase) {
    const PressCase& c = GetParam();
    Model m = startedGame();
    frameAt(m, positionAt(135, 0), false);
    for (const Moment& f : c.frames) frameAt(m, positionAt(f.step, f.phase), f.press);
    frameAt(m, positionAt(136, 255), false);
    EXPECT_EQ(m.hits, c.hits);
    EXPECT_EQ(m.energy, c.energy);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ModelPress,
    ::testing::Values(
        PressCase{"phase192BeforeIsAMissThenTheBeatExpiresInGrace", {{135, 192, true}}, 0, 22},
        PressCase{"phase193BeforeIsEarlyAndHits", {{135, 193, true}}, 1, 24},
        PressCase{"phase0Hits", {{136, 0, true}}, 1, 24},
        PressCase{"phase64Hits", {{136, 10, false}, {136, 64, true}}, 1, 24},
        PressCase{"aLateFirstFrameStillHits", {{136, 120, true}}, 1, 24},
        PressCase{"phase65IsJudgedBeforeTheWindowCloses", {{136, 64, false}, {136, 65, true}}, 1, 24},
        PressCase{"aPressAfterTheWindowClosedIsAFreeMiss", {{136, 65, false}, {136, 70, true}}, 0, 22},
        PressCase{"twoPressesHitThenMiss", {{136, 0, true}, {136, 30, true}}, 1, 22},
        PressCase{"noPressExpires", {{136, 64, false}}, 0, 22}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

TEST(Model, AMissTenFramesAfterTheLastIsFreeElevenFramesAfterCostsTwo) {
    Model m = startedGame();
    frameAt(m, positionAt(144, 10), true);  // frame N: a press on a step without a beat
    EXPECT_EQ(m.energy, 22);
    for (int frame = 2; frame <= 9; ++frame) runModelFrame(m, FrameInput{});
    EXPECT_EQ(m.missAge, 10);
    frameAt(m, m.songPosition, true);  // frame N + 10: free, and the period restarts
    EXPECT_EQ(m.energy, 22);
    for (int frame = 12; frame <= 20; ++frame) runModelFrame(m, FrameInput{});
    frameAt(m, m.songPosition, true);  // 11 frames after the last miss: penalised
    EXPECT_EQ(m.energy, 20);
    EXPECT_EQ(m.buzzes, 2);
}

TEST(Model, EscapeLeavesFullScreenFirstAndQuitsFromTheWindow) {
    Model m = freshProcess();
    FrameInput maximise;
    maximise.windowEvent = 13108;
    runModelFrame(m, maximise);
    EXPECT_TRUE(m.fullscreen);
    FrameInput escape;
    escape.escape = true;
    runModelFrame(m, escape);
    runModelFrame(m, FrameInput{});
    EXPECT_FALSE(m.fullscreen);
    EXPECT_FALSE(m.quit);
    runModelFrame(m, escape);
    runModelFrame(m, FrameInput{});
    EXPECT_TRUE(m.quit);
}

}  // namespace
}  // namespace plk::soak
