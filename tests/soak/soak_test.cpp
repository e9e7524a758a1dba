// The soak: whole games, one after another, on the headless backend, played by a
// seeded random player. After every frame the game must show what the reference model
// predicts from the same input: state, display mode, score, combo, best combo, energy,
// the mix heard and the buzzes, and the end of the process on a close or an Escape.
// A process's end starts the next run from the first values without decoding again.
// Memory must stay flat from the tenth game on; under the sanitizer build every error
// and every leak fails the test too.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "game/scoring.h"
#include "platform/input/input.h"
#include "tests/scenario/scenario_support.h"
#include "tests/soak/live_memory.h"
#include "tests/soak/reference_model.h"
#include "tests/soak/soak_devices.h"
#include "tests/soak/soak_player.h"

namespace plk::soak {
namespace {

constexpr int reportEvery = 10;        // games between two printed memory lines
constexpr int flatFromGame = 10;       // memory is measured from this game on
constexpr long flatSlackBytes = 256 * 1024;  // what the live heap may differ by
constexpr int historyFrames = 12;      // frames printed before a disagreement

// A desktop for the full-screen window per seed: 16:9, narrower and wider ones.
struct Desktop {
    int width, height;
};
constexpr Desktop desktops[] = {{1024, 576}, {800, 600}, {1280, 720}, {960, 432}, {1366, 768}};

int environmentNumber(const char* name, int otherwise) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : otherwise;
}

// What the game shows after a frame, in the model's terms.
struct Shown {
    int state, fullscreen, hits, combo, bestCombo, energy, mainVolume, altVolume, buzzVolume, buzzes;
    bool quit;
};

Shown shownByGame(bool quit, int buzzBase) {
    return {static_cast<int>(gameState), fullscreen, hits, combo, bestCombo, energy,
            headlessSoundVolume(mainTrack), headlessSoundVolume(altTrack), headlessSoundVolume(missSound),
            headlessPlayCount(missSound) - buzzBase, quit};
}

Shown shownByModel(const Model& m) {
    return {static_cast<int>(m.state), m.fullscreen ? 1 : 0, m.hits, m.combo, m.bestCombo, m.energy,
            m.mainVolume, m.altVolume, m.buzzVolume, m.buzzes, m.quit};
}

bool same(const Shown& a, const Shown& b) {
    return a.state == b.state && a.fullscreen == b.fullscreen && a.hits == b.hits && a.combo == b.combo &&
           a.bestCombo == b.bestCombo && a.energy == b.energy && a.mainVolume == b.mainVolume &&
           a.altVolume == b.altVolume && a.buzzVolume == b.buzzVolume && a.buzzes == b.buzzes && a.quit == b.quit;
}

std::string describe(const Shown& s) {
    char line[200];
    std::snprintf(line, sizeof line, "state %d full %d hits %d combo %d best %d energy %d mix %d/%d buzz %d x%d%s",
                  s.state, s.fullscreen, s.hits, s.combo, s.bestCombo, s.energy, s.mainVolume, s.altVolume,
                  s.buzzVolume, s.buzzes, s.quit ? " quit" : "");
    return line;
}

std::string describe(const FrameInput& in, const Model& m) {
    char line[200];
    std::snprintf(line, sizeof line, "+%d -> pos %d step %d phase %d | keys %d%d%d%d esc %d alt %d ret %d other %d "
                  "mouse %s %d%d event %d",
                  in.audioFrames, m.songPosition, m.step, m.songPosition % stepFrames * phaseUnits / stepFrames,
                  in.leftShift, in.rightShift, in.leftCtrl, in.rightCtrl, in.escape, in.leftAlt, in.returnKey,
                  in.otherKey, in.pointerInside ? "in" : "out", in.leftButton, in.rightButton, in.windowEvent);
    return line;
}

struct Figures {
    int games = 0;           // games played to their end (song end or game over)
    int songEnds = 0;
    int gameOvers = 0;
    int cutByQuit = 0;       // games ended by closing the window or Escape
    int runs = 1;            // processes, counting the first
    long long frames = 0;
    int modeChanges = 0;     // between the window and full screen
    int bestScore = 0;
    long long scoreSum = 0;
    long flatBase = -1;      // live heap at the first windowed game end from game 10 on
    long flatLast = -1;      // ... and at the last one
    int flatBaseGame = 0;
    int flatLastGame = 0;
};

class Soak : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        setFirstValues();
    }
    void TearDown() override { headlessReset(); }
};

// Starts the next process: the hands let go, the keyboard opened afresh, every game
// variable at its first value, the loaded content put back with its sounds stopped at
// the volume a load gives them, the window reopened, and the title as loading leaves
// it, its lock running.
void startNextRun(const test::LoadedContent& content, Devices& devices, Player& player) {
    for (SoundHandle s : {mainTrack, altTrack, missSound}) {
        stopSound(s);
        setSoundVolume(s, loadedVolume);
    }
    applyPlayerFrame(devices, letGo(player));
    closeKeyboard();
    initKeyboard();
    setFirstValues();
    test::restoreContent(content);
    screenOpen = 1;
    openDisplay();
    loadStage = 1;
    gameState = Title;
    stateTimer = titleLockFrames;
}

TEST_F(Soak, GamesAgreeWithTheReferenceModel) {
    const int seed = environmentNumber("PLK_SOAK_SEED", 1);
    const int wanted = environmentNumber("PLK_SOAK_GAMES", 20);
    const Desktop desktop = desktops[seed % (sizeof desktops / sizeof desktops[0])];
    headlessSetDesktop(desktop.width, desktop.height);
    headlessKeepAudioOutput(false);
    headlessBuildScreen(false);  // nothing here reads the presented screen: skip scaling it

    // The first run loads for real: the loading screen, then the decoding frame.
    startUp();
    runMainFrame();
    runMainFrame();
    ASSERT_EQ(gameState, Title);
    ASSERT_EQ(soundLength(mainTrack), songFrames) << "the model knows the song as 736 steps of 8,820 frames";
    ASSERT_EQ(stepLength, stepFrames);
    for (int step = 0; step < chartLength; ++step) {
        ASSERT_EQ(beatChart[step] != 0, beatOn(step)) << "the model's chart differs at step " << step;
    }
    const test::LoadedContent content = test::keepContent();

    Model model = freshProcess();
    Player player = newPlayer(static_cast<std::uint64_t>(seed));
    Devices devices;
    Figures fig;
    int buzzBase = headlessPlayCount(missSound);
    std::deque<std::string> history;
    const auto started = std::chrono::steady_clock::now();
    std::printf("soak seed %d: %d games, full screen %d x %d, live heap by %s\n", seed, wanted, desktop.width,
                desktop.height, liveHeapSource());

    while (fig.games < wanted) {
        const PlayerFrame move = nextPlayerFrame(player, model);
        const FrameInput input = applyPlayerFrame(devices, move);
        const bool quit = runMainFrame();
        const ModelState before = model.state;
        const bool wasFullscreen = model.fullscreen;
        runModelFrame(model, input);
        if (model.fullscreen != wasFullscreen) ++fig.modeChanges;
        ++fig.frames;

        const Shown game = shownByGame(quit, buzzBase);
        const Shown expected = shownByModel(model);
        history.push_back(describe(input, model) + " | " + describe(game));
        if (history.size() > historyFrames) history.pop_front();
        if (!same(game, expected)) {
            std::string recent;
            for (const std::string& line : history) recent += "  " + line + "\n";
            FAIL() << "seed " << seed << ", game " << fig.games + fig.cutByQuit + 1 << ", run " << fig.runs
                   << ", frame " << fig.frames << ": the game and the model disagree\n  game:  " << describe(game)
                   << "\n  model: " << describe(expected) << "\nlast frames (input -> model clock | game):\n"
                   << recent;
        }

        if (before != PlayScreen && model.state == PlayScreen) planGame(player);
        if (before == PlayScreen && model.state != PlayScreen) {
            ++fig.games;
            if (model.outcome == SongEnded) {
                ++fig.songEnds;
            } else {
                ++fig.gameOvers;
            }
            fig.scoreSum += finalScore(model);
            fig.bestScore = std::max(fig.bestScore, finalScore(model));
            if (fig.games >= flatFromGame && !model.fullscreen) {
                const long live = static_cast<long>(liveHeapBytes());
                if (fig.flatBase < 0) {
                    fig.flatBase = live;
                    fig.flatBaseGame = fig.games;
                }
                fig.flatLast = live;
                fig.flatLastGame = fig.games;
            }
            if (fig.games % reportEvery == 0) {
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                std::printf("  game %4d: live heap %ld bytes, resident %ld KiB, %.1f games/s\n", fig.games,
                            static_cast<long>(liveHeapBytes()), residentKilobytes(), fig.games / seconds);
                std::fflush(stdout);
            }
        }
        if (quit) {
            if (model.state == PlayScreen) ++fig.cutByQuit;
            startNextRun(content, devices, player);
            model = freshProcess();
            buzzBase = headlessPlayCount(missSound);
            ++fig.runs;
        }
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("soak seed %d: %d games (%d song ends, %d game overs) and %d cut by a quit in %d runs, "
                "%lld frames, %.1f s, %.2f games/s; mean score %.1f, best %d\n",
                seed, fig.games, fig.songEnds, fig.gameOvers, fig.cutByQuit, fig.runs, fig.frames, seconds,
                fig.games / seconds, static_cast<double>(fig.scoreSum) / fig.games, fig.bestScore);
    std::printf("soak seed %d: %d display mode changes, %ld stalls of 0.3 to 3.2 s\n", seed, fig.modeChanges,
                player.stalls);
    std::printf("soak seed %d: live heap %ld bytes at game %d, %ld bytes at game %d\n", seed, fig.flatBase,
                fig.flatBaseGame, fig.flatLast, fig.flatLastGame);
    if (fig.flatBase >= 0) {
        EXPECT_LE(fig.flatLast - fig.flatBase, flatSlackBytes) << "the live heap grew from game "
                                                               << fig.flatBaseGame << " to game " << fig.flatLastGame;
    }
}

}  // namespace
}  // namespace plk::soak
