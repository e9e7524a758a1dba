// The level of every sound through one game and into the next: the two mixes at the
// start, on a hit, on a miss and after the miss period, at the game over and through
// its fade, and the buzz, which plays at the music's volume.
#include <gtest/gtest.h>

#include "game/scoring.h"
#include "scenario_support.h"

namespace plk {
namespace {

constexpr int leftCtrl = 29, keyA = 30;
constexpr int noBeatStep = 144;  // a judged step without a beat

class SoundLevels : public test::LoadedGame {
protected:
    // A press of Left Ctrl on a frame at `chartStep`, `stepPhase`.
    static void pressAt(int chartStep, int stepPhase) {
        headlessSetKey(leftCtrl, true);
        frameAt(positionAt(chartStep, stepPhase));
        headlessSetKey(leftCtrl, false);
    }
    // `count` frames that move the song on by `phaseBy` each and press nothing.
    static void idleFrames(int count, int chartStep, int fromPhase, int phaseBy) {
        for (int i = 0; i < count; ++i) frameAt(positionAt(chartStep, fromPhase + i * phaseBy));
    }
    // A beat on a judged step whose step before has none, from `from` on.
    static int beatAfterAQuietStep(int from) {
        for (int s = from; s < 701; ++s) {
            if (beatChart[s] != 0 && beatChart[s - 1] == 0) return s;
        }
        return 0;
    }
};

// Where the sounds stand after one moment of the game.
struct Moment {
    const char* name;
    void (*act)();
    int mainVolume, altVolume;  // as set on each mix
    bool mainPlays, altPlays;
    int buzzes;       // buzzes since the game began
    int buzzVolume;   // the buzz's volume, checked when the moment buzzed (0: it did not)
};

TEST_F(SoundLevels, EachMomentOfAGameLeavesEachSoundAtItsLevel) {
    // The buzz is left at another volume first: it must be set, not kept, on each play.
    setSoundVolume(missSound, 100);
    const int buzzesBefore = headlessPlayCount(missSound);
    static int beat, quiet;  // a beat whose step before has none, a step without one after it
    beat = beatAfterAQuietStep(noBeatStep + 40);
    ASSERT_NE(beat, 0);
    for (quiet = beat + 1; beatChart[quiet] != 0; ++quiet) {}

    const Moment moments[] = {
        {"the start of a game", [] { startGame(); }, 72, 0, true, true, 0, 0},
        {"a hit on the first beat", [] { pressAt(136, 10); frameAt(positionAt(136, 100)); },
         72, 0, true, true, 0, 0},
        {"a penalised miss", [] { pressAt(noBeatStep, 10); }, 0, 72, true, true, 1, 72},
        {"a miss 3 frames later, in the grace", [] { idleFrames(2, noBeatStep, 20, 5); pressAt(noBeatStep, 40); },
         0, 72, true, true, 1, 0},
        {"22 frames after that miss", [] { idleFrames(22, noBeatStep, 45, 5); }, 0, 72, true, true, 1, 0},
        {"23 frames after it: the period is over", [] { idleFrames(1, noBeatStep, 155, 5); },
         72, 0, true, true, 1, 0},
        {"a penalised miss before a beat", [] { pressAt(beat - 1, 10); idleFrames(2, beat - 1, 20, 5); },
         0, 72, true, true, 2, 72},
        {"a hit 3 frames after it", [] { pressAt(beat, 10); frameAt(positionAt(beat, 100)); },
         72, 0, true, true, 2, 0},
        {"the miss that takes the last energy", [] { animClock = 0; energy = 2; pressAt(quiet, 10); },
         0, 72, false, true, 3, 72},
        {"4 frames of the fade", [] { for (int i = 0; i < 4; ++i) frame(); }, 0, 71, false, true, 3, 0},
        {"60 frames of the fade", [] { for (int i = 0; i < 56; ++i) frame(); }, 0, 57, false, true, 3, 0},
        {"a key after the lock leaves the game over",
         [] {
             for (int i = 0; i < 4; ++i) frame();
             headlessSetKey(keyA, true);
             frame();
             headlessSetKey(keyA, false);
         },
         0, 56, false, false, 3, 0},
        {"the next game, the buzz left at another volume",
         [] {
             for (int i = 0; i < titleLockFrames; ++i) frame();
             setSoundVolume(missSound, 100);
             startGame();
         },
         72, 0, true, true, 3, 0},
        // The key that took the last energy was last seen held: one frame lets it go.
        {"its first miss", [] { idleFrames(1, noBeatStep, 0, 0); pressAt(noBeatStep, 10); },
         0, 72, true, true, 4, 72},
    };
    int buzzesSoFar = 0;
    for (const Moment& m : moments) {
        m.act();
        EXPECT_EQ(headlessSoundVolume(mainTrack), m.mainVolume) << m.name;
        EXPECT_EQ(headlessSoundVolume(altTrack), m.altVolume) << m.name;
        EXPECT_EQ(soundStatus(mainTrack), m.mainPlays ? 1 : 0) << m.name;
        EXPECT_EQ(soundStatus(altTrack), m.altPlays ? 1 : 0) << m.name;
        const int buzzes = headlessPlayCount(missSound) - buzzesBefore;
        EXPECT_EQ(buzzes, m.buzzes) << m.name;
        if (buzzes > buzzesSoFar) {
            EXPECT_EQ(headlessSoundVolume(missSound), m.buzzVolume) << m.name;
        }
        buzzesSoFar = buzzes;
    }
}

}  // namespace
}  // namespace plk
