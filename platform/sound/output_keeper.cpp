// The output keeper's thread and the game thread's look at it. They share only atomics
// (and the mixer, under its lock), so that a keeper caught in a library call that never
// returns holds nothing the game or exit() needs.
#include "platform/sound/output_keeper.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <thread>

#include "platform/sound/mixer.h"

namespace plk {
namespace {

constexpr std::int64_t StartWaitNanos = 2'000'000'000;  // initSound waits at most this for an output
constexpr std::int64_t RetryNanos = 1'000'000'000;      // after a round where nothing played
constexpr std::int64_t StopWaitNanos = 500'000'000;     // closeSound waits at most this for the keeper
constexpr auto PollPeriod = std::chrono::milliseconds(5);  // between two looks of a waiting thread

const SoundOutput* keptOutputs = nullptr;  // the outputs in the order they are tried
int keptCount = 0;
void (*keeperAtEnd)() = nullptr;           // run on the keeper's thread as it ends
std::thread keeper;                       // the keeper's thread, while it runs
std::atomic<bool> stopAsked{false};       // closeSound: the keeper is to end
std::atomic<bool> keeperEnded{true};      // the keeper's thread has ended (or never ran)
std::atomic<bool> retryAsked{false};      // a device was added: try again at once
std::atomic<int> playing{-1};             // the output taken; set by the keeper, cleared by the game thread
std::atomic<int> roundsDone{0};           // rounds of tries ended since the start
std::atomic<bool> everyOutputRefused{false};  // in the last round, every output refused at once
// The keeper's own, on its thread only: the output it has open (the one that plays, or
// one the game thread dropped and it has yet to close).
int openOutput = -1;

void say(const char* what, const char* name) { std::fprintf(stderr, "Plinkaroo: %s%s\n", what, name); }

void pause() { std::this_thread::sleep_for(PollPeriod); }

// One try of every output in its order, until one plays; true when one does.
bool tryOutputs(bool& onceAllowed) {
    bool answered = false;  // an output was there but did not play
    bool refused = true;    // every output tried refused at once
    for (int i = 0; i < keptCount && !stopAsked; ++i) {
        const SoundOutput& output = keptOutputs[i];
        if (output.onlyWhereNoneAnswers && answered) continue;
        if (output.oncePerLoss) {
            if (!onceAllowed) {
                refused = false;  // not tried: it may yet play
                continue;
            }
            onceAllowed = false;
        }
        const OutputOpen result = output.open();
        if (result == OutputOpen::Playing) {
            // Taken even when the stop came meanwhile: the keeper closes it as it ends,
            // and the closed feeds keep it off the sounds until then.
            openOutput = i;
            mixerTakeOutput();
            playing = i;
            say("the sound plays on ", output.name);
            return true;
        }
        if (result == OutputOpen::Silent) {
            answered = true;
            refused = false;
        }
    }
    everyOutputRefused = refused;
    return false;
}

void keeperMain() {
    bool onceAllowed = true;      // the once-per-loss outputs may be tried
    std::int64_t nextRound = 0;   // steady clock: when to try again
    bool toldSilent = false;      // the player has been told that nothing plays
    while (!stopAsked) {
        if (openOutput >= 0) {
            if (playing.load() == openOutput) {  // it plays: nothing to do
                pause();
                continue;
            }
            say("the sound was lost on ", keptOutputs[openOutput].name);
            keptOutputs[openOutput].close();
            openOutput = -1;
            onceAllowed = true;
            nextRound = 0;
            toldSilent = false;
        }
        if (retryAsked.exchange(false)) {
            onceAllowed = true;
            nextRound = 0;
        }
        if (monotonicNanos() < nextRound) {
            pause();
            continue;
        }
        if (!tryOutputs(onceAllowed)) {
            nextRound = monotonicNanos() + RetryNanos;
            if (!toldSilent && !stopAsked) say("no sound output plays; the song goes on silent", "");
            toldSilent = true;
        }
        ++roundsDone;
    }
    if (openOutput >= 0) keptOutputs[openOutput].close();
    openOutput = -1;
    playing = -1;
    if (keeperAtEnd != nullptr) keeperAtEnd();
    keeperEnded = true;
}

}  // namespace

bool keeperStart(const SoundOutput* outputs, int count, void (*atEnd)()) {
    if (!keeperEnded) return keeper.joinable();  // running; or one left behind still is
    if (keeper.joinable()) keeper.join();
    keptOutputs = outputs;
    keptCount = count;
    keeperAtEnd = atEnd;
    stopAsked = false;
    retryAsked = false;
    playing = -1;
    roundsDone = 0;
    everyOutputRefused = false;
    abandonOutputOpens(false);
    mixerOpenFeeds();
    mixerDropOutput(monotonicNanos());  // until an output plays, the silent clock
    keeperEnded = false;
    try {
        keeper = std::thread(keeperMain);
    } catch (const std::system_error&) {
        keeperEnded = true;
        return false;
    }
    const std::int64_t deadline = monotonicNanos() + StartWaitNanos;
    while (monotonicNanos() < deadline) {
        if (playing.load() >= 0) return true;
        if (roundsDone.load() > 0) {
            if (!everyOutputRefused) return true;
            keeperStop();
            return false;
        }
        pause();
    }
    return true;  // an output is still being tried; the song goes on silent meanwhile
}

void keeperWatch() {
    const std::int64_t now = monotonicNanos();
    mixerRunSilentClock(now);
    const int output = playing.load();
    if (output >= 0 && keptOutputs[output].lost()) {
        mixerDropOutput(now);  // the song goes on by the silent clock from here
        playing = -1;          // the keeper closes it and seeks another
    }
}

void keeperRetryNow() {
    if (playing.load() < 0) retryAsked = true;
}

int keeperOutputPlaying() { return playing.load(); }

bool keeperStop() {
    if (!keeper.joinable()) return keeperEnded;  // none runs, or one left behind still does
    mixerCloseFeeds();
    abandonOutputOpens(true);
    stopAsked = true;
    const std::int64_t deadline = monotonicNanos() + StopWaitNanos;
    while (!keeperEnded && monotonicNanos() < deadline) pause();
    if (keeperEnded) {
        keeper.join();
        abandonOutputOpens(false);  // no open of its own is under way any more
    } else {
        // Caught in a library call (a device that never answers): the process goes on
        // without it, and the closed feeds keep its outputs off the sounds.
        say("the sound output did not close in time; left behind", "");
        keeper.detach();
    }
    playing = -1;
    return keeperEnded;
}

}  // namespace plk
