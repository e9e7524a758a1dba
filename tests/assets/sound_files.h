// Reading the generated sounds for the asset tests: the Ogg and Vorbis facts of a
// file, its decoded samples, and a low-pass for comparing the mixes' low ends.
#pragma once
#include <string>
#include <vector>

namespace plk::test {

struct OggVorbisFacts {
    bool readable = false;       // the file opened and its three headers parsed
    int logicalStreams = 0;      // beginning-of-stream pages
    int pages = 0;
    long long lastGranule = -1;  // granule position of the last page
    int channels = 0;
    long rate = 0;
    long bitrateUpper = 0, bitrateNominal = 0, bitrateLower = 0;  // bit/s
    int shortBlock = 0, longBlock = 0;                            // samples
    std::string vendor;
    std::vector<std::string> comments;
};

// The path of a generated asset.
std::string assetPath(const std::string& name);
// Parses the pages and the headers of an Ogg Vorbis file.
OggVorbisFacts readOggVorbisFacts(const std::string& path);
// The decoded samples of a mono Ogg Vorbis file (-1 to 1), or empty if it does not decode.
std::vector<float> decodeMono(const std::string& path);
// The decoded samples as 16-bit integers, as the game's loader turns them.
std::vector<short> decodeMono16(const std::string& path);
// The beat steps of the chart as the build wrote it (tempoChart.bin: the tempo, then
// 2,048 entries), in order; empty when the file cannot be read.
std::vector<int> chartBeats();
// A fourth-order Butterworth low-pass of `samples` at `hz` (44,100 Hz).
std::vector<float> lowPassed(const std::vector<float>& samples, double hz);
// A fourth-order Butterworth high-pass of `samples` at `hz` (44,100 Hz).
std::vector<float> highPassed(const std::vector<float>& samples, double hz);

}  // namespace plk::test
