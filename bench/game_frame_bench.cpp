// The game's own work per displayed frame on the headless backend: runFrame and the
// scaled presentation, for the title and the play screen. A frame at 60 Hz has
// 16,667 us; this shows how little of it the game takes. Prints figures; never fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "content/game_data.h"
#include "game/first_values.h"
#include "game/game_state.h"
#include "game/main_loop.h"
#include "platform/headless/headless.h"
#include "platform/sound.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Frames = 300;            // five seconds of frames per measurement
constexpr int FramesPerSecond = 60;
constexpr int FramesPerTick = 44100 / FramesPerSecond;  // audio advanced per frame

struct Figures {
    double median, worst;
};

Figures timeFrames() {
    std::vector<double> us;
    for (int i = 0; i < Frames; ++i) {
        plk::headlessAdvanceAudio(FramesPerTick);
        const auto start = Clock::now();
        plk::runMainFrame();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us.back()};
}

}  // namespace

int main() {
    using namespace plk;
    headlessReset();
    setFirstValues();
    startUp();
    runMainFrame();
    auto start = Clock::now();
    runMainFrame();  // the loading frame: decodes the song, cuts the frames
    const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("loading frame (three sounds, chart, 256 frames): %.1f ms\n", loadMs);

    const Figures title = timeFrames();
    std::printf("title frame:  median %6.1f us, worst %6.1f us (of %d)\n", title.median, title.worst, Frames);

    headlessSetKey(29, true);  // Left Ctrl starts a game
    stateTimer = 0;
    runMainFrame();
    headlessSetKey(29, false);
    headlessAdvanceAudio(110 * 8820);  // the first verse's markers come into view; no beat is missed yet
    const Figures play = timeFrames();
    std::printf("play frame:   median %6.1f us, worst %6.1f us (of %d), state %d\n", play.median, play.worst, Frames,
                gameState);
    headlessReset();
    return 0;
}
