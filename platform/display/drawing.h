// 2D drawing on the frame buffer sprite or on an image, in a plain or a filter mode.
#pragma once
#include "platform/types.h"

namespace plk {

// Where a drawing goes: a sprite's pixels or an image's pixels.
struct DrawTarget {
    int kind;    // 0 sprite, 1 image
    int number;  // sprite number or image handle
};

// The frame buffer's pixels (sprite 0). Called by the screens.
DrawTarget spriteTarget(int sprite);
// An image's pixels. Called by loadDitherTable.
DrawTarget imageTarget(ImageHandle image);

// Drawing modes for setDrawingMode.
constexpr int DrawPlain = 0;     // copy every pixel, black included
constexpr int DrawFilter = 128;  // pass every pixel through the pixel filter

// Begins a drawing on a target, in plain mode with a filter that keeps the target
// colour. One drawing at a time. Called by the screens and loadDitherTable.
void beginDrawing(DrawTarget target);
// Ends the drawing. Called after each beginDrawing.
void endDrawing();

// Selects DrawPlain or DrawFilter for the rest of this drawing. Called by the screens.
void setDrawingMode(int mode);
// Installs the filter used in DrawFilter mode. Called by the screens.
void setPixelFilter(PixelFilter filter);
// Installs the row form of the pixel filter, which does to a run of pixels exactly
// what the pixel filter does to each: filter mode then makes one call a row instead of
// one a pixel. nullptr, and every setPixelFilter, goes back to the pixel filter.
// Called by the screens.
void setRowFilter(RowFilter rows);

// red + 256 green + 65536 blue. Called by the screens.
constexpr Colour rgb(int red, int green, int blue) {
    return Colour(red & 255) | (Colour(green & 255) << 8) | (Colour(blue & 255) << 16);
}

// Fills a box with a colour, clipped to the target. Called by the screens.
void fillBox(int x, int y, int width, int height, Colour colour);

// Draws an image unscaled with its top-left at (x, y), clipped to the target.
// Called by drawText and the screens.
void drawImage(ImageHandle image, int x, int y);
// Draws an image resampled (with smoothing) to width x height, then filtered.
// Called by the screens.
void drawImage(ImageHandle image, int x, int y, int width, int height);

// The target's pixel at (x, y) with alpha byte 0; 0 outside. Called by loadDitherTable.
Colour readPixel(int x, int y);

}  // namespace plk
