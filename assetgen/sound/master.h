// Mastering the song: one EQ for both stems, then one gain curve (a gentle
// compressor, a make-up gain to the loudness target and a look-ahead limiter),
// computed once from the mixes and applied to both stems alike, so that the
// alternate mix stays the main mix less the melody, sample for sample.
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
    double deepestLimiting = 0.0;    // dB, the limiter's largest cut
    double limitedShare = 0.0;       // share of the song where the limiter cuts more than 1 dB
    double limitingTopPercent = 0.0; // dB, the cut the deepest 1% of the song reaches
};

// Masters both stems of the song in place.
MasterFigures masterSong(SongRender& song);

// Where the decoded mixes (the codec's output for the mastered stems) pass
// decodedMark, dips both stems alike over a few codec blocks, so that the next
// encoding stays under it. Returns the deepest dip in dB.
double trimCodecPeaks(SongRender& song, const std::vector<float>& decodedMain, const std::vector<float>& decodedAlt);

}  // namespace plk::gen
