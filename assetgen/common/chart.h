// The song's timing, written once: the tempo, the beat chart and the frame sequence.
// The embedded tables and the composer both read them from here, so the notes the
// player hears are the notes the player plays.
#pragma once
#include <array>
#include <cstdint>

namespace plk::gen {

constexpr int songTempo = 75;            // quarter notes per minute
constexpr int sampleRate = 44100;        // frames per second of every sound
constexpr int stepFrames = sampleRate * 15 / songTempo;  // frames per sixteenth: 8,820
constexpr int stepsPerBar = 16;          // sixteenths in a bar
constexpr int songBars = 46;             // bars in the song
constexpr int songSteps = songBars * stepsPerBar;        // 736
constexpr int songFrames = songSteps * stepFrames;       // 6,491,520
constexpr int chartEntries = 2048;       // entries of the embedded chart and sequence tables

// 1 where a step holds a beat, for every chart entry (past the song all 0).
const std::array<std::int32_t, chartEntries>& beatSteps();
// The animation frame of each of the song's steps.
const std::array<std::int32_t, songSteps>& frameSequenceSteps();

}  // namespace plk::gen
