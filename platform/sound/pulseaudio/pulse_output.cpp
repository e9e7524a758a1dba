// The PulseAudio output. The client library's threaded main loop asks for audio; each
// request is filled by the mixer and followed by a request for the server's timing
// info, whose answer says which frame the sink plays at a given moment. The heard
// clock runs between these answers on its own (the library's interpolation starts
// from the sink's latency before the sink has settled on ours, and runs ahead).
#include "platform/sound/pulseaudio/pulse_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/sound/mixer.h"

namespace plk {
namespace {

constexpr int OutputRate = 44100;     // Hz; the server converts to its own
constexpr int TargetFrames = 882;     // 20 ms: what the server keeps queued, all told
constexpr int RequestFrames = 256;    // 5.8 ms: the smallest request it sends
constexpr std::size_t FrameBytes = sizeof(std::int16_t);

pa_threaded_mainloop* loop = nullptr;  // the client thread, nullptr when closed
pa_context* context = nullptr;
pa_stream* stream = nullptr;
std::atomic<bool> lost{false};         // the server went away or dropped the stream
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
    if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state)) pa_threaded_mainloop_signal(loop, 0);
}

void streamStateChanged(pa_stream* s, void* /*unused*/) {
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) lost = true;
    if (state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state)) pa_threaded_mainloop_signal(loop, 0);
}

// Connects the context and the stream; call with the loop locked and running.
bool connect() {
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Plinkaroo");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
    context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "Plinkaroo", properties);
    pa_proplist_free(properties);
    if (context == nullptr) return false;
    pa_context_set_state_callback(context, contextStateChanged, nullptr);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    while (pa_context_get_state(context) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) return false;
        pa_threaded_mainloop_wait(loop);
    }
    const pa_sample_spec spec{PA_SAMPLE_S16NE, OutputRate, 1};
    stream = pa_stream_new(context, "Plinkaroo", &spec, nullptr);
    if (stream == nullptr) return false;
    pa_stream_set_state_callback(stream, streamStateChanged, nullptr);
    pa_stream_set_write_callback(stream, writeRequested, nullptr);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(TargetFrames * FrameBytes);
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(RequestFrames * FrameBytes);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream, nullptr, &attributes, flags, nullptr, nullptr) < 0) return false;
    while (pa_stream_get_state(stream) != PA_STREAM_READY) {
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) return false;
        pa_threaded_mainloop_wait(loop);
    }
    return true;
}

}  // namespace

bool pulseOutputOpen() {
    if (loop != nullptr) return true;
    lost = false;
    writtenFrames = 0;
    timingAsked = false;
    loop = pa_threaded_mainloop_new();
    if (loop == nullptr) return false;
    pa_threaded_mainloop_lock(loop);
    const bool connected = pa_threaded_mainloop_start(loop) >= 0 && connect();
    pa_threaded_mainloop_unlock(loop);
    if (!connected) pulseOutputClose();
    return connected;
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
}

bool pulseOutputLost() { return lost.load(); }

}  // namespace plk
