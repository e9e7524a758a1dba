// Records the null sink's monitor and says, for every buffer, when its first frame
// reached the sink by the sound server's own timing: the yardstick the sound-timing
// tests hold the game's clock against.
//
//   sink_recorder pipewire|pulse OUT [--self-check]
//
// Writes OUT.raw (the monitor as mono 32-bit floats, the channels averaged) and
// OUT.times, one line a buffer: "FIRST_FRAME MONOTONIC_NS RATE_HZ", the frame index
// in OUT.raw of the buffer's first frame and the CLOCK_MONOTONIC time it reached the
// sink. Runs until SIGINT or SIGTERM, or until the server goes; exits 0 when it
// recorded anything.
//
// When a frame reaches the sink. PipeWire: the null sink drives the graph; in the
// cycle that starts at the driver's time `now` it takes one quantum from its inputs
// (a playback stream's buffer of that same cycle), its frames reaching the sink from
// `now` on. Its monitor ports hand them on to a capture stream only in the next cycle
// (the driver's peers run as a cycle begins, before the driver takes its inputs). So
// the first frame of a capture buffer reached the sink at the previous cycle's time,
// less the delay the stream reports for the path (none, on a capture at the graph's
// rate; it is subtracted all the same). Measured: with that one cycle left out the
// recorder was late by exactly one quantum at 256, 1024 and 2048 frames. PulseAudio: the null sink renders ahead of its
// own clock, and its monitor gets each block when it is rendered, before the sink
// counts it as played; the record stream's latency, asked at the moment a block is
// read, says how long ago (or, negative, how far ahead) the block's first frame is
// played by the sink.
//
// --self-check: the recorder also plays a click every quarter second into the sink
// through a playback stream of its own and writes OUT.marks, one line a click: the
// monotonic time the server's playback timing says the click's first frame reaches
// the sink. The capture must find each click there (tests/servers/lag_check.cpp
// compares the two): a check of this program's account of the capture side against
// an independent account of the playback side.
#include <pipewire/pipewire.h>
#include <pulse/pulseaudio.h>
#include <spa/param/audio/format-utils.h>
#include <spa/utils/result.h>
#include <time.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* SinkName = "plk_null";
constexpr double ClickSeconds = 0.25;  // between two self-check clicks
constexpr int ClickFrames = 40;         // length of a self-check click, frames
constexpr float ClickLevel = 0.5f;      // its amplitude

// What has been recorded; written out at the end.
std::FILE* rawFile = nullptr;
std::FILE* timesFile = nullptr;
std::FILE* marksFile = nullptr;
std::uint64_t framesRecorded = 0;

// Appends one buffer of `frames` frames of `channels` interleaved floats, its first
// frame having reached the sink at `firstNanos`.
void record(const float* data, std::uint32_t frames, int channels, std::int64_t firstNanos, double rate) {
    std::vector<float> mono(frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += data[std::size_t(i) * channels + c];
        mono[i] = sum / float(channels);
    }
    std::fwrite(mono.data(), sizeof(float), mono.size(), rawFile);
    std::fprintf(timesFile, "%llu %lld %.3f\n", (unsigned long long)framesRecorded, (long long)firstNanos, rate);
    framesRecorded += frames;
    // The tests watch the files while the recorder runs.
    std::fflush(rawFile);
    std::fflush(timesFile);
    if (marksFile != nullptr) std::fflush(marksFile);
}

// A self-check click source: the frame index of the next click in the played stream.
struct Clicker {
    double rate = 0;
    std::uint64_t written = 0;  // frames played so far
    std::uint64_t nextClick = 0;
};

// Fills `frames` mono frames from position `c.written` on; the offsets of clicks that
// begin in them go to `starts`.
void fillClicks(Clicker& c, float* out, std::uint32_t frames, std::vector<std::uint32_t>& starts) {
    std::uint64_t period = std::uint64_t(std::llround(c.rate * ClickSeconds));
    if (c.nextClick == 0) c.nextClick = period;
    for (std::uint32_t i = 0; i < frames; ++i) {
        std::uint64_t at = c.written + i;
        if (at == c.nextClick) starts.push_back(i);
        bool inClick = at >= c.nextClick && at < c.nextClick + ClickFrames;
        out[i] = inClick ? ClickLevel : 0.0f;
        if (at + 1 == c.nextClick + ClickFrames) c.nextClick += period;
    }
    c.written += frames;
}

// ---------------------------------------------------------------- PipeWire

struct PwState {
    pw_main_loop* loop = nullptr;
    pw_stream* capture = nullptr;
    pw_stream* playback = nullptr;
    spa_hook captureListener{}, playbackListener{};
    int captureChannels = 0;
    double captureRate = 0;
    std::int64_t previousNow = 0;     // the last capture cycle's time and ticks
    std::uint64_t previousTicks = 0;
    Clicker clicker;
    bool failed = false;
};

PwState pw;

void pwCaptureParam(void*, uint32_t id, const spa_pod* param) {
    if (param == nullptr || id != SPA_PARAM_Format) return;
    spa_audio_info_raw info{};
    if (spa_format_audio_raw_parse(param, &info) < 0) return;
    pw.captureChannels = int(info.channels);
    pw.captureRate = info.rate;
    std::fprintf(stderr, "sink_recorder: capture %u Hz, %u channels\n", info.rate, info.channels);
}

void pwCaptureProcess(void*) {
    pw_time t{};
    pw_stream_get_time_n(pw.capture, &t, sizeof t);
    pw_buffer* b;
    // Buffers still waiting behind the one dequeued first came later.
    std::vector<pw_buffer*> buffers;
    while ((b = pw_stream_dequeue_buffer(pw.capture)) != nullptr) buffers.push_back(b);
    if (buffers.empty() || pw.captureChannels == 0 || t.rate.denom == 0) {
        for (pw_buffer* q : buffers) pw_stream_queue_buffer(pw.capture, q);
        return;
    }
    double tick = 1e9 * double(t.rate.num) / double(t.rate.denom);  // ns per tick
    std::uint64_t total = 0;
    for (pw_buffer* q : buffers) total += q->buffer->datas[0].chunk->size / (sizeof(float) * pw.captureChannels);
    std::uint64_t newestFrames = buffers.back()->buffer->datas[0].chunk->size / (sizeof(float) * pw.captureChannels);
    // The sink drives the graph, and a driver's peers run as its cycle begins, before
    // the driver itself takes its inputs: what its monitor hands on in this cycle is
    // what the sink took in the cycle before. That cycle began one quantum of the
    // graph's clock ago: at the previous cycle's own time when the clock moved on by
    // exactly that buffer, else reckoned back at the nominal rate.
    double cycleStart = double(t.now) - double(newestFrames) * tick;
    if (pw.previousNow != 0 && t.ticks == pw.previousTicks + newestFrames) cycleStart = double(pw.previousNow);
    pw.previousNow = t.now;
    pw.previousTicks = t.ticks;
    double newestStart = cycleStart - double(t.delay) * tick - double(t.buffered) * 1e9 / pw.captureRate;
    double firstStart = newestStart - double(total - newestFrames) * 1e9 / pw.captureRate;
    double at = firstStart;
    for (pw_buffer* q : buffers) {
        spa_data& d = q->buffer->datas[0];
        std::uint32_t frames = d.chunk->size / (sizeof(float) * pw.captureChannels);
        if (d.data != nullptr && frames > 0) {
            record(static_cast<const float*>(SPA_PTROFF(d.data, d.chunk->offset, void)), frames,
                   pw.captureChannels, std::llround(at), pw.captureRate);
        }
        at += double(frames) * 1e9 / pw.captureRate;
        pw_stream_queue_buffer(pw.capture, q);
    }
}

void pwPlaybackProcess(void*) {
    pw_time t{};
    pw_stream_get_time_n(pw.playback, &t, sizeof t);
    pw_buffer* b = pw_stream_dequeue_buffer(pw.playback);
    if (b == nullptr) return;
    spa_data& d = b->buffer->datas[0];
    if (d.data == nullptr || t.rate.denom == 0) {
        pw_stream_queue_buffer(pw.playback, b);
        return;
    }
    std::uint32_t frames = d.maxsize / sizeof(float);
    if (b->requested != 0 && b->requested < frames) frames = std::uint32_t(b->requested);
    pw.clicker.rate = double(t.rate.denom) / double(t.rate.num);
    std::vector<std::uint32_t> starts;
    fillClicks(pw.clicker, static_cast<float*>(d.data), frames, starts);
    d.chunk->offset = 0;
    d.chunk->stride = sizeof(float);
    d.chunk->size = frames * sizeof(float);
    // The playback side's own account: the first frame queued now is presented after
    // the path's delay, the frames already queued and those held in the resampler.
    double tick = 1e9 * double(t.rate.num) / double(t.rate.denom);
    double firstNanos = double(t.now) + double(t.delay) * tick + double(t.buffered) * tick +
                        double(t.queued / sizeof(float)) * tick;
    for (std::uint32_t s : starts) std::fprintf(marksFile, "%lld\n", (long long)std::llround(firstNanos + s * tick));
    pw_stream_queue_buffer(pw.playback, b);
}

void pwStateChanged(void*, pw_stream_state, pw_stream_state state, const char* error) {
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) {
        std::fprintf(stderr, "sink_recorder: stream ended: %s\n", error != nullptr ? error : "unconnected");
        pw.failed = true;
        pw_main_loop_quit(pw.loop);
    }
}

const pw_stream_events captureEvents = [] {
    pw_stream_events e{};
    e.version = PW_VERSION_STREAM_EVENTS;
    e.state_changed = pwStateChanged;
    e.param_changed = pwCaptureParam;
    e.process = pwCaptureProcess;
    return e;
}();

const pw_stream_events playbackEvents = [] {
    pw_stream_events e{};
    e.version = PW_VERSION_STREAM_EVENTS;
    e.state_changed = pwStateChanged;
    e.process = pwPlaybackProcess;
    return e;
}();

void pwQuit(void*, int) { pw_main_loop_quit(pw.loop); }

// An audio format: F32, `channels`, at `rate` (0 leaves it to the graph).
const spa_pod* pwFormat(spa_pod_builder* builder, std::uint32_t channels, std::uint32_t rate) {
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32;
    info.channels = channels;
    info.rate = rate;
    if (channels == 1) {
        info.position[0] = SPA_AUDIO_CHANNEL_MONO;
    } else {
        info.position[0] = SPA_AUDIO_CHANNEL_FL;
        info.position[1] = SPA_AUDIO_CHANNEL_FR;
    }
    return spa_format_audio_raw_build(builder, SPA_PARAM_EnumFormat, &info);
}

bool runPipewire(bool selfCheck) {
    pw_init(nullptr, nullptr);
    pw.loop = pw_main_loop_new(nullptr);
    pw_loop_add_signal(pw_main_loop_get_loop(pw.loop), SIGINT, pwQuit, nullptr);
    pw_loop_add_signal(pw_main_loop_get_loop(pw.loop), SIGTERM, pwQuit, nullptr);

    pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture",
                                             PW_KEY_MEDIA_ROLE, "Music", PW_KEY_STREAM_CAPTURE_SINK, "true",
                                             PW_KEY_TARGET_OBJECT, SinkName, PW_KEY_NODE_DONT_RECONNECT, "true",
                                             nullptr);
    pw.capture = pw_stream_new_simple(pw_main_loop_get_loop(pw.loop), "plk-sink-recorder", props, &captureEvents, nullptr);
    std::uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    // The monitor's own channels at the graph's rate: nothing resamples on the way.
    const spa_pod* params[1] = {pwFormat(&builder, 2, 0)};
    int flags = PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS;
    if (pw_stream_connect(pw.capture, PW_DIRECTION_INPUT, PW_ID_ANY, pw_stream_flags(flags), params, 1) < 0) {
        std::fprintf(stderr, "sink_recorder: no PipeWire capture stream\n");
        return false;
    }
    if (selfCheck) {
        pw_properties* pprops = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                                                  PW_KEY_MEDIA_ROLE, "Music", PW_KEY_TARGET_OBJECT, SinkName, nullptr);
        pw.playback = pw_stream_new_simple(pw_main_loop_get_loop(pw.loop), "plk-sink-recorder-clicks", pprops,
                                           &playbackEvents, nullptr);
        spa_pod_builder pb = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
        const spa_pod* pparams[1] = {pwFormat(&pb, 1, 48000)};
        if (pw_stream_connect(pw.playback, PW_DIRECTION_OUTPUT, PW_ID_ANY, pw_stream_flags(flags), pparams, 1) < 0) {
            std::fprintf(stderr, "sink_recorder: no PipeWire playback stream\n");
            return false;
        }
    }
    pw_main_loop_run(pw.loop);
    if (pw.playback != nullptr) pw_stream_destroy(pw.playback);
    pw_stream_destroy(pw.capture);
    pw_main_loop_destroy(pw.loop);
    pw_deinit();
    return true;
}

// ---------------------------------------------------------------- PulseAudio

struct PaState {
    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* record = nullptr;
    pa_stream* playback = nullptr;
    pa_sample_spec spec{};
    Clicker clicker;
    std::uint64_t recordFrames = 0;  // frames of the record stream read so far
    std::vector<std::uint64_t> pendingClicks;  // frames of clicks written, not yet timed
};

PaState pa;

// Where a stream stands against the sink's clock, by the server's last timing report:
// frame `frame` of the stream reaches the sink at `nanos` (CLOCK_MONOTONIC).
struct Anchor {
    bool known = false;
    double frame = 0;
    double nanos = 0;
};

// The report's time is the server's wall clock taken as it answered; the wall clock's
// distance from the monotonic clock is read now (the two tick together within a
// microsecond over the few milliseconds since).
double paMonotonic(const timeval& wall) {
    timespec mono{}, real{};
    clock_gettime(CLOCK_MONOTONIC, &mono);
    clock_gettime(CLOCK_REALTIME, &real);
    double offset = (double(real.tv_sec) - double(mono.tv_sec)) * 1e9 + double(real.tv_nsec - mono.tv_nsec);
    return double(wall.tv_sec) * 1e9 + double(wall.tv_usec) * 1e3 - offset;
}

// Record stream on a monitor: as the report was taken, the frames posted so far (the
// server's write index, and those on their way into its queue, given as the source
// latency) had all been rendered by the sink, which plays the next one `sink_usec`
// later. The smoothed latency libpulse interpolates strays by a millisecond and more
// from this (seen in the self-check), so the raw report is used.
Anchor paRecordAnchor(pa_stream* s) {
    Anchor a;
    const pa_timing_info* ti = pa_stream_get_timing_info(s);
    if (ti == nullptr || ti->write_index_corrupt || !ti->synchronized_clocks) return a;
    double rate = pa.spec.rate;
    a.frame = double(ti->write_index) / double(sizeof(float) * pa.spec.channels) + double(ti->source_usec) * 1e-6 * rate;
    a.nanos = paMonotonic(ti->timestamp) + double(ti->sink_usec) * 1e3;
    a.known = true;
    return a;
}

// Playback stream: as the report was taken, the sink had read up to the read index and
// plays that frame `sink_usec` later.
Anchor paPlaybackAnchor(pa_stream* s) {
    Anchor a;
    const pa_timing_info* ti = pa_stream_get_timing_info(s);
    if (ti == nullptr || ti->read_index_corrupt || !ti->synchronized_clocks) return a;
    a.frame = double(ti->read_index) / double(sizeof(float));
    a.nanos = paMonotonic(ti->timestamp) + double(ti->sink_usec) * 1e3;
    a.known = true;
    return a;
}

// Asks for a fresh timing report unless one is on its way: one per block read.
void paAskTiming(pa_stream* s, bool& pending) {
    if (pending) return;
    pa_operation* op = pa_stream_update_timing_info(
        s, [](pa_stream*, int, void* flag) { *static_cast<bool*>(flag) = false; }, &pending);
    if (op == nullptr) return;
    pending = true;
    pa_operation_unref(op);
}

bool recordTimingPending = false;
bool playbackTimingPending = false;

void paRead(pa_stream* s, size_t, void*) {
    paAskTiming(s, recordTimingPending);
    for (;;) {
        const void* data = nullptr;
        size_t bytes = 0;
        if (pa_stream_readable_size(s) == 0) return;
        if (pa_stream_peek(s, &data, &bytes) != 0 || bytes == 0) return;
        std::uint32_t frames = std::uint32_t(bytes / (sizeof(float) * pa.spec.channels));
        Anchor a = paRecordAnchor(s);
        if (a.known) {
            double first = a.nanos + (double(pa.recordFrames) - a.frame) * 1e9 / pa.spec.rate;
            // A hole is silence all the same.
            std::vector<float> silence;
            if (data == nullptr) silence.assign(std::size_t(frames) * pa.spec.channels, 0.0f);
            record(data != nullptr ? static_cast<const float*>(data) : silence.data(), frames, pa.spec.channels,
                   std::llround(first), pa.spec.rate);
        }
        pa.recordFrames += frames;
        pa_stream_drop(s);
    }
}

void paWrite(pa_stream* s, size_t bytes, void*) {
    std::uint32_t frames = std::uint32_t(bytes / sizeof(float));
    if (frames == 0) return;
    paAskTiming(s, playbackTimingPending);
    std::uint64_t first = pa.clicker.written;
    std::vector<float> out(frames);
    std::vector<std::uint32_t> starts;
    pa.clicker.rate = pa.spec.rate;
    fillClicks(pa.clicker, out.data(), frames, starts);
    pa_stream_write(s, out.data(), frames * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
    for (std::uint32_t i : starts) pa.pendingClicks.push_back(first + i);
}

// A click is timed by the first report that finds the sink has read past it: from its
// frame to the read index the sink read on without a gap (an underrun in between would
// have stopped it short), so the click played that many frames before the read index.
void paPlaybackTiming(pa_stream* s, void*) {
    Anchor a = paPlaybackAnchor(s);
    if (!a.known) return;
    std::vector<std::uint64_t> later;
    for (std::uint64_t click : pa.pendingClicks) {
        if (double(click) > a.frame) {
            later.push_back(click);
            continue;
        }
        std::fprintf(marksFile, "%lld\n", (long long)std::llround(a.nanos + (double(click) - a.frame) * 1e9 / pa.spec.rate));
    }
    pa.pendingClicks = later;
}

void paStreamState(pa_stream* s, void*) {
    pa_stream_state_t state = pa_stream_get_state(s);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
        std::fprintf(stderr, "sink_recorder: stream ended\n");
        pa_mainloop_quit(pa.loop, 1);
    }
}

pa_stream* paStream(const char* name, int channels) {
    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, pa.spec.rate, std::uint8_t(channels)};
    pa_stream* s = pa_stream_new(pa.context, name, &spec, nullptr);
    pa_stream_set_state_callback(s, paStreamState, nullptr);
    return s;
}

void paSinkInfo(pa_context*, const pa_sink_info* info, int eol, void*) {
    if (eol != 0 || info == nullptr) return;
    pa.spec.rate = info->sample_spec.rate;
    pa.spec.channels = info->sample_spec.channels;
    std::fprintf(stderr, "sink_recorder: monitor %u Hz, %u channels\n", pa.spec.rate, pa.spec.channels);
    // Small fragments, so that each block's latency is asked close to its arrival.
    pa_buffer_attr attr{};
    attr.maxlength = std::uint32_t(-1);
    attr.fragsize = std::uint32_t(pa_usec_to_bytes(5000, &pa.spec));
    attr.tlength = attr.prebuf = attr.minreq = std::uint32_t(-1);
    int flags = PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY |
                PA_STREAM_DONT_MOVE;
    pa.record = paStream("plk-sink-recorder", pa.spec.channels);
    pa_stream_set_read_callback(pa.record, paRead, nullptr);
    std::string monitor = std::string(SinkName) + ".monitor";
    if (pa_stream_connect_record(pa.record, monitor.c_str(), &attr, pa_stream_flags_t(flags)) != 0) {
        pa_mainloop_quit(pa.loop, 1);
        return;
    }
    if (marksFile != nullptr) {
        pa.playback = paStream("plk-sink-recorder-clicks", 1);
        pa_buffer_attr pattr{};
        pattr.maxlength = std::uint32_t(-1);
        pattr.tlength = std::uint32_t(pa_usec_to_bytes(20000, &pa.spec) / pa.spec.channels);
        pattr.prebuf = pattr.minreq = pattr.fragsize = std::uint32_t(-1);
        pa_stream_set_write_callback(pa.playback, paWrite, nullptr);
        pa_stream_set_latency_update_callback(pa.playback, paPlaybackTiming, nullptr);
        pa_stream_connect_playback(pa.playback, SinkName, &pattr, pa_stream_flags_t(flags), nullptr, nullptr);
    }
}

void paContextState(pa_context* c, void*) {
    switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            pa_operation_unref(pa_context_get_sink_info_by_name(c, SinkName, paSinkInfo, nullptr));
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            std::fprintf(stderr, "sink_recorder: the server went: %s\n", pa_strerror(pa_context_errno(c)));
            pa_mainloop_quit(pa.loop, 1);
            break;
        default:
            break;
    }
}

void paQuit(pa_mainloop_api*, pa_signal_event*, int, void*) { pa_mainloop_quit(pa.loop, 0); }

bool runPulse(bool) {
    pa.loop = pa_mainloop_new();
    pa_mainloop_api* api = pa_mainloop_get_api(pa.loop);
    pa_signal_init(api);
    pa_signal_new(SIGINT, paQuit, nullptr);
    pa_signal_new(SIGTERM, paQuit, nullptr);
    pa.context = pa_context_new(api, "plk-sink-recorder");
    pa_context_set_state_callback(pa.context, paContextState, nullptr);
    if (pa_context_connect(pa.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        std::fprintf(stderr, "sink_recorder: no PulseAudio server\n");
        return false;
    }
    int result = 0;
    pa_mainloop_run(pa.loop, &result);
    if (pa.playback != nullptr) pa_stream_disconnect(pa.playback);
    if (pa.record != nullptr) pa_stream_disconnect(pa.record);
    pa_context_disconnect(pa.context);
    pa_context_unref(pa.context);
    pa_signal_done();
    pa_mainloop_free(pa.loop);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "pipewire") != 0 && std::strcmp(argv[1], "pulse") != 0)) {
        std::fprintf(stderr, "usage: sink_recorder pipewire|pulse OUT [--self-check]\n");
        return 2;
    }
    bool selfCheck = argc > 3 && std::strcmp(argv[3], "--self-check") == 0;
    std::string out = argv[2];
    rawFile = std::fopen((out + ".raw").c_str(), "wb");
    timesFile = std::fopen((out + ".times").c_str(), "w");
    if (selfCheck) marksFile = std::fopen((out + ".marks").c_str(), "w");
    if (rawFile == nullptr || timesFile == nullptr || (selfCheck && marksFile == nullptr)) {
        std::fprintf(stderr, "sink_recorder: cannot write %s.*\n", out.c_str());
        return 2;
    }
    bool ok = std::strcmp(argv[1], "pipewire") == 0 ? runPipewire(selfCheck) : runPulse(selfCheck);
    std::fclose(rawFile);
    std::fclose(timesFile);
    if (marksFile != nullptr) std::fclose(marksFile);
    std::fprintf(stderr, "sink_recorder: %llu frames recorded\n", (unsigned long long)framesRecorded);
    return ok && framesRecorded > 0 ? 0 : 1;
}
