// The sound probe of the browser tests: the web backend's sound output playing a click
// track through the one mixer, without the game. The page that loads it (probe.html)
// starts the track and reads the heard position as often as it likes, to time it
// against what reaches the AudioContext's destination.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/window.h"
#include "platform/input/input.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound.h"

namespace {

constexpr int Rate = 44100;          // Hz
constexpr int ClickPeriod = 11025;   // frames between clicks: 250 ms
constexpr int FirstClick = 4410;     // the first click's frame: 100 ms in
constexpr int ClickFrames = 64;      // a click's length: a square pulse
constexpr int Seconds = 40;          // the track's length

plk::SoundHandle clickTrack = 0;

}  // namespace

// Starts the click track from its first frame. Called by the probe page.
EMSCRIPTEN_KEEPALIVE extern "C" void probeStart() { plk::playSound(clickTrack, 0, 100); }
// The heard position of the click track now, in sample frames. Called by the probe page.
EMSCRIPTEN_KEEPALIVE extern "C" int probePosition() { return plk::soundPosition(clickTrack); }
// Whether the track still plays. Called by the probe page.
EMSCRIPTEN_KEEPALIVE extern "C" int probePlaying() { return plk::soundStatus(clickTrack); }

int main() {
    using namespace plk;
    if (!initDisplay() || !initKeyboard() || !initSound()) return 1;
    openWindow(0, 0, 0, 256, 144, "Plinkaroo sound probe", WindowFramed);
    openScreenInWindow(windowHandle(0), 0, 0, 256, 144);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(Rate) * Seconds, 0);
    for (std::size_t start = FirstClick; start + ClickFrames < samples.size(); start += ClickPeriod) {
        for (int i = 0; i < ClickFrames; ++i) samples[start + i] = 16000;
    }
    clickTrack = mixerAddSound(std::move(samples), Rate);
    // The page's loop: each present waits for the next animation frame and feeds the output.
    for (;;) {
        clearScreen(0);
        presentFrame();
    }
}
