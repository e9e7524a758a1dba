// The music is the clock: the main mix's play position gives the chart step and the
// phase inside it, and the player's presses are judged against the chart's beats.
#pragma once

namespace plk {

constexpr int phaseSteps = 256;       // phase units per step
constexpr int firstHitWindow = 64;    // half-width of the hit window, in phase units

extern int positionOffset;   // added to every play position read; 0
extern int step;             // the current chart step, from 0 at the song's start
extern int lastStep;         // step of the previous playing frame
extern int stepChanged;      // 1 on a frame whose step differs from lastStep
extern int phase;            // position inside the step, 0..255
extern int hitWindow;        // half-width of the hit window: 64
extern int pendingWindow;    // non-zero while this step's beat waits: its last phase
extern int earlyPress;       // 1 when a press in a step's last quarter waits for the next
extern int leftShiftLatch;   // 1 while the key was held at the last playing frame
extern int rightShiftLatch;
extern int leftCtrlLatch;
extern int rightCtrlLatch;

// The chart entry of a step, 0 outside the table.
int beatAt(int chartStep);

// The playing frame's update: miss timer, clock, new step, presses, judgement, window
// expiry, then the song's end and the energy test.
void updatePlaying();

}  // namespace plk
