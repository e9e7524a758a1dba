// Ogg Vorbis decoding from memory through libvorbisfile, with a bounded reader.
#include "platform/sound/vorbis_decode.h"

#include "platform/sound/ogg_check.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace plk {
namespace {

// Largest number of frames reserved up front from the stream's own claim; a corrupt
// granule position must not make us allocate gigabytes before decoding anything.
constexpr ogg_int64_t MaxReservedFrames = 1 << 24;  // sample frames (about 6 min at 44.1 kHz)
// Frames asked of ov_read_float per call.
constexpr int ReadChunkFrames = 4096;  // sample frames

struct MemoryReader {
    const unsigned char* data;
    std::size_t length;    // bytes
    std::size_t position;  // bytes already read
};

std::size_t readMemory(void* destination, std::size_t size, std::size_t count, void* source) {
    auto* reader = static_cast<MemoryReader*>(source);
    if (size == 0) return 0;
    std::size_t items = std::min(count, (reader->length - reader->position) / size);
    std::memcpy(destination, reader->data + reader->position, items * size);
    reader->position += items * size;
    return items;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* reader = static_cast<MemoryReader*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(reader->position);
    else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(reader->length);
    else if (whence != SEEK_SET) return -1;
    ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(reader->length)) return -1;
    reader->position = static_cast<std::size_t>(target);
    return 0;
}

long tellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->position);
}

std::int16_t toSample(float value) {
    float scaled = std::nearbyint(value * 32768.0f);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

}  // namespace

bool vorbisStreamHeader(const unsigned char* data, std::size_t length, VorbisHeader& out) {
    out = VorbisHeader{};
    // Every page intact and the last one ending the stream, one logical stream, a
    // playable identification header: checked before the library reads a byte.
    std::int64_t lastGranule = -1;
    if (data == nullptr || !oggVorbisAcceptable(data, length, &lastGranule)) return false;
    MemoryReader reader{data, length, 0};
    ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    OggVorbis_File file;
    if (ov_test_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) return false;
    // Finishing the open reads the headers and the last page, not the audio. The
    // length is the last page's granule position as it stands: the library would take
    // a start offset off it when the audio before it is shorter.
    bool usable = ov_test_open(&file) == 0;
    const vorbis_info* info = usable ? ov_info(&file, -1) : nullptr;
    usable = info != nullptr && info->rate > 0 && info->channels > 0 && ov_pcm_total(&file, -1) > 0 &&
             lastGranule > 0;
    if (usable) {
        out.rate = static_cast<int>(info->rate);
        out.frames = lastGranule;
    }
    ov_clear(&file);
    return usable;
}

bool decodeVorbis(const unsigned char* data, std::size_t length, DecodedSound& out) {
    out.samples.clear();
    out.rate = 0;
    VorbisHeader header;
    if (!vorbisStreamHeader(data, length, header)) return false;
    // The length the last page declares bounds the decode: packets that decode to more
    // audio than that (a damaged or hostile stream) never get the memory for it.
    const ogg_int64_t declared = header.frames;
    if (declared > MaxSoundFrames) return false;

    MemoryReader reader{data, length, 0};
    ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) return false;

    const vorbis_info* info = ov_info(&file, -1);
    bool ok = info != nullptr && info->rate > 0 && info->channels > 0;
    if (ok) {
        out.rate = static_cast<int>(info->rate);
        out.samples.reserve(static_cast<std::size_t>(std::min(declared, MaxReservedFrames)));
    }
    while (ok) {
        const ogg_int64_t left = declared - static_cast<ogg_int64_t>(out.samples.size());
        // Once the declared length is reached, one frame more is asked for: the stream
        // must end there.
        const int ask = static_cast<int>(std::clamp<ogg_int64_t>(left, 1, ReadChunkFrames));
        float** channels = nullptr;
        int section = 0;
        long frames = ov_read_float(&file, &channels, ask, &section);
        if (frames == 0) break;
        if (frames < 0 || left == 0) {  // corrupt, or audio past the declared length
            ok = false;
            break;
        }
        const vorbis_info* now = ov_info(&file, section);
        if (now == nullptr || now->rate != info->rate) {  // a chained stream at another rate
            ok = false;
            break;
        }
        std::size_t at = out.samples.size();
        out.samples.resize(at + static_cast<std::size_t>(frames));
        std::int16_t* target = out.samples.data() + at;
        int count = now->channels;
        if (count == 1) {
            for (long i = 0; i < frames; ++i) target[i] = toSample(channels[0][i]);
        } else {
            for (long i = 0; i < frames; ++i) {
                float sum = 0.0f;
                for (int c = 0; c < count; ++c) sum += channels[c][i];
                target[i] = toSample(sum / static_cast<float>(count));
            }
        }
    }
    ov_clear(&file);
    if (!ok || out.samples.empty()) {
        out.samples.clear();
        out.rate = 0;
        return false;
    }
    return true;
}

}  // namespace plk
