// What presenting one frame costs on the real display: the frame buffer uploaded, drawn
// scaled into the viewport and presented, then the screen cleared. Run it in an X server
// (xvfb-run -a). Vsync and the pacing are off for the timed part, so the figure is the
// work itself; a last run with pacing on shows the frame rate it holds. Never fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/drawing.h"
#include "platform/sdl/sdl_pacing.h"
#include "platform/display/window.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace plk;

constexpr int WarmUpFrames = 30;
constexpr int TimedFrames = 600;
constexpr int PacedFrames = 120;

struct Screen {
    const char* name;
    int width, height;          // window client size
    int viewWidth, viewHeight;  // the letterboxed viewport
    int viewX, viewY;
};

void drainEvents() {
    while (nextWindowEvent() != 0) {
    }
}

void oneFrame(const Screen& s) {
    drainEvents();
    setScalingFilter(0, 0);
    drawSprite(0, s.viewX, s.viewY);
    presentFrame();
    clearScreen(0);
}

bool openScreen(const Screen& s) {
    if (windowExists(0)) closeWindow(0);
    closeScreen();
    if (openWindow(0, 0, 0, s.width, s.height, "Plinkaroo present bench", WindowFramed) == 0) return false;
    if (openScreenInWindow(windowHandle(0), 0, 0, s.width, s.height) == 0) return false;
    if (createSprite(0, 256, 144) == 0) return false;
    setSpriteSize(0, s.viewWidth, s.viewHeight);
    beginDrawing(spriteTarget(0));
    for (int y = 0; y < 144; ++y) fillBox(0, y, 256, 1, rgb(y, 255 - y, (y * 7) & 255));
    endDrawing();
    return true;
}

}  // namespace

int main() {
    setenv("SDL_RENDER_VSYNC", "0", 1);  // the timed frames measure work, not waiting
    if (!initDisplay()) {
        std::printf("present bench: no display (run it under xvfb-run -a)\n");
        return 0;
    }
    const Screen screens[] = {
        {"window 768 x 432, viewport 768 x 432", 768, 432, 768, 432, 0, 0},
        {"full screen 1920 x 1080, viewport 1920 x 1080", 1920, 1080, 1920, 1080, 0, 0},
    };
    for (const Screen& s : screens) {
        if (!openScreen(s)) {
            std::printf("present bench: could not open the %s\n", s.name);
            continue;
        }
        sdlSetFramePacing(false);
        for (int i = 0; i < WarmUpFrames; ++i) oneFrame(s);
        std::vector<double> each;
        for (int i = 0; i < TimedFrames; ++i) {
            const Clock::time_point start = Clock::now();
            oneFrame(s);
            each.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        std::sort(each.begin(), each.end());
        std::printf("%s: upload + scaled draw + present + clear: median %.0f us, 95th percentile %.0f us per frame\n",
                    s.name, each[each.size() / 2], each[each.size() * 95 / 100]);

        sdlSetFramePacing(true);
        oneFrame(s);
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < PacedFrames; ++i) oneFrame(s);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("%s: with pacing on (vsync off): %.1f frames per second\n", s.name, PacedFrames / seconds);
    }
    closeScreen();
    closeDisplay();
    closeAllWindows();
    return 0;
}
