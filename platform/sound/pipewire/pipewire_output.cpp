// The PipeWire output: one mono 16-bit 44,100 Hz playback stream on its own thread
// loop. The process callback runs on the graph's own thread within each cycle: it
// fills the buffer the graph asks for with the mixer, and then tells the mixer how
// much of what it mixed has not been heard yet, by the server's own account: the
// stream's queue, the resampler and the delay to the device. Mixing within the cycle
// plays each buffer in the cycle that asked for it, a cycle sooner than mixing on the
// loop's thread, and with one thread less to wake a busy machine misses fewer cycles.
// The session manager links the stream to the default sink and moves it when that
// sink goes away. The open counts only once the graph drives the stream; a stream that
// stops being driven (no sink left, its node destroyed, the session manager gone with
// its links, the server hung) is lost, as is one in error or disconnected.
#include "platform/sound/pipewire/pipewire_output.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "platform/sound/graph_rate.h"
#include "platform/sound/mixer.h"
#include "platform/sound/output_watch.h"

namespace plk {
namespace {

constexpr int OutputRate = 44100;          // Hz, the mixer's rate; the server converts
constexpr const char* OutputLatency = "256/44100";  // frames per graph cycle we ask for
constexpr int FallbackFrames = 512;        // frames per buffer when the graph names none
constexpr std::int64_t ConnectTimeoutNanos = 2000000000;  // the first reply from the server
constexpr std::int64_t WaitSliceNanos = 10000000;  // a wait looks whether opens are abandoned this often
// At exit the output is closed unless an open holds it longer than this (its own wait
// is bounded, and the mixer's closed feeds keep its thread off the sounds meanwhile).
constexpr auto ExitLockWait = std::chrono::milliseconds(100);

pw_thread_loop* threadLoop = nullptr;  // the thread the stream's callbacks run on
pw_context* context = nullptr;
pw_core* core = nullptr;               // the connection to the server
pw_stream* stream = nullptr;           // our playback stream, nullptr when closed
spa_hook coreListener{};
spa_hook streamListener{};
bool libraryStarted = false;           // pw_init ran once
bool exitHookSet = false;              // the output is closed at exit() before the mixer is freed
// The server went away, or the stream failed or was disconnected from the graph.
std::atomic<bool> streamLost{false};
std::atomic<bool> streamConnected{false};  // the stream reached the graph since it opened
OutputWatch watch;                     // whether the graph drives the stream
// Open and close hold it, so that the exit hook never closes under an open.
std::timed_mutex outputLock;
GraphRate graphRate;                   // how fast the graph really runs; on the graph's thread
std::atomic<bool> rateRestart{false};  // the stream was linked anew: measure afresh
int pendingSync = 0;                   // the sequence number of the first round trip
bool serverAnswered = false;           // the round trip came back

// Frames of ours not yet heard at the report's time, the start of the cycle we are
// mixing for: the buffer just queued, which the graph takes in this cycle (buffer
// sizes count frames), what the resampler holds back, and the delay from the stream to
// the device, which the server gives in graph ticks.
double unheardFrames(const pw_time& time) {
    const double delaySeconds = static_cast<double>(time.delay) * time.rate.num / time.rate.denom;
    return static_cast<double>(time.queued) + static_cast<double>(time.buffered) + delaySeconds * OutputRate;
}

void reportTiming() {
    pw_time time{};
    if (pw_stream_get_time_n(stream, &time, sizeof time) < 0) return;
    if (time.rate.denom == 0 || time.rate.num == 0 || time.now == 0) return;  // not driven yet
    if (rateRestart.exchange(false)) graphRateReset(graphRate);
    const double ticksPerSecond = static_cast<double>(time.rate.denom) / time.rate.num;
    mixerReportTiming(time.now, unheardFrames(time),
                      graphRateUpdate(graphRate, time.now, time.ticks, ticksPerSecond, OutputRate));
}

void onProcess(void* /*unused*/) {
    pw_buffer* buffer = pw_stream_dequeue_buffer(stream);
    if (buffer == nullptr) return;
    spa_data& data = buffer->buffer->datas[0];
    if (data.data == nullptr) {
        pw_stream_queue_buffer(stream, buffer);
        return;
    }
    // Fill what the graph asks for: at a large quantum one buffer of ours is not enough
    // for a cycle, and filling less would slow the song down.
    const auto capacity = static_cast<int>(data.maxsize / sizeof(std::int16_t));
    const int frames = buffer->requested > 0 ? static_cast<int>(std::min<std::uint64_t>(buffer->requested, capacity))
                                             : std::min(FallbackFrames, capacity);
    mixSounds(static_cast<std::int16_t*>(data.data), frames);
    outputWatchCycle(watch, monotonicNanos(), frames, OutputRate);
    data.chunk->offset = 0;
    data.chunk->stride = sizeof(std::int16_t);
    data.chunk->size = static_cast<std::uint32_t>(frames) * sizeof(std::int16_t);
    buffer->size = static_cast<std::uint64_t>(frames);
    pw_stream_queue_buffer(stream, buffer);
    reportTiming();
}

void onStreamStateChanged(void* /*unused*/, pw_stream_state /*old*/, pw_stream_state state,
                          const char* /*error*/) {
    // A new link may run on another clock: measure its rate afresh.
    if (state == PW_STREAM_STATE_STREAMING) rateRestart = true;
    if (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING) streamConnected = true;
    // In error (its node destroyed, say), or taken off the graph after it was on it.
    if (state == PW_STREAM_STATE_ERROR || (state == PW_STREAM_STATE_UNCONNECTED && streamConnected)) {
        streamLost = true;
    }
}

void onCoreDone(void* /*unused*/, std::uint32_t id, int seq) {
    if (id == PW_ID_CORE && seq == pendingSync) {
        serverAnswered = true;
        pw_thread_loop_signal(threadLoop, false);
    }
}

void onCoreError(void* /*unused*/, std::uint32_t id, int /*seq*/, int res, const char* /*message*/) {
    // A broken pipe on the core is the server gone; the thread loop stays up until
    // the output is closed, so nothing here waits or frees.
    if (id == PW_ID_CORE && res == -EPIPE) {
        streamLost = true;
        pw_thread_loop_signal(threadLoop, false);
    }
}

const pw_stream_events streamEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = onStreamStateChanged;
    events.process = onProcess;
    return events;
}();

const pw_core_events coreEvents = [] {
    pw_core_events events{};
    events.version = PW_VERSION_CORE_EVENTS;
    events.done = onCoreDone;
    events.error = onCoreError;
    return events;
}();

pw_properties* streamProperties() {
    return pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                             PW_KEY_MEDIA_ROLE, "Game", PW_KEY_APP_NAME, "Plinkaroo",
                             PW_KEY_NODE_NAME, "plinkaroo", PW_KEY_NODE_LATENCY, OutputLatency,
                             nullptr);
}

// Waits on the loop for the server's answer to a round trip, at most the connect
// timeout, and not once the opens are abandoned; the loop is locked.
bool awaitServer() {
    pendingSync = pw_core_sync(core, PW_ID_CORE, 0);
    const std::int64_t deadline = monotonicNanos() + ConnectTimeoutNanos;
    while (!serverAnswered && !streamLost) {
        const std::int64_t left = deadline - monotonicNanos();
        if (left <= 0 || outputOpensAbandoned()) return false;
        timespec until{};
        pw_thread_loop_get_time(threadLoop, &until, std::min(left, WaitSliceNanos));
        pw_thread_loop_timed_wait_full(threadLoop, &until);
    }
    return serverAnswered && !streamLost;
}

bool connectStream() {
    stream = pw_stream_new(core, "Plinkaroo", streamProperties());
    if (stream == nullptr) return false;
    pw_stream_add_listener(stream, &streamListener, &streamEvents, nullptr);
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_S16;
    info.rate = OutputRate;
    info.channels = 1;
    info.position[0] = SPA_AUDIO_CHANNEL_MONO;
    std::uint8_t podBytes[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(podBytes, sizeof podBytes);
    const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                    PW_STREAM_FLAG_RT_PROCESS);
    return pw_stream_connect(stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) == 0;
}

// Frees whatever open built; the stream is gone and the loop stopped or never started.
void release() {
    if (core != nullptr) pw_core_disconnect(core);
    core = nullptr;
    if (context != nullptr) pw_context_destroy(context);
    context = nullptr;
    if (threadLoop != nullptr) pw_thread_loop_destroy(threadLoop);
    threadLoop = nullptr;
}

// Stops the stream and its thread; call with outputLock held.
void closeLocked() {
    if (threadLoop == nullptr) return;
    // Taking the stream off the graph's thread waits for a callback under way; then
    // stopping the loop joins its thread, so nothing of ours runs after this.
    pw_thread_loop_lock(threadLoop);
    if (stream != nullptr) pw_stream_destroy(stream);
    stream = nullptr;
    pw_thread_loop_unlock(threadLoop);
    pw_thread_loop_stop(threadLoop);
    release();
    outputWatchClose(watch);
    streamLost = false;
    streamConnected = false;
}

// A library may end the process with exit(): the mixer's sounds are freed by the
// static destructors, so the stream's thread is stopped first. Registered after the
// mixer's tables were constructed, so it runs before their destructors.
void closeAtExit() {
    if (!outputLock.try_lock_for(ExitLockWait)) return;
    closeLocked();
    outputLock.unlock();
}

OutputOpen openLocked() {
    if (threadLoop != nullptr) return streamLost ? OutputOpen::Silent : OutputOpen::Playing;
    if (!libraryStarted) pw_init(nullptr, nullptr);
    libraryStarted = true;
    if (!exitHookSet) exitHookSet = std::atexit(closeAtExit) == 0;
    streamLost = false;
    streamConnected = false;
    serverAnswered = false;
    graphRateReset(graphRate);
    rateRestart = false;
    outputWatchOpen(watch, monotonicNanos());
    threadLoop = pw_thread_loop_new("plinkaroo-sound", nullptr);
    if (threadLoop == nullptr) return OutputOpen::Refused;
    context = pw_context_new(pw_thread_loop_get_loop(threadLoop), nullptr, 0);
    // With no server, connecting fails at once: there is no socket to reach.
    core = context != nullptr ? pw_context_connect(context, nullptr, 0) : nullptr;
    if (core == nullptr) {
        release();
        outputWatchClose(watch);
        return OutputOpen::Refused;
    }
    pw_core_add_listener(core, &coreListener, &coreEvents, nullptr);
    if (pw_thread_loop_start(threadLoop) != 0) {
        release();
        outputWatchClose(watch);
        return OutputOpen::Refused;
    }
    pw_thread_loop_lock(threadLoop);
    const bool answered = awaitServer();
    const bool connected = answered && connectStream();
    pw_thread_loop_unlock(threadLoop);
    // A server that never answers, or one with nothing to link the stream to (no
    // session manager, no sink): silent, not playing.
    const OutputOpen result = !connected ? OutputOpen::Silent
                                         : outputWatchAwaitDriven(watch, [] { return streamLost.load(); });
    if (result != OutputOpen::Playing) closeLocked();
    return result;
}

}  // namespace

OutputOpen pipewireOutputOpen() {
    std::lock_guard<std::timed_mutex> hold(outputLock);
    return openLocked();
}

void pipewireOutputClose() {
    std::lock_guard<std::timed_mutex> hold(outputLock);
    closeLocked();
}

bool pipewireOutputLost() {
    return streamLost || outputWatchVerdict(watch, monotonicNanos()) == OutputDrive::Stalled;
}

}  // namespace plk
