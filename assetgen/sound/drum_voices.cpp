// The drum kit: a pitch-swept sine kick, a tone-and-noise snare with a clap, hats
// and a crash from high-passed noise, a rim click and a noise riser for builds.
// Each hit seeds its own noise from its start frame, so the kit sounds the same
// whichever thread renders it.
#include <cmath>

#include "assetgen/common/chart.h"
#include "assetgen/sound/stems.h"
#include "assetgen/sound/synth.h"

namespace plk::gen {

namespace {

constexpr double kickLength = 0.45;   // seconds rendered per kick
constexpr double kickLevel = 0.33;  // its peaks are the backing's highest for the least loudness
constexpr double kickLowHz = 57.0;    // where the sweep settles: over the bass's lowest roots
constexpr double kickSweepHz = 120.0; // how far above it the sweep starts
constexpr double kickSweepTau = 0.035;  // seconds
constexpr double kickBodyTau = 0.2;     // seconds: a tight thump rather than a boom
constexpr double kickKnockLevel = 0.45; // the body's second partial, the knock of the beater
constexpr double kickKnockTau = 0.06;   // seconds

int framesOf(double seconds) { return static_cast<int>(seconds * sampleRate); }

// Calls add(i, t) for each frame i of a hit of `seconds` starting at `start`,
// clipped to the buffer.
template <typename F>
void eachFrame(std::vector<float>& out, int start, double seconds, F add) {
    const int n = framesOf(seconds);
    for (int i = 0; i < n && start + i < static_cast<int>(out.size()); ++i) {
        out[start + i] += static_cast<float>(add(i, static_cast<double>(i) / sampleRate));
    }
}

}  // namespace

void addKick(std::vector<float>& out, int start, float velocity) {
    double phase = 0.0;
    Noise noise = makeNoise(0x4B1Cull + static_cast<unsigned>(start));
    Biquad clickTone = bandPass(3500.0, 0.8);
    eachFrame(out, start, kickLength, [&](int, double t) {
        const double hz = kickLowHz + kickSweepHz * std::exp(-t / kickSweepTau);
        // The sine starts from zero, so the hit rises at once without a step.
        const double body = std::sin(twoPi * phase) * decayLevel(t, kickBodyTau) +
                            kickKnockLevel * std::sin(2.0 * twoPi * phase) * decayLevel(t, kickKnockTau);
        phase = advancePhase(phase, hz / sampleRate);
        const double click = biquadStep(clickTone, noiseSample(noise)) * decayLevel(t, 0.004);
        const double tail = t > kickLength - 0.03 ? (kickLength - t) / 0.03 : 1.0;
        const double v = std::tanh(2.2 * body) * tail + 0.6 * click;
        return velocity * kickLevel * v;
    });
}

void addSnare(std::vector<float>& out, int start, float velocity) {
    double p1 = 0.0, p2 = 0.0;
    Noise noise = makeNoise(0x5A4Eull + static_cast<unsigned>(start));
    Biquad body = bandPass(1900.0, 0.6);
    Biquad air = highPass(5000.0, 0.7);
    eachFrame(out, start, 0.35, [&](int, double t) {
        const double tone = 0.55 * std::sin(twoPi * p1) + 0.3 * std::sin(twoPi * p2);
        p1 = advancePhase(p1, 172.0 / sampleRate);
        p2 = advancePhase(p2, 330.0 / sampleRate);
        const double n = noiseSample(noise);
        // A clap's three quick claps inside the first 25 ms, then the snare's rattle.
        const double clap = t < 0.025 ? decayLevel(std::fmod(t, 0.0085), 0.003) : decayLevel(t - 0.025, 0.06);
        const double v = tone * decayLevel(t, 0.045) + biquadStep(body, n) * 1.0 * clap +
                         biquadStep(air, n) * 0.35 * decayLevel(t, 0.09);
        return velocity * 0.5 * v;
    });
}

void addClap(std::vector<float>& out, int start, float velocity) {
    Noise noise = makeNoise(0xC1A9ull + static_cast<unsigned>(start));
    Biquad body = bandPass(1500.0, 0.9);
    eachFrame(out, start, 0.25, [&](int, double t) {
        // Four hands a few milliseconds apart, then the room's short ring.
        const double hands = t < 0.03 ? decayLevel(std::fmod(t, 0.0075), 0.0025) : 0.0;
        const double ring = decayLevel(t - 0.03, 0.07) * (t < 0.03 ? 0.0 : 1.0);
        return velocity * 0.55 * biquadStep(body, noiseSample(noise)) * (hands + 0.7 * ring);
    });
}

void addClosedHat(std::vector<float>& out, int start, float velocity) {
    Noise noise = makeNoise(0x4A7Cull + static_cast<unsigned>(start));
    Biquad hp = highPass(7500.0, 0.7);
    Biquad peak = bandPass(10000.0, 1.2);
    eachFrame(out, start, 0.08, [&](int, double t) {
        const double n = noiseSample(noise);
        return velocity * 0.22 * (biquadStep(hp, n) + 0.6 * biquadStep(peak, n)) * decayLevel(t, 0.018);
    });
}

void addOpenHat(std::vector<float>& out, int start, float velocity) {
    Noise noise = makeNoise(0x0FE7ull + static_cast<unsigned>(start));
    Biquad hp = highPass(6500.0, 0.7);
    eachFrame(out, start, 0.19, [&](int, double t) {
        const double fade = t > 0.16 ? (0.19 - t) / 0.03 : 1.0;
        return velocity * 0.16 * biquadStep(hp, noiseSample(noise)) * decayLevel(t, 0.09) * fade;
    });
}

void addRim(std::vector<float>& out, int start, float velocity) {
    double phase = 0.0;
    Noise noise = makeNoise(0x12Bull + static_cast<unsigned>(start));
    Biquad bp = bandPass(2200.0, 3.0);
    eachFrame(out, start, 0.06, [&](int, double t) {
        const double tick = std::sin(twoPi * phase);
        phase = advancePhase(phase, 820.0 / sampleRate);
        return velocity * 0.35 * (tick * decayLevel(t, 0.008) + biquadStep(bp, noiseSample(noise)) * decayLevel(t, 0.01));
    });
}

void addCrash(std::vector<float>& out, int start, float velocity) {
    Noise noise = makeNoise(0xC4A5ull + static_cast<unsigned>(start));
    Biquad hp = highPass(4200.0, 0.6);
    Biquad shimmer = bandPass(7800.0, 2.0);
    eachFrame(out, start, 2.4, [&](int, double t) {
        const double n = noiseSample(noise);
        const double fade = t > 2.2 ? (2.4 - t) / 0.2 : 1.0;
        return velocity * 0.2 * (biquadStep(hp, n) + 0.7 * biquadStep(shimmer, n)) * decayLevel(t, 0.55) * fade;
    });
}

void addRiser(std::vector<float>& out, int start, int frames, float velocity) {
    Noise noise = makeNoise(0x815Eull + static_cast<unsigned>(start));
    Svf sweep;
    const double seconds = static_cast<double>(frames) / sampleRate;
    eachFrame(out, start, seconds, [&](int, double t) {
        const double x = t / seconds;  // 0 to 1 over the build
        const double hz = 400.0 * std::pow(20.0, x);
        const double level = x * x * (x > 0.97 ? (1.0 - x) / 0.03 : 1.0);
        return velocity * 0.18 * level * svfBandPass(sweep, noiseSample(noise), hz, 2.5);
    });
}

}  // namespace plk::gen
