// What cutting the animation costs at load: decoding the generated frame sheet
// (loadImage of frameSheet.png from the asset folder) and cutting it into the 256
// frames. Prints milliseconds, the median of several rounds; never fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/display/image.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rounds = 9;                         // timed rounds; the median is reported
constexpr int FrameWidth = 128, FrameHeight = 64;  // pixels of one frame
// 256 frames at 16 across make 16 rows, so the cuts span 16 x 128 = 2048 by 16 x 64 = 1024 pixels.
constexpr int FramesAcross = 16, FrameCount = 256;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's list in round order. The list must not be empty;
// with 9 rounds the result is element 4, the true middle.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    const std::string path = std::string(PLK_ASSET_DIR) + "/frameSheet.png";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::printf("frame_sheet_load: no %s\n", path.c_str());
        return 0;
    }
    // The file is read whole before the first round, so disk time stays out of the figures.
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);

    std::vector<double> decode, cut, total;
    for (int round = 0; round < Rounds; ++round) {
        const Clock::time_point start = Clock::now();
        const plk::ImageHandle sheet = plk::loadImage(-1, bytes.data(), bytes.size());
        const double decoded = millisecondsSince(start);
        if (sheet == 0) {
            std::printf("frame_sheet_load: the sheet does not decode\n");
            return 0;
        }
        std::vector<plk::ImageHandle> frames;
        const Clock::time_point cutStart = Clock::now();
        // Frames run row by row: n = 37 is column 5, row 2, cut at x = 640, y = 128. The growth of
        // `frames` is timed too.
        for (int n = 0; n < FrameCount; ++n)
            frames.push_back(plk::cutImage(sheet, -1, (n % FramesAcross) * FrameWidth, (n / FramesAcross) * FrameHeight,
                                           FrameWidth, FrameHeight));
        const double cutTime = millisecondsSince(cutStart);
        // Freed before the total is taken, so the total covers decode, cuts and this release; the
        // frames' own release below is left untimed.
        plk::freeImage(sheet);
        total.push_back(millisecondsSince(start));
        decode.push_back(decoded);
        cut.push_back(cutTime);
        for (plk::ImageHandle f : frames) plk::freeImage(f);
    }
    std::printf("frame_sheet_load: %zu bytes, 2048 x 1024 Adam7 4-bit indexed\n", bytes.size());
    // Each median is taken on its own, so the third figure need not equal the sum of the first
    // two.
    std::printf("frame_sheet_load: decode %.2f ms, 256 cuts %.2f ms, together %.2f ms (median of %d)\n",
                median(decode), median(cut), median(total), Rounds);
    return 0;
}
