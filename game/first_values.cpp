/*
 * Assigns the globals of the clock, display, screens, scoring and content in one pass. Handles are
 * overwritten with 0 and not released, and openDisplay and the loaders build on these values
 * afterwards.
 */
#include "game/first_values.h"

#include <algorithm>
#include <iterator>

#include "content/game_data.h"
#include "content/title_art.h"
#include "game/beat_clock.h"
#include "game/display_mode.h"
#include "game/game_state.h"
#include "game/mouse_state.h"
#include "game/scoring.h"
#include "presentation/filters.h"
#include "presentation/text.h"

namespace plk {

namespace {

// The array's length is deduced from the reference, so a table can be resized without touching its
// call.
template <typename T, std::size_t N>
void clearTable(T (&table)[N]) {
    std::fill(std::begin(table), std::end(table), T{});
}

}  // namespace

void setFirstValues() {
    // The clock and the tables.
    positionOffset = 0;
    hitWindow = firstHitWindow;
    clearTable(beatChart);
    clearTable(frameSequence);
    clearTable(ditherTable);

    // The display.
    windowScale = 3;
    // Needs windowScale set first: 256 x 3 gives 768, and 144 x 3 gives 432.
    windowWidth = logicalWidth * windowScale;
    windowHeight = logicalHeight * windowScale;
    fullscreen = 0;
    smoothScaling = 0;
    screenOpen = 0;
    viewport = Viewport{};
    clearTable(glyphs);
    clearTable(frames);

    // The screens and the latches.
    loadStage = 0;
    leftShiftLatch = rightShiftLatch = leftCtrlLatch = rightCtrlLatch = 0;
    marqueeX = marqueeStartX;

    // Everything else starts at 0: the first state is Loading.
    gameState = Loading;
    stateTimer = animClock = 0;
    step = lastStep = stepChanged = phase = pendingWindow = earlyPress = 0;
    // updatePlaying ends the round once energy is 0 or less, so energy must be raised before play
    // starts.
    hits = combo = bestCombo = comboTimer = energy = missTimer = musicVolume = 0;
    mouse = MouseState{};
    mainTrack = altTrack = missSound = 0;
    // A stepLength of 0 makes readClock hold step and phase at 0 instead of dividing by it.
    tempo = stepLength = 0;
    titleLogo = creditCaption = 0;
}

}  // namespace plk
