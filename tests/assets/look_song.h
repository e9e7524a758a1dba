// The frames as the song shows them, for the asset tests: on each of the 736 steps the
// play screen draws frame frameSequence[step] at 256 x 128 through the dither filter.
// This draws every frame once the same way, with the game's own filter and table,
// and measures what the player sees.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/drawing.h"

namespace plk::test {

constexpr int shownWidth = 256, shownHeight = 128;  // a frame as the play screen draws it
constexpr int shownPixels = shownWidth * shownHeight;
constexpr int songFrameCount = 256, songFramesPerRow = 16, songSteps = 736, songStepsPerBar = 16;
constexpr int songStepsPerBeat = 4;  // a beat starts on every fourth step

using Shown = std::vector<Colour>;  // the band's pixels, top row first, alpha byte cleared

struct SongPictures {
    std::vector<Shown> shown;      // every frame through the dither
    std::vector<Shown> resampled;  // the greys the filter is handed, before the dither
    std::vector<int> sequence;     // the frame shown on each of the song's steps
    Colour darkest = 0;            // what the dither makes of grey 16
};

// Draws every frame of the generated sheet through the generated palette and reads
// the generated sequence; nullptr when one of them is missing or will not load.
std::unique_ptr<SongPictures> loadSongPictures();

// A part of a shown frame: columns x0 to x1 - 1, rows y0 to y1 - 1.
struct Box {
    int x0, y0, x1, y1;
};
constexpr Box wholeFrame{0, 0, shownWidth, shownHeight};

// The share of the box whose grey changes by two grey steps or more from frame a to
// frame b (given as resampled greys). Grain and the dither's shimmer never move a
// pixel that far; a moving edge, a turning face or a flaring light does.
double movedShare(const Shown& a, const Shown& b, Box box = wholeFrame);

// The mean grey of a shown frame (resampled greys), 16 to 240.
double meanGrey(const Shown& frame);

// A suite over the song's pictures, drawn once for it; each test starts only when they
// loaded and every step's frame is on the sheet.
class SongShown : public ::testing::Test {
protected:
    static void SetUpTestSuite() { song = loadSongPictures(); }
    static void TearDownTestSuite() { song.reset(); }
    void SetUp() override {
        ASSERT_NE(song, nullptr) << "the palette, the frame sheet or the sequence did not load";
        for (int frame : song->sequence) ASSERT_TRUE(frame >= 0 && frame < songFrameCount) << frame;
    }
    static inline std::unique_ptr<SongPictures> song;
};

}  // namespace plk::test
