// The song's arrangement, bar by bar: the chord, what the drums, the bass and the
// harmony play, and the melody's pitches. The melody's rhythm is not written here:
// it is the beat chart's, so every note the player hears is a beat to press.
#pragma once
#include <array>
#include <vector>

#include "assetgen/common/chart.h"

namespace plk::gen {

enum class DrumStyle {
    None,    // silence
    Pulse,   // a kick on the downbeat: the intro's heartbeat
    Intro,   // kick and offbeat hats, no snare yet
    Build,   // a snare roll rising into the next section, over a noise riser
    Groove,  // the full half-time groove: kick, backbeat snare, sixteenth hats
    Fill,    // the groove with a snare fill closing a section
    Sync,    // the syncopated section's groove
    Half,    // a break: kick, a late snare, eighth hats
    Light,   // the breakdown: soft hats and a rim click
    Drive,   // the final hooks' groove: more kicks, ghost snares, open hats on the offbeats
    Surge,   // between the final hooks: the groove goes on, no break
    Finale,  // the last downbeat alone
};

enum class BassStyle {
    None,
    Hold,   // the root held for the bar
    Drive,  // a pattern locked to the groove's kick
    Sync,   // a pattern in threes for the syncopated section
};

enum class HarmonyStyle {
    Pad,     // the chord held as a soft pad
    PadArp,  // the pad and an eighth-note arpeggio over it
    PadCall, // the pad and a low falling call in the bar's first half, which the melody answers
    Lift,    // the final hooks: the pad doubled an octave up, under a sixteenth arpeggio
};

struct ScoreBar {
    const char* chord;  // chord name, e.g. "Am", "F", "E"
    DrumStyle drums;
    BassStyle bass;
    HarmonyStyle harmony;
    bool crash;          // a crash cymbal on the downbeat
    const char* melody;  // one pitch per beat of the bar, e.g. "A4 C5 E5"; "" when none
};

struct Chord {
    int bassRoot;    // MIDI note of the bass's root (41 to 78 Hz, so octaves stay below 150 Hz)
    int voices[3];   // MIDI notes of the pad's voicing
};

struct MelodyNote {
    int step;   // chart step of the onset
    int pitch;  // MIDI note
};

// The 46 bars of the song.
const std::array<ScoreBar, songBars>& scoreBars();
// The chord of a bar.
Chord barChord(int bar);
// The melody: one note on each beat of the chart, in order; aborts when a bar's
// pitches do not match its number of beats.
std::vector<MelodyNote> melodyNotes();
// MIDI note of a name like "C#5" or "Bb4"; aborts on a malformed name.
int pitchOfName(const char* name, int length);

}  // namespace plk::gen
