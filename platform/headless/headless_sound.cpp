// The stand-in sound device: mixes only when a test advances it, with no latency, and
// keeps everything it mixed for the test to read.
#include <vector>

#include "platform/headless/headless_internal.h"
#include "platform/mixer.h"
#include "platform/sound.h"

namespace plk {
namespace {

std::vector<std::int16_t> audioOutput;  // every frame mixed since the reset, mono 16-bit
int readsBeforeAdvance = 0;  // soundPosition calls left until the planned advance; 0: none
int plannedAdvance = 0;      // sample frames mixed just before that call answers

}  // namespace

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

int headlessSoundVolume(SoundHandle sound) { return mixerSoundVolume(sound); }

int headlessPlayCount(SoundHandle sound) { return mixerPlayCount(sound); }

void headlessResetSound() {
    mixerReset();
    mixerSetDeviceBuffering(false, 44100);
    audioOutput.clear();
    audioOutput.shrink_to_fit();
    readsBeforeAdvance = 0;
    plannedAdvance = 0;
}

}  // namespace plk
