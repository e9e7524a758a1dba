// The stand-in sound device: mixes only when a test advances it, with no latency, and
// keeps everything it mixed for the test to read.
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/headless/headless_internal.h"
#include "platform/mixer.h"
#include "platform/sound.h"

namespace plk {
namespace {

std::vector<std::int16_t> audioOutput;  // every frame mixed since the reset, mono 16-bit

// What a test made of the decode workers: held back until let go, or failing.
std::mutex decodePlanLock;
std::condition_variable decodesLetGo;
bool decodesHeld = false;
bool decodesFail = false;

bool followDecodePlan() {
    std::unique_lock<std::mutex> lock(decodePlanLock);
    decodesLetGo.wait(lock, [] { return !decodesHeld; });
    return !decodesFail;
}

}  // namespace

void headlessHoldDecodes(bool held) {
    mixerSetDecodeGate(followDecodePlan);
    {
        std::lock_guard<std::mutex> lock(decodePlanLock);
        decodesHeld = held;
    }
    decodesLetGo.notify_all();
}

void headlessFailDecodes(bool fail) {
    mixerSetDecodeGate(followDecodePlan);
    std::lock_guard<std::mutex> lock(decodePlanLock);
    decodesFail = fail;
}

bool initSound() {
    if (headlessShouldFail(HeadlessOp::InitSound)) return false;
    mixerSetDeviceBuffering(false, 44100);
    return true;
}

void closeSound() {
    mixerReset();
}

void headlessAdvanceAudio(int frames) {
    if (frames <= 0) return;
    std::size_t start = audioOutput.size();
    audioOutput.resize(start + static_cast<std::size_t>(frames));
    mixSounds(audioOutput.data() + start, frames);
}

const std::vector<std::int16_t>& headlessAudioOutput() { return audioOutput; }

int headlessSoundVolume(SoundHandle sound) { return mixerSoundVolume(sound); }

int headlessPlayCount(SoundHandle sound) { return mixerPlayCount(sound); }

void headlessResetSound() {
    headlessHoldDecodes(false);  // a held worker must finish before its sound is released
    headlessFailDecodes(false);
    mixerReset();
    mixerSetDecodeGate(nullptr);
    mixerSetDeviceBuffering(false, 44100);
    audioOutput.clear();
    audioOutput.shrink_to_fit();
}

}  // namespace plk
