// screenshots OUTDIR: plays the real game on the headless backend, frame by frame at
// 60 frames a second with the song as its clock, and writes three of the frames it
// presents in the 768 x 432 window as PNG files: screenshot_title.png (the title with
// its prompt whole on the screen), screenshot_play.png (a game in the runs of bar 10,
// every beat hit so far, the combo caption showing) and screenshot_end.png (the
// end-of-song screen of that game). The same source gives the same pictures.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assetgen/common/png_writer.h"
#include "content/game_data.h"
#include "game/beat_clock.h"
#include "game/first_values.h"
#include "game/game_state.h"
#include "game/main_loop.h"
#include "game/scoring.h"
#include "platform/headless/headless.h"
#include "platform/sound/sound.h"

namespace {

constexpr int framesPerSecond = 60;
constexpr int sampleRate = 44100;                                // the song's, in frames per second
constexpr int samplesPerFrame = sampleRate / framesPerSecond;    // 735 sample frames a displayed frame
constexpr int leftCtrl = 29;                                     // set-1 code of the key the player presses
constexpr int titlePromptX = 14;    // the prompt's x when it is centred: (256 - 228) / 2
constexpr int playShotStep = 164;   // bar 10, beat 2: the first long run of sixteenths
constexpr int endShotStep = 708;    // the end-of-song screen, six steps after the last judged one
constexpr int maxTitleFrames = 1000;

bool writeScreen(const std::string& path) {
    const std::vector<plk::Colour>& screen = plk::headlessPresentedScreen();
    const int width = plk::headlessScreenWidth(), height = plk::headlessScreenHeight();
    if (width <= 0 || height <= 0 || screen.size() != std::size_t(width) * height) {
        std::fprintf(stderr, "screenshots: no presented frame for %s\n", path.c_str());
        return false;
    }
    plk::gen::PngPicture picture = plk::gen::rgbPicture(width, height);
    for (std::size_t i = 0; i < screen.size(); ++i) {
        picture.pixels[3 * i] = std::uint8_t(screen[i] & 255);
        picture.pixels[3 * i + 1] = std::uint8_t((screen[i] >> 8) & 255);
        picture.pixels[3 * i + 2] = std::uint8_t((screen[i] >> 16) & 255);
    }
    return plk::gen::writePng(path, picture);
}

// One displayed frame of a game: the song moves on by a frame's worth of samples, and
// Left Ctrl is held on the first frame of each beat's step (a hit at its start) and let
// go on every other frame, so that each beat is a fresh press.
int pressedStep = -1;
void playFrame() {
    plk::headlessAdvanceAudio(samplesPerFrame);
    const int position = plk::soundPosition(plk::mainTrack);
    const int heardStep = position / plk::stepLength;
    const bool press = plk::beatAt(heardStep) != 0 && heardStep != pressedStep;
    if (press) pressedStep = heardStep;
    plk::headlessSetKey(leftCtrl, press);
    plk::runMainFrame();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots OUTDIR\n");
        return 2;
    }
    const std::string out = argv[1];
    std::error_code error;
    std::filesystem::create_directories(out, error);

    plk::headlessReset();
    plk::setFirstValues();
    plk::startUp();
    plk::runMainFrame();  // "LOADING"
    plk::runMainFrame();  // loads the song and the frames
    for (int i = 0; i < maxTitleFrames && plk::marqueeX != titlePromptX; ++i) plk::runMainFrame();
    if (plk::gameState != plk::Title || plk::marqueeX != titlePromptX) {
        std::fprintf(stderr, "screenshots: the title screen did not come\n");
        return 1;
    }
    bool ok = writeScreen(out + "/screenshot_title.png");

    plk::headlessSetKey(leftCtrl, true);  // starts a game
    plk::runMainFrame();
    plk::headlessSetKey(leftCtrl, false);
    while (plk::gameState == plk::Playing && !(plk::step >= playShotStep && plk::comboTimer > 0 && plk::combo > 1))
        playFrame();
    if (plk::gameState != plk::Playing || plk::combo != plk::hits) {
        std::fprintf(stderr, "screenshots: the game did not hit every beat up to step %d\n", playShotStep);
        return 1;
    }
    ok = ok && writeScreen(out + "/screenshot_play.png");

    while (plk::gameState == plk::Playing && plk::step < endShotStep) playFrame();
    if (plk::gameState != plk::Playing || plk::bestCombo != plk::hits) {
        std::fprintf(stderr, "screenshots: the game did not reach the end of the song with every beat hit\n");
        return 1;
    }
    ok = ok && writeScreen(out + "/screenshot_end.png");
    if (!ok) return 1;
    std::printf("screenshots: wrote screenshot_title.png, screenshot_play.png and screenshot_end.png into %s\n",
                out.c_str());
    return 0;
}
