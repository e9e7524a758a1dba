// The game's side of the sound-timing tests: the platform's sound service on the SDL
// backend (whichever output initSound picks) plays a click track, and the heard
// position the game's clock would read is logged against the steady clock.
//
//   click_probe LOG [SECONDS]
//
// The track: SECONDS (20) of silence with a click every 0.2 s (8,820 frames), the first
// at frame 4,410; a click is a flat pulse of 40 frames at half of full scale, so its
// onset is sharp at any rate the server converts to. LOG gets one line every 2 ms:
// "MONOTONIC_NS POSITION" (monotonicNanos(), soundPosition of the track). Ends when
// the track has ended, or at twice its length when the sound stalls (a lost server
// or sink), and always with closeSound; exits 0 unless the sound could not start.
// Between two log lines it drains the backend's events as the game's frame does.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/sound/mixer.h"
#include "platform/sound/sound.h"
#include "platform/display/window.h"

namespace {

constexpr int Rate = 44100;           // Hz, the mixer's rate
constexpr int ClickPeriod = 8820;     // frames between clicks (0.2 s)
constexpr int FirstClick = 4410;      // frame of the first click
constexpr int ClickFrames = 40;       // length of a click
constexpr std::int16_t ClickLevel = 16384;
constexpr int LogPeriodMicros = 2000;  // between two log lines

}  // namespace

int main(int argc, char** argv) {
    using namespace plk;
    if (argc < 2) {
        std::fprintf(stderr, "usage: click_probe LOG [SECONDS [WAIT_SECONDS]]\n");
        return 2;
    }
    int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    // How long the output plays silence before the track starts, as a title screen does
    // before the start press (0: at once).
    int waitSeconds = argc > 3 ? std::atoi(argv[3]) : 0;
    std::FILE* log = std::fopen(argv[1], "w");
    if (log == nullptr || seconds <= 0) {
        std::fprintf(stderr, "click_probe: cannot write %s\n", argv[1]);
        return 2;
    }
    // The tests read the log while it grows (when the song is two seconds in, where the
    // clock stood at a fault): each line reaches the file as it is written, not a
    // block of them at a time.
    std::setvbuf(log, nullptr, _IOLBF, 0);
    if (!initSound()) {
        std::fprintf(stderr, "click_probe: no sound output\n");
        return 1;
    }
    std::vector<std::int16_t> track(std::size_t(Rate) * seconds, 0);
    for (std::size_t at = FirstClick; at + ClickFrames <= track.size(); at += ClickPeriod) {
        for (int i = 0; i < ClickFrames; ++i) track[at + i] = ClickLevel;
    }
    SoundHandle sound = mixerAddSound(std::move(track), Rate);
    std::this_thread::sleep_for(std::chrono::seconds(std::max(0, waitSeconds)));
    const std::int64_t playedAt = monotonicNanos();
    playSound(sound, 0, 100);
    std::int64_t firstHeardAt = 0;  // when the clock says frame 0 was heard, ns
    auto start = std::chrono::steady_clock::now();
    auto deadline = start + std::chrono::seconds(2 * seconds + 2);
    int lines = 0;
    while (soundStatus(sound) == 1 && std::chrono::steady_clock::now() < deadline) {
        // The backend's event drain, as a frame of the game runs it: where the outputs
        // learn of a lost device or server.
        while (nextWindowEvent() != 0) {
        }
        std::int64_t now = monotonicNanos();
        int position = soundPosition(sound);
        std::fprintf(log, "%lld %d\n", (long long)now, position);
        if (firstHeardAt == 0 && position > 0) firstHeardAt = now - std::int64_t(position) * 1'000'000'000 / Rate;
        ++lines;
        std::this_thread::sleep_for(std::chrono::microseconds(LogPeriodMicros));
    }
    bool ended = soundStatus(sound) == 0;
    closeSound();
    std::fclose(log);
    std::printf("click_probe: %d positions logged; the track %s\n", lines, ended ? "ended" : "did not end in time");
    if (firstHeardAt != 0) {
        std::printf("click_probe: the track's first frame heard %.1f ms after playSound, by the clock\n",
                    (firstHeardAt - playedAt) / 1e6);
    }
    return 0;
}
