// The SDL audio device: one 44,100 Hz mono 16-bit output whose callback asks the
// mixer for each buffer; reopened when the device it plays on goes away.
#include <cstdint>
#include <cstdlib>

#include "platform/mixer.h"
#include "platform/sdl/sdl_io.h"
#include "platform/sound.h"

namespace plk {
namespace {

constexpr int OutputRate = 44100;         // Hz
constexpr Uint16 OutputBufferFrames = 512; // sample frames per callback: about 11.6 ms

SDL_AudioDeviceID audioDevice = 0;  // the open output, 0 when none
bool audioStarted = false;          // initSound holds a ref on SDL's audio subsystem
bool exitHookSet = false;           // closeDevice runs at exit() before the mixer is freed

void fillBuffer(void* /*unused*/, Uint8* stream, int bytes) {
    mixSounds(reinterpret_cast<std::int16_t*>(stream), bytes / static_cast<int>(sizeof(std::int16_t)));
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
    if (audioDevice == 0) return false;
    mixerSetDeviceBuffering(true, obtained.freq);
    SDL_PauseAudioDevice(audioDevice, 0);
    return true;
}

void closeDevice() {
    if (audioDevice != 0) SDL_CloseAudioDevice(audioDevice);  // waits for the callback
    audioDevice = 0;
}

// A library may end the process with exit() (Xlib does when the X server goes away).
// The mixer's sounds are freed by the static destructors that exit() runs, while the
// audio thread would still be mixing them; closing the device first waits for the
// callback and stops it. Registered after the mixer's tables were constructed, so it
// runs before their destructors.
void closeDeviceAtExit() { closeDevice(); }

}  // namespace

bool initSound() {
    if (audioStarted) return audioDevice != 0;
    if (!exitHookSet) exitHookSet = std::atexit(closeDeviceAtExit) == 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (!openDevice()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    audioStarted = true;
    return true;
}

void closeSound() {
    closeDevice();
    mixerReset();
    if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted = false;
}

int soundPosition(SoundHandle sound) { return soundPositionAt(sound, monotonicNanos()); }

void sdlAudioDeviceEvent(const SDL_AudioDeviceEvent& event) {
    if (!audioStarted || event.iscapture) return;
    if (event.type == SDL_AUDIODEVICEREMOVED && event.which == audioDevice) {
        // The sounds keep their places: the mixer only waits for a new device.
        closeDevice();
        openDevice();
    } else if (event.type == SDL_AUDIODEVICEADDED && audioDevice == 0) {
        openDevice();  // the reopen found nothing before; try the new device
    }
}

}  // namespace plk
