// The frame the headless backend presents for the game's Nth present from its start,
// with no input: what the browser page must show at the same present, pixel for pixel.
//
//   web_reference_frame N OUT    writes the presented 768 x 432 screen as RGBA bytes
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/first_values.h"
#include "game/main_loop.h"
#include "platform/headless/headless.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: web_reference_frame N OUT.rgba\n");
        return 2;
    }
    const int wanted = std::atoi(argv[1]);
    plk::headlessReset();
    plk::setFirstValues();
    plk::startUp();
    while (plk::headlessPresentCount() < wanted) {
        if (plk::runMainFrame()) break;
    }
    if (plk::headlessPresentCount() != wanted) {
        std::fprintf(stderr, "web_reference_frame: the game stopped at present %d\n", plk::headlessPresentCount());
        return 1;
    }
    const std::vector<plk::Colour>& screen = plk::headlessPresentedScreen();
    std::vector<unsigned char> rgba;
    rgba.reserve(screen.size() * 4);
    for (plk::Colour c : screen) {
        rgba.push_back(static_cast<unsigned char>(c & 255));
        rgba.push_back(static_cast<unsigned char>((c >> 8) & 255));
        rgba.push_back(static_cast<unsigned char>((c >> 16) & 255));
        rgba.push_back(255);
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr || std::fwrite(rgba.data(), 1, rgba.size(), out) != rgba.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "web_reference_frame: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%d x %d\n", plk::headlessScreenWidth(), plk::headlessScreenHeight());
    return 0;
}
