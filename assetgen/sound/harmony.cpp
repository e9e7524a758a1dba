// The harmony: a soft pad of detuned saws under a slowly breathing low-pass, one
// chord per bar; in the breaks an eighth-note arpeggio of the same chord, in the
// verses a low call down the chord that the melody's run then answers, and in the
// final hooks the pad doubled an octave up over the arpeggio at twice the speed.
#include <cmath>

#include "assetgen/common/chart.h"
#include "assetgen/sound/song_score.h"
#include "assetgen/sound/stems.h"
#include "assetgen/sound/synth.h"

namespace plk::gen {

namespace {

constexpr double padLevel = 0.055;      // per saw; three voices of three saws
constexpr double padDetuneCents = 3.0;  // spread of the outer saws: a slow chorus, steady within a beat
constexpr double padCutoffHz = 1100.0;  // centre of the breathing low-pass
constexpr double padRelease = 0.5;      // seconds
constexpr double arpLevel = 0.12;
constexpr double liftLevel = 0.05;      // per saw, the pad's doubling an octave up in the final hooks
constexpr double surgeArpLevel = 0.14;  // the final hooks' sixteenth arpeggio
constexpr double arpTau = 0.16;         // seconds of the arpeggio's pluck decay
constexpr double padSend = 0.5;         // share of the pad that rings in the reverb

void addPadVoice(std::vector<float>& out, std::vector<float>& send, int start, int bar, int pitch, double level) {
    const Adsr env{0.35, 1.2, 0.75, padRelease};
    const double held = stepsPerBar * static_cast<double>(stepFrames) / sampleRate;
    const int frames = static_cast<int>((held + 4.0 * padRelease) * sampleRate);
    const double cents[3] = {-padDetuneCents, 0.0, padDetuneCents};
    double phases[3] = {0.0, 0.31, 0.67};
    double steps[3];
    for (int k = 0; k < 3; ++k) steps[k] = noteHz(pitch + cents[k] / 100.0) / sampleRate;
    Svf filter;
    // The first bar fades in from nothing over its length instead.
    const double fadeIn = bar == 0 ? held : 0.0;
    for (int i = 0; i < frames && start + i < songFrames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double s = 0.0;
        for (int k = 0; k < 3; ++k) {
            s += sawSample(phases[k], steps[k]);
            phases[k] = advancePhase(phases[k], steps[k]);
        }
        const double songTime = static_cast<double>(start + i) / sampleRate;
        const double cutoff = padCutoffHz * (1.0 + 0.35 * std::sin(twoPi * songTime / 6.4));
        double v = level * svfLowPass(filter, s, cutoff, 0.8) * adsrLevel(env, t, held);
        if (fadeIn > 0.0 && t < fadeIn) v *= t / fadeIn;
        out[start + i] += static_cast<float>(v);
        send[start + i] += static_cast<float>(padSend * v);
    }
}

// A soft triangle-like pluck: a square through a low-pass that closes as it decays.
void addArpNote(std::vector<float>& out, int start, int pitch, double level) {
    const double dt = noteHz(pitch) / sampleRate;
    const int frames = static_cast<int>(0.6 * sampleRate);
    double phase = 0.0;
    Svf filter;
    for (int i = 0; i < frames && start + i < songFrames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double decay = decayLevel(t, arpTau) * (t < 0.003 ? t / 0.003 : 1.0);
        const double cutoff = 600.0 + 2400.0 * decayLevel(t, 0.06);
        const double s = svfLowPass(filter, squareSample(phase, dt, 0.5), cutoff, 0.9);
        phase = advancePhase(phase, dt);
        const double fade = t > 0.55 ? (0.6 - t) / 0.05 : 1.0;
        out[start + i] += static_cast<float>(level * decay * s * fade);
    }
}

}  // namespace

std::vector<float> renderHarmony(std::vector<float>& send) {
    std::vector<float> out(songFrames, 0.0f);
    // Up and back down the chord, an octave above the pad: 1 3 5 8 5 3 5 8.
    static constexpr int arpOrder[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 0; bar < songBars; ++bar) {
        const Chord chord = barChord(bar);
        const int start = stepStart(bar * stepsPerBar);
        const HarmonyStyle style = scoreBars()[bar].harmony;
        for (int pitch : chord.voices) {
            addPadVoice(out, send, start, bar, pitch, padLevel);
            if (style == HarmonyStyle::Lift) addPadVoice(out, send, start, bar, pitch + 12, liftLevel);
        }
        if (style == HarmonyStyle::PadCall) {
            // Dotted eighths down the chord in the pad's own register: 5, 3, 1.
            for (int k = 0; k < 3; ++k) {
                addArpNote(out, stepStart(bar * stepsPerBar + 3 * k), chord.voices[2 - k], arpLevel);
            }
        }
        if (style != HarmonyStyle::PadArp && style != HarmonyStyle::Lift) continue;
        const int tones[4] = {chord.voices[0] + 12, chord.voices[1] + 12, chord.voices[2] + 12, chord.voices[0] + 24};
        if (style == HarmonyStyle::PadArp) {
            for (int k = 0; k < 8; ++k) addArpNote(out, stepStart(bar * stepsPerBar + 2 * k), tones[arpOrder[k]], arpLevel);
            continue;
        }
        // The final hooks: the same figure twice as fast, the offbeats softer.
        for (int k = 0; k < 16; ++k) {
            const double level = k % 2 == 0 ? surgeArpLevel : 0.6 * surgeArpLevel;
            addArpNote(out, stepStart(bar * stepsPerBar + k), tones[arpOrder[k % 8]], level);
        }
    }
    return out;
}

}  // namespace plk::gen
