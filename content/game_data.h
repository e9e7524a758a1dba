// The song's data as the game uses it: sounds, tempo, chart, frame sequence and the
// animation frames, filled once by loadGameData.
#pragma once
#include <cstdint>
#include "platform/types.h"

namespace plk {

constexpr int chartLength = 2048;   // entries of beatChart and frameSequence
constexpr int songSteps = 736;      // steps of the embedded song: 46 bars of sixteenths
constexpr int frameCount = 256;     // animation frames cut from the sheet
constexpr int frameWidth = 128;     // pixels
constexpr int frameHeight = 64;     // pixels

extern SoundHandle mainTrack;       // the song
extern SoundHandle altTrack;        // the song without its melody, heard after a miss
extern SoundHandle missSound;       // the buzz of a penalised miss
extern std::int32_t tempo;          // quarter notes per minute
extern std::int32_t stepLength;     // sample frames per sixteenth-note step
extern std::int32_t beatChart[chartLength];      // non-zero on a step with a beat
extern std::int32_t frameSequence[chartLength];  // the animation frame of each step
extern ImageHandle frames[frameCount];           // the 128 x 64 animation frames

// Sample frames per step for a sample rate and tempo: rate x 15 / tempo in 32-bit
// arithmetic, truncating; 0 when the tempo is not positive.
std::int32_t stepLengthFor(std::int32_t sampleRate, std::int32_t tempo);

// The image of a frame number, 0 (nothing) for a number outside 0..255.
ImageHandle frameImage(std::int32_t number);

// Starts decoding every picture the title shows (the font, the dither palette, the
// logo, the credit caption and the animation sheet) on worker threads, so that they
// are ready when the loaders ask for them. Called by startUp before the window opens.
void prefetchPictures();

// With the argument 1: decodes the three sounds, reads the tempo, the chart and the
// frame sequence, computes stepLength and cuts the animation sheet. Any other argument
// does nothing. Returns 0. The sounds' rates and lengths come from their headers and
// their audio decodes behind the title. Called by the loading screen.
int loadGameData(int what);

// Waits for the sounds' decodes still running; a sound whose decode failed becomes
// handle 0 and stepLength follows the main track again, so the game goes on as if it
// had failed at load. Called by resetRound before it starts the music.
void awaitGameSounds();

}  // namespace plk
