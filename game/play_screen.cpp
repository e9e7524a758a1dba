// The song being played: the animation of its step, the beat lane, energy, score and
// combo; from step 702 on, the end-of-song screen while the music plays out.
#include "content/game_data.h"
#include "game/beat_clock.h"
#include "game/game_state.h"
#include "game/scoring.h"
#include "game/screen_drawing.h"
#include "game/screens.h"
#include "platform/display/drawing.h"
#include "presentation/filters.h"
#include "presentation/text.h"

namespace plk {

namespace {

constexpr int targetX = 124;          // the hit target on the bottom line
constexpr int lookAheadSteps = 16;    // upcoming steps whose beats are shown
constexpr int markerSpacing = 8;      // pixels per step on the lane
constexpr int phasePerPixel = 32;     // phase units per pixel of marker movement
constexpr int pipSpacing = 2;         // pixels between energy pips

int sequenceFrame(int chartStep) {
    if (chartStep < 0 || chartStep >= chartLength) return 0;
    return frameSequence[chartStep];
}

void drawHud() {
    drawGlyph(targetMarkerGlyph, targetX, bottomLineY);
    for (int i = 0; i <= lookAheadSteps; ++i) {
        if (beatAt(step + i) == 0) continue;
        const int x = markerSpacing * i - phase / phasePerPixel + targetX;
        if (x > targetX - 1) drawGlyph(beatMarkerGlyph, x, bottomLineY);
    }
    for (int i = 1; i <= energy; ++i) drawGlyph(energyPipGlyph, pipSpacing * i - pipSpacing, topLineY);
    const std::string score = numberText(hits);
    drawText(score.c_str(), 0, rightAlignedTextX(static_cast<int>(score.size())), topLineY, textAdvance);
    if (combo > 1 && comboTimer != 0) {
        --comboTimer;
        drawCentredText(numberText(combo) + "*COMBO", topLineY);
    }
}

void drawSongEnd() {
    drawCentredText("BEST COMBO:" + numberText(bestCombo), topLineY);
    drawCentredText("SCORE:" + numberText(static_cast<long long>(hits) + bestCombo), bottomLineY);
}

}  // namespace

void runPlayScreen() {
    updatePlaying();

    beginScreen();
    useFilter(DitherFilter);
    drawAnimationFrame(sequenceFrame(step));
    useFilter(BlackKeyFilter);
    if (step <= lastJudgedStep) {
        drawHud();
    } else {
        drawSongEnd();
    }
    endDrawing();
}

}  // namespace plk
