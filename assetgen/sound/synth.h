// The synthesiser's building blocks: band-limited oscillators, envelopes, filters,
// a fixed-seed noise source and a small reverb. Everything works on 44,100 Hz mono
// floating-point samples; state lives in plain structs the caller owns.
#pragma once
#include <cstdint>
#include <vector>

namespace plk::gen {

constexpr double twoPi = 6.283185307179586;

// --- noise -----------------------------------------------------------------
struct Noise {
    std::uint64_t state;  // never 0
};
Noise makeNoise(std::uint64_t seed);
// Uniform white noise in [-1, 1).
float noiseSample(Noise& noise);

// --- oscillators (phase in cycles, 0 to 1) ---------------------------------
// The polyBLEP correction for a unit step at phase 0, `dt` cycles per sample.
double polyBlep(double phase, double dt);
// A band-limited sawtooth (-1 to 1) at `phase`, advancing `dt` cycles per sample.
double sawSample(double phase, double dt);
// A band-limited square (-1 to 1) with the given duty (0 to 1).
double squareSample(double phase, double dt, double duty);
// Advances a phase by dt and wraps it into [0, 1).
double advancePhase(double phase, double dt);
// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
double noteHz(double midiNote);

// --- envelopes -------------------------------------------------------------
struct Adsr {
    double attack;   // seconds to full level
    double decay;    // seconds (time constant) from full level towards sustain
    double sustain;  // level held while the note is down, 0 to 1
    double release;  // seconds (time constant) of the fall after the note ends
};
// Level of an ADSR at `t` seconds after the onset of a note held for `held` seconds.
double adsrLevel(const Adsr& env, double t, double held);
// exp(-t / tau): a plucked or struck decay.
double decayLevel(double t, double tau);

// --- filters ---------------------------------------------------------------
// A biquad section in transposed direct form II.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
};
Biquad lowPass(double hz, double q);
Biquad highPass(double hz, double q);
Biquad bandPass(double hz, double q);
// A bell that lifts (gainDb > 0) or cuts the band around `hz`.
Biquad peaking(double hz, double q, double gainDb);
double biquadStep(Biquad& f, double x);
// Runs a biquad over a whole buffer in place.
void biquadRun(Biquad f, std::vector<float>& samples);

// A state-variable filter whose cutoff may change every sample (Chamberlin form,
// run twice per sample for stability at high cutoffs).
struct Svf {
    double low = 0, band = 0;
};
// One sample through the filter; returns the low-pass output.
double svfLowPass(Svf& f, double x, double cutoffHz, double q);
// One sample through the filter; returns the band-pass output.
double svfBandPass(Svf& f, double x, double cutoffHz, double q);

// --- reverb ----------------------------------------------------------------
// A Schroeder-style reverb: parallel damped combs into series all-passes.
struct Reverb {
    std::vector<std::vector<float>> combs;
    std::vector<int> combPos;
    std::vector<float> combLow;
    std::vector<std::vector<float>> allpasses;
    std::vector<int> allpassPos;
    float feedback;  // comb feedback, sets the decay time
    float damping;   // 0 (bright) to 1 (dark) in the comb loops
};
Reverb makeReverb(float feedback, float damping);
// Returns the wet output for one input sample.
float reverbStep(Reverb& r, float x);
// Adds `wet` times the reverb of `in` to `out` (equal lengths).
void addReverb(const std::vector<float>& in, std::vector<float>& out, float feedback, float damping, float wet);

// --- dynamics --------------------------------------------------------------
// The gain curve (0 to 1) of a look-ahead peak limiter that keeps |gain x signal| at
// or below `threshold`: it dips over a few milliseconds before a peak and recovers
// over `releaseSeconds`. It starts to dip `lookAhead` frames before a peak and holds
// the dip as long after it.
constexpr int limiterLookAhead = 132;  // frames (3 ms)
std::vector<float> limiterGain(const std::vector<float>& signal, float threshold, double releaseSeconds,
                               int lookAhead = limiterLookAhead);
// The same smoothing for any per-frame limit: a gain curve at or below `need` (0 to 1)
// at every frame, dipping `lookAhead` frames before a low and recovering over
// `releaseSeconds`.
std::vector<float> smoothedGain(const std::vector<float>& need, double releaseSeconds, int lookAhead);
// Rounds off the peaks in place: samples within `knee` pass unchanged, louder ones
// bend smoothly towards `ceiling`, which they never reach.
void softClip(std::vector<float>& samples, float knee, float ceiling);

}  // namespace plk::gen
