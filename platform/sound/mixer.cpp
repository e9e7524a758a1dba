// The portable mixer and the sound operations over it; the devices only fill buffers.
#include "platform/sound/mixer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/detached_task.h"
#include "platform/sound/heard_clock.h"
#include "platform/sound/heard_delay.h"
#include "platform/sound/silent_clock.h"
#include "platform/sound/sound.h"
#include "platform/sound/vorbis_decode.h"

namespace plk {
namespace {

constexpr int MixChunkFrames = 512;  // sample frames summed in one pass over the sounds
constexpr int GainOne = 65536;       // gain of unity in the 16.16 fixed point of the mix
// A volume change while a sound plays glides over this many sample frames (2.9 ms), so
// that switching between the two mixes mid-note does not click.
constexpr int GainRampFrames = 128;

struct MixerSound {
    std::future<DecodedSound> decoding; // valid while a worker still decodes the stream
    std::vector<std::int16_t> samples;  // mono PCM, one sample per frame
    int rate = 0;                       // Hz; from the headers while the decode runs
    int length = 0;                     // sample frames; from the headers while the decode runs
    bool failed = false;                // the decode gave up: the handle is no sound any more
    bool playing = false;
    int position = 0;    // frames mixed so far; the length once it has ended
    int volume = 100;    // 0..100
    int gain = GainOne;  // 16.16 fixed point amplitude of `volume`
    int appliedGain = GainOne;  // the gain the mix applies now: it glides to `gain`
    int gainStep = 0;           // per-frame change of appliedGain while it glides
    int heardFloor = 0;  // last position reported while playing: it never goes back
    int plays = 0;       // playSound calls since the load
};

// Held by every sound operation and every mix; recursive, so that the game thread can
// hold it across several operations (holdSoundOutput) that take it again.
std::recursive_mutex mixerLock;
std::vector<MixerSound> mixerSounds;   // sound handle h is element h - 1
bool deviceBuffered = false;           // the device keeps the last mixed buffer queued
int deviceRate = 44100;                // Hz at which the device drains its buffer
int deviceQueuedFrames = 0;            // frames left unheard right after the last mix
int deviceSilenceFrames = 0;           // silence the device played before the first mix
std::int64_t deviceQueuedAt = 0;       // steady clock reading of the last mix, ns
// The output reports its own timing (mixerReportTiming): the heard clock then runs on
// those reports, over the frames handed out since the output started.
bool outputReports = false;
HeardClock heardClock;
std::int64_t streamFrames = 0;         // frames mixSounds has handed out since then
// Asked by each decode worker before it decodes; false makes the decode fail.
std::atomic<DecodeGate> decodeGate{nullptr};
// The outputs' feed. While no output is taken, every output's buffer gets silence and
// the silent clock moves the sounds on; the headless device and the tests mix as the
// output taken from the start.
bool outputTaken = true;
SilentClock silentClock;
// Set when the sound closes: every buffer asked for after it is silence and touches no
// sound, so that a thread of an output that hung cannot reach what exit() frees.
std::atomic<bool> feedsClosed{false};

// The sound of a handle, nullptr for none, also for one whose decode failed. Call with
// the lock held.
MixerSound* findSound(SoundHandle sound) {
    if (sound < 1 || static_cast<std::size_t>(sound) > mixerSounds.size()) return nullptr;
    MixerSound* found = &mixerSounds[static_cast<std::size_t>(sound) - 1];
    return found->failed ? nullptr : found;
}

int gainOf(int volume) {
    return static_cast<int>(std::lround(volumeAmplitude(volume) * GainOne));
}

// Frames handed to the device that have not been heard yet at `nowNanos`. From the
// output's own reports where it gives them; else the last mixed buffer drains at the
// device's rate from the moment it was mixed.
double unheardFramesAt(std::int64_t nowNanos) {
    if (!outputTaken) return 0;  // the silent clock: what it mixed is where the song is
    const double handedOut = static_cast<double>(streamFrames);
    if (outputReports) return handedOut - heardClockRead(heardClock, nowNanos, handedOut);
    if (!deviceBuffered) return 0;
    double elapsed = static_cast<double>(nowNanos - deviceQueuedAt) * 1e-9;  // seconds
    double played = std::max(0.0, elapsed) * deviceRate;
    const int queued = deviceQueuedFrames > 0 ? std::max(0, deviceQueuedFrames - static_cast<int>(played)) : 0;
    return queued + deviceSilenceFrames;
}

// Forgets how the device played so far. Call with the lock held.
void forgetDeviceTiming() {
    deviceQueuedFrames = 0;
    deviceQueuedAt = 0;
    deviceSilenceFrames = 0;
    outputReports = false;
    heardClockReset(heardClock);
    streamFrames = 0;
}

// Sets the gain a sound is to reach: at once when it does not play, else by a glide.
void setTargetGain(MixerSound& sound, int gain) {
    sound.gain = gain;
    if (!sound.playing) {
        sound.appliedGain = gain;
        sound.gainStep = 0;
        return;
    }
    const int distance = gain - sound.appliedGain;
    sound.gainStep = distance / GainRampFrames;
    if (sound.gainStep == 0 && distance != 0) sound.gainStep = distance > 0 ? 1 : -1;
}

void addSound(MixerSound& sound, std::int32_t* sum, int frames) {
    int length = static_cast<int>(sound.samples.size());
    int count = std::min(frames, length - sound.position);
    const std::int16_t* source = sound.samples.data() + sound.position;
    if (sound.gainStep == 0) sound.appliedGain = sound.gain;
    int glided = 0;  // frames mixed while the gain still glides
    for (; glided < count && sound.appliedGain != sound.gain; ++glided) {
        const int next = sound.appliedGain + sound.gainStep;
        const bool arrived = sound.gainStep > 0 ? next >= sound.gain : next <= sound.gain;
        sound.appliedGain = arrived ? sound.gain : next;
        sum[glided] += (source[glided] * sound.appliedGain) >> 16;
    }
    sum += glided;
    source += glided;
    count -= glided;
    sound.position += glided;
    if (sound.gain == GainOne) {
        for (int i = 0; i < count; ++i) sum[i] += source[i];
    } else if (sound.gain != 0) {
        for (int i = 0; i < count; ++i) sum[i] += (source[i] * sound.gain) >> 16;
    }
    sound.position += count;
    if (sound.position >= length) {
        sound.position = length;
        sound.playing = false;
    }
}

}  // namespace

std::int64_t monotonicNanos() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

double volumeAmplitude(int volume) {
    volume = std::clamp(volume, 0, 100);
    if (volume == 0) return 0.0;
    double decibels = 20.0 * std::log10(volume / 100.0);
    // The tiny bias keeps exact values such as -20 dB from flooring to -20.01.
    double floored = std::floor(decibels * 100.0 + 1e-9) / 100.0;
    return std::pow(10.0, floored / 20.0);
}

namespace {

// Sums `frames` frames of every playing sound into `out` and moves them on. Call with
// the lock held.
void mixInto(std::int16_t* out, int frames) {
    for (int done = 0; done < frames; done += MixChunkFrames) {
        int count = std::min(MixChunkFrames, frames - done);
        std::int32_t sum[MixChunkFrames] = {};
        for (MixerSound& sound : mixerSounds) {
            if (sound.playing) addSound(sound, sum, count);
        }
        for (int i = 0; i < count; ++i) {
            out[done + i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
        }
    }
}

}  // namespace

void mixSounds(std::int16_t* out, int frames) { mixSoundsAt(out, frames, monotonicNanos()); }

void mixSoundsAt(std::int16_t* out, int frames, std::int64_t nowNanos) {
    if (frames <= 0) return;
    if (!feedsClosed.load()) {
        std::lock_guard<std::recursive_mutex> hold(mixerLock);
        if (!feedsClosed.load() && outputTaken) {
            mixInto(out, frames);
            streamFrames += frames;
            if (deviceBuffered && !outputReports) {
                deviceQueuedFrames = frames;
                deviceQueuedAt = nowNanos;
            }
            return;
        }
    }
    std::fill(out, out + frames, std::int16_t{0});  // an output on trial, or the sound closed
}

void mixerDropOutput(std::int64_t nowNanos) {
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    outputTaken = false;
    silentClockStart(silentClock, nowNanos);
}

void mixerTakeOutput() {
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    outputTaken = true;
    silentClockStop(silentClock);
    // A stream of its own from here; how its device plays (its rate, the silence it
    // played before its first buffer) was set when it opened.
    deviceQueuedFrames = 0;
    deviceQueuedAt = 0;
    outputReports = false;
    heardClockReset(heardClock);
    streamFrames = 0;
}

void mixerRunSilentClock(std::int64_t nowNanos) {
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    if (outputTaken || feedsClosed.load()) return;
    std::int16_t discarded[MixChunkFrames];
    for (std::int64_t owed = silentClockTake(silentClock, nowNanos); owed > 0; owed -= MixChunkFrames) {
        mixInto(discarded, static_cast<int>(std::min<std::int64_t>(owed, MixChunkFrames)));
    }
}

void mixerCloseFeeds() {
    std::lock_guard<std::recursive_mutex> hold(mixerLock);  // a mix under way ends first
    feedsClosed = true;
}

void mixerOpenFeeds() { feedsClosed = false; }

void mixerSetDeviceBuffering(bool buffered, int rate) {
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    deviceBuffered = buffered;
    deviceRate = rate > 0 ? rate : 44100;
    forgetDeviceTiming();
}

void mixerCountDeviceSilence(int frames) {
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    if (frames > 0) deviceSilenceFrames += frames;
}

void mixerReportTiming(std::int64_t atNanos, double unheardFrames, double rateHz) {
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    if (feedsClosed.load()) return;
    deviceBuffered = true;
    outputReports = true;
    heardClockReport(heardClock, atNanos, static_cast<double>(streamFrames) - unheardFrames, rateHz);
}

void mixerReset() {
    std::vector<MixerSound> released;
    {
        std::lock_guard<std::recursive_mutex> hold(mixerLock);
        released.swap(mixerSounds);
        forgetDeviceTiming();
        outputTaken = true;
        silentClockStop(silentClock);
    }
    // Outside the lock: a worker still decoding is waited for here.
    for (MixerSound& sound : released) {
        if (sound.decoding.valid()) sound.decoding.wait();
    }
}

void mixerSetDecodeGate(DecodeGate gate) { decodeGate.store(gate); }

namespace {

// Takes a finished decode's samples; a decode that gave up makes the handle no sound.
// Call with the lock held.
void adoptDecoded(MixerSound& sound, DecodedSound&& decoded) {
    if (decoded.samples.empty() || decoded.rate <= 0) {
        sound.failed = true;
        sound.samples.clear();
        sound.rate = 0;
        sound.length = 0;
        return;
    }
    sound.samples = std::move(decoded.samples);
    sound.rate = decoded.rate;
    sound.length = static_cast<int>(sound.samples.size());
}

// Waits for the sound's decoding worker, if it still runs, and takes its samples.
// Every operation that plays or reads a sound's audio calls it first, from the game
// thread; never while the output is held (holdSoundOutput waits for every decode
// before it holds).
void awaitDecoded(SoundHandle handle) {
    std::future<DecodedSound> job;
    {
        std::lock_guard<std::recursive_mutex> hold(mixerLock);
        MixerSound* sound = findSound(handle);
        if (sound == nullptr || !sound->decoding.valid()) return;
        job = std::move(sound->decoding);
    }
    DecodedSound decoded = job.get();  // outside the lock: the device keeps mixing
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    if (MixerSound* sound = findSound(handle)) adoptDecoded(*sound, std::move(decoded));
}

// Takes the samples of a decode that has already finished, without waiting for one
// that still runs. Call with the lock held.
void collectIfFinished(MixerSound& sound) {
    if (!sound.decoding.valid()) return;
    if (sound.decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    adoptDecoded(sound, sound.decoding.get());
}

DecodedSound decodeOnWorker(const std::vector<unsigned char>& stream) {
    DecodedSound decoded;
    const DecodeGate gate = decodeGate.load();
    if (gate != nullptr && !gate()) return decoded;
    try {
        decodeVorbis(stream.data(), stream.size(), decoded);
    } catch (const std::bad_alloc&) {  // out of memory: an empty sound, not a crash
        decoded = DecodedSound{};
    }
    return decoded;
}

}  // namespace

void holdSoundOutput() {
    // A decode still running is waited for now, outside the lock: the callback must
    // never stall behind a decode.
    std::size_t count = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(mixerLock);
        count = mixerSounds.size();
    }
    for (std::size_t h = 1; h <= count; ++h) awaitDecoded(static_cast<SoundHandle>(h));
    mixerLock.lock();
}

void releaseSoundOutput() { mixerLock.unlock(); }

bool awaitSound(SoundHandle handle) {
    awaitDecoded(handle);
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    return findSound(handle) != nullptr;
}

SoundHandle loadSound(const unsigned char* data, std::size_t length) {
    // What can be refused is refused here, and the rate and the length come from the
    // headers; the long part, the audio itself, is decoded by a worker of its own, so
    // the game goes on meanwhile and the two tracks decode side by side on two cores.
    VorbisHeader header;
    if (!vorbisStreamHeader(data, length, header) || header.frames > MaxSoundFrames) return 0;
    std::vector<unsigned char> bytes(data, data + length);  // the caller may free its copy
    MixerSound sound;
    sound.rate = header.rate;
    sound.length = static_cast<int>(header.frames);
    auto task = std::make_shared<std::packaged_task<DecodedSound()>>(
        [stream = std::move(bytes)] { return decodeOnWorker(stream); });
    sound.decoding = task->get_future();
    if (!startDetachedTask(task)) {  // no thread to be had: decode here
        (*task)();
        DecodedSound decoded = sound.decoding.get();
        if (decoded.samples.empty() || decoded.rate <= 0) return 0;
        adoptDecoded(sound, std::move(decoded));
    }
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    mixerSounds.push_back(std::move(sound));
    return static_cast<SoundHandle>(mixerSounds.size());
}

SoundHandle mixerAddSound(std::vector<std::int16_t> samples, int rate) {
    MixerSound sound;
    sound.samples = std::move(samples);
    sound.rate = rate;
    sound.length = static_cast<int>(sound.samples.size());
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    mixerSounds.push_back(std::move(sound));
    return static_cast<SoundHandle>(mixerSounds.size());
}

void playSound(SoundHandle handle, int /*loop*/, int volume) {
    awaitDecoded(handle);
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    MixerSound* sound = findSound(handle);
    if (sound == nullptr) return;
    if (volume != -1) {
        sound->volume = std::clamp(volume, 0, 100);
        sound->gain = gainOf(sound->volume);
    }
    sound->appliedGain = sound->gain;  // a start is the sound's own onset: no glide
    sound->gainStep = 0;
    sound->position = 0;
    sound->heardFloor = 0;
    sound->playing = !sound->samples.empty();
    ++sound->plays;
}

void setSoundVolume(SoundHandle handle, int volume) {
    awaitDecoded(handle);
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    MixerSound* sound = findSound(handle);
    if (sound == nullptr) return;
    sound->volume = std::clamp(volume, 0, 100);
    setTargetGain(*sound, gainOf(sound->volume));
}

void stopSound(SoundHandle handle) {
    awaitDecoded(handle);
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    MixerSound* sound = findSound(handle);
    if (sound == nullptr) return;
    sound->playing = false;
    sound->position = 0;
    sound->heardFloor = 0;
}

int soundPositionAt(SoundHandle handle, std::int64_t nowNanos) {
    awaitDecoded(handle);
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    MixerSound* sound = findSound(handle);
    if (sound == nullptr) return 0;
    if (!sound->playing) return sound->position;  // 0 when stopped, the length once ended
    // The player's own delay, which no server knows, holds the heard frame back (or,
    // negative, brings it forward).
    const double delayFrames = audioDelayMilliseconds() * static_cast<double>(sound->rate) / 1000.0;
    const double exact = sound->position - std::ceil(unheardFramesAt(nowNanos)) - delayFrames;
    int heard = static_cast<int>(std::clamp(std::floor(exact), 0.0, static_cast<double>(sound->length)));
    heard = std::max(heard, sound->heardFloor);
    sound->heardFloor = heard;
    return heard;
}

int soundFrequency(SoundHandle handle) {
    // Known from the headers: the clock's step length never waits for a decode.
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    MixerSound* sound = findSound(handle);
    if (sound != nullptr) collectIfFinished(*sound);
    sound = findSound(handle);
    return sound == nullptr ? 0 : sound->rate;
}

int soundStatus(SoundHandle handle) {
    awaitDecoded(handle);
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    MixerSound* sound = findSound(handle);
    return sound != nullptr && sound->playing ? 1 : 0;
}

int soundLength(SoundHandle handle) {
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    MixerSound* sound = findSound(handle);
    if (sound != nullptr) collectIfFinished(*sound);
    sound = findSound(handle);
    return sound == nullptr ? 0 : sound->length;
}

int mixerSoundVolume(SoundHandle handle) {
    awaitDecoded(handle);
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    MixerSound* sound = findSound(handle);
    return sound == nullptr ? -1 : sound->volume;
}

int mixerPlayCount(SoundHandle handle) {
    awaitDecoded(handle);
    std::lock_guard<std::recursive_mutex> hold(mixerLock);
    MixerSound* sound = findSound(handle);
    return sound == nullptr ? 0 : sound->plays;
}

}  // namespace plk
