// The real game on the SDL backend with faults injected between its frames, for the
// end-to-end fault tests: the game's own start-up and frames, and around them what a
// desktop can do to it. Run in an X server with SDL's disk audio driver
// (SDL_DISKAUDIOFILE names the recording).
//
//   fault_driver device-loss AFTER.raw
//     Mid-song the audio device is removed (the reopen finds none) and, a second
//     later, a device is added again, recording to AFTER.raw: the same events SDL
//     sends when a device goes away and comes back. Meanwhile the song goes on by the
//     silent clock; the new device plays it on from where the clock has it, and the
//     driver prints "resumed at frame N" for song_check.
//   fault_driver stall RECORDING.raw
//     The loop is blocked for a second twice in the chart's first beats, once with a
//     beat's window open and once right after a hit, while a press falls on every
//     beat. The steps in between are skipped with no miss, the open window is closed
//     by the next step as one miss, and the clock keeps to the audio written.
//   fault_driver exit FRAMES
//     FRAMES frames into the song, exit(3) is called as a library would call it, with
//     the audio device open and the sounds playing: the process must end with code 3
//     and nothing else (no crash of the audio thread, no sanitizer report).
//
// Prints what it saw; exits 0 when every check held, 1 otherwise.
#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "content/game_data.h"
#include "game/beat_clock.h"
#include "game/first_values.h"
#include "game/game_state.h"
#include "game/main_loop.h"
#include "game/scoring.h"
#include "game/shutdown.h"
#include "platform/display/display.h"
#include "platform/display/image.h"
#include "platform/input/input.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sound/sound.h"
#include "platform/display/window.h"

namespace {

using namespace plk;

constexpr int secondFrames = 44100;   // sample frames per second of the song
constexpr int driftTolerance = 1024;  // sample frames the clock may move against the audio written
// How long the loop is blocked: a second, less about what the frame after it adds, so
// that it lands early in its step, before the old window could have expired anyway.
constexpr int stallMs = 950;

int failures = 0;

void check(bool ok, const char* what) {
    std::printf("fault_driver: %s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok) ++failures;
}

// Presses a key the way a very fast hand does: down and up before the next frame.
void tapKey(SDL_Scancode key) {
    SDL_Window* window = sdlMainWindow();
    if (window == nullptr) return;
    SDL_Event event{};
    event.key.windowID = SDL_GetWindowID(window);
    event.key.keysym.scancode = key;
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

void frame() {
    if (runMainFrame()) {
        std::printf("fault_driver: the game asked to quit\n");
        shutdown();
    }
}

// Frames until the window has the keyboard focus, the title takes input and a tap of
// Left Ctrl has started a game.
bool startGame() {
    for (int i = 0; i < 600 && gameState != Playing; ++i) {
        SDL_Window* window = sdlMainWindow();
        if (window != nullptr && SDL_GetKeyboardFocus() != window) SDL_SetWindowInputFocus(window);
        if (gameState == Title && stateTimer == 0) tapKey(SDL_SCANCODE_LCTRL);
        frame();
    }
    return gameState == Playing;
}

// The open output device's id: SDL numbers them from 2.
SDL_AudioDeviceID openDeviceId() {
    for (SDL_AudioDeviceID id = 1; id < 32; ++id) {
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
    }
    return 0;
}

long recordedFrames(const char* path) {
    struct stat info {};
    return path != nullptr && stat(path, &info) == 0 ? static_cast<long>(info.st_size / 2) : -1;
}

void pushDeviceEvent(Uint32 type, Uint32 which) {
    SDL_Event event{};
    event.type = type;
    event.adevice.which = which;
    event.adevice.iscapture = 0;
    SDL_PushEvent(&event);
}

void runFor(int frames) {
    for (int i = 0; i < frames; ++i) frame();
}

int deviceLoss(const char* after) {
    if (!startGame()) return check(false, "a game started"), 1;
    // 3 s of the song on the first device: song_check wants 8 windows of 0.25 s of it,
    // and 2 s held them only when the removal came a few frames late.
    runFor(180);
    const SDL_AudioDeviceID device = openDeviceId();
    check(device != 0, "the output device is open");
    // Removed: the reopen must find no device (the recording's folder does not exist).
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/none.raw", 1);
    pushDeviceEvent(SDL_AUDIODEVICEREMOVED, device);
    for (int i = 0; i < 60 && openDeviceId() != 0; ++i) frame();  // closed off the game thread
    check(openDeviceId() == 0, "no device is open after the removal");
    const int heldAt = soundPosition(mainTrack);
    const std::uint32_t heldTicks = SDL_GetTicks();
    runFor(60);
    const int stillAt = soundPosition(mainTrack);
    const double seconds = (SDL_GetTicks() - heldTicks) / 1000.0;
    std::printf("fault_driver: without a device the song goes from frame %d to %d in %.2f s\n", heldAt, stillAt,
                seconds);
    check(std::abs(stillAt - heldAt - seconds * secondFrames) < 0.05 * secondFrames,
          "the song goes on by the clock without a device");
    check(soundStatus(mainTrack) == 1 && gameState == Playing, "the game plays on without a device");
    // Restored.
    setenv("SDL_DISKAUDIOFILE", after, 1);
    pushDeviceEvent(SDL_AUDIODEVICEADDED, 0);
    for (int i = 0; i < 60 && recordedFrames(after) <= 0; ++i) frame();  // opened off the game thread
    check(openDeviceId() != 0, "the added device is opened");
    std::printf("fault_driver: resumed at frame %d\n", soundPosition(mainTrack));
    runFor(240);
    const int endAt = soundPosition(mainTrack);
    const long written = recordedFrames(after);
    std::printf("fault_driver: 4 s later the song is at frame %d; %ld frames recorded on the new device\n", endAt,
                written);
    check(endAt - stillAt > 3 * secondFrames, "the song goes on after the device is back");
    check(written > 3 * secondFrames, "the new device plays");
    check(gameState == Playing, "the game is still playing");
    return failures == 0 ? 0 : 1;
}

struct StallResult {
    int stepBefore;
    int stepAfter;
    int phaseBefore;
    int phaseAfter;
    int landingMiss;  // 1 when the first frame after the stall registered a miss
    int laterMisses;  // frames with a miss in the 2 s after that
};

int missesThisFrame() { return missTimer == 1 ? 1 : 0; }

// One frame of a player who presses on every beat as its window opens.
void playedFrame() {
    if (gameState == Playing && pendingWindow != 0) tapKey(SDL_SCANCODE_LCTRL);
    frame();
}

// The audio written to the device, less where the song is: constant while the clock
// keeps to the audio. Sampled over `frames` frames; the median.
long driftOver(const char* recording, int frames, int* missFrames) {
    std::vector<long> drift;
    for (int i = 0; i < frames; ++i) {
        playedFrame();
        *missFrames += missesThisFrame();
        drift.push_back(recordedFrames(recording) - soundPosition(mainTrack));
    }
    std::sort(drift.begin(), drift.end());
    return drift[drift.size() / 2];
}

// A beat step to stall on: beats among the next three steps (to be skipped), none
// where a one-second stall lands (four to six steps on), so that the landing frame
// judges nothing of its own.
bool stallsWell(int beatStep) {
    int skipped = 0;
    for (int s = beatStep + 1; s <= beatStep + 3; ++s) skipped += beatAt(s) != 0;
    for (int s = beatStep + 4; s <= beatStep + 6; ++s) {
        if (beatAt(s) != 0) return false;
    }
    return skipped > 0;
}

StallResult stallOnce(bool windowOpen) {
    // Wait for such a beat's window to open; for the second kind, let the press hit it.
    while (gameState == Playing && step < lastJudgedStep && (pendingWindow == 0 || !stallsWell(step))) playedFrame();
    if (!windowOpen) {
        playedFrame();
        while (gameState == Playing && pendingWindow != 0) playedFrame();
    }
    StallResult result{step, 0, phase, 0, 0, 0};
    SDL_Delay(stallMs);
    frame();  // the first frame after the stall, with no press
    result.stepAfter = step;
    result.phaseAfter = phase;
    result.landingMiss = missesThisFrame();
    for (int i = 0; i < 120; ++i) {
        playedFrame();
        result.laterMisses += missesThisFrame();
    }
    return result;
}

int stall(const char* recording) {
    if (!startGame()) return check(false, "a game started"), 1;
    // Reach the chart's first beats with every beat hit.
    int missFrames = 0;
    while (gameState == Playing && step < 150) {
        playedFrame();
        missFrames += missesThisFrame();
    }
    check(missFrames == 0 && gameState == Playing, "every beat before the stalls was hit");
    const long driftBefore = driftOver(recording, 120, &missFrames);

    const StallResult open = stallOnce(true);
    std::printf("fault_driver: stall with a window open: step %d phase %d -> step %d phase %d, misses: %d on "
                "landing, %d after\n",
                open.stepBefore, open.phaseBefore, open.stepAfter, open.phaseAfter, open.landingMiss, open.laterMisses);
    check(open.stepAfter - open.stepBefore >= 4, "a second's stall skips its steps");
    check(open.landingMiss == 1, "the new step closes the window left open as a miss");
    check(open.laterMisses == 0, "the skipped steps give no miss");

    const StallResult hit = stallOnce(false);
    std::printf("fault_driver: stall after a hit: step %d phase %d -> step %d phase %d, misses: %d on landing, "
                "%d after\n",
                hit.stepBefore, hit.phaseBefore, hit.stepAfter, hit.phaseAfter, hit.landingMiss, hit.laterMisses);
    check(hit.stepAfter - hit.stepBefore >= 4, "a second's stall skips its steps");
    check(hit.landingMiss + hit.laterMisses == 0, "the skipped steps give no miss");

    int laterMisses = 0;
    const long driftAfter = driftOver(recording, 120, &laterMisses);
    std::printf("fault_driver: audio written less the song's position: %ld frames before the stalls, %ld after\n",
                driftBefore, driftAfter);
    check(std::labs(driftAfter - driftBefore) < driftTolerance, "no drift between the clock and the audio");
    check(laterMisses == 0 && gameState == Playing, "every beat after the stalls was hit");
    const int skippedBeats = [&] {
        int beats = 0;
        for (int s = open.stepBefore + 1; s < open.stepAfter; ++s) beats += beatAt(s) != 0;
        for (int s = hit.stepBefore + 1; s < hit.stepAfter; ++s) beats += beatAt(s) != 0;
        return beats;
    }();
    std::printf("fault_driver: %d beats fell in the skipped steps; %d hits, energy %d\n", skippedBeats, hits, energy);
    check(skippedBeats > 0, "the stalls skipped beats");
    return failures == 0 ? 0 : 1;
}

[[noreturn]] void exitMidSong(int frames) {
    if (!startGame()) std::exit(1);
    runFor(frames);
    std::printf("fault_driver: exit(3) at frame %d of the song\n", soundPosition(mainTrack));
    std::fflush(stdout);
    std::exit(3);
}

}  // namespace

int main(int argc, char** argv) {
    const bool known = argc == 3 && (std::strcmp(argv[1], "device-loss") == 0 || std::strcmp(argv[1], "stall") == 0 ||
                                     std::strcmp(argv[1], "exit") == 0);
    if (!known) {
        std::fprintf(stderr, "usage: fault_driver device-loss AFTER.raw | stall RECORDING.raw | exit FRAMES\n");
        return 2;
    }
    setFirstValues();
    startUp();
    if (std::strcmp(argv[1], "exit") == 0) exitMidSong(std::atoi(argv[2]));
    const int result = std::strcmp(argv[1], "device-loss") == 0 ? deviceLoss(argv[2]) : stall(argv[2]);
    std::printf("fault_driver: %s\n", result == 0 ? "all checks held" : "some checks failed");
    std::fflush(stdout);
    releaseAndExit(result);  // the exit sequence, with the result as the exit code
}
