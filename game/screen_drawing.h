// What every screen draws with: the frame buffer's bands and the filters.
#pragma once
#include <string>
#include "platform/types.h"

namespace plk {

constexpr int topLineY = 0;        // the top text line, rows 0..7
constexpr int animationY = 8;      // the animation band, rows 8..135
constexpr int bottomLineY = 136;   // the bottom text line, rows 136..143
constexpr int animationWidth = 256;   // frames are drawn at twice their size
constexpr int animationHeight = 128;

// Begins the frame's drawing on the frame buffer and fills it black.
void beginScreen();
// Selects the filter mode with this filter for what follows.
void useFilter(PixelFilter filter);
// Draws an animation frame, by number, at twice its size in the animation band.
void drawAnimationFrame(int number);
// Draws a text centred on the frame buffer at row y.
void drawCentredText(const std::string& text, int y);

}  // namespace plk
