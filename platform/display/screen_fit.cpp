#include "platform/display/screen_fit.h"

#include <cstdint>

namespace plk {

ScreenFit fitScreen(int screenWidth, int screenHeight, int clientWidth, int clientHeight) {
    ScreenFit fit;
    if (screenWidth <= 0 || screenHeight <= 0 || clientWidth <= 0 || clientHeight <= 0) return fit;
    const std::int64_t sw = screenWidth, sh = screenHeight, cw = clientWidth, ch = clientHeight;
    if (cw * sh <= ch * sw) {  // as wide as the screen's shape, or narrower: bars above and below
        fit.width = clientWidth;
        fit.height = static_cast<int>(cw * sh / sw);
        fit.y = (clientHeight - fit.height) / 2;
    } else {  // wider: bars left and right
        fit.height = clientHeight;
        fit.width = static_cast<int>(ch * sw / sh);
        fit.x = (clientWidth - fit.width) / 2;
    }
    return fit;
}

int screenToFit(int screen, int fitLength, int screenLength) {
    if (screenLength <= 0) return 0;
    const std::int64_t scaled = static_cast<std::int64_t>(screen) * fitLength;
    const std::int64_t down = scaled >= 0 ? scaled / screenLength : -((-scaled + screenLength - 1) / screenLength);
    return static_cast<int>(down);
}

int clientToScreen(int client, int fitStart, int fitLength, int screenLength) {
    const std::int64_t along = static_cast<std::int64_t>(client) - fitStart;
    if (fitLength <= 0 || along < 0 || along >= fitLength) return -1;
    // The point at the client pixel's centre: where nearest-neighbour scaling samples
    // what the pixel shows.
    return static_cast<int>((2 * along + 1) * screenLength / (2 * static_cast<std::int64_t>(fitLength)));
}

}  // namespace plk
