/*
 * Shared drawing steps for the screens: beginScreen opens the frame buffer, useFilter picks how
 * later drawing is combined, and the caller ends the drawing itself.
 */
#include "game/screen_drawing.h"

#include "content/game_data.h"
#include "game/display_mode.h"
#include "platform/display/drawing.h"
#include "platform/display/image.h"
#include "presentation/filters.h"
#include "presentation/text.h"

namespace plk {

void beginScreen() {
    beginDrawing(spriteTarget(frameBufferSprite));
    // A filter chosen for the previous frame must not apply to the black fill.
    setDrawingMode(DrawPlain);
    fillBox(0, 0, logicalWidth, logicalHeight, rgb(0, 0, 0));
}

void useFilter(PixelFilter filter) {
    setDrawingMode(DrawFilter);
    setPixelFilter(filter);
    setRowFilter(rowFormOf(filter));  // a call a row, not a call a pixel
}

void drawAnimationFrame(int number) {
    const ImageHandle frame = frameImage(number);
    // A zero handle draws nothing, leaving the band black.
    if (frame != 0) drawImage(imageHandle(frame), 0, animationY, animationWidth, animationHeight);
}

void drawCentredText(const std::string& text, int y) {
    drawText(text.c_str(), 0, centredTextX(static_cast<int>(text.size())), y, textAdvance);
}

}  // namespace plk
