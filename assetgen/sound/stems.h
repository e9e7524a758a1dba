// The four stems of the song and the voices they are played with. Every stem is
// the whole song's length (songFrames) of 44,100 Hz mono floating-point samples,
// and every onset falls on the start of a chart step.
#pragma once
#include <vector>

#include "assetgen/common/chart.h"

namespace plk::gen {

// Frame at which chart step `step` begins.
constexpr int stepStart(int step) { return step * stepFrames; }

// --- drum voices (drum_voices.cpp): each adds one hit at frame `start` --------
void addKick(std::vector<float>& out, int start, float velocity);
void addSnare(std::vector<float>& out, int start, float velocity);
void addClosedHat(std::vector<float>& out, int start, float velocity);
void addOpenHat(std::vector<float>& out, int start, float velocity);
void addRim(std::vector<float>& out, int start, float velocity);
// A hand clap: a few quick bursts of band-passed noise and a short ring.
void addClap(std::vector<float>& out, int start, float velocity);
void addCrash(std::vector<float>& out, int start, float velocity);
// A rising noise sweep over `frames`, ending at `start + frames`.
void addRiser(std::vector<float>& out, int start, int frames, float velocity);

// --- stems ---------------------------------------------------------------------
// The drums; what should ring in the room (snare, crash) is also added to `send`.
std::vector<float> renderDrums(std::vector<float>& send);
// The steps on which the kick plays, for the sidechain ducking.
std::vector<int> kickSteps();
// The bass: the chord roots, fundamentals below 150 Hz.
std::vector<float> renderBass();
// The pad and the arpeggio; the pad's reverb share is added to `send`.
std::vector<float> renderHarmony(std::vector<float>& send);
// The lead: one plucked note on each beat of the chart, high-passed at 200 Hz,
// with its own reverb (the reverb is part of this stem).
std::vector<float> renderMelody();

// Gain curve that dips the bass and the pad under every kick (1 = no change).
std::vector<float> kickDucking(const std::vector<int>& kicks);

}  // namespace plk::gen
