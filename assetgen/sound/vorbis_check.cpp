// Decodes what was just encoded, from memory, so the generator can see the levels
// a player will hear (the codec can push a peak above the one it was given).
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assetgen/sound/vorbis_check.h"

namespace plk::gen {

namespace {

struct MemoryReader {
    const std::vector<unsigned char>* bytes;
    std::size_t pos;
};

std::size_t readMemory(void* ptr, std::size_t size, std::size_t count, void* source) {
    auto* r = static_cast<MemoryReader*>(source);
    const std::size_t left = r->bytes->size() - r->pos;
    const std::size_t n = std::min(left, size * count);
    std::memcpy(ptr, r->bytes->data() + r->pos, n);
    r->pos += n;
    return size ? n / size : 0;
}

}  // namespace

DecodedCheck decodeCheck(const std::vector<unsigned char>& bytes) {
    MemoryReader reader{&bytes, 0};
    const ov_callbacks callbacks = {readMemory, nullptr, nullptr, nullptr};
    OggVorbis_File vf;
    DecodedCheck check{0, 0.0f, 0.0, {}};
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) return check;
    double sum = 0.0;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) break;
        check.samples.insert(check.samples.end(), pcm[0], pcm[0] + n);
        for (long i = 0; i < n; ++i) {
            check.peak = std::max(check.peak, std::fabs(pcm[0][i]));
            sum += static_cast<double>(pcm[0][i]) * pcm[0][i];
        }
        check.frames += n;
    }
    ov_clear(&vf);
    check.rms = check.frames ? std::sqrt(sum / check.frames) : 0.0;
    return check;
}

}  // namespace plk::gen
