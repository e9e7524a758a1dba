// The lead: a bright two-operator FM pluck, one note on each beat of the chart.
// The note is struck hard and falls within a few tens of milliseconds to a soft
// sustain that it holds until just before the next note (or for at most 0.8 s), so
// every press the player makes is heard as a clear attack of its own, and the lead
// carries on over the fullest bars without striking harder. The lead is high-passed
// at 200 Hz and carries its own reverb, so the alternate mix, which lacks this stem,
// keeps the same low end.
#include <algorithm>
#include <cmath>

#include "assetgen/common/chart.h"
#include "assetgen/sound/song_score.h"
#include "assetgen/sound/stems.h"
#include "assetgen/sound/synth.h"

namespace plk::gen {

namespace {

constexpr double leadLevel = 0.6;
constexpr double octaveLevel = 0.3;     // the doubling an octave up in the final hooks
constexpr int climaxStep = 37 * 16;     // from bar 37 on
constexpr double climaxLift = 1.6;      // +4.1 dB: the final hooks' lead over their fuller backing
constexpr double leadTau = 0.045;       // seconds: the pluck's decay
constexpr double leadHold = 0.004;      // seconds the strike rings at full level before it decays: a short
                                        // peak, so the strike cuts through without a long one to limit
constexpr double leadSustain = 0.3;     // the level the note holds after its strike (-10.5 dB): the note
                                        // carries on its body rather than its peak
constexpr double longestNote = 0.8;     // seconds a note may hold before the next
constexpr double noteGap = 0.02;        // seconds of quiet before the next note, so its strike stands clear
constexpr double releaseSeconds = 0.03; // the fade at the end of a note
constexpr double brightTau = 0.025;     // seconds: the fall of the FM index
constexpr double modRatio = 2.0;        // modulator over carrier frequency
constexpr double octavePartial = 0.4;   // level of the partial an octave over the note
constexpr double highPassHz = 200.0;    // keeps the lead well above the 150 Hz the two mixes share
constexpr float reverbWet = 0.04f;      // the lead's room: a little air, no echo
constexpr float reverbFeedback = 0.72f;
constexpr float reverbDamping = 0.4f;

// `bright` 1 is the lead's own FM pluck; 0 the same note as a plain sine. The note
// lasts `seconds`, its last releaseSeconds fading out.
void addLeadNote(std::vector<float>& out, int start, int pitch, double level, double bright, double seconds) {
    const double dt = noteHz(pitch) / sampleRate;
    const int frames = static_cast<int>(seconds * sampleRate);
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
        const double tail = t > seconds - releaseSeconds ? (seconds - t) / releaseSeconds : 1.0;
        const double ring = leadSustain + (1.0 - leadSustain) * decayLevel(std::max(0.0, t - leadHold), leadTau);
        out[start + i] += static_cast<float>(level * (fm + ping + octave) * ring * attack * tail);
    }
}

}  // namespace

std::vector<float> renderMelody() {
    std::vector<float> dry(songFrames, 0.0f);
    const std::vector<MelodyNote> notes = melodyNotes();
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const MelodyNote& note = notes[k];
        const int next = k + 1 < notes.size() ? notes[k + 1].step : songSteps;
        const double seconds =
            std::min(longestNote, (next - note.step) * static_cast<double>(stepFrames) / sampleRate - noteGap);
        const bool climax = note.step >= climaxStep;
        addLeadNote(dry, stepStart(note.step), note.pitch, (climax ? climaxLift : 1.0) * leadLevel, 1.0, seconds);
        // The final hooks lift: the lead is doubled an octave up by a clear sine, which
        // shines over the fuller backing without crowding the codec.
        if (climax) addLeadNote(dry, stepStart(note.step), note.pitch + 12, octaveLevel, 0.0, seconds);
    }
    std::vector<float> out = dry;
    addReverb(dry, out, reverbFeedback, reverbDamping, reverbWet);
    biquadRun(highPass(highPassHz, 0.54), out);
    biquadRun(highPass(highPassHz, 1.31), out);
    return out;
}

}  // namespace plk::gen
