// A seeded random player for the soak: it decides, frame by frame, how far the sound
// card has got and what the hands do: presses on and off the beat with both Ctrl and
// both Shift keys and the mouse buttons, clicks inside and outside the window, keys
// held over several frames and let go before or after the frame's presses, chords held
// across frames whose first key lets go as the second comes down, Alt+Return, Escape,
// the window's boxes, and stalls.
#pragma once
#include <cstdint>
#include <vector>

#include "tests/soak/reference_model.h"

namespace plk::soak {

// A small deterministic generator (splitmix64), the same on every machine.
struct Random {
    std::uint64_t state = 0;
};
std::uint64_t nextRandom(Random& r);
int randomBelow(Random& r, int n);               // 0 .. n-1
int randomBetween(Random& r, int low, int high); // low .. high inclusive
bool chance(Random& r, double probability);

// The keys and buttons the player uses, by set-1 code and mouse virtual key.
constexpr int leftShiftKey = 42, rightShiftKey = 54, leftCtrlKey = 29, rightCtrlKey = 157;
constexpr int escapeKey = 1, leftAltKey = 56, returnKey = 28;
constexpr int letterKey = 30, spaceKey = 57;  // keys that play nothing
constexpr int leftButton = 1, rightButton = 2;

// What a hand does to one key or button before a frame.
enum class Touch { Press, Release, Tap, Repress };  // Tap: down and up; Repress: up and down
struct KeyTouch {
    int code;
    Touch touch;
};

// Everything the player does before one frame.
struct PlayerFrame {
    int audioFrames = 0;        // sample frames the sound card plays before the frame
    bool movePointer = false;
    int pointerX = -1, pointerY = -1;  // client pixels, when moved
    bool pointerInside = false;        // where the pointer is after the move
    std::vector<KeyTouch> keys;        // in this order
    std::vector<KeyTouch> buttons;     // mouse buttons, after the pointer has moved
    int windowEvent = 0;
};

// How one game is played, drawn at its start.
struct PlayStyle {
    double beatChance;      // a press is aimed at a beat with this chance
    int aimSpread;          // phase units of the usual aim around the beat
    double edgeChance;      // an aim exactly on an edge of the window instead
    double strayChance;     // a press at a random moment, per step
    double secondChance;    // a second press soon after an aimed one
    double trickChance;     // a press that must count for nothing, instead of a press
    int longestHold;        // frames a key or button may stay down after a press
    int framesPerStep;      // the usual pacing: 0 for 60 Hz, else frames per step
    double stallChance;     // a stall of several steps, per frame
    double quitChance;      // the run is to end during this game (Escape or close)
};

struct Player {
    Random random;
    PlayStyle style{};
    std::vector<int> aims;       // song positions of the planned presses, ascending
    std::size_t nextAim = 0;
    int holdFrames[256] = {};    // frames a held key stays down; 0: up
    bool keyDown[256] = {};
    int buttonHold[3] = {};      // frames a held button stays down
    bool buttonDown[3] = {};
    bool pointerInside = false;
    int chordKey = 0;            // the held first key of a chord under way, 0 for none
    int chordSecond = 0;         // ... the key that completes it
    int chordFrames = 0;         // ... frames until it comes down
    bool chordPlays = false;     // ... it presses a play key
    int quitAtFrame = -1;        // frame of the game at which to try to end the run
    int framesInGame = 0;
    long stalls = 0;             // stalls played so far, for the figures
};

// A player with its own seed, hands off every key.
Player newPlayer(std::uint64_t seed);
// Draws the style and the aims of the game that starts now.
void planGame(Player& p);
// Forgets held keys and buttons: a new process starts with the hands off. Returns the
// releases to apply, so the devices agree.
PlayerFrame letGo(Player& p);
// The player's move before the next frame, given what the rules say the game shows.
PlayerFrame nextPlayerFrame(Player& p, const Model& model);

}  // namespace plk::soak
