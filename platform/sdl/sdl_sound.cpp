// The sound output: the PipeWire or PulseAudio server's own stream where one answers,
// else an SDL audio device (ALSA and the rest, or the driver SDL_AUDIODRIVER names).
// Every output is fed by the one mixer; this file chooses one, watches it, and finds
// another when it goes away.
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "platform/sound/heard_clock.h"
#include "platform/sound/mixer.h"
#include "platform/sound/pipewire/pipewire_output.h"
#include "platform/sound/pulseaudio/pulse_output.h"
#include "platform/sdl/sdl_io.h"
#include "platform/sound/sound.h"

namespace plk {
namespace {

constexpr int OutputRate = 44100;          // Hz
constexpr Uint16 OutputBufferFrames = 512; // sample frames per SDL callback: about 11.6 ms
// While the output's server is gone, another output is sought this often.
constexpr std::int64_t RetryNanos = 1'000'000'000;

enum class Output { None, PipeWire, Pulse, Sdl };

Output output = Output::None;       // the output that plays; None while one is sought
bool soundOn = false;               // between a successful initSound and closeSound
bool sdlAudioStarted = false;       // a ref is held on SDL's audio subsystem
SDL_AudioDeviceID audioDevice = 0;  // the open SDL device, 0 when none
int audioDeviceRate = OutputRate;   // Hz the open SDL device plays at
// Steady clock when the SDL device was opened, ns; 0 once its first buffer was asked
// for. Written by the game thread before the unpause, taken by the callback.
std::atomic<std::int64_t> openedAt{0};
std::int64_t nextRetryAt = 0;       // steady clock, ns: when to seek an output again
bool sdlTriedSinceLoss = false;     // SDL's audio was tried once since the server went
bool exitHookSet = false;           // closeOutput runs at exit() before the mixer is freed

void fillBuffer(void* /*unused*/, Uint8* stream, int bytes) {
    const int frames = bytes / static_cast<int>(sizeof(std::int16_t));
    // SDL writes silence while a device it opened is still paused; what it wrote before
    // the first buffer delays every frame after it.
    const std::int64_t opened = openedAt.exchange(0);
    if (opened != 0) {
        mixerCountDeviceSilence(frames * silentBuffersBefore(opened, monotonicNanos(), frames, audioDeviceRate));
    }
    mixSounds(reinterpret_cast<std::int16_t*>(stream), frames);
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
    audioDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    const std::int64_t opened = monotonicNanos();
    if (audioDevice == 0) return false;
    mixerSetDeviceBuffering(true, obtained.freq);
    audioDeviceRate = obtained.freq;
    openedAt = opened;
    SDL_PauseAudioDevice(audioDevice, 0);
    return true;
}

void closeDevice() {
    if (audioDevice != 0) SDL_CloseAudioDevice(audioDevice);  // waits for the callback
    audioDevice = 0;
}

// SDL_AUDIODRIVER set keeps SDL's audio with that driver (the tests' disk driver).
bool sdlDriverNamed() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver != nullptr && driver[0] != '\0';
}

bool openSdlOutput() {
    if (!sdlAudioStarted) {
        // Unless a driver is named, SDL's own PipeWire and PulseAudio drivers are left
        // out: the native outputs were tried first, and SDL's PulseAudio driver crashes
        // on a server that has no sink.
        if (!sdlDriverNamed()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "alsa");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        sdlAudioStarted = true;
    }
    if (openDevice()) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioStarted = false;
    return false;
}

// The first output that connects: PipeWire, PulseAudio, SDL (unless `withSdl` is
// false). Each starts with the mixer's timing forgotten, as a stream of its own.
bool openOutput(bool withSdl = true) {
    if (!sdlDriverNamed()) {
        mixerSetDeviceBuffering(true, OutputRate);
        if (pipewireOutputOpen()) {
            output = Output::PipeWire;
            return true;
        }
        mixerSetDeviceBuffering(true, OutputRate);
        if (pulseOutputOpen()) {
            output = Output::Pulse;
            return true;
        }
    }
    output = withSdl && openSdlOutput() ? Output::Sdl : Output::None;
    return output != Output::None;
}

// Stops whichever output plays; its thread has ended when this returns.
void closeOutput() {
    switch (output) {
        case Output::PipeWire: pipewireOutputClose(); break;
        case Output::Pulse: pulseOutputClose(); break;
        case Output::Sdl: closeDevice(); break;
        case Output::None: break;
    }
    if (sdlAudioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioStarted = false;
    output = Output::None;
}

// A library may end the process with exit() (Xlib does when the X server goes away).
// The mixer's sounds are freed by the static destructors that exit() runs, while an
// output's thread would still be mixing them; closing the output first stops that
// thread. Registered after the mixer's tables were constructed, so it runs before
// their destructors.
void closeOutputAtExit() { closeOutput(); }

}  // namespace

bool initSound() {
    if (soundOn) return output != Output::None;
    if (!exitHookSet) exitHookSet = std::atexit(closeOutputAtExit) == 0;
    if (!openOutput()) return false;
    soundOn = true;
    return true;
}

void closeSound() {
    closeOutput();
    mixerReset();
    soundOn = false;
}

int soundPosition(SoundHandle sound) { return soundPositionAt(sound, monotonicNanos()); }

void sdlWatchSoundOutput() {
    if (!soundOn) return;
    const bool lost = (output == Output::PipeWire && pipewireOutputLost()) ||
                      (output == Output::Pulse && pulseOutputLost());
    const std::int64_t now = monotonicNanos();
    if (lost) {
        // The server went away: the sounds keep their places and the song waits until an
        // output connects again: the server back (as a desktop restarts it), another
        // server, or SDL's audio, which is tried once (each try of ALSA without a card
        // prints its complaints).
        closeOutput();
        nextRetryAt = now;
        sdlTriedSinceLoss = false;
    }
    if (output == Output::None && now >= nextRetryAt) {
        const bool withSdl = !sdlTriedSinceLoss || sdlDriverNamed();
        sdlTriedSinceLoss = true;
        if (!openOutput(withSdl)) nextRetryAt = now + RetryNanos;
    }
}

void sdlAudioDeviceEvent(const SDL_AudioDeviceEvent& event) {
    if (!soundOn || output != Output::Sdl || event.iscapture) return;
    if (event.type == SDL_AUDIODEVICEREMOVED && event.which == audioDevice) {
        // The sounds keep their places: the mixer only waits for a new device.
        closeDevice();
        openDevice();
    } else if (event.type == SDL_AUDIODEVICEADDED && audioDevice == 0) {
        openDevice();  // the reopen found nothing before; try the new device
    }
}

}  // namespace plk
