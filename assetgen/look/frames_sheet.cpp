// The animation sheet: sixteen clips of sixteen 128 x 64 frames, rendered with 2 x 2
// or 3 x 3 samples per pixel, averaged down, given grain and a vignette, levelled per clip to the
// full range and rounded to the fifteen greys 16..240 (never black: black would be
// a hole in the picture).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "assetgen/look/frames_clips.h"
#include "assetgen/look/frames_math.h"
#include "assetgen/look/look.h"

namespace plk::gen {
namespace {

constexpr int frameWidth = 128, frameHeight = 64;  // pixels of one frame
constexpr int framesPerClip = 16;                  // one row of the sheet
constexpr int clipCount = 16;                      // rows of the sheet
constexpr float grainAmount = 0.007f;              // grain, in units of full brightness
constexpr float vignetteAmount = 0.30f;            // darkening at the corners
constexpr float lowPercentile = 0.02f;             // clip brightness mapped to grey 16
constexpr float highPercentile = 0.985f;           // clip brightness mapped to grey 240
constexpr int greyCount = 15;
constexpr float highlightRolloff = 0.4f;           // how softly the brightest lights clip                      // greys 16, 32, ..., 240

// Row by row. The strongest clips stand on the rows the song's sequence shows most
// (steps per row: 2 174, 0 82, 13 71, 7 55, 6 48, 5 34, 15 34, 10 33, 3 32, 8 32,
// 12 31, 11 27, 14 26, 4 25, 1 16, 9 16). Row 0 is the cloud, which the title and the
// song's first and last bars show; the speaker (row 2), the struck cymbal (row 7) and
// the dancer (row 13) pump, ring and bounce, which suits the rows where the sequence
// rocks between neighbouring frames.
constexpr ClipShader clipShaders[clipCount] = {
    shadeCloud, shadeHills, shadeSpeaker, shadeCrystal, shadeWaves,   shadeCity,
    shadeTunnel, shadeCymbal, shadeRecord, shadeKnot,   shadeBalls,   shadePiano,
    shadeBlobs, shadeDancer, shadeEqualiser, shadeDrum};

// Samples per pixel on a side, per row: the soft, costly clips (cloud, hills, piano)
// take 2 x 2, the crisp ones 3 x 3.
constexpr int clipSupersample[clipCount] = {2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 3, 3, 3};

using Frame = std::vector<float>;  // frameWidth x frameHeight brightnesses

Frame renderFrame(int clip, int frame) {
    Frame out(frameWidth * frameHeight);
    const float t = float(frame) / framesPerClip;
    const int supersample = clipSupersample[clip];
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x) {
            float sum = 0;
            for (int j = 0; j < supersample; ++j)
                for (int i = 0; i < supersample; ++i) {
                    const float px = x + (i + 0.5f) / supersample;
                    const float py = y + (j + 0.5f) / supersample;
                    const float sx = (px / frameWidth * 2 - 1) * 2;
                    const float sy = 1 - py / frameHeight * 2;
                    sum += clipShaders[clip](sx, sy, t);
                }
            float v = sum / (supersample * supersample);
            v = v / (1 + highlightRolloff * v);
            const float cx = (x + 0.5f) / frameWidth * 2 - 1, cy = (y + 0.5f) / frameHeight * 2 - 1;
            v *= 1 - vignetteAmount * (cx * cx * 0.7f + cy * cy) * 0.5f;
            const std::uint32_t seed = std::uint32_t(((clip * framesPerClip + frame) * frameHeight + y) * frameWidth + x);
            v += (hashUnit(seed * 2654435761U + 12345U) - 0.5f) * 2 * grainAmount;
            out[y * frameWidth + x] = v;
        }
    return out;
}

// Maps a clip's brightnesses onto the greys: its darkest percent to grey 16, its
// brightest to grey 240, so every clip uses the whole range.
void levelClip(const std::vector<Frame>& frames, std::vector<std::uint8_t>& greys) {
    std::vector<float> all;
    for (const Frame& f : frames) all.insert(all.end(), f.begin(), f.end());
    std::sort(all.begin(), all.end());
    const float low = all[std::size_t(lowPercentile * (all.size() - 1))];
    const float high = std::max(all[std::size_t(highPercentile * (all.size() - 1))], low + 1e-3f);
    greys.clear();
    for (const Frame& f : frames)
        for (float v : f) {
            const float level = clamp01((v - low) / (high - low));
            greys.push_back(static_cast<std::uint8_t>(std::lround(level * (greyCount - 1))));
        }
}

}  // namespace

PngPicture makeFrameSheet(int threads) {
    // Palette index i is grey 16 (i + 1).
    PngPicture sheet = indexedPicture(frameWidth * framesPerClip, frameHeight * clipCount, 4,
                                      greyPalette(16, 16, greyCount));
    std::vector<std::vector<Frame>> rendered(clipCount, std::vector<Frame>(framesPerClip));
    std::vector<double> frameSeconds(clipCount * framesPerClip, 0.0);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int job = next++; job < clipCount * framesPerClip; job = next++) {
            const auto start = std::chrono::steady_clock::now();
            rendered[job / framesPerClip][job % framesPerClip] =
                renderFrame(job / framesPerClip, job % framesPerClip);
            frameSeconds[job] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < std::max(threads, 1); ++i) workers.emplace_back(work);
    for (std::thread& w : workers) w.join();
    std::printf("assetgen_look: frame rendering, CPU seconds per clip:");
    for (int clip = 0; clip < clipCount; ++clip) {
        double sum = 0;
        for (int f = 0; f < framesPerClip; ++f) sum += frameSeconds[clip * framesPerClip + f];
        std::printf("%s %d:%.1f", clip % 8 == 0 ? "\n " : "", clip, sum);
    }
    std::printf("\n");

    std::vector<std::uint8_t> greys;
    for (int clip = 0; clip < clipCount; ++clip) {
        levelClip(rendered[clip], greys);
        for (int frame = 0; frame < framesPerClip; ++frame)
            for (int y = 0; y < frameHeight; ++y)
                for (int x = 0; x < frameWidth; ++x) {
                    const int sheetX = frame * frameWidth + x, sheetY = clip * frameHeight + y;
                    sheet.pixels[std::size_t(sheetY) * sheet.width + sheetX] =
                        greys[(frame * frameHeight + y) * frameWidth + x];
                }
    }
    return sheet;
}

}  // namespace plk::gen
