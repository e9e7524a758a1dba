// The bass: the chord's root in octave one or two, a sine with a strong second and
// third harmonic, and a plucked, low-passed saw on top so it still reads on small
// speakers. Patterns use 'r' the root,
// 'o' its octave, 'f' its fifth, '.' hold; every note sounds until the next one.
#include <cmath>

#include "assetgen/common/chart.h"
#include "assetgen/sound/song_score.h"
#include "assetgen/sound/stems.h"
#include "assetgen/sound/synth.h"

namespace plk::gen {

namespace {

struct BassPattern {
    BassStyle style;
    const char* notes;
};

constexpr BassPattern patterns[] = {
    //                 0123456789abcdef
    {BassStyle::None,  "................"},
    {BassStyle::Hold,  "r..............."},
    {BassStyle::Drive, "r..r......o..r.f"},
    {BassStyle::Sync,  "r..r..o..r..f..."},
};

constexpr double bassLevel = 0.27;
constexpr double sawEdge = 0.3;     // share of the plucked saw
// The second and third harmonics, between 80 and 230 Hz, carry the bass line on
// speakers that hardly move at its fundamental.
constexpr double second = 0.45;
constexpr double third = 0.3;
constexpr double gapSeconds = 0.03;  // silence left before the next note, so each is plucked

const char* notesOf(BassStyle style) {
    for (const BassPattern& p : patterns) {
        if (p.style == style) return p.notes;
    }
    return patterns[0].notes;
}

int intervalOf(char c) {
    return c == 'o' ? 12 : c == 'f' ? 7 : 0;
}

void addBassNote(std::vector<float>& out, int start, double seconds, int pitch, double velocity) {
    const Adsr env{0.006, 0.35, 0.85, 0.05};
    const double dt = noteHz(pitch) / sampleRate;
    const int frames = static_cast<int>((seconds + 0.3) * sampleRate);
    double phase = 0.0;
    Svf growl;
    for (int i = 0; i < frames && start + i < songFrames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double edge = svfLowPass(growl, sawSample(phase, dt), 380.0 + 900.0 * decayLevel(t, 0.05), 0.9);
        const double s = std::sin(twoPi * phase) + second * std::sin(2.0 * twoPi * phase) +
                         third * std::sin(3.0 * twoPi * phase) + sawEdge * edge;
        phase = advancePhase(phase, dt);
        out[start + i] += static_cast<float>(bassLevel * velocity * std::tanh(1.2 * s) * adsrLevel(env, t, seconds));
    }
}

}  // namespace

std::vector<float> renderBass() {
    std::vector<float> out(songFrames, 0.0f);
    // Collect every onset of the song first, so a note can last until the next.
    struct Onset { int step; int pitch; double velocity; };
    std::vector<Onset> onsets;
    for (int bar = 0; bar < songBars; ++bar) {
        const ScoreBar& score = scoreBars()[bar];
        const char* notes = notesOf(score.bass);
        const int root = barChord(bar).bassRoot;
        const double velocity = score.bass == BassStyle::Hold ? 0.7 : 1.0;
        for (int i = 0; i < stepsPerBar; ++i) {
            if (notes[i] != '.') onsets.push_back({bar * stepsPerBar + i, root + intervalOf(notes[i]), velocity});
        }
    }
    for (std::size_t k = 0; k < onsets.size(); ++k) {
        const int next = k + 1 < onsets.size() ? onsets[k + 1].step : songSteps;
        const double seconds = (next - onsets[k].step) * (static_cast<double>(stepFrames) / sampleRate) - gapSeconds;
        addBassNote(out, stepStart(onsets[k].step), seconds, onsets[k].pitch, onsets[k].velocity);
    }
    return out;
}

}  // namespace plk::gen
