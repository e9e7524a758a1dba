// The output keeper: a thread of its own finds an output for the mixer, and another
// when that one is lost, so that no open, connect or retry ever waits on the game
// thread. The game thread only looks (keeperWatch): when the output that plays is lost
// it drops it, the song goes on by the silent clock, and the keeper closes it and
// tries the outputs again in their order, a round a second until one plays. Every
// output opens on trial: it plays silence until it is driven, then it is taken.
#pragma once
#include "platform/sound/output_watch.h"

namespace plk {

// One way to play the mixer's sound.
struct SoundOutput {
    const char* name;      // for the player's log: "PipeWire"
    OutputOpen (*open)();  // opens it and waits, bounded, until it plays; cleans up
                           // when it does not. On the keeper's thread.
    void (*close)();       // stops it; nothing of it runs when this returns. On the
                           // keeper's thread.
    bool (*lost)();        // it stopped playing or its server went. Any thread, never blocks.
    // Tried only in a round where every output before it refused at once: SDL's audio,
    // whose ALSA goes through the desktop's sound server when one is there, and would
    // wait on it as long as that server does.
    bool onlyWhereNoneAnswers;
    bool oncePerLoss;  // tried once after each loss (or device added), not every round
};

// Starts the keeper on `outputs` (kept, not copied) and waits until one plays, at most
// about 2 s: true when one plays or one is still being tried (the song goes on silent
// meanwhile), false when every output refused at once (no server, no device) or no
// thread can be had. `atEnd` (if given) runs on the keeper's thread as it ends: what a
// library kept for that thread is freed there. Called by initSound.
bool keeperStart(const SoundOutput* outputs, int count, void (*atEnd)() = nullptr);
// The game thread's look, which never blocks: runs the silent clock and, when the
// output that plays is lost, drops it for the keeper to replace. Called at each event
// drain.
void keeperWatch();
// The machine's devices changed (one was added): where nothing plays, the keeper tries
// every output again at once. Called from the event drain.
void keeperRetryNow();
// The output that plays, an index into the outputs; -1 for none. Called by the SDL
// backend's event drain and tests.
int keeperOutputPlaying();
// Stops the keeper: every open under way gives up, the output is closed, and no
// output's buffer touches the sounds any more. Waits at most half a second: a keeper
// caught in a library call that does not return is left behind, and false says so.
// Called by closeSound and at exit.
bool keeperStop();

}  // namespace plk
