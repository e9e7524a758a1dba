// The sound output: the PipeWire or PulseAudio server's own stream where one answers,
// else an SDL audio device (ALSA and the rest, or the driver SDL_AUDIODRIVER names).
// Every output is fed by the one mixer; the output keeper opens them on a thread of its
// own, watches them and finds another when one is lost, while the song goes on by the
// silent clock. This file lists the outputs and holds SDL's.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/sdl/sdl_io.h"
#include "platform/sound/heard_clock.h"
#include "platform/sound/mixer.h"
#include "platform/sound/output_keeper.h"
#include "platform/sound/output_watch.h"
#include "platform/sound/pipewire/pipewire_output.h"
#include "platform/sound/pulseaudio/pulse_output.h"
#include "platform/sound/sound.h"

namespace plk {
namespace {

constexpr int OutputRate = 44100;          // Hz
constexpr Uint16 OutputBufferFrames = 512; // sample frames per SDL callback: about 11.6 ms

bool soundOn = false;               // between a successful initSound and closeSound
bool exitHookSet = false;           // the keeper stops at exit() before the mixer is freed

// SDL's audio, opened and closed on the keeper's thread. SDL_AudioInit rather than
// SDL_InitSubSystem: the subsystems' counts are the game thread's, and ALSA's start
// (its configuration may ask a sound server whether it runs) must not wait there.
bool sdlAudioStarted = false;                  // SDL_AudioInit succeeded
std::atomic<SDL_AudioDeviceID> audioDevice{0}; // the open device, 0 when none
int audioDeviceRate = OutputRate;              // Hz the open device plays at
std::atomic<bool> deviceRemoved{false};        // SDL said the open device went away
OutputWatch sdlWatch;                          // whether SDL's device asks for buffers
// Steady clock when the SDL device was opened, ns; 0 once its first buffer was asked
// for. Written by the keeper before the unpause, taken by the callback.
std::atomic<std::int64_t> openedAt{0};
// Why SDL's audio refused, in SDL's words: SDL keeps its error per thread, and the
// message under "Can't initialise audio" is shown on the game thread. Written by the
// keeper, read once it has ended.
char refusal[256] = "";

OutputOpen refused() {
    std::snprintf(refusal, sizeof refusal, "%s", SDL_GetError());
    return OutputOpen::Refused;
}

void fillBuffer(void* /*unused*/, Uint8* stream, int bytes) {
    const int frames = bytes / static_cast<int>(sizeof(std::int16_t));
    const std::int64_t now = monotonicNanos();
    // SDL writes silence while a device it opened is still paused; what it wrote before
    // the first buffer delays every frame after it.
    const std::int64_t opened = openedAt.exchange(0);
    if (opened != 0) {
        mixerCountDeviceSilence(frames * silentBuffersBefore(opened, now, frames, audioDeviceRate));
    }
    mixSounds(reinterpret_cast<std::int16_t*>(stream), frames);
    outputWatchCycle(sdlWatch, now, frames, audioDeviceRate);
}

// SDL_AUDIODRIVER set keeps SDL's audio with that driver (the tests' disk driver).
bool sdlDriverNamed() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver != nullptr && driver[0] != '\0';
}

bool openDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = OutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = OutputBufferFrames;
    wanted.callback = fillBuffer;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    const std::int64_t opened = monotonicNanos();
    if (device == 0) return false;
    mixerSetDeviceBuffering(true, obtained.freq);
    audioDeviceRate = obtained.freq;
    openedAt = opened;
    deviceRemoved = false;
    outputWatchOpen(sdlWatch, opened);
    audioDevice = device;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void closeSdl() {
    const SDL_AudioDeviceID device = audioDevice.exchange(0);
    if (device != 0) SDL_CloseAudioDevice(device);  // waits for the callback
    outputWatchClose(sdlWatch);
    deviceRemoved = false;
}

bool sdlLost() {
    return deviceRemoved || outputWatchVerdict(sdlWatch, monotonicNanos()) == OutputDrive::Stalled;
}

OutputOpen openSdl() {
    if (!sdlAudioStarted) {
        // Unless a driver is named, SDL's own PipeWire and PulseAudio drivers are left
        // out: the native outputs were tried first, and SDL's PulseAudio driver crashes
        // on a server that has no sink. Started once: its device list then follows the
        // devices as they come and go.
        if (SDL_AudioInit(sdlDriverNamed() ? nullptr : "alsa") != 0) return refused();
        sdlAudioStarted = true;
    }
    if (!openDevice()) return refused();
    const OutputOpen result = outputWatchAwaitDriven(sdlWatch, sdlLost);
    if (result != OutputOpen::Playing) closeSdl();
    return result;
}

// Each native output starts with the mixer's timing of a stream of its own.
OutputOpen openPipewire() {
    mixerSetDeviceBuffering(true, OutputRate);
    return pipewireOutputOpen();
}

OutputOpen openPulse() {
    mixerSetDeviceBuffering(true, OutputRate);
    return pulseOutputOpen();
}

// In the order they are tried. SDL's ALSA goes through the desktop's sound server when
// one runs (Debian's ALSA plugins for PulseAudio and PipeWire), so it is tried only
// where neither server is there, and once after each loss (each try of ALSA without a
// card prints its complaints).
const SoundOutput nativeAndSdl[] = {
    {"PipeWire", openPipewire, pipewireOutputClose, pipewireOutputLost, false, false},
    {"PulseAudio", openPulse, pulseOutputClose, pulseOutputLost, false, false},
    {"SDL's audio", openSdl, closeSdl, sdlLost, true, true},
};
// SDL_AUDIODRIVER named: that driver alone, tried every round.
const SoundOutput namedSdl[] = {
    {"SDL's audio", openSdl, closeSdl, sdlLost, false, false},
};

// SDL keeps an error and other data for each thread that calls it, and frees them only
// for its own threads: the keeper's go as it ends.
void freeKeeperThreadData() { SDL_TLSCleanup(); }

// A library may end the process with exit() (Xlib does when the X server goes away).
// The mixer's sounds are freed by the static destructors that exit() runs, while an
// output's thread would still be mixing them; stopping the keeper closes the output and
// the mixer's feeds first. Registered after the mixer's tables were constructed, so it
// runs before their destructors.
void stopAtExit() { keeperStop(); }

}  // namespace

bool initSound() {
    if (soundOn) return true;
    if (!exitHookSet) exitHookSet = std::atexit(stopAtExit) == 0;
    refusal[0] = '\0';
    const bool started = sdlDriverNamed() ? keeperStart(namedSdl, 1, freeKeeperThreadData)
                                          : keeperStart(nativeAndSdl, 3, freeKeeperThreadData);
    if (!started) {
        if (refusal[0] != '\0') SDL_SetError("%s", refusal);
        return false;
    }
    soundOn = true;
    return true;
}

void closeSound() {
    // SDL's audio is quit only when the keeper has ended: one left behind may be in it.
    if (keeperStop() && sdlAudioStarted) {
        SDL_AudioQuit();
        sdlAudioStarted = false;
    }
    mixerReset();
    soundOn = false;
}

int soundPosition(SoundHandle sound) {
    const std::int64_t now = monotonicNanos();
    mixerRunSilentClock(now);
    return soundPositionAt(sound, now);
}

void sdlWatchSoundOutput() {
    if (soundOn) keeperWatch();
}

void sdlAudioDeviceEvent(const SDL_AudioDeviceEvent& event) {
    if (!soundOn || event.iscapture) return;
    if (event.type == SDL_AUDIODEVICEREMOVED && event.which != 0 && event.which == audioDevice.load()) {
        deviceRemoved = true;  // the keeper closes it and seeks another
    } else if (event.type == SDL_AUDIODEVICEADDED) {
        keeperRetryNow();  // where nothing plays, try the new device at once
    }
}

}  // namespace plk
