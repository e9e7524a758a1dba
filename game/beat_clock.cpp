#include "game/beat_clock.h"

#include "content/game_data.h"
#include "game/game_state.h"
#include "game/keys.h"
#include "game/mouse_state.h"
#include "game/scoring.h"
#include "platform/input/input.h"
#include "platform/sound/sound.h"

namespace plk {

int positionOffset;
int step;
int lastStep;
int stepChanged;
int phase;
int hitWindow;
int pendingWindow;
int earlyPress;
int leftShiftLatch;
int rightShiftLatch;
int leftCtrlLatch;
int rightCtrlLatch;

int beatAt(int chartStep) {
    if (chartStep < 0 || chartStep >= chartLength) return 0;
    return beatChart[chartStep];
}

namespace {

// One reading of the position gives both the step and the phase: read twice, a step
// boundary crossed between the readings would pair a step with the next one's phase.
// A song that did not decode has no step length; its clock stands still at step 0.
void readClock() {
    const int position = soundPosition(mainTrack) + positionOffset;
    step = stepLength > 0 ? position / stepLength : 0;
    if (step != lastStep) {
        stepChanged = 1;
        lastStep = step;
    } else {
        stepChanged = 0;
    }
    phase = stepLength > 0 ? (position % stepLength) * phaseSteps / stepLength : 0;
}

void enterStep() {
    if (pendingWindow != 0) {
        pendingWindow = 0;
        registerMiss();
    }
    if (beatAt(step) != 0) {
        if (earlyPress == 1) {
            registerHit();
            earlyPress = 0;
        } else {
            pendingWindow = hitWindow;
        }
    } else if (earlyPress == 1) {
        registerMiss();
        earlyPress = 0;
    }
}

// A key gives a press on the frame it is first seen held; its latch remembers it.
bool newKeyPress(int code, int& latch) {
    if (keyDown(code) == 0) {
        latch = 0;
        return false;
    }
    if (latch != 0) return false;
    latch = 1;
    return true;
}

bool framePress() {
    bool press = mouse.leftPressed == 1 || mouse.rightPressed == 1;
    // Every latch is examined, even after an earlier key gave the press.
    press = newKeyPress(keyLeftShift, leftShiftLatch) || press;
    press = newKeyPress(keyRightShift, rightShiftLatch) || press;
    press = newKeyPress(keyLeftCtrl, leftCtrlLatch) || press;
    press = newKeyPress(keyRightCtrl, rightCtrlLatch) || press;
    return press;
}

void judgePress() {
    if (pendingWindow != 0) {
        pendingWindow = 0;
        registerHit();
    } else if (phase > phaseSteps - hitWindow) {
        earlyPress = 1;
    } else {
        registerMiss();
    }
}

}  // namespace

void updatePlaying() {
    tickMissTimer();
    readClock();
    if (stepChanged == 1) enterStep();
    if (framePress()) judgePress();
    if (pendingWindow != 0 && pendingWindow < phase) {
        pendingWindow = 0;
        registerMiss();
    }
    if (soundStatus(mainTrack) == 0) {
        gameState = Title;
        marqueeX = marqueeStartX;
    }
    if (energy <= 0) {
        gameState = GameOver;
        stateTimer = gameOverLockFrames;
        stopSound(mainTrack);
        setSoundVolume(altTrack, musicVolume);
    }
}

}  // namespace plk
