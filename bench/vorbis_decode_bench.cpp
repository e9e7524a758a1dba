// How long loadSound takes to decode a long Vorbis stream, against libvorbisfile
// decoding the same bytes on its own, and what decoding the two tracks side by side
// on two threads would save. Prints figures; never fails.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "content/embedded_assets.h"
#include "platform/headless/headless.h"
#include "platform/sound/sound.h"
#include "platform/sound/vorbis_decode.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Runs = 5;  // timed runs of each measurement; the median is shown

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Works on its own copy, so the caller's vector keeps its run order. The list must not be empty;
// five values give the one at index 2 after sorting, and an even count gives the upper of the
// middle two.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Memory {
    const unsigned char* data;
    std::size_t length, position;
};

// Follows fread: only whole items are copied and their number is returned. With 10 bytes left,
// size 4 and count 5 it copies 8 bytes and returns 2; at the end it returns 0. The size must not
// be zero, as it divides.
std::size_t readMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    std::size_t items = std::min(count, (m->length - m->position) / size);
    std::memcpy(out, m->data + m->position, items * size);
    m->position += items * size;
    return items;
}
// A target outside the data returns -1 and leaves the position alone. The end itself is allowed:
// for 100 bytes, SEEK_END with offset 0 lands on 100, while offset 1 is refused.
int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    ogg_int64_t base = whence == SEEK_CUR ? ogg_int64_t(m->position) : whence == SEEK_END ? ogg_int64_t(m->length) : 0;
    if (base + offset < 0 || base + offset > ogg_int64_t(m->length)) return -1;
    m->position = std::size_t(base + offset);
    return 0;
}
long tellMemory(void* source) { return long(static_cast<Memory*>(source)->position); }

// libvorbisfile alone: ov_read to 16-bit little-endian into one growing buffer.
long plainDecode(const unsigned char* data, std::size_t length) {
    Memory memory{data, length, 0};
    OggVorbis_File file;
    // The close callback is null because the bytes belong to the caller.
    if (ov_open_callbacks(&memory, &file, nullptr, 0, {readMemory, seekMemory, nullptr, tellMemory}) != 0) return -1;
    std::vector<std::int16_t> pcm;
    // ov_pcm_total can return a negative error code, which would become a huge size if cast
    // unclamped.
    pcm.reserve(std::size_t(std::max<ogg_int64_t>(0, ov_pcm_total(&file, -1))));
    char buffer[8192];
    int section = 0;
    for (;;) {
        // One call may fill only part of the buffer, hence the loop. The result is in bytes, so
        // 4096 adds 2048 samples; zero at the end and a negative error both stop the decode.
        long bytes = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (bytes <= 0) break;
        auto* samples = reinterpret_cast<std::int16_t*>(buffer);
        pcm.insert(pcm.end(), samples, samples + bytes / 2);
    }
    ov_clear(&file);
    // Counts samples over all channels, which equals sample frames only for mono.
    return long(pcm.size());
}

}  // namespace

int main() {
    using namespace plk;
    const unsigned char* first = mainTrackItem.data;
    const std::size_t firstLength = mainTrackItem.size;
    const unsigned char* second = altTrackItem.data;
    const std::size_t secondLength = altTrackItem.size;
    std::printf("Vorbis decoding of the embedded main and alternate tracks (%zu and %zu bytes), median of %d runs\n",
                firstLength, secondLength, Runs);

    std::vector<double> decodeOne, plain, gameOrder, oneAfterOther, loadCall;
    std::size_t frames = 0;
    long plainFrames = 0;
    for (int run = 0; run < Runs; ++run) {
        DecodedSound decoded;
        auto start = Clock::now();
        decodeVorbis(first, firstLength, decoded);
        decodeOne.push_back(millisSince(start));
        frames = decoded.samples.size();

        start = Clock::now();
        plainFrames = plainDecode(first, firstLength);
        plain.push_back(millisSince(start));

        start = Clock::now();
        DecodedSound a, b;
        decodeVorbis(first, firstLength, a);
        decodeVorbis(second, secondLength, b);
        oneAfterOther.push_back(millisSince(start));

        // What the game does: both loads on the loading frame, then, behind the title,
        // the two decodes side by side until both are done.
        headlessReset();
        // The clock starts after the reset, so that is not counted. Both figures below run from
        // this one start: loadCall stops when the two loads return, gameOrder once both sounds
        // have been awaited.
        start = Clock::now();
        SoundHandle main = loadSound(first, firstLength);
        SoundHandle alt = loadSound(second, secondLength);
        loadCall.push_back(millisSince(start));
        awaitSound(main);
        awaitSound(alt);
        int lengths = soundLength(main) + soundLength(alt);
        gameOrder.push_back(millisSince(start));
        // Both tracks are expected to be as long as the first one decoded above; if one gave 0
        // frames, the sum would be half of what is expected and be printed.
        if (lengths != 2 * int(frames)) std::printf("  (a load gave %d frames)\n", lengths);
    }
    double decodeMs = median(decodeOne), plainMs = median(plain);
    // The speed assumes 44,100 Hz: 4,410,000 frames are 100 s of sound, and decoding them in 500
    // ms shows as 200x.
    std::printf("  decodeVorbis, one track:          %7.1f ms  %zu frames (%.1f s of sound, %.0fx real time)\n",
                decodeMs, frames, frames / 44100.0, frames / 44100.0 / (decodeMs / 1000.0));
    std::printf("  libvorbisfile alone, one track:   %7.1f ms  %ld frames\n", plainMs, plainFrames);
    // A difference of two medians, not a median of differences, so noise can make it negative.
    std::printf("  our overhead (page/CRC walk, conversion): %5.1f ms\n", decodeMs - plainMs);
    std::printf("  both tracks decoded one after another:    %7.1f ms\n", median(oneAfterOther));
    std::printf("  loadSound of both (headers only):         %7.1f ms\n", median(loadCall));
    std::printf("  loadSound of both, then both decoded:     %7.1f ms  (workers decode side by side)\n",
                median(gameOrder));

    // The miss buzz, the third sound of the loading frame.
    {
        std::vector<double> buzz, buzzPlain;
        for (int run = 0; run < Runs; ++run) {
            DecodedSound decoded;
            auto start = Clock::now();
            decodeVorbis(missSoundItem.data, missSoundItem.size, decoded);
            buzz.push_back(millisSince(start));
            start = Clock::now();
            plainDecode(missSoundItem.data, missSoundItem.size);
            buzzPlain.push_back(millisSince(start));
        }
        std::printf("  the miss buzz (%zu bytes): decodeVorbis %.2f ms, libvorbisfile alone %.2f ms\n",
                    missSoundItem.size, median(buzz), median(buzzPlain));
    }
    return 0;
}
