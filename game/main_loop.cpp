#include "game/main_loop.h"

#include "content/asset_views.h"
#include "content/game_data.h"
#include "content/title_art.h"
#include "game/display_mode.h"
#include "game/game_state.h"
#include "game/keys.h"
#include "game/mouse_state.h"
#include "game/run_frame.h"
#include "game/shutdown.h"
#include "platform/display/display.h"
#include "platform/input/input.h"
#include "platform/sound/sound.h"
#include "platform/display/window.h"

namespace plk {

void startUp() {
    prefetchPictures();  // decoded on workers while the window opens
    if (!initDisplay() || !initKeyboard()) failAndExit("Can't initialise graphics");
    if (!initSound()) failAndExit("Can't initialise audio");
    setWindowIcon(assetItem(WindowIconView).data, assetItem(WindowIconView).size);
    // The window's first black frame and the loading frames show at once rather than a
    // refresh each: the loading itself is short now, and the title should not wait.
    setPresentWait(0);
    openDisplay();
    loadGlyphs();
    loadTitleArt();
}

bool runMainFrame() {
    bool quitRequested = false;
    const bool loading = gameState == Loading;  // this frame began as a loading frame

    // Drain every pending event; a close request only ends the loop after this frame.
    for (int event = nextWindowEvent(); event != 0; event = nextWindowEvent()) {
        if (event == WindowCloseEvent) quitRequested = true;
        if (event == WindowMaximiseEvent && fullscreen == 0) toggleFullscreen();
    }

    pollKeyboard();
    if (keyReleased(keyEscape) != 0) {
        if (fullscreen != 0) {
            toggleFullscreen();
        } else {
            quitRequested = true;
        }
    }
    // A level test: holding both keys toggles again on every frame.
    if (keyDown(keyLeftAlt) != 0 && keyDown(keyReturn) != 0) toggleFullscreen();

    sampleMouse();
    runFrame();

    setScalingFilter(frameBufferSprite, smoothScaling == 1 ? 1 : 0);
    drawSprite(frameBufferSprite, viewport.x, viewport.y);
    setPresentWait(loading ? 0 : 1);  // from the first title frame on, one frame a refresh
    presentFrame();
    clearScreen(0);
    return quitRequested;
}

void mainLoop() {
    startUp();
    while (!runMainFrame()) {
    }
    shutdown();
}

}  // namespace plk
