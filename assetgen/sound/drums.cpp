// The drum parts, one pattern per style, sixteen characters per instrument:
// 'X' an accented hit, 'x' a normal one, 'g' a ghost note, 'o' an open hat, '.' rest.
#include <cstring>

#include "assetgen/common/chart.h"
#include "assetgen/sound/song_score.h"
#include "assetgen/sound/stems.h"
#include "assetgen/sound/synth.h"

namespace plk::gen {

namespace {

// One bar of drums for a style. Character i of each string is step i of the bar, and the loops
// below index every string up to stepsPerBar - 1 without checking its length, so a row must fill
// the whole bar.
struct DrumPattern {
    DrumStyle style;
    const char* kick;
    const char* snare;
    const char* hats;
    const char* rim;
};

// The first row doubles as the fallback of patternOf, so it has to stay the silent one.
constexpr DrumPattern patterns[] = {
    //                 0123456789abcdef
    {DrumStyle::None,   "................", "................", "................", "................"},
    {DrumStyle::Pulse,  "X...............", "................", "................", "................"},
    {DrumStyle::Intro,  "X.........x.....", "................", "..x...x...x...x.", "............x..."},
    {DrumStyle::Build,  "X.......x.......", "....x...xxxxXXXX", "x.x.x.x.........", "................"},
    {DrumStyle::Groove, "X..x......x..x..", "....X.......X..g", "XxxxXxxxXxxxXxox", "................"},
    {DrumStyle::Fill,   "X..x......x.....", "....X.......XgXX", "XxxxXxxxXxxx....", "................"},
    {DrumStyle::Sync,   "X..x..x...x..x..", "....X.......X...", "XxxXxxXxXxxXxxoX", "..........g....."},
    {DrumStyle::Half,   "X.........x.....", "............X...", "X.x.X.x.X.x.X.o.", "....x..........."},
    {DrumStyle::Light,  "................", "................", "..x...x...x...x.", "....x.......x..."},
    {DrumStyle::Drive,  "X..x..x...x..x.x", "....X..g....X.gX", "XxoxXxoxXxoxXxox", "..g.......g....."},
    {DrumStyle::Surge,  "X..x......x..x..", "....X...g...X..g", "XxoxXxxxXxoxXxxx", "..........g....."},
    {DrumStyle::Finale, "X...............", "................", "................", "................"},
};

const DrumPattern& patternOf(DrumStyle style) {
    for (const DrumPattern& p : patterns) {
        if (p.style == style) return p;
    }
    return patterns[0];
}

constexpr float hatNuance = 0.12f;  // largest change of a hat's velocity, as a share

// Hit strength for a pattern character. Rests and unknown characters give 0, but the callers test
// for '.' themselves, so an unknown character still triggers a hit, at zero level.
float velocityOf(char c) {
    switch (c) {
        case 'X': return 1.0f;
        case 'x': return 0.62f;
        case 'o': return 0.8f;
        case 'g': return 0.28f;
        default: return 0.0f;
    }
}

}  // namespace

// Song-wide step numbers of the kicks, in ascending order, read from the same table renderDrums
// plays, so the two agree. With sixteen steps to a bar, a Groove in bar 2 kicks at 0, 3, 10 and
// 13, giving 32, 35, 42 and 45.
std::vector<int> kickSteps() {
    std::vector<int> steps;
    for (int bar = 0; bar < songBars; ++bar) {
        const DrumPattern& p = patternOf(scoreBars()[bar].drums);
        for (int i = 0; i < stepsPerBar; ++i) {
            if (p.kick[i] != '.') steps.push_back(bar * stepsPerBar + i);
        }
    }
    return steps;
}

// Returns the dry drums and adds quieter copies of snares, claps and crashes to `send`. The caller
// must size `send` beforehand: hits are mixed into what it holds and cut off at its end.
std::vector<float> renderDrums(std::vector<float>& send) {
    std::vector<float> out(songFrames, 0.0f);
    // The hats vary a little from hit to hit, as a drummer's do (fixed seed).
    Noise feel = makeNoise(0xFEE1ull);
    for (int bar = 0; bar < songBars; ++bar) {
        const ScoreBar& score = scoreBars()[bar];
        const DrumPattern& p = patternOf(score.drums);
        const bool build = score.drums == DrumStyle::Build;
        for (int i = 0; i < stepsPerBar; ++i) {
            const int step = bar * stepsPerBar + i;
            const int at = stepStart(step);
            if (p.kick[i] != '.') addKick(out, at, velocityOf(p.kick[i]));
            if (p.snare[i] != '.') {
                // A build's roll swells from soft to full over the bar.
                const float swell = build ? 0.35f + 0.65f * static_cast<float>(i) / (stepsPerBar - 1) : 1.0f;
                // In a Build the normal hit at step 4 of 16 gets 0.62 * (0.35 + 0.65 * 4 / 15),
                // about 0.32; the accent at step 15 reaches 1.0.
                const float v = velocityOf(p.snare[i]) * swell;
                addSnare(out, at, v);
                // The same start frame seeds the same noise, so this is the dry hit's waveform at
                // a lower level.
                addSnare(send, at, 0.35f * v);
                // The final hooks' accents are doubled by a clap.
                if (score.drums == DrumStyle::Drive && p.snare[i] == 'X') {
                    addClap(out, at, v);
                    addClap(send, at, 0.4f * v);
                }
            }
            // Drawn on every step, rests included, so editing one hat pattern leaves the variation
            // of later hits unchanged.
            const float nuance = 1.0f + hatNuance * noiseSample(feel);
            if (p.hats[i] == 'o') {
                addOpenHat(out, at, velocityOf('o') * nuance);
            } else if (p.hats[i] != '.') {
                addClosedHat(out, at, velocityOf(p.hats[i]) * nuance);
            }
            if (p.rim[i] != '.') addRim(out, at, velocityOf(p.rim[i]));
        }
        if (score.crash) {
            addCrash(out, stepStart(bar * stepsPerBar), 1.0f);
            addCrash(send, stepStart(bar * stepsPerBar), 0.4f);
        }
        // Lasts exactly one bar of frames, so the rise peaks just before the bar ends.
        if (build) addRiser(out, stepStart(bar * stepsPerBar), stepsPerBar * stepFrames, 1.0f);
    }
    return out;
}

}  // namespace plk::gen
