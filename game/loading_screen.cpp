// The first screen: "LOADING" while the song and the animation are decoded.
#include "content/game_data.h"
#include "game/display_mode.h"
#include "game/game_state.h"
#include "game/screens.h"
#include "platform/display/drawing.h"
#include "presentation/text.h"

namespace plk {

void runLoadingScreen() {
    // The first frame only shows the caption; the second one blocks in the loading.
    if (loadStage == 0) {
        loadStage = 1;
    } else {
        loadGameData(1);
        gameState = Title;
        stateTimer = titleLockFrames;
    }
    // Plain mode, onto the frame buffer still black from its creation.
    beginDrawing(spriteTarget(frameBufferSprite));
    drawText("LOADING", 0, 107, 136, textAdvance);
    endDrawing();
}

}  // namespace plk
