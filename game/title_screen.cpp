// The title: the cloud loop, the logo, the credit and the scrolling prompt.
#include "content/title_art.h"
#include "game/game_state.h"
#include "game/keys.h"
#include "game/mouse_state.h"
#include "game/scoring.h"
#include "game/screen_drawing.h"
#include "game/screens.h"
#include "platform/display/drawing.h"
#include "platform/display/image.h"
#include "platform/input/input.h"
#include "presentation/filters.h"
#include "presentation/text.h"

namespace plk {

namespace {

constexpr const char* startPrompt = "CTRL OR SHIFT OR MOUSE BUTTON TO START";

// A mouse button counts on its press edge; the four keys whenever they are held.
bool startInput() {
    return mouse.leftPressed == 1 || mouse.rightPressed == 1 || keyDown(keyLeftCtrl) != 0 ||
           keyDown(keyRightCtrl) != 0 || keyDown(keyLeftShift) != 0 || keyDown(keyRightShift) != 0;
}

}  // namespace

void runTitleScreen() {
    if (stateTimer > 0) {
        --stateTimer;
    } else if (startInput()) {
        resetRound();
        gameState = Playing;
    }
    if (--marqueeX < marqueeEndX) marqueeX = marqueeStartX;
    animClock = (animClock + 1) % 256;

    beginScreen();
    useFilter(DitherFilter);
    drawAnimationFrame(animClock / framesPerCloudImage);
    if (titleLogo != 0) drawImage(imageHandle(titleLogo), 24, 10, 216, 94);
    useFilter(BlackKeyFilter);
    if (creditCaption != 0) drawImage(imageHandle(creditCaption), 192, 122);
    drawText(startPrompt, 0, marqueeX, topLineY, textAdvance);
    endDrawing();
}

}  // namespace plk
