// The stand-in sound device: mixes only when a test advances it, with no latency, and
// keeps everything it mixed for the test to read.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/headless/headless_internal.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound.h"

namespace plk {
namespace {

constexpr int DiscardChunkFrames = 4096;  // frames mixed at a time when nothing is kept

std::vector<std::int16_t> audioOutput;  // every frame mixed since the reset, mono 16-bit
bool keepOutput = true;                 // whether audioOutput grows with each advance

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

int readsBeforeAdvance = 0;  // soundPosition calls left until the planned advance; 0: none
int plannedAdvance = 0;      // sample frames mixed just before that call answers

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
    if (!keepOutput) {
        std::int16_t discarded[DiscardChunkFrames];
        for (int done = 0; done < frames; done += DiscardChunkFrames) {
            mixSounds(discarded, std::min(DiscardChunkFrames, frames - done));
        }
        return;
    }
    std::size_t start = audioOutput.size();
    audioOutput.resize(start + static_cast<std::size_t>(frames));
    mixSounds(audioOutput.data() + start, frames);
}

// The stand-in device plays only when told to; a test can plan it to play on between
// two readings of one frame.
int soundPosition(SoundHandle sound) {
    if (readsBeforeAdvance > 0 && --readsBeforeAdvance == 0) headlessAdvanceAudio(plannedAdvance);
    return soundPositionAt(sound, monotonicNanos());
}

void headlessAdvanceAudioAtRead(int read, int frames) {
    readsBeforeAdvance = read > 0 ? read : 0;
    plannedAdvance = frames;
}

const std::vector<std::int16_t>& headlessAudioOutput() { return audioOutput; }

void headlessKeepAudioOutput(bool keep) { keepOutput = keep; }

int headlessSoundVolume(SoundHandle sound) { return mixerSoundVolume(sound); }

int headlessPlayCount(SoundHandle sound) { return mixerPlayCount(sound); }

void headlessResetSound() {
    headlessHoldDecodes(false);  // a held worker must finish before its sound is released
    headlessFailDecodes(false);
    mixerReset();
    mixerOpenFeeds();  // a sound service closed by an earlier test feeds again
    mixerSetDecodeGate(nullptr);
    mixerSetDeviceBuffering(false, 44100);
    audioOutput.clear();
    audioOutput.shrink_to_fit();
    keepOutput = true;
    readsBeforeAdvance = 0;
    plannedAdvance = 0;
}

}  // namespace plk
