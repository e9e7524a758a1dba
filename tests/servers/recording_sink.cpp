#include "tests/servers/recording_sink.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/param/latency-utils.h>

#include <atomic>
#include <cstring>

namespace plk::test {
namespace {

constexpr int RecordRate = 48000;                 // Hz, the graph's own rate here
constexpr std::size_t MaxSamples = RecordRate * 30;  // room for 30 s
constexpr std::size_t MaxChunks = 30 * 1000;        // one per cycle, 30 s at 1 ms cycles

// Where a cycle's samples start in `samples` and when, by the graph's clock, the first
// of them reached the sink.
struct Chunk {
    std::size_t first;
    std::int64_t atNanos;
    std::uint32_t rate;
};

pw_thread_loop* loop = nullptr;
pw_context* context = nullptr;
pw_core* core = nullptr;
pw_stream* stream = nullptr;
spa_hook listener{};
std::vector<float> samples;                // written only by the graph's thread
std::vector<Chunk> chunks;
std::atomic<std::size_t> sampleCount{0};
std::atomic<std::size_t> chunkCount{0};
std::int64_t deviceDelay = 0;              // ns from this sink to the listener

// Runs on the graph's thread in the cycle itself, so the time read here is the time
// of this very cycle, in which the players linked to us gave these samples.
void onProcess(void* /*unused*/) {
    pw_buffer* buffer = pw_stream_dequeue_buffer(stream);
    if (buffer == nullptr) return;
    pw_time time{};
    pw_stream_get_time_n(stream, &time, sizeof time);
    const spa_data& data = buffer->buffer->datas[0];
    const std::size_t count = data.chunk->size / sizeof(float);
    const std::size_t first = sampleCount.load(std::memory_order_relaxed);
    const std::size_t chunk = chunkCount.load(std::memory_order_relaxed);
    if (data.data != nullptr && first + count <= MaxSamples && chunk < MaxChunks && time.rate.denom != 0) {
        const auto* from = static_cast<const float*>(data.data) + data.chunk->offset / sizeof(float);
        std::memcpy(samples.data() + first, from, count * sizeof(float));
        // The samples of this cycle reach the sink at its start, and the listener the
        // device's delay later.
        chunks[chunk] = {first, time.now + deviceDelay, time.rate.denom / time.rate.num};
        chunkCount.store(chunk + 1, std::memory_order_release);
        sampleCount.store(first + count, std::memory_order_release);
    }
    pw_stream_queue_buffer(stream, buffer);
}

// Once the format is agreed, the sink tells the graph its delay to the listener, as
// a sound card's sink does; players linked to it see it in their timing.
void onParamChanged(void* /*unused*/, std::uint32_t id, const spa_pod* param) {
    if (id != SPA_PARAM_Format || param == nullptr || deviceDelay == 0) return;
    spa_latency_info latency{};
    latency.direction = SPA_DIRECTION_INPUT;
    latency.min_ns = latency.max_ns = static_cast<std::uint64_t>(deviceDelay);
    std::uint8_t podBytes[256];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(podBytes, sizeof podBytes);
    const spa_pod* params[1] = {spa_latency_build(&builder, SPA_PARAM_Latency, &latency)};
    pw_stream_update_params(stream, params, 1);
}

const pw_stream_events events = [] {
    pw_stream_events e{};
    e.version = PW_VERSION_STREAM_EVENTS;
    e.param_changed = onParamChanged;
    e.process = onProcess;
    return e;
}();

}  // namespace

bool startRecordingSink(const std::string& name, std::int64_t deviceDelayNanos) {
    pw_init(nullptr, nullptr);
    deviceDelay = deviceDelayNanos;
    samples.assign(MaxSamples, 0.0f);
    chunks.assign(MaxChunks, Chunk{});
    sampleCount = 0;
    chunkCount = 0;
    loop = pw_thread_loop_new("recording-sink", nullptr);
    context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
    core = pw_context_connect(context, nullptr, 0);
    if (core == nullptr) return false;
    pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CLASS, "Audio/Sink",
                                             PW_KEY_NODE_NAME, name.c_str(), PW_KEY_NODE_DESCRIPTION,
                                             "Recording sink", nullptr);
    stream = pw_stream_new(core, name.c_str(), props);
    pw_stream_add_listener(stream, &listener, &events, nullptr);
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32;
    info.rate = RecordRate;
    info.channels = 1;
    info.position[0] = SPA_AUDIO_CHANNEL_MONO;
    std::uint8_t podBytes[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(podBytes, sizeof podBytes);
    const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    // Not linked by us: it is a sink, and the session manager links players to it.
    const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(stream, PW_DIRECTION_INPUT, PW_ID_ANY, flags, params, 1) != 0) return false;
    return pw_thread_loop_start(loop) == 0;
}

void stopRecordingSink() {
    if (loop == nullptr) return;
    pw_thread_loop_lock(loop);
    if (stream != nullptr) pw_stream_destroy(stream);  // takes it off the graph's thread first
    stream = nullptr;
    pw_thread_loop_unlock(loop);
    pw_thread_loop_stop(loop);
    if (core != nullptr) pw_core_disconnect(core);
    core = nullptr;
    pw_context_destroy(context);
    context = nullptr;
    pw_thread_loop_destroy(loop);
    loop = nullptr;
}

std::vector<std::int64_t> recordedClickTimes(float threshold) {
    std::vector<std::int64_t> times;
    const std::size_t chunkTotal = chunkCount.load(std::memory_order_acquire);
    const std::size_t sampleTotal = sampleCount.load(std::memory_order_acquire);
    std::size_t lastLoud = 0;  // the last sample above the threshold, plus one; 0 for none
    std::size_t chunk = 0;
    for (std::size_t i = 0; i < sampleTotal; ++i) {
        while (chunk + 1 < chunkTotal && chunks[chunk + 1].first <= i) ++chunk;
        const float level = samples[i] < 0 ? -samples[i] : samples[i];
        if (level <= threshold) continue;
        if (lastLoud == 0 || (i + 1 - lastLoud) * 1000 >= chunks[chunk].rate) {
            const auto offset = static_cast<std::int64_t>(i - chunks[chunk].first);
            times.push_back(chunks[chunk].atNanos + offset * 1000000000LL / chunks[chunk].rate);
        }
        lastLoud = i + 1;
    }
    return times;
}

}  // namespace plk::test
