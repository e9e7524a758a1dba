// The lead: a bright two-operator FM pluck, one note on each beat of the chart.
// The note is struck hard, rings a moment and is gone well within its step (about
// -34 dB after 0.2 s), so every press the player makes is heard as a clear attack of
// its own. The lead is high-passed at 200 Hz and carries its own reverb, so the alternate mix, which
// lacks this stem, keeps the same low end.
#include <algorithm>
#include <cmath>

#include "assetgen/common/chart.h"
#include "assetgen/sound/song_score.h"
#include "assetgen/sound/stems.h"
#include "assetgen/sound/synth.h"

namespace plk::gen {

namespace {

constexpr double leadLevel = 0.75;
constexpr double octaveLevel = 0.3;     // the doubling an octave up in the final hooks
constexpr int climaxStep = 37 * 16;     // from bar 37 on
constexpr double leadTau = 0.045;       // seconds: the pluck's decay
constexpr double leadHold = 0.012;      // seconds the strike rings at full level before it decays
constexpr double brightTau = 0.025;     // seconds: the fall of the FM index
constexpr double modRatio = 2.0;        // modulator over carrier frequency
constexpr double octavePartial = 0.25;  // level of the partial an octave over the note
constexpr double noteSeconds = 0.3;     // rendered length of a note
constexpr double highPassHz = 200.0;    // keeps the lead well above the 150 Hz the two mixes share
constexpr float reverbWet = 0.04f;      // the lead's room: a little air, no echo
constexpr float reverbFeedback = 0.72f;
constexpr float reverbDamping = 0.4f;

// `bright` 1 is the lead's own FM pluck; 0 the same note as a plain sine.
void addLeadNote(std::vector<float>& out, int start, int pitch, double level, double bright) {
    const double dt = noteHz(pitch) / sampleRate;
    const int frames = static_cast<int>(noteSeconds * sampleRate);
    double carrier = 0.0, modulator = 0.0, tine = 0.0;
    for (int i = 0; i < frames && start + i < songFrames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double index = bright * (0.5 + 2.2 * decayLevel(t, brightTau));
        const double m = std::sin(twoPi * modulator);
        const double fm = std::sin(twoPi * carrier + index * m);
        // A short high partial on top gives the strike its ping.
        const double ping = bright * 0.18 * std::sin(twoPi * tine) * decayLevel(t, 0.012);
        // The octave partial: the FM pair gives odd harmonics only, and this even one
        // puts the lead's presence between 1 and 2.5 kHz.
        const double octave = bright * octavePartial * std::sin(2.0 * twoPi * carrier);
        carrier = advancePhase(carrier, dt);
        modulator = advancePhase(modulator, modRatio * dt);
        tine = advancePhase(tine, 4.0 * dt);
        const double attack = t < 0.0015 ? t / 0.0015 : 1.0;
        const double tail = t > noteSeconds - 0.02 ? (noteSeconds - t) / 0.02 : 1.0;
        const double ring = decayLevel(std::max(0.0, t - leadHold), leadTau);
        out[start + i] += static_cast<float>(level * (fm + ping + octave) * ring * attack * tail);
    }
}

}  // namespace

std::vector<float> renderMelody() {
    std::vector<float> dry(songFrames, 0.0f);
    for (const MelodyNote& note : melodyNotes()) {
        addLeadNote(dry, stepStart(note.step), note.pitch, leadLevel, 1.0);
        // The final hooks lift: the lead is doubled an octave up by a clear sine, which
        // shines over the fuller backing without crowding the codec.
        if (note.step >= climaxStep) addLeadNote(dry, stepStart(note.step), note.pitch + 12, octaveLevel, 0.0);
    }
    std::vector<float> out = dry;
    addReverb(dry, out, reverbFeedback, reverbDamping, reverbWet);
    biquadRun(highPass(highPassHz, 0.54), out);
    biquadRun(highPass(highPassHz, 1.31), out);
    return out;
}

}  // namespace plk::gen
