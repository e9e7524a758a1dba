// What follows from a hit or a miss: score, combo, energy, and which mix is heard.
#pragma once

namespace plk {

constexpr int fullEnergy = 24;         // energy at the start of a game, and its ceiling
constexpr int missPenalty = 2;         // energy a penalised miss costs
constexpr int comboCaptionFrames = 24; // frames the combo caption shows after a hit
constexpr int missPeriodFrames = 24;   // the miss timer's end: the main mix returns
constexpr int missGraceFrames = 11;    // misses while the miss timer is 1..11 cost nothing
constexpr int gameMusicVolume = 72;    // volume of the audible mix and the buzz, 0..100
constexpr int firstJudgedStep = 8;     // misses before this step are ignored
constexpr int lastJudgedStep = 701;    // ... and after this one

extern int hits;         // beats hit in this game: the score during play
extern int combo;        // hits since the last miss
extern int bestCombo;    // highest combo of this game
extern int comboTimer;   // frames left for the combo caption
extern int energy;       // the energy bar; the game is over at 0 or less
extern int missTimer;    // 0 with no miss in effect, else 1 + frames since the last miss
extern int musicVolume;  // volume of whichever mix is audible, and of the buzz

// Starts a game: clears the score and the clock, full energy, both mixes from the start.
void resetRound();
// A beat hit: score, combo, energy, caption, and the main mix is heard.
void registerHit();
// A miss on a judged step: the combo breaks and the alternate mix is heard; outside
// the grace period it also costs energy and buzzes.
void registerMiss();
// Once per playing frame, before the clock: ages the miss, and ends it at 24.
void tickMissTimer();

}  // namespace plk
