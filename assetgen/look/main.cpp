// assetgen_look OUTDIR: draws every picture of the game into OUTDIR. Deterministic:
// fixed seeds and fixed time stamps, so the same source gives the same bytes.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "assetgen/look/look.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool writeTimed(const std::string& folder, const char* name, const plk::gen::PngPicture& picture,
                Clock::time_point started) {
    const bool ok = plk::gen::writePng(folder + "/" + name, picture);
    std::printf("assetgen_look: %-18s %6.2f s\n", name, secondsSince(started));
    return ok;
}

// Workers for the frames: a handful, the machine is shared with the build.
int frameThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores == 0) return 2;
    return cores < 4 ? int(cores) : 4;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen_look OUTDIR\n");
        return 2;
    }
    const std::string folder = argv[1];
    const Clock::time_point start = Clock::now();
    bool ok = true;
    ok &= writeTimed(folder, "fontSheet.png", plk::gen::makeFontSheet(), start);
    ok &= writeTimed(folder, "ditherPalette.png", plk::gen::makeDitherPalette(), start);
    ok &= writeTimed(folder, "titleLogo.png", plk::gen::makeTitleLogo(), start);
    ok &= writeTimed(folder, "creditCaption.png", plk::gen::makeCreditCaption(), start);
    // The desktop icons, largest first; the 48 is also the window icon.
    ok &= writeTimed(folder, "icon256.png", plk::gen::makeIcon(256), start);
    ok &= writeTimed(folder, "icon128.png", plk::gen::makeIcon(128), start);
    ok &= writeTimed(folder, "icon64.png", plk::gen::makeIcon(64), start);
    ok &= writeTimed(folder, "icon48.png", plk::gen::makeIcon(48), start);
    ok &= writeTimed(folder, "icon32.png", plk::gen::makeIcon(32), start);
    ok &= writeTimed(folder, "icon16.png", plk::gen::makeIcon(16), start);
    ok &= writeTimed(folder, "frameSheet.png", plk::gen::makeFrameSheet(frameThreads()), start);
    std::printf("assetgen_look: all pictures in %.2f s wall, %d frame threads\n",
                secondsSince(start), frameThreads());
    return ok ? 0 : 1;
}
