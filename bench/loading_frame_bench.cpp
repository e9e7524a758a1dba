// What the second loading frame costs the game thread once the pictures were decoded
// ahead: the whole of loadGameData, then its parts one by one (the sheet's cutting,
// each sound's header reading). Prints milliseconds, medians of several rounds; never
// fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "content/asset_views.h"
#include "content/game_data.h"
#include "platform/display/image.h"
#include "platform/sound/sound.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Rounds = 9;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    using namespace plk;
    initSound();
    std::vector<double> whole, sheet, cut, sounds[3];
    for (int round = 0; round < Rounds; ++round) {
        prefetchPictures();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the window opening
        Clock::time_point start = Clock::now();
        loadGameData(1);
        whole.push_back(msSince(start));
        awaitGameSounds();
        freeAllImages();

        prefetchPictures();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const EmbeddedItem& sheetItem = assetItem(FrameSheetView);
        start = Clock::now();
        const ImageHandle image = loadImage(-1, sheetItem.data, sheetItem.size);
        sheet.push_back(msSince(start));
        start = Clock::now();
        for (int n = 0; n < 256; ++n) cutImage(image, -1, 128 * (n % 16), 64 * (n / 16), 128, 64);
        cut.push_back(msSince(start));
        int k = 0;
        for (AssetView view : {MissSoundView, MainTrackView, AltTrackView}) {
            start = Clock::now();
            const SoundHandle s = loadSound(assetItem(view).data, assetItem(view).size);
            sounds[k++].push_back(msSince(start));
            awaitSound(s);
        }
        freeAllImages();
    }
    std::printf("second loading frame, loadGameData(1): %.2f ms (median of %d)\n", median(whole), Rounds);
    std::printf("  the prefetched sheet taken: %.2f ms; cut into 256 frames: %.2f ms\n", median(sheet), median(cut));
    std::printf("  sound headers: miss %.2f ms, main %.2f ms, alt %.2f ms\n", median(sounds[0]), median(sounds[1]),
                median(sounds[2]));
    return 0;
}
