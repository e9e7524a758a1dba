// The song in A minor, one row per bar. Intro (0-7), verse (8-11), hook calls and
// answers (13, 15), breakdown with two phrases (16-23), the syncopated section
// (24-27), a build (28-29), verse again (30-33), a rising build (34-36), the final
// hooks (37-43), which build on everything before with a fuller kit, a lifted pad and
// a busier arpeggio, and the ending (44-45).
#include "assetgen/sound/song_score.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plk::gen {

namespace {

using D = DrumStyle;
using B = BassStyle;
using H = HarmonyStyle;

// A row's index is its bar number, and the mixdown reads these rows too: sectionLevels picks each
// bar's level from its drums, harmony and melody. Bar 12 has a Half kit and an empty melody, so it
// drops to the break level, while bar 19 has the same kit with notes and stays at full level. A
// melody must hold exactly as many pitches as the chart has beats in that bar, so an edit to
// either one needs the other to follow.
constexpr std::array<ScoreBar, songBars> bars = {{
    // chord  drums      bass       harmony      crash  melody (one pitch per beat)
    {"Am", D::Pulse,  B::None,  H::Pad,      false, ""},                                      // 0
    {"F",  D::Pulse,  B::None,  H::Pad,      false, ""},                                      // 1
    {"C",  D::Pulse,  B::None,  H::PadArp,   false, ""},                                      // 2
    {"G",  D::Pulse,  B::None,  H::PadArp,   false, ""},                                      // 3
    {"Am", D::Intro,  B::Hold,  H::PadArp,   false, ""},                                      // 4
    {"F",  D::Intro,  B::Hold,  H::PadArp,   false, ""},                                      // 5
    {"C",  D::Intro,  B::Hold,  H::PadArp,   false, ""},                                      // 6
    {"G",  D::Build,  B::Hold,  H::PadArp,   false, ""},                                      // 7
    {"Am", D::Groove, B::Drive, H::PadCall,  true,  "A4 C5 E5 D5 E5 G5 E5"},                  // 8
    {"F",  D::Groove, B::Drive, H::PadCall,  false, "F5 E5 C5 A4 C5 D5 C5"},                  // 9
    {"C",  D::Groove, B::Drive, H::PadCall,  false, "G4 C5 E5 D5 E5 G5 A5"},                  // 10
    {"G",  D::Fill,   B::Drive, H::PadCall,  false, "G5 F5 D5 B4 D5 E5 D5"},                  // 11
    {"F",  D::Half,   B::Hold,  H::PadArp,   false, ""},                                      // 12
    {"G",  D::Groove, B::Drive, H::Pad,      true,  "D5 E5 G5 A5 B5 A5 G5 A5 B5 D6 B5 G5"},   // 13
    {"Em", D::Half,   B::Hold,  H::PadArp,   false, ""},                                      // 14
    {"Am", D::Groove, B::Drive, H::Pad,      false, "C6 B5 A5 G5 E5 G5 A5 G5 E5 D5 C5 A4"},   // 15
    {"Dm", D::Light,  B::Hold,  H::PadArp,   false, ""},                                      // 16
    {"Am", D::Light,  B::Hold,  H::PadArp,   false, ""},                                      // 17
    {"F",  D::Light,  B::Hold,  H::PadArp,   false, ""},                                      // 18
    {"G",  D::Half,   B::Drive, H::Pad,      false, "D5 E5 G5 A5 G5 E5 D5 E5 G5"},            // 19
    {"Dm", D::Light,  B::Hold,  H::PadArp,   false, ""},                                      // 20
    {"Am", D::Half,   B::Drive, H::Pad,      false, "C5 D5 E5 G5 A5 G5 E5 G5 A5"},            // 21
    {"F",  D::Light,  B::Hold,  H::PadArp,   false, ""},                                      // 22
    {"E",  D::Build,  B::Hold,  H::PadArp,   false, ""},                                      // 23
    {"F",  D::Sync,   B::Sync,  H::Pad,      true,  "D5"},                                    // 24
    {"G",  D::Sync,   B::Sync,  H::Pad,      false, "G5 D5 E5 G5 A5 G5 D5 E5"},               // 25
    {"Em", D::Sync,   B::Sync,  H::Pad,      false, "E5"},                                    // 26
    {"Am", D::Sync,   B::Sync,  H::Pad,      false, "A5 E5 G5 A5 C6 B5 G5 A5"},               // 27
    {"F",  D::Half,   B::Hold,  H::PadArp,   false, ""},                                      // 28
    {"G",  D::Build,  B::Hold,  H::PadArp,   false, ""},                                      // 29
    {"Am", D::Groove, B::Drive, H::PadCall,  true,  "A4 C5 E5 D5 E5 G5 E5"},                  // 30
    {"F",  D::Groove, B::Drive, H::PadCall,  false, "F5 E5 C5 A4 C5 D5 C5"},                  // 31
    {"C",  D::Groove, B::Drive, H::PadCall,  false, "G4 C5 E5 D5 E5 G5 C6"},                  // 32
    {"G",  D::Fill,   B::Drive, H::PadCall,  false, "B5 A5 G5 D5 G5 A5 B5"},                  // 33
    {"Dm", D::Half,   B::Hold,  H::PadArp,   false, ""},                                      // 34
    {"Em", D::Light,  B::Hold,  H::PadArp,   false, ""},                                      // 35
    {"F",  D::Build,  B::Hold,  H::PadArp,   false, ""},                                      // 36
    {"G",  D::Drive,  B::Drive, H::Lift,     true,  "D5 E5 G5 A5 B5 A5 B5 D6 B5 A5 G5"},      // 37
    {"Em", D::Surge,  B::Drive, H::Lift,     false, ""},                                      // 38
    {"Am", D::Drive,  B::Drive, H::Lift,     false, "C6 B5 A5 G5 E5 G5 A5 C6 B5 G5 A5"},      // 39
    {"F",  D::Surge,  B::Drive, H::Lift,     false, ""},                                      // 40
    {"G",  D::Drive,  B::Drive, H::Lift,     true,  "G5 A5 B5 D6 B5 A5 B5 D6 E6 D6"},         // 41
    {"Em", D::Surge,  B::Drive, H::Lift,     false, ""},                                      // 42
    {"Am", D::Drive,  B::Drive, H::Lift,     false, "E6 D6 C6 B5 A5 G5 A5 C6 B5 A5"},         // 43
    {"F",  D::Groove, B::Drive, H::PadArp,   false, ""},                                      // 44
    {"Am", D::Finale, B::Hold,  H::Pad,      true,  ""},                                      // 45
}};

// Ties the chord spelling used in the score rows to its notes. Each spelling used in a row needs
// an entry here, or barChord aborts.
struct NamedChord {
    const char* name;
    // MIDI note numbers, with the low root first and then the three pad notes: in the Am entry 33
    // is A1 and 57 is A3.
    Chord chord;
};

// Voicings kept close together so the pad moves by small steps from chord to chord.
constexpr NamedChord chords[] = {
    {"Am", {33, {57, 60, 64}}},  // A1; A3 C4 E4
    {"F",  {29, {57, 60, 65}}},  // F1; A3 C4 F4
    {"C",  {36, {55, 60, 64}}},  // C2; G3 C4 E4
    {"G",  {31, {55, 59, 62}}},  // G1; G3 B3 D4
    {"Dm", {38, {57, 62, 65}}},  // D2; A3 D4 F4
    {"Em", {28, {55, 59, 64}}},  // E1; G3 B3 E4
    {"E",  {28, {56, 59, 64}}},  // E1; G#3 B3 E4
};

// Stops the program, so a mistake in the score cannot end up as a wrong render. Being noreturn, it
// lets barChord end without a return value and melodyNotes go on without handling a bad pitch. The
// bar printed counts from 0, like the row numbers.
[[noreturn]] void scoreError(const char* what, int bar) {
    std::fprintf(stderr, "song score: %s in bar %d\n", what, bar);
    std::abort();
}

}  // namespace

const std::array<ScoreBar, songBars>& scoreBars() {
    return bars;
}

// The bar indexes the table unchecked, so it must lie in 0 to songBars - 1.
Chord barChord(int bar) {
    for (const NamedChord& c : chords) {
        // The whole name has to match, so "E" does not pick up "Em", whatever order the entries
        // stand in.
        if (std::strcmp(c.name, bars[bar].chord) == 0) return c.chord;
    }
    scoreError("unknown chord", bar);
}

// Reads a letter, an optional # or b and one octave digit, and gives the MIDI number, or -1 if the
// text has any other form. The length is passed because the name is a slice of a longer melody
// string and has no terminator of its own.
int pitchOfName(const char* name, int length) {
    // Semitones above C. Octave numbers change at C, not at A, so A and B carry the highest
    // values: B4 is 71 and C5 is 72.
    static constexpr int letterSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (length < 2 || name[0] < 'A' || name[0] > 'G') return -1;
    int pitch = letterSemitones[name[0] - 'A'];
    int i = 1;
    if (name[i] == '#') { ++pitch; ++i; }
    else if (name[i] == 'b') { --pitch; ++i; }
    // Exactly one character may be left, which turns away "A10" as well as "A#". The position is
    // tested first, so nothing past the slice is read as a digit.
    if (i != length - 1 || !std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    // The + 1 is there because MIDI note 0 is the C of octave -1. A4 gives 9 + 12 * 5 = 69, and
    // G#3 gives 8 + 12 * 4 = 56. The lowest accepted name, Cb0, gives 11, so no valid pitch can be
    // mistaken for -1.
    return pitch + 12 * (name[i] - '0' + 1);
}

// Takes the timing from the chart and the pitches from the score. The notes come out in rising
// step order, which renderMelody relies on when it measures a note's length up to the next one.
std::vector<MelodyNote> melodyNotes() {
    const auto& chart = beatSteps();
    std::vector<MelodyNote> notes;
    for (int bar = 0; bar < songBars; ++bar) {
        // Beats are gathered anew for each bar, so a wrong count is reported at its own bar
        // instead of shifting every later pitch.
        std::vector<int> beats;
        for (int p = 0; p < stepsPerBar; ++p) {
            // Steps count from the start of the song, not of the bar: with 16 steps to a bar, bar
            // 13 begins at step 208.
            if (chart[bar * stepsPerBar + p] != 0) beats.push_back(bar * stepsPerBar + p);
        }
        std::vector<int> pitches;
        const char* s = bars[bar].melody;
        while (*s) {
            while (*s == ' ') ++s;
            // Trailing spaces would otherwise leave an empty name, which pitchOfName rejects and
            // which would abort the render.
            if (!*s) break;
            const char* start = s;
            while (*s && *s != ' ') ++s;
            const int pitch = pitchOfName(start, static_cast<int>(s - start));
            if (pitch < 0) scoreError("malformed pitch", bar);
            pitches.push_back(pitch);
        }
        // An empty melody passes only if the chart has no beats in that bar. Bar 24, with its
        // single D5, needs exactly one.
        if (pitches.size() != beats.size()) scoreError("pitches do not match the beats", bar);
        for (std::size_t i = 0; i < beats.size(); ++i) notes.push_back(MelodyNote{beats[i], pitches[i]});
    }
    return notes;
}

}  // namespace plk::gen
