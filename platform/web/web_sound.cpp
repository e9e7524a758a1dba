// The browser's sound output: the one mixer feeds an AudioWorklet through the page,
// a little ahead of what it plays, once per animation frame. Its timing comes from the
// AudioContext's own account of its output (getOutputTimestamp, outputLatency): which
// stream frame the listener hears now goes to the heard clock, as the PipeWire and
// PulseAudio outputs report their servers' timing.
#include <cstdint>
#include <vector>

#include "platform/sound/mixer.h"
#include "platform/sound/sound.h"
#include "platform/web/web_internal.h"

namespace plk {
namespace {

constexpr int StreamRate = 44100;  // Hz: the mixer's rate; the context runs at it where it can
// Frames kept queued ahead of what the output plays: 70 ms, four animation frames, so
// that a page on a busy machine, whose frames come late, seldom lets the song wait;
// little enough that the first frame of a song is heard soon after the press (this,
// plus the context's own output latency). At 46 ms a song on a machine loaded to 1.5
// times its cores waited 15 times.
constexpr int QueueFrames = 3072;

bool soundOn = false;
std::int64_t postedFrames = 0;       // frames handed to the output since it opened
std::vector<std::int16_t> mixBuffer; // one pump's frames

}  // namespace

bool initSound() {
    if (soundOn) return true;
    // The AudioContext itself is made at the page's first click or key: a browser lets
    // sound start only then. Until it runs nothing is mixed, and every sound waits.
    if (plkWebSoundAvailable() == 0) return false;
    mixerSetDeviceBuffering(true, StreamRate);
    postedFrames = 0;
    soundOn = true;
    return true;
}

void closeSound() {
    plkWebSoundClose();
    mixerReset();
    soundOn = false;
}

void webPumpSound() {
    if (!soundOn) return;
    const int wanted = plkWebSoundWanted(QueueFrames);
    if (wanted > 0) {
        mixBuffer.resize(static_cast<std::size_t>(wanted));
        mixSounds(mixBuffer.data(), wanted);
        plkWebSoundPost(mixBuffer.data(), wanted);
        postedFrames += wanted;
    }
    double atMillis = 0;
    const double heard = plkWebSoundHeard(&atMillis);
    if (heard >= 0) {
        mixerReportTiming(static_cast<std::int64_t>(atMillis * 1e6), static_cast<double>(postedFrames) - heard,
                          StreamRate);
    }
}

int soundPosition(SoundHandle sound) { return soundPositionAt(sound, monotonicNanos()); }

}  // namespace plk
