// Whether a sound output is driven: its server or device asks it for buffers at the
// pace it plays them. One that is not driven within a moment of opening (no sink
// linked to it, no session manager, a server that never answers) never counts as
// open, and one that stops being driven (its node destroyed, its sink gone, its server
// hung) is lost. Each output notes its cycles on its own thread; any thread reads the
// verdict. The times are the steady clock's, in nanoseconds.
#pragma once
#include <atomic>
#include <cstdint>

namespace plk {

// How an output's open ended. Called by the outputs' open routines and their keeper.
enum class OutputOpen {
    Refused,  // nothing to play on: no server, no device, no such driver
    Silent,   // something is there but did not play: no answer in time, not driven in time
    Playing,  // driven: it plays
};

// How long an output may take to be driven after it opened, unless it says otherwise.
constexpr std::int64_t DriveWithinNanos = 1'000'000'000;

struct OutputWatch {
    std::atomic<std::int64_t> openedNanos{0};      // when the output was opened; 0: closed
    std::atomic<std::int64_t> driveWithinNanos{DriveWithinNanos};  // not driven by then: never
    std::atomic<std::int64_t> firstCycleNanos{0};  // its first cycle since then; 0: none yet
    std::atomic<std::int64_t> lastCycleNanos{0};   // its latest cycle
    std::atomic<std::int64_t> cycleNanos{0};       // how long the latest cycle's buffer plays
};

enum class OutputDrive {
    Waiting,      // opened, not driven yet (or closed)
    Driven,       // its cycles come at the pace it plays
    NeverDriven,  // not driven in time after opening
    Stalled,      // it was driven and its cycles stopped
};

// The output opens now, to be driven within `driveWithinNanos`: every cycle noted
// before is forgotten. Called by the outputs.
void outputWatchOpen(OutputWatch& watch, std::int64_t nowNanos, std::int64_t driveWithinNanos = DriveWithinNanos);
// The output closed: its verdict is Waiting until it opens again, whatever cycles come.
void outputWatchClose(OutputWatch& watch);
// A cycle: the output was asked for `frames` frames at `rateHz`. Called on the output's
// own thread.
void outputWatchCycle(OutputWatch& watch, std::int64_t nowNanos, int frames, int rateHz);
// The verdict at `nowNanos`.
OutputDrive outputWatchVerdict(const OutputWatch& watch, std::int64_t nowNanos);

// Waits on the caller's thread until the output is driven: Playing, or Silent when it
// was not in time (a second, unless its open said otherwise), when `lost` (if given)
// says it went, or when the opens are abandoned. Called by the outputs' open routines on their keeper's thread.
OutputOpen outputWatchAwaitDriven(const OutputWatch& watch, bool (*lost)());

// Every open under way gives up at its next look (true) or opens go on as before
// (false). Called by the keeper when the sound closes and when it starts.
void abandonOutputOpens(bool abandon);
// True while opens are to give up: each wait of an open looks at it. Called by the
// outputs' open routines.
bool outputOpensAbandoned();

}  // namespace plk
