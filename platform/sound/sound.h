// Sound: whole sounds decoded from memory, mixed together on one output device.
#pragma once
#include "platform/types.h"

namespace plk {

// Starts the sound: an output is sought off the game thread, and waited for here at
// most about 2 s; until one plays (and whenever none does) the sounds go on by a silent
// clock. False only when no output can be had at all (none answers, no device, no such
// driver). Called by mainLoop at start-up.
bool initSound();
// Stops and releases every sound, then closes the output; waits at most half a second
// for an output that does not close. Called by shutdown.
void closeSound();

// Decodes an Ogg Vorbis stream of `length` bytes whole to 16-bit PCM; a handle, 0 on
// failure (also for truncated or corrupt data). Returns once the headers are read: the
// audio decodes on a worker, and the operations that play or read it wait for it. A
// decode that fails later makes the handle no sound. Called by loadGameData.
SoundHandle loadSound(const unsigned char* data, std::size_t length);
// Waits for the sound's decode if it still runs; true when the sound holds audio,
// false when its decode failed or there is no such sound. Called by the game data
// loader before a game starts.
bool awaitSound(SoundHandle sound);

// Stops the sound if it plays, rewinds it, sets its volume (-1 keeps it) and plays it
// once. `loop` is 0. Called by resetRound and registerMiss.
void playSound(SoundHandle sound, int loop, int volume);
// Holds the output between the two calls: nothing is mixed meanwhile, so sounds
// started in between begin on the same sample frame. Any decode still running is
// waited for first, before the output is held. Pairs on one thread, which may
// use every other sound operation in between. Called by resetRound for the two mixes.
void holdSoundOutput();
void releaseSoundOutput();

// Sets the volume, clamped to 0..100: amplitude volume/100, 0 is silence; the position
// is left alone. Called by the judgement and the game-over screen.
void setSoundVolume(SoundHandle sound, int volume);
// Stops the sound and rewinds it. Called by the screens.
void stopSound(SoundHandle sound);

// The frame being heard, in sample frames from the start; never goes backwards while
// the sound plays; its length once it has ended, until stopped or played again.
// Called by the beat clock.
int soundPosition(SoundHandle sound);
// The sample rate in Hz, 0 for no sound; known from the headers, so it never waits
// for a decode. Called by loadGameData.
int soundFrequency(SoundHandle sound);
// 1 while the sound plays, 0 when stopped or ended. Called by the play screen.
int soundStatus(SoundHandle sound);
// The length in sample frames, 0 for no sound; from the headers while the decode
// runs. Called by tests and tools.
int soundLength(SoundHandle sound);

}  // namespace plk
