// Game over: the alternate mix fades out under the cloud loop until any input.
#include "content/game_data.h"
#include "game/game_state.h"
#include "game/keys.h"
#include "game/mouse_state.h"
#include "game/scoring.h"
#include "game/screen_drawing.h"
#include "game/screens.h"
#include "platform/display/drawing.h"
#include "platform/input/input.h"
#include "platform/sound/sound.h"
#include "presentation/filters.h"
#include "presentation/text.h"

namespace plk {

namespace {
constexpr int fadeEveryFrames = 4;  // the music loses one volume step this often
}

void runGameOverScreen() {
    if (stateTimer > 0) {
        --stateTimer;
    } else if (mouse.leftPressed == 1 || mouse.rightPressed == 1 || keyDown(anyKey) != 0) {
        stopSound(altTrack);
        stateTimer = titleLockFrames;
        marqueeX = marqueeStartX;
        gameState = Title;
    }
    if (animClock % fadeEveryFrames == fadeEveryFrames - 1 && musicVolume != 0) --musicVolume;
    setSoundVolume(altTrack, musicVolume);

    beginScreen();
    useFilter(BlackKeyFilter);
    drawText("GAME OVER", 0, 101, topLineY, textAdvance);
    drawCentredText("SCORE:" + numberText(hits), bottomLineY);
    useFilter(DitherFilter);
    animClock = (animClock + 1) % 256;
    drawAnimationFrame(animClock / framesPerCloudImage);
    endDrawing();
}

}  // namespace plk
