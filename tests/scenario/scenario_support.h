// The whole game on the headless backend, frame by frame: a test scripts the audio
// position and the input of each frame and reads the state and the presented screen.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "content/game_data.h"
#include "content/title_art.h"
#include "game/beat_clock.h"
#include "game/display_mode.h"
#include "game/first_values.h"
#include "game/game_state.h"
#include "game/main_loop.h"
#include "platform/headless/headless.h"
#include "platform/display/window.h"
#include "platform/sound/sound.h"
#include "presentation/filters.h"
#include "presentation/text.h"
#include "screen_text.h"

namespace plk::test {

// A fresh process: every game variable at its first value, no platform state.
class FreshGame : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        setFirstValues();
    }
    void TearDown() override { headlessReset(); }
    static bool frame() { return runMainFrame(); }
};

// What loading leaves in the game's tables, kept so that each test of a suite can
// start from a clean game without decoding the song again.
struct LoadedContent {
    SoundHandle main, alt, miss;
    std::int32_t tempo, stepLength;
    std::array<std::int32_t, chartLength> chart, sequence;
    std::array<ImageHandle, frameCount> frames;
    std::array<ImageHandle, glyphCount> glyphs;
    std::array<Colour, ditherColumns * ditherRows> dither;
    ImageHandle logo, caption;
};

inline LoadedContent keepContent() {
    LoadedContent c{};
    c.main = mainTrack; c.alt = altTrack; c.miss = missSound;
    c.tempo = tempo; c.stepLength = stepLength;
    std::copy(std::begin(beatChart), std::end(beatChart), c.chart.begin());
    std::copy(std::begin(frameSequence), std::end(frameSequence), c.sequence.begin());
    std::copy(std::begin(frames), std::end(frames), c.frames.begin());
    std::copy(std::begin(glyphs), std::end(glyphs), c.glyphs.begin());
    std::copy(std::begin(ditherTable), std::end(ditherTable), c.dither.begin());
    c.logo = titleLogo; c.caption = creditCaption;
    return c;
}

inline void restoreContent(const LoadedContent& c) {
    mainTrack = c.main; altTrack = c.alt; missSound = c.miss;
    tempo = c.tempo; stepLength = c.stepLength;
    std::copy(c.chart.begin(), c.chart.end(), beatChart);
    std::copy(c.sequence.begin(), c.sequence.end(), frameSequence);
    std::copy(c.frames.begin(), c.frames.end(), frames);
    std::copy(c.glyphs.begin(), c.glyphs.end(), glyphs);
    std::copy(c.dither.begin(), c.dither.end(), ditherTable);
    titleLogo = c.logo; creditCaption = c.caption;
}

// A loaded game on the title screen, its lock run out: the suite loads once, each
// test starts from the first values with the loaded content and the open window.
class LoadedGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        headlessReset();
        setFirstValues();
        startUp();
        runMainFrame();  // "LOADING"
        runMainFrame();  // loads
        content() = keepContent();
        learnGlyphs();
    }
    static void TearDownTestSuite() { headlessReset(); }
    void SetUp() override {
        for (SoundHandle s : {mainTrack, altTrack, missSound}) stopSound(s);
        for (int code : {29, 157, 42, 54, 1, 28, 56}) headlessSetKey(code, false);
        headlessSetMouse(-1, -1);
        headlessSetMouseButton(1, false);
        headlessSetMouseButton(2, false);
        setFirstValues();
        restoreContent(content());
        screenOpen = 1;
        openDisplay();  // back to the window, whatever the last test left
        loadStage = 1;
        gameState = Title;
        runMainFrame();  // clears the key latches of the keyboard service
    }
    static LoadedContent& content() {
        static LoadedContent loaded;
        return loaded;
    }
    static bool frame() { return runMainFrame(); }

    // The sample frame of a step and phase, the first one that reads back as it.
    static int positionAt(int chartStep, int stepPhase) {
        return chartStep * stepLength + (stepPhase * stepLength + phaseSteps - 1) / phaseSteps;
    }
    // Moves the song on to `position` (never back) and runs one frame; while the
    // main mix plays.
    static void frameAt(int position) {
        const int now = soundPosition(mainTrack);
        if (position > now) headlessAdvanceAudio(position - now);
        runMainFrame();
    }
    // Starts a game from the title with a tap of Left Ctrl, then lets go of it.
    static void startGame() {
        headlessSetKey(29, true);
        runMainFrame();
        headlessSetKey(29, false);
    }
};

}  // namespace plk::test
