// The PulseAudio output. The client library's threaded main loop asks for audio; each
// request is filled by the mixer and followed by a request for the server's timing
// info, whose answer says which frame the sink plays at a given moment. The heard
// clock runs between these answers on its own (the library's interpolation starts
// from the sink's latency before the sink has settled on ours, and runs ahead).
// Connecting waits at most 2 s for the server (one that accepts and never answers would
// hold libpulse for 30 s), and the open counts only once the sink drains the stream.
#include "platform/sound/pulseaudio/pulse_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/sound/mixer.h"

namespace plk {
namespace {

constexpr int OutputRate = 44100;     // Hz; the server converts to its own
constexpr int TargetFrames = 882;     // 20 ms: what the server keeps queued, all told
constexpr int RequestFrames = 256;    // 5.8 ms: the smallest request it sends
constexpr std::size_t FrameBytes = sizeof(std::int16_t);
constexpr std::int64_t ConnectTimeoutNanos = 2'000'000'000;  // for the context and the stream to be ready
// A sink that was idle may have rendered a long block of silence ahead before the
// stream came (PulseAudio's null sink: over a second), and drains the stream only once
// that block has played.
constexpr std::int64_t SinkDriveWithinNanos = 2'500'000'000;
constexpr auto PollPeriod = std::chrono::milliseconds(5);   // between two looks of a wait

pa_threaded_mainloop* loop = nullptr;  // the client thread, nullptr when closed
pa_context* context = nullptr;
pa_stream* stream = nullptr;
std::atomic<bool> lost{false};         // the server went away or dropped the stream
OutputWatch watch;                     // whether the sink drains the stream
std::int64_t writtenFrames = 0;        // frames written to the stream since it opened
bool timingAsked = false;              // a timing update is on its way

// From the server's timing info: the frame the listener heard when the info was
// current (the server's read position less what the sink still holds, plus the time
// the answer took to arrive), and what of the frames written was not heard then. Runs
// on the client thread.
void reportTiming(pa_stream* s) {
    const pa_timing_info* timing = pa_stream_get_timing_info(s);
    if (timing == nullptr || timing->read_index_corrupt) return;
    const double framesPerMicro = OutputRate / 1e6;
    double heard = static_cast<double>(timing->read_index) / FrameBytes -
                   static_cast<double>(timing->sink_usec) * framesPerMicro;
    if (timing->playing) heard += static_cast<double>(timing->transport_usec) * framesPerMicro;
    const std::int64_t ageNanos = static_cast<std::int64_t>(pa_timeval_age(&timing->timestamp)) * 1000;
    mixerReportTiming(monotonicNanos() - ageNanos, static_cast<double>(writtenFrames) - heard, OutputRate);
}

void timingUpdated(pa_stream* s, int /*success*/, void* /*unused*/) {
    timingAsked = false;
    reportTiming(s);
}

void writeRequested(pa_stream* s, std::size_t bytes, void* /*unused*/) {
    outputWatchCycle(watch, monotonicNanos(), static_cast<int>(bytes / FrameBytes), OutputRate);
    while (bytes >= FrameBytes) {
        void* data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(s, &data, &size) != 0 || data == nullptr) return;
        size = std::min(size, bytes) / FrameBytes * FrameBytes;
        if (size == 0) {
            pa_stream_cancel_write(s);
            return;
        }
        mixSounds(static_cast<std::int16_t*>(data), static_cast<int>(size / FrameBytes));
        if (pa_stream_write(s, data, size, nullptr, 0, PA_SEEK_RELATIVE) != 0) return;
        writtenFrames += static_cast<std::int64_t>(size / FrameBytes);
        bytes -= size;
    }
    if (!timingAsked) {
        if (pa_operation* asked = pa_stream_update_timing_info(s, timingUpdated, nullptr)) {
            timingAsked = true;
            pa_operation_unref(asked);
        }
    }
}

void contextStateChanged(pa_context* c, void* /*unused*/) {
    const pa_context_state_t state = pa_context_get_state(c);
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) lost = true;
}

void streamStateChanged(pa_stream* s, void* /*unused*/) {
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) lost = true;
}

enum class Ready { Yes, Failed, Waiting };

// Waits until `state` says ready or failed, at most until `deadline`, and not once the
// opens are abandoned (Waiting then). The loop is locked, and unlocked while it waits.
Ready awaitReady(Ready (*state)(), std::int64_t deadline) {
    for (;;) {
        const Ready now = state();
        if (now != Ready::Waiting) return now;
        if (monotonicNanos() >= deadline || outputOpensAbandoned()) return Ready::Waiting;
        pa_threaded_mainloop_unlock(loop);
        std::this_thread::sleep_for(PollPeriod);
        pa_threaded_mainloop_lock(loop);
    }
}

Ready contextReady() {
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) return Ready::Yes;
    return PA_CONTEXT_IS_GOOD(state) ? Ready::Waiting : Ready::Failed;
}

Ready streamReady() {
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) return Ready::Yes;
    return PA_STREAM_IS_GOOD(state) ? Ready::Waiting : Ready::Failed;
}

// Connects the context and the stream, each within the connect timeout; call with the
// loop locked and running. Refused when there is no server (or it turned the stream
// down), Silent when it did not answer in time, Playing when both are ready.
OutputOpen connect() {
    const std::int64_t deadline = monotonicNanos() + ConnectTimeoutNanos;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Plinkaroo");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
    context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "Plinkaroo", properties);
    pa_proplist_free(properties);
    if (context == nullptr) return OutputOpen::Refused;
    pa_context_set_state_callback(context, contextStateChanged, nullptr);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return OutputOpen::Refused;
    const Ready contextAnswer = awaitReady(contextReady, deadline);
    if (contextAnswer != Ready::Yes) return contextAnswer == Ready::Failed ? OutputOpen::Refused : OutputOpen::Silent;
    const pa_sample_spec spec{PA_SAMPLE_S16NE, OutputRate, 1};
    stream = pa_stream_new(context, "Plinkaroo", &spec, nullptr);
    if (stream == nullptr) return OutputOpen::Refused;
    pa_stream_set_state_callback(stream, streamStateChanged, nullptr);
    pa_stream_set_write_callback(stream, writeRequested, nullptr);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(TargetFrames * FrameBytes);
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(RequestFrames * FrameBytes);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream, nullptr, &attributes, flags, nullptr, nullptr) < 0) {
        return OutputOpen::Refused;
    }
    // A server with no sink turns the stream down: nothing to play on.
    const Ready streamAnswer = awaitReady(streamReady, deadline);
    if (streamAnswer != Ready::Yes) return streamAnswer == Ready::Failed ? OutputOpen::Refused : OutputOpen::Silent;
    return OutputOpen::Playing;
}

}  // namespace

OutputOpen pulseOutputOpen() {
    if (loop != nullptr) return lost ? OutputOpen::Silent : OutputOpen::Playing;
    lost = false;
    writtenFrames = 0;
    timingAsked = false;
    outputWatchOpen(watch, monotonicNanos(), SinkDriveWithinNanos);
    loop = pa_threaded_mainloop_new();
    if (loop == nullptr) return OutputOpen::Refused;
    pa_threaded_mainloop_lock(loop);
    OutputOpen result = pa_threaded_mainloop_start(loop) >= 0 ? connect() : OutputOpen::Refused;
    pa_threaded_mainloop_unlock(loop);
    if (result == OutputOpen::Playing) result = outputWatchAwaitDriven(watch, [] { return lost.load(); });
    if (result != OutputOpen::Playing) pulseOutputClose();
    return result;
}

void pulseOutputClose() {
    if (loop == nullptr) return;
    // The thread stops first: after this no callback can run, so nothing it uses is
    // freed under it.
    pa_threaded_mainloop_stop(loop);
    if (stream != nullptr) {
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }
    if (context != nullptr) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }
    pa_threaded_mainloop_free(loop);
    loop = nullptr;
    outputWatchClose(watch);
    lost = false;
}

bool pulseOutputLost() { return lost || outputWatchVerdict(watch, monotonicNanos()) == OutputDrive::Stalled; }

}  // namespace plk
