// Mastering the song: one EQ for both stems, then dynamics for each. The backing's (a
// gentle compressor, a make-up gain to the loudness target, a soft clipper and a
// look-ahead limiter) hear the backing alone; the melody follows the backing's slow
// gain under a fader of its own and gives way first where the sum would pass the
// ceiling; a slow bus limiter, riding phrases rather than notes, takes the rest from
// both. Every gain on the backing is the same in both mixes, so the alternate mix stays
// the main mix less the melody, sample for sample, and none follows the melody note by
// note.
#pragma once
#include "assetgen/sound/mixdown.h"

namespace plk::gen {

constexpr double targetLoudness = -14.0;  // LUFS, integrated, of the main mix
constexpr float masterCeiling = 0.75f;    // -2.5 dBFS before encoding: the codec adds a dB or so
constexpr float decodedMark = 0.841f;     // -1.5 dBFS: the most a decoded peak should reach

struct MasterFigures {
    double loudnessBefore = 0.0;     // LUFS of the main mix as mixed
    double loudnessAfter = 0.0;      // LUFS of the mastered main mix
    double deepestCompression = 0.0; // dB, the compressor's largest cut
    double clippedShare = 0.0;       // share of the song where the clipper bends the backing
    double deepestLimiting = 0.0;    // dB, the backing limiter's largest cut
    double limitedShare = 0.0;       // share of the song where it cuts more than 1 dB
    double deepestMelodyGive = 0.0;  // dB, the largest cut of the melody's strikes
    double melodyGivenShare = 0.0;   // share of the song where they are cut more than 1 dB
    double deepestBusLimiting = 0.0; // dB, the bus limiter's largest cut
    double busLimitedShare = 0.0;    // share of the song where it cuts more than 1 dB
    double backingLimitedShare = 0.0; // share where the backing's limiter and the bus together cut more than 1 dB
};

// Masters both stems of the song in place.
MasterFigures masterSong(SongRender& song);

// Where the decoded mixes (the codec's output for the mastered stems) pass
// decodedMark, dips them over a few codec blocks, so that the next encoding stays
// under it: the melody first (by up to 6 dB) where only the main mix passes it, both
// stems alike where either still does. Returns the deepest dip in dB.
double trimCodecPeaks(SongRender& song, const std::vector<float>& decodedMain, const std::vector<float>& decodedAlt);

}  // namespace plk::gen
