// The song's two mixes from one render: the main mix is every stem, the alternate
// mix the same samples without the melody stem.
#pragma once
#include <vector>

namespace plk::gen {

struct SongRender {
    std::vector<float> shared;  // drums, bass, harmony and their reverb: in both mixes
    std::vector<float> melody;  // the lead with its reverb: in the main mix only
};

// Renders the four stems (on threads of their own) and mixes them down.
SongRender renderSong();
// The main mix times `gain`.
std::vector<float> mainMix(const SongRender& song, float gain);
// The alternate mix times `gain`.
std::vector<float> altMix(const SongRender& song, float gain);

}  // namespace plk::gen
