#include "game/scoring.h"

#include "content/game_data.h"
#include "game/beat_clock.h"
#include "platform/sound/sound.h"

namespace plk {

int hits;
int combo;
int bestCombo;
int comboTimer;
int energy;
int missTimer;
int musicVolume;

namespace {

void hearMainMix() {
    setSoundVolume(mainTrack, musicVolume);
    setSoundVolume(altTrack, 0);
}

void hearAlternateMix() {
    setSoundVolume(mainTrack, 0);
    setSoundVolume(altTrack, musicVolume);
}

}  // namespace

void resetRound() {
    hits = 0;
    combo = 0;
    bestCombo = 0;
    comboTimer = 0;
    missTimer = 0;
    step = 0;
    lastStep = 0;
    pendingWindow = 0;
    earlyPress = 0;
    energy = fullEnergy;
    musicVolume = gameMusicVolume;
    // A decode still running is waited for here, before the output is held, so that
    // the song starts from its first sample and the output never stalls behind it.
    awaitGameSounds();
    // Started while the output is held, the two mixes begin on the same sample frame
    // and stay in step for the whole song.
    holdSoundOutput();
    playSound(mainTrack, 0, musicVolume);
    playSound(altTrack, 0, 0);
    releaseSoundOutput();
}

void registerHit() {
    ++hits;
    missTimer = 0;
    ++combo;
    if (combo > bestCombo) bestCombo = combo;
    if (energy < fullEnergy) ++energy;
    comboTimer = comboCaptionFrames;
    hearMainMix();
}

void registerMiss() {
    if (step < firstJudgedStep || step > lastJudgedStep) return;
    if (missTimer == 0 || missTimer > missGraceFrames) {
        energy -= missPenalty;
        playSound(missSound, 0, musicVolume);
    }
    missTimer = 1;
    combo = 0;
    hearAlternateMix();
}

void tickMissTimer() {
    if (missTimer == 0) return;
    if (++missTimer >= missPeriodFrames) {
        missTimer = 0;
        hearMainMix();
    }
}

}  // namespace plk
