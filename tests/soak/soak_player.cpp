// The soak's player: seeded, so a failing game can be played again from its seed.
#include "tests/soak/soak_player.h"

#include <algorithm>

namespace plk::soak {

std::uint64_t nextRandom(Random& r) {
    std::uint64_t z = (r.state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int randomBelow(Random& r, int n) { return n <= 0 ? 0 : static_cast<int>(nextRandom(r) % static_cast<std::uint64_t>(n)); }

int randomBetween(Random& r, int low, int high) { return low + randomBelow(r, high - low + 1); }

bool chance(Random& r, double probability) {
    return static_cast<double>(nextRandom(r) >> 11) * 0x1.0p-53 < probability;
}

namespace {

constexpr int sixtyHertzFrames = 735;   // sample frames of one display frame at 60 Hz
constexpr int judgedEnd = 701;          // the last step whose misses count
constexpr int windowWidth = 768;        // the window's client area, pixels
constexpr int windowHeight = 432;       // (every full-screen desktop of the soak is larger)

const int playKeys[] = {leftShiftKey, rightShiftKey, leftCtrlKey, rightCtrlKey};
const int idleKeys[] = {letterKey, spaceKey, leftAltKey, returnKey};
// Phase offsets from a beat at the edges: the early quarter from 193 of the step before
// (-63), the window's end after phase 64.
const int edges[] = {-64, -63, -62, 0, 63, 64, 65, 66};

// The players a game can have: from one who hits every beat cleanly to one who never
// presses; the pace of the frames is drawn apart from them.
const PlayStyle styles[] = {
    // beat, spread, edge, stray, second, false, hold, pace, stall
    {1.0, 30, 0.0, 0.0, 0.0, 0.0, 2, 0, 0.0, 0.0},        // clean: every beat, the song's end
    {1.0, 30, 0.0, 0.0, 0.0, 0.0, 2, 0, 0.0, 0.0},
    {0.97, 50, 0.12, 0.01, 0.05, 0.05, 20, 0, 0.002, 0.0},  // good, with a slip now and then
    {1.0, 40, 0.12, 0.0, 0.05, 0.05, 20, 0, 0.002, 0.0},
    {0.95, 60, 0.12, 0.01, 0.05, 0.05, 20, 0, 0.01, 0.0},
    {0.8, 80, 0.12, 0.05, 0.2, 0.1, 20, 0, 0.01, 0.0},      // sloppy
    {0.5, 80, 0.12, 0.05, 0.2, 0.1, 20, 0, 0.002, 0.0},
    {0.0, 0, 0.0, 0.01, 0.0, 0.1, 20, 0, 0.0, 0.0},         // idle: the energy runs out
};
const int paces[] = {0, 3, 3, 4, 4, 5};  // frames per step; 0: 60 Hz
constexpr double quitChance = 0.08;      // a game during which the run is ended
constexpr double chordChance = 0.004;    // a chord begins, per frame
constexpr int longestChordWait = 20;     // frames the first key of a chord may wait

// Chords: the first key is held over frames, then the second comes down and the first
// lets go, both before one snapshot. The snapshot shows both: the mode toggles, a play
// key starts or presses, a let-go play key still shows held for that frame.
struct Chord {
    int first, second;
    bool plays;  // presses a play key during a game
};
const Chord chords[] = {
    {leftAltKey, returnKey, false}, {letterKey, spaceKey, false},   {leftShiftKey, rightCtrlKey, true},
    {rightCtrlKey, leftShiftKey, true}, {leftCtrlKey, letterKey, true}, {letterKey, rightShiftKey, true},
};

template <typename T, std::size_t N>
const T& pick(Random& r, const T (&choices)[N]) {
    return choices[randomBelow(r, static_cast<int>(N))];
}

// The first song position whose phase reads back as `phase` of `step`.
int positionAt(int step, int phase) {
    return step * stepFrames + (phase * stepFrames + phaseUnits - 1) / phaseUnits;
}

// A press aimed `offset` phase units after the beat of `step` (before it when negative).
int aimAt(int step, int offset) {
    return offset >= 0 ? positionAt(step, offset) : positionAt(step - 1, phaseUnits + offset);
}

int aimOffset(Player& p) {
    // Now and then exactly on an edge of the window, or of the early quarter.
    if (chance(p.random, p.style.edgeChance)) return pick(p.random, edges);
    return randomBetween(p.random, -p.style.aimSpread, p.style.aimSpread);
}

void movePointer(Player& p, PlayerFrame& f, bool inside) {
    f.movePointer = true;
    f.pointerInside = inside;
    if (inside) {
        f.pointerX = randomBelow(p.random, windowWidth);
        f.pointerY = randomBelow(p.random, windowHeight);
    } else {
        // Left of, above, or far past any window the soak opens.
        switch (randomBelow(p.random, 3)) {
            case 0: f.pointerX = -randomBetween(p.random, 1, 50); f.pointerY = randomBelow(p.random, windowHeight); break;
            case 1: f.pointerX = randomBelow(p.random, windowWidth); f.pointerY = -randomBetween(p.random, 1, 50); break;
            default: f.pointerX = randomBetween(p.random, 4000, 5000); f.pointerY = randomBelow(p.random, windowHeight); break;
        }
    }
    p.pointerInside = inside;
}

void holdKey(Player& p, PlayerFrame& f, int code, int frames) {
    f.keys.push_back({code, Touch::Press});
    p.keyDown[code] = true;
    p.holdFrames[code] = frames;
}

void tapKey(Player& p, PlayerFrame& f, int code) {
    f.keys.push_back({code, p.keyDown[code] ? Touch::Repress : Touch::Tap});
}

int freePlayKey(Player& p) {
    int code = pick(p.random, playKeys);
    for (int tries = 0; p.keyDown[code] && tries < 4; ++tries) code = pick(p.random, playKeys);
    return code;
}

// A move that looks like a press and must count for nothing: a click outside the
// window, a held key let go and pressed again within one frame, a click on a button
// already held.
void falsePress(Player& p, PlayerFrame& f) {
    switch (randomBelow(p.random, 3)) {
        case 0:
            movePointer(p, f, false);
            f.buttons.push_back({randomBetween(p.random, leftButton, rightButton), Touch::Tap});
            break;
        case 1: tapKey(p, f, pick(p.random, playKeys)); break;
        default: f.buttons.push_back({randomBetween(p.random, leftButton, rightButton), Touch::Tap}); break;
    }
}

// One press with a hand: a play key tapped or held, a mouse button clicked or held
// inside the window, sometimes a key and a click together.
void press(Player& p, PlayerFrame& f) {
    if (chance(p.random, p.style.trickChance)) {
        falsePress(p, f);
        return;
    }
    const int kind = randomBelow(p.random, 100);
    if (kind < 62) {
        const int code = freePlayKey(p);
        if (p.keyDown[code] || chance(p.random, 0.4)) {
            tapKey(p, f, code);  // on a held key: up and down within the frame
        } else {
            holdKey(p, f, code, randomBetween(p.random, 1, p.style.longestHold));
        }
    } else if (kind < 95) {
        int button = randomBetween(p.random, leftButton, rightButton);
        if (p.buttonDown[button]) button = leftButton + rightButton - button;
        if (!p.pointerInside || chance(p.random, 0.1)) movePointer(p, f, true);
        if (p.buttonDown[button] || chance(p.random, 0.5)) {
            f.buttons.push_back({button, Touch::Tap});
        } else {
            f.buttons.push_back({button, Touch::Press});
            p.buttonDown[button] = true;
            p.buttonHold[button] = randomBetween(p.random, 1, p.style.longestHold);
        }
    } else {
        if (!p.pointerInside) movePointer(p, f, true);
        f.buttons.push_back({leftButton, Touch::Tap});
        tapKey(p, f, freePlayKey(p));
    }
}

// Lets go of what has been held long enough.
void releaseExpired(Player& p, PlayerFrame& f) {
    for (int code = 0; code < 256; ++code) {
        if (p.keyDown[code] && p.holdFrames[code] > 0 && --p.holdFrames[code] == 0) {
            f.keys.push_back({code, Touch::Release});
            p.keyDown[code] = false;
        }
    }
    for (int button = leftButton; button <= rightButton; ++button) {
        if (p.buttonDown[button] && --p.buttonHold[button] <= 0) {
            f.buttons.push_back({button, Touch::Release});
            p.buttonDown[button] = false;
        }
    }
}

// The sound card's progress during play: the usual pace, quicker where nothing is to
// be played, a stall now and then; it lands exactly on the next aimed press.
int playAudio(Player& p, const Model& m, bool& pressNow) {
    const PlayStyle& s = p.style;
    int frames = s.framesPerStep == 0 ? sixtyHertzFrames + randomBetween(p.random, -40, 40)
                                      : stepFrames / s.framesPerStep + randomBetween(p.random, -300, 300);
    bool quiet = true;
    for (int step = m.step - 1; step <= m.step + 3; ++step) quiet = quiet && !beatOn(step);
    const bool aimNear = p.nextAim < p.aims.size() && p.aims[p.nextAim] < m.songPosition + 3 * stepFrames;
    if (quiet && !aimNear) frames = randomBetween(p.random, stepFrames / 2, 2 * stepFrames);
    const bool stall = chance(p.random, s.stallChance);
    if (stall) {
        frames = randomBetween(p.random, stepFrames * 3 / 2, stepFrames * 16);
        ++p.stalls;
    }

    const int reached = m.songPosition + frames;
    pressNow = false;
    if (p.nextAim < p.aims.size() && p.aims[p.nextAim] <= reached) {
        pressNow = true;
        if (!stall) frames = std::max(0, p.aims[p.nextAim] - m.songPosition);
        const int at = m.songPosition + frames;
        while (p.nextAim < p.aims.size() && p.aims[p.nextAim] <= at) ++p.nextAim;
    }
    return frames;
}

void endRunIfPlanned(Player& p, PlayerFrame& f, const Model& m) {
    if (p.framesInGame != p.quitAtFrame) return;
    if (m.fullscreen) {
        tapKey(p, f, escapeKey);  // back to the window first; try again a little later
        p.quitAtFrame += randomBetween(p.random, 2, 30);
    } else if (chance(p.random, 0.5)) {
        tapKey(p, f, escapeKey);
    } else {
        f.windowEvent = 13116;  // the close box
    }
}

// Begins a chord now and then, and completes the one under way when its time comes.
void chordMoves(Player& p, PlayerFrame& f, const Model& m) {
    // A clean player presses nothing but the beats.
    const bool clean = p.style.strayChance == 0.0 && p.style.trickChance == 0.0;
    if (p.chordKey != 0) {
        if (--p.chordFrames > 0) return;
        if (!(p.chordPlays && clean && m.state == PlayScreen)) tapKey(p, f, p.chordSecond);
        f.keys.push_back({p.chordKey, Touch::Release});
        p.keyDown[p.chordKey] = false;
        p.chordKey = 0;
        return;
    }
    if (!chance(p.random, chordChance)) return;
    const Chord& c = pick(p.random, chords);
    if (c.plays && clean && m.state == PlayScreen) return;
    if (p.keyDown[c.first] || p.keyDown[c.second]) return;
    holdKey(p, f, c.first, 0);  // held until the chord lets go of it
    p.chordKey = c.first;
    p.chordSecond = c.second;
    p.chordPlays = c.plays;
    p.chordFrames = randomBetween(p.random, 1, longestChordWait);
}

// The keys let go this frame go before the frame's other moves or, half the time,
// after them: a key let go after another went down still shows held in the snapshot.
// A key the frame also touches lets go first.
void placeReleases(Player& p, PlayerFrame& f, const PlayerFrame& releases) {
    const bool after = chance(p.random, 0.5);
    std::vector<KeyTouch> before, late;
    for (const KeyTouch& r : releases.keys) {
        const bool touched = std::any_of(f.keys.begin(), f.keys.end(), [&](const KeyTouch& t) { return t.code == r.code; });
        (after && !touched ? late : before).push_back(r);
    }
    before.insert(before.end(), f.keys.begin(), f.keys.end());
    before.insert(before.end(), late.begin(), late.end());
    f.keys = std::move(before);
    f.buttons.insert(f.buttons.begin(), releases.buttons.begin(), releases.buttons.end());
}

void randomExtras(Player& p, PlayerFrame& f, const Model& m) {
    Random& r = p.random;
    if (chance(r, 0.003)) {
        if (chance(r, 0.5)) {
            tapKey(p, f, leftAltKey);
            tapKey(p, f, returnKey);
        } else {  // held for a few frames: the mode toggles on each of them
            const int frames = randomBetween(r, 1, 3);
            if (!p.keyDown[leftAltKey]) holdKey(p, f, leftAltKey, frames);
            if (!p.keyDown[returnKey]) holdKey(p, f, returnKey, frames);
        }
    }
    if (m.fullscreen && chance(r, 0.01)) tapKey(p, f, escapeKey);
    if (f.windowEvent == 0 && !m.fullscreen && chance(r, 0.0015)) f.windowEvent = 13108;  // maximise
    if (f.windowEvent == 0 && chance(r, 0.001)) f.windowEvent = 13107;  // minimise: nothing
    if (chance(r, 0.004)) tapKey(p, f, pick(r, idleKeys));
    if (chance(r, 0.01)) movePointer(p, f, chance(r, 0.7));
}

}  // namespace

Player newPlayer(std::uint64_t seed) {
    Player p;
    p.random.state = seed * 0x2545f4914f6cdd1dULL + 1;
    return p;
}

void planGame(Player& p) {
    Random& r = p.random;
    p.style = pick(r, styles);
    p.style.framesPerStep = pick(r, paces);
    p.style.quitChance = quitChance;

    p.aims.clear();
    p.nextAim = 0;
    for (int step = 0; step < songSteps; ++step) {
        if (beatOn(step) && chance(r, p.style.beatChance)) {
            const int aim = aimAt(step, aimOffset(p));
            p.aims.push_back(aim);
            if (chance(r, p.style.secondChance)) p.aims.push_back(aim + randomBetween(r, 100, 4000));
        }
        if (chance(r, p.style.strayChance)) p.aims.push_back(step * stepFrames + randomBelow(r, stepFrames));
    }
    std::sort(p.aims.begin(), p.aims.end());
    p.framesInGame = 0;
    p.quitAtFrame = chance(r, p.style.quitChance) ? randomBetween(r, 0, 3000) : -1;
}

PlayerFrame letGo(Player& p) {
    PlayerFrame f;
    for (int code = 0; code < 256; ++code) {
        if (p.keyDown[code]) f.keys.push_back({code, Touch::Release});
        p.keyDown[code] = false;
        p.holdFrames[code] = 0;
    }
    for (int button = leftButton; button <= rightButton; ++button) {
        if (p.buttonDown[button]) f.buttons.push_back({button, Touch::Release});
        p.buttonDown[button] = false;
        p.buttonHold[button] = 0;
    }
    p.chordKey = 0;
    return f;
}

PlayerFrame nextPlayerFrame(Player& p, const Model& m) {
    PlayerFrame f;
    ++p.framesInGame;
    PlayerFrame releases;
    releaseExpired(p, releases);
    switch (m.state) {
        case PlayScreen: {
            bool pressNow = false;
            f.audioFrames = playAudio(p, m, pressNow);
            if (pressNow) press(p, f);
            // Now and then a play key held through the song's end into the next game.
            if (m.step > judgedEnd && chance(p.random, 0.002)) holdKey(p, f, pick(p.random, playKeys), 200);
            break;
        }
        case TitleScreen:
            f.audioFrames = sixtyHertzFrames + randomBetween(p.random, -40, 40);
            if (chance(p.random, 0.2)) press(p, f);
            break;
        case GameOverScreen:
            f.audioFrames = sixtyHertzFrames + randomBetween(p.random, -40, 40);
            if (chance(p.random, 0.05)) {
                if (chance(p.random, 0.5)) {
                    tapKey(p, f, pick(p.random, idleKeys));
                } else {
                    press(p, f);
                }
            }
            break;
    }
    randomExtras(p, f, m);
    chordMoves(p, f, m);
    endRunIfPlanned(p, f, m);
    placeReleases(p, f, releases);
    return f;
}

}  // namespace plk::soak
