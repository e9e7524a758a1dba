// How long the frame's heavy draws take: an animation frame doubled to 256 x 128 and
// the title logo doubled to 216 x 94, both through the dither filter, with the game's
// own assets. Prints microseconds per draw; never fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "content/embedded_assets.h"
#include "platform/display/display.h"
#include "platform/display/drawing.h"
#include "platform/headless/headless.h"
#include "platform/display/image.h"
#include "presentation/filters.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace plk;

constexpr int Rounds = 7;         // timed rounds; the median is reported
constexpr int DrawsPerRound = 400;

// Median microseconds per call of `draw` over the rounds.
template <typename Draw>
double microsecondsPerDraw(Draw draw) {
    std::vector<double> rounds;
    for (int r = 0; r < Rounds; ++r) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < DrawsPerRound; ++i) draw(i);
        rounds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / DrawsPerRound);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[Rounds / 2];
}

void scaledDraw(ImageHandle image, int x, int y, int width, int height, PixelFilter filter) {
    beginDrawing(spriteTarget(0));
    if (filter != nullptr) {
        setDrawingMode(DrawFilter);
        setPixelFilter(filter);
    }
    drawImage(image, x, y, width, height);
    endDrawing();
}

}  // namespace

int main() {
    headlessReset();
    if (openScreenInWindow(0x1000, 0, 0, 768, 432) == 0 || createSprite(0, 256, 144) == 0) {
        std::printf("drawing bench: no stand-in screen\n");
        return 0;
    }
    loadDitherTable(ditherPaletteItem.data, ditherPaletteItem.size);

    Clock::time_point start = Clock::now();
    const ImageHandle sheet = loadImage(-1, frameSheetItem.data, frameSheetItem.size);
    const double sheetMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const ImageHandle logo = loadImage(-1, titleLogoItem.data, titleLogoItem.size);
    if (sheet == 0 || logo == 0) {
        std::printf("drawing bench: the embedded images did not decode\n");
        return 0;
    }
    ImageHandle frames[16];
    for (int i = 0; i < 16; ++i) frames[i] = cutImage(sheet, -1, 128 * i, 0, 128, 64);

    // The game shows each animation frame for a step (12 display frames at 60 Hz), so
    // most draws repeat the last one; a new frame every draw is the worst case.
    const double frameDither = microsecondsPerDraw([&](int i) { scaledDraw(frames[i / 12 % 16], 0, 8, 256, 128, DitherFilter); });
    const double newFrameDither = microsecondsPerDraw([&](int i) { scaledDraw(frames[i % 16], 0, 8, 256, 128, DitherFilter); });
    const double newFramePlain = microsecondsPerDraw([&](int i) { scaledDraw(frames[i % 16], 0, 8, 256, 128, nullptr); });
    const double logoDither = microsecondsPerDraw([&](int) { scaledDraw(logo, 24, 10, 216, 94, DitherFilter); });
    const double titleFrame = microsecondsPerDraw([&](int i) {
        scaledDraw(frames[i / 16 % 16], 0, 8, 256, 128, DitherFilter);
        scaledDraw(logo, 24, 10, 216, 94, DitherFilter);
    });

    std::printf("frame sheet decode (2048 x 1024, Adam7, 4-bit): %.1f ms\n", sheetMs);
    std::printf("animation frame 128 x 64 -> 256 x 128, dither filter (32,768 calls), as played: %.1f us per draw\n", frameDither);
    std::printf("  the same with a new frame every draw (resampled each time):              %.1f us per draw\n", newFrameDither);
    std::printf("  a new frame every draw, plain mode (resampling and copy alone):          %.1f us per draw\n", newFramePlain);
    std::printf("title logo 108 x 47 -> 216 x 94, dither filter (20,304 calls):               %.1f us per draw\n", logoDither);
    std::printf("title screen's two filtered draws together (its frames change every 16):    %.1f us per frame\n", titleFrame);
    headlessReset();
    return 0;
}
