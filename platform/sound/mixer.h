// The portable mixer behind the sound operations: the table of decoded sounds and the
// sum that the output device plays. The devices (SDL and headless) only hand it
// buffers to fill; every sound operation and every mix take the one mixer lock.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/types.h"

namespace plk {

// Adds an already decoded mono sound at `rate` Hz to the table; its handle. Called by
// loadSound and tests that need exact samples.
SoundHandle mixerAddSound(std::vector<std::int16_t> samples, int rate);

// Sums `frames` sample frames of every playing sound into `out` (mono 16-bit,
// saturated) and moves their positions on; a sound that reaches its end stops there.
// While no output is taken (mixerDropOutput) it gives silence and moves nothing: the
// output asking is on trial. Called by the devices (the outputs' callbacks,
// headlessAdvanceAudio).
void mixSounds(std::int16_t* out, int frames);
// The same at a given reading of the steady clock, in nanoseconds. Called by mixSounds
// and tests.
void mixSoundsAt(std::int16_t* out, int frames, std::int64_t nowNanos);

// How the device plays what it has been given. Buffered: each mixed buffer waits in
// the device and drains at `rate` Hz, so the heard position lags what was mixed by
// what is still queued (the SDL device). Unbuffered: heard as soon as it is mixed
// (the headless device). Called by initSound and tests.
void mixerSetDeviceBuffering(bool buffered, int rate);

// The device played `frames` of silence of its own before the first buffer mixed for
// it (SDL writes silence while a device it just opened is still paused): every frame
// mixed for it is heard that much later. Forgotten when the device changes. Called by
// the SDL device's callback and tests.
void mixerCountDeviceSilence(int frames);

// An output's account of its timing, given on its own thread right after it mixed a
// buffer or read its server's timing: at steady-clock time `atNanos`, `unheardFrames`
// of all the frames mixSounds has handed out so far had not reached the listener yet
// (the output's own queue, the server's, the device's delay), and the stream drains at
// `rateHz` frames per second. From the first report on, the heard position follows
// these reports instead of the buffered estimate. Called by the PipeWire and
// PulseAudio outputs and tests.
void mixerReportTiming(std::int64_t atNanos, double unheardFrames, double rateHz);

// ---- which output the sounds play on ----
// No output is taken from now on: every output's buffer gets silence, and the sounds go
// on by the silent clock (mixerRunSilentClock) from `nowNanos`, so that the song never
// waits for an output. Called by the output keeper when the output is lost and before
// the first one opens.
void mixerDropOutput(std::int64_t nowNanos);
// The output now opened is taken: its next buffer mixes the sounds, the silent clock
// stops, and the heard position follows the output's timing, as a new stream's.
// Called by the output keeper once the output is driven.
void mixerTakeOutput();
// While no output is taken: mixes, and throws away, what the silent clock owes at
// `nowNanos` (44,100 frames a second). Called on the game thread at each event drain
// and before a position is read.
void mixerRunSilentClock(std::int64_t nowNanos);
// From mixerCloseFeeds on, every buffer an output asks for is silence and touches no
// sound, until mixerOpenFeeds: a thread of an output that hung cannot reach the sounds
// that closeSound or exit() free. Called by the output keeper.
void mixerCloseFeeds();
void mixerOpenFeeds();

// The frame being heard at a given reading of the steady clock, in nanoseconds.
// Called by the devices' soundPosition and tests.
int soundPositionAt(SoundHandle sound, std::int64_t nowNanos);

// The steady clock in nanoseconds. Called by the mixer and the SDL device.
std::int64_t monotonicNanos();

// The amplitude of a volume: volume/100 as decibels floored to 0.01 dB, 0 for
// silence; clamped to 0..100. Called by the mixer and tests.
double volumeAmplitude(int volume);

// The volume a sound is set to (0..100), -1 for no such sound. Called by the headless
// device.
int mixerSoundVolume(SoundHandle sound);
// How many times playSound has started the sound since it was loaded, 0 for no such
// sound. Called by the headless device.
int mixerPlayCount(SoundHandle sound);

// A routine each decode worker calls before it decodes a stream: true lets it go on,
// false makes the decode fail. Lets the headless device hold decodes back or fail them
// for tests; nullptr (the default) decodes at once. Called by the headless device.
using DecodeGate = bool (*)();
void mixerSetDecodeGate(DecodeGate gate);

// Releases every sound and forgets the device's timing; an output counts as taken
// again. Called by closeSound and the headless reset.
void mixerReset();

}  // namespace plk
