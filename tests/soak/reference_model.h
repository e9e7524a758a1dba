// A second, independent reading of the game's rules: from what the player did in each
// frame (the sound card's progress, the keys the snapshot shows, the mouse) it tells
// what the game must show: the state, the score, the combo, the energy, the mix heard
// and the buzzes. It shares no code with the game, so where the two disagree one of
// them misreads the rules. The soak plays both side by side.
#pragma once
#include <cstdint>

namespace plk::soak {

constexpr int stepFrames = 8820;          // sample frames per sixteenth: 44,100 x 15 / 75
constexpr int songSteps = 736;            // the song: 46 bars of 16 steps
constexpr int songFrames = songSteps * stepFrames;  // 6,491,520 sample frames, 147.2 s
constexpr int phaseUnits = 256;           // phase units per step
constexpr int chartBeats = 158;           // beats of the chart
constexpr int loadedVolume = 100;         // a sound's volume from its load until it is set

// The model's states; the numbers are the game's own.
enum ModelState { TitleScreen = 1, PlayScreen = 2, GameOverScreen = 3 };

// How a game ended, or that it is still going.
enum Outcome { StillPlaying, SongEnded, EnergyRanOut, QuitDuringGame };

// What one frame brought, as the player's devices reported it at that frame.
struct FrameInput {
    int audioFrames = 0;        // sample frames the sound card played since the last frame
    bool leftShift = false;     // the four play keys as this frame's snapshot shows them
    bool rightShift = false;
    bool leftCtrl = false;
    bool rightCtrl = false;
    bool escape = false;
    bool leftAlt = false;
    bool returnKey = false;
    bool otherKey = false;      // any other key at all
    bool pointerInside = false; // the pointer is in the window's client area
    bool leftButton = false;    // held now or clicked since the last frame (inside only)
    bool rightButton = false;
    int windowEvent = 0;        // the one window event of the frame, 0 for none
};

// Everything the rules keep from frame to frame.
struct Model {
    ModelState state = TitleScreen;
    int lockFrames = 0;      // frames the title or game-over screen still ignores input
    int loopClock = 0;       // 0..255, the title and game-over animation's clock
    bool fullscreen = false;
    bool quit = false;       // the process ends after this frame
    bool escapeSeen = false; // Escape held at the last snapshot: its release acts
    bool leftDown = false;   // mouse buttons as last sampled inside the window
    bool rightDown = false;
    bool keySeen[4] = {};    // the play keys held at the last playing frame

    int songPosition = 0;    // sample frames of the main mix played since the start
    bool songRunning = false;
    int step = 0;
    int previousStep = 0;
    int openWindowUntil = 0; // non-zero while the current beat waits: its last phase
    bool earlyWaiting = false;

    int hits = 0;
    int combo = 0;
    int bestCombo = 0;
    int energy = 0;
    int missAge = 0;         // 0: no miss in effect; else 1 on the miss's frame, +1 a frame
    int volume = 0;          // the music volume of the game, 0..100
    int mainVolume = 0;      // the volume each sound is set to (full until a game sets it)
    int altVolume = 0;
    int buzzVolume = 0;
    int buzzes = 0;          // penalised misses since the run began
    Outcome outcome = StillPlaying;  // of the current or last game
};

// A beat on this step of the chart?
bool beatOn(int step);

// The state of a process that has just loaded: the title, its input lock running, the
// three sounds at the full volume they load with.
Model freshProcess();

// One frame: window events, keys, mouse, then the current screen's rules.
void runModelFrame(Model& model, const FrameInput& input);

// The score the end screens show: hits plus the best combo after the song, hits alone
// after a game over.
int finalScore(const Model& model);

}  // namespace plk::soak
