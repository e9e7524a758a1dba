// The rules of a frame, written down once more from how the game is meant to play:
// the title and game-over screens, the beat clock, the judgement of presses, scoring,
// energy, the two mixes and the buzz.
#include "tests/soak/reference_model.h"

#include <algorithm>
#include <array>

namespace plk::soak {
namespace {

constexpr int titleLock = 32;        // frames the title ignores input after a load or a game over
constexpr int gameOverLock = 64;     // frames the game-over screen ignores input
constexpr int windowHalfWidth = 64;  // a beat can be hit up to this phase of its step
constexpr int earlyFrom = 193;       // a press from this phase on waits for the next step
constexpr int topEnergy = 24;
constexpr int penalty = 2;           // energy a penalised miss costs
constexpr int graceAge = 11;         // a miss while the last one is 1..11 frames old is free
constexpr int missEndAge = 24;       // at this age the main mix comes back
constexpr int playVolume = 72;
constexpr int judgedFrom = 8;        // misses count only on steps 8..701
constexpr int judgedTo = 701;
constexpr int closeEvent = 13116;
constexpr int maximiseEvent = 13108;

// The beats, as the song's bars hold them: bars that share a rhythm, and the positions
// (0..15) of that rhythm's beats.
struct Rhythm {
    std::array<int, 8> bars;
    int barCount;
    std::array<int, 12> positions;
    int positionCount;
};
constexpr Rhythm rhythms[] = {
    {{8, 9, 10, 11, 30, 31, 32, 33}, 8, {8, 9, 10, 11, 12, 13, 14}, 7},
    {{13, 15}, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14}, 12},
    {{19, 21}, 2, {2, 3, 4, 5, 6, 7, 8, 10, 12}, 9},
    {{24, 26}, 2, {15}, 1},
    {{25, 27}, 2, {0, 2, 3, 4, 6, 7, 9, 10}, 8},
    {{37, 39}, 2, {0, 1, 2, 3, 4, 6, 7, 8, 10, 11, 12}, 11},
    {{41, 43}, 2, {0, 1, 2, 3, 4, 5, 7, 8, 10, 11}, 10},
};

void hearMain(Model& m) {
    m.mainVolume = m.volume;
    m.altVolume = 0;
}

void hearAlternate(Model& m) {
    m.mainVolume = 0;
    m.altVolume = m.volume;
}

void hit(Model& m) {
    ++m.hits;
    m.missAge = 0;
    ++m.combo;
    m.bestCombo = std::max(m.bestCombo, m.combo);
    m.energy = std::min(topEnergy, m.energy + 1);
    hearMain(m);
}

void miss(Model& m) {
    if (m.step < judgedFrom || m.step > judgedTo) return;
    if (m.missAge == 0 || m.missAge > graceAge) {
        m.energy -= penalty;
        ++m.buzzes;
        m.buzzVolume = m.volume;
    }
    m.missAge = 1;
    m.combo = 0;
    hearAlternate(m);
}

void startGame(Model& m) {
    m.hits = m.combo = m.bestCombo = m.missAge = 0;
    m.step = m.previousStep = m.openWindowUntil = 0;
    m.earlyWaiting = false;
    m.energy = topEnergy;
    m.volume = playVolume;
    m.songPosition = 0;
    m.songRunning = true;
    hearMain(m);
    m.outcome = StillPlaying;
    m.state = PlayScreen;
}

bool playKeyHeld(const FrameInput& in) { return in.leftShift || in.rightShift || in.leftCtrl || in.rightCtrl; }

bool anyKeyHeld(const FrameInput& in) {
    return playKeyHeld(in) || in.escape || in.leftAlt || in.returnKey || in.otherKey;
}

// A mouse press edge this frame: a button seen down now that was up when last seen.
struct Clicks {
    bool left = false;
    bool right = false;
};

Clicks sampleButtons(Model& m, const FrameInput& in) {
    Clicks c;
    if (!in.pointerInside) return c;  // outside: no sample, the buttons keep their state
    c.left = in.leftButton && !m.leftDown;
    c.right = in.rightButton && !m.rightDown;
    m.leftDown = in.leftButton;
    m.rightDown = in.rightButton;
    return c;
}

void titleFrame(Model& m, const FrameInput& in, Clicks clicks) {
    if (m.lockFrames > 0) {
        --m.lockFrames;
    } else if (clicks.left || clicks.right || playKeyHeld(in)) {
        startGame(m);
    }
    m.loopClock = (m.loopClock + 1) % 256;
}

void gameOverFrame(Model& m, const FrameInput& in, Clicks clicks) {
    if (m.lockFrames > 0) {
        --m.lockFrames;
    } else if (clicks.left || clicks.right || anyKeyHeld(in)) {
        m.lockFrames = titleLock;
        m.state = TitleScreen;
    }
    if (m.loopClock % 4 == 3 && m.volume != 0) --m.volume;
    m.altVolume = m.volume;
    m.loopClock = (m.loopClock + 1) % 256;
}

void playFrame(Model& m, const FrameInput& in, Clicks clicks) {
    if (m.missAge != 0 && ++m.missAge == missEndAge) {
        m.missAge = 0;
        hearMain(m);
    }

    m.step = m.songPosition / stepFrames;
    const int phase = m.songPosition % stepFrames * phaseUnits / stepFrames;
    if (m.step != m.previousStep) {
        m.previousStep = m.step;
        if (m.openWindowUntil != 0) {
            m.openWindowUntil = 0;
            miss(m);
        }
        if (beatOn(m.step)) {
            if (m.earlyWaiting) {
                m.earlyWaiting = false;
                hit(m);
            } else {
                m.openWindowUntil = windowHalfWidth;
            }
        } else if (m.earlyWaiting) {
            m.earlyWaiting = false;
            miss(m);
        }
    }

    bool pressed = clicks.left || clicks.right;
    const bool held[4] = {in.leftShift, in.rightShift, in.leftCtrl, in.rightCtrl};
    for (int k = 0; k < 4; ++k) {
        if (held[k] && !m.keySeen[k]) pressed = true;
        m.keySeen[k] = held[k];
    }
    if (pressed) {
        if (m.openWindowUntil != 0) {
            m.openWindowUntil = 0;
            hit(m);
        } else if (phase >= earlyFrom) {
            m.earlyWaiting = true;
        } else {
            miss(m);
        }
    }
    if (m.openWindowUntil != 0 && phase > m.openWindowUntil) {
        m.openWindowUntil = 0;
        miss(m);
    }

    if (!m.songRunning) {
        m.state = TitleScreen;
        m.outcome = SongEnded;
    }
    if (m.energy <= 0) {
        m.state = GameOverScreen;
        m.lockFrames = gameOverLock;
        m.songRunning = false;
        m.altVolume = m.volume;
        m.outcome = EnergyRanOut;
    }
}

}  // namespace

bool beatOn(int step) {
    if (step < 0) return false;
    const int bar = step / 16;
    const int position = step % 16;
    for (const Rhythm& r : rhythms) {
        const bool inBar = std::find(r.bars.begin(), r.bars.begin() + r.barCount, bar) != r.bars.begin() + r.barCount;
        if (inBar && std::find(r.positions.begin(), r.positions.begin() + r.positionCount, position) !=
                         r.positions.begin() + r.positionCount) {
            return true;
        }
    }
    return false;
}

Model freshProcess() {
    Model m;
    m.lockFrames = titleLock;
    m.mainVolume = m.altVolume = m.buzzVolume = loadedVolume;
    return m;
}

void runModelFrame(Model& m, const FrameInput& in) {
    if (m.songRunning) {
        m.songPosition = std::min(songFrames, m.songPosition + in.audioFrames);
        if (m.songPosition == songFrames) m.songRunning = false;
    }

    if (in.windowEvent == closeEvent) m.quit = true;
    if (in.windowEvent == maximiseEvent && !m.fullscreen) m.fullscreen = true;
    const bool escapeLetGo = m.escapeSeen && !in.escape;
    m.escapeSeen = in.escape;
    if (escapeLetGo) {
        if (m.fullscreen) {
            m.fullscreen = false;
        } else {
            m.quit = true;
        }
    }
    if (in.leftAlt && in.returnKey) m.fullscreen = !m.fullscreen;
    const Clicks clicks = sampleButtons(m, in);

    switch (m.state) {
        case TitleScreen: titleFrame(m, in, clicks); break;
        case PlayScreen: playFrame(m, in, clicks); break;
        case GameOverScreen: gameOverFrame(m, in, clicks); break;
    }
    if (m.quit && m.state == PlayScreen) m.outcome = QuitDuringGame;
}

int finalScore(const Model& m) { return m.outcome == SongEnded ? m.hits + m.bestCombo : m.hits; }

}  // namespace plk::soak
