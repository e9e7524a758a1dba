// The game's own work per displayed frame (runFrame drawing into frameBuffer) apart
// from the presentation (here the headless backend's software scaling to the 768 x 432
// window), for the title and the play screen, over five seconds of frames each. A
// frame at 60 Hz has 16,667 us. Prints figures; never fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "content/game_data.h"
#include "game/display_mode.h"
#include "game/first_values.h"
#include "game/game_state.h"
#include "game/main_loop.h"
#include "game/mouse_state.h"
#include "game/run_frame.h"
#include "platform/display/display.h"
#include "platform/headless/headless.h"
#include "platform/input/input.h"
#include "platform/sound/sound.h"
#include "platform/display/window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int FramesPerSecond = 60;
constexpr int Frames = 5 * FramesPerSecond;              // five seconds of frames per measurement
constexpr int FramesPerTick = 44100 / FramesPerSecond;  // audio advanced per frame

struct Spread {
    double median, worst;  // microseconds
};

struct Split {
    Spread game, presentation;
};

double microsecondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

Spread spreadOf(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us.back()};
}

// The main loop's frame, with its two halves timed apart.
Split timeFrames() {
    using namespace plk;
    std::vector<double> game, presentation;
    for (int i = 0; i < Frames; ++i) {
        headlessAdvanceAudio(FramesPerTick);
        while (nextWindowEvent() != 0) {
        }
        pollKeyboard();
        sampleMouse();
        const Clock::time_point start = Clock::now();
        runFrame();
        const Clock::time_point drawn = Clock::now();
        setScalingFilter(frameBufferSprite, 0);
        drawSprite(frameBufferSprite, viewport.x, viewport.y);
        presentFrame();
        clearScreen(0);
        const Clock::time_point shown = Clock::now();
        game.push_back(microsecondsBetween(start, drawn));
        presentation.push_back(microsecondsBetween(drawn, shown));
    }
    return {spreadOf(game), spreadOf(presentation)};
}

void print(const char* screen, const Split& s) {
    std::printf("%s: game work (runFrame into frameBuffer) median %6.1f us, worst %7.1f us\n", screen, s.game.median,
                s.game.worst);
    std::printf("%s: presentation (headless scaling to 768 x 432) median %6.1f us, worst %7.1f us\n", screen,
                s.presentation.median, s.presentation.worst);
}

}  // namespace

int main() {
    using namespace plk;
    headlessReset();
    setFirstValues();
    startUp();
    runMainFrame();
    const Clock::time_point start = Clock::now();
    runMainFrame();  // the loading frame: the sounds' headers, the chart, the 256 frames
    const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // With no window to open in between, this frame also waits out the sheet's decode
    // ahead; bench/loading_frame_bench shows the frame's own work.
    std::printf("loading frame right after start-up (waits for the sheet decoded ahead): %.1f ms\n", loadMs);
    // The figures are the steady state: the decodes behind the title end first.
    for (SoundHandle s : {missSound, mainTrack, altTrack}) awaitSound(s);
    std::printf("%d frames (%d s at %d Hz) per screen\n", Frames, Frames / FramesPerSecond, FramesPerSecond);

    print("title", timeFrames());

    headlessSetKey(29, true);  // Left Ctrl starts a game
    stateTimer = 0;
    runMainFrame();
    headlessSetKey(29, false);
    headlessAdvanceAudio(110 * 8820);  // the first verse's markers come into view; no beat is missed yet
    const Split play = timeFrames();
    print("play ", play);
    if (gameState != Playing) std::printf("note: the game left the play screen (state %d)\n", gameState);
    headlessReset();
    return 0;
}
