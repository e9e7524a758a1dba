// Checks what the game played through SDL's disk audio driver: the song must appear
// once, from its first frame, and run on in position to the end of the recording,
// with no gap, jump or repeat (a window rebuilt mid-song must not disturb it).
// Usage: song_check RECORDING.raw mainTrack.ogg [FROM]
// With FROM, the recording holds the song from about its frame FROM on (a device that
// took the song over mid-way), found within a fifth of a second of it.
// The recording is mono 16-bit at 44,100 Hz; only the main mix is heard (no presses).
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int windowFrames = 11025;     // a quarter of a second per compared window
constexpr double minimumMatch = 0.95;   // normalised correlation a window must reach
constexpr int searchFrames = 4096;      // how far around the first sound the start is sought
constexpr int fromSearchFrames = 8820;  // how far around FROM the song's place is sought

std::vector<float> decodeOgg(const char* path) {
    std::vector<float> samples;
    OggVorbis_File file;
    if (ov_fopen(path, &file) != 0) return samples;
    float** pcm = nullptr;
    int section = 0;
    long n;
    while ((n = ov_read_float(&file, &pcm, 4096, &section)) > 0) samples.insert(samples.end(), pcm[0], pcm[0] + n);
    ov_clear(&file);
    return samples;
}

std::vector<float> readRecording(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto lo = static_cast<unsigned char>(bytes[2 * i]);
        const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
        samples[i] = static_cast<float>(static_cast<short>(lo | hi << 8)) / 32768.0f;
    }
    return samples;
}

// Normalised correlation of a[aStart..] with b[bStart..] over n frames.
double match(const std::vector<float>& a, std::size_t aStart, const std::vector<float>& b, std::size_t bStart,
             std::size_t n, double* energyB = nullptr) {
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += double(a[aStart + i]) * b[bStart + i];
        aa += double(a[aStart + i]) * a[aStart + i];
        bb += double(b[bStart + i]) * b[bStart + i];
    }
    if (energyB) *energyB = bb / double(n);
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: song_check RECORDING.raw mainTrack.ogg [FROM]\n");
        return 2;
    }
    const long from = argc == 4 ? std::atol(argv[3]) : 0;
    const std::vector<float> recording = readRecording(argv[1]);
    const std::vector<float> song = decodeOgg(argv[2]);
    if (song.empty()) {
        std::fprintf(stderr, "song_check: cannot decode %s\n", argv[2]);
        return 2;
    }
    std::size_t first = 0;
    while (first < recording.size() && std::fabs(recording[first]) < 0.002f) ++first;
    if (first + 2 * windowFrames + searchFrames >= recording.size()) {
        std::fprintf(stderr, "song_check: the recording holds no song (%zu frames)\n", recording.size());
        return 1;
    }
    // The song's start: the best match of its first window around the first sound; or,
    // from FROM, the place in the song that best matches the recording's first sound.
    std::size_t start = first;
    std::size_t songStart = 0;
    double best = -1;
    if (from == 0) {
        const std::size_t earliest = first > searchFrames ? first - searchFrames : 0;
        for (std::size_t s = earliest; s <= first + searchFrames; ++s) {
            const double m = match(recording, s, song, 0, windowFrames);
            if (m > best) {
                best = m;
                start = s;
            }
        }
        std::printf("song_check: the song starts at frame %zu of the recording (match %.4f)\n", start, best);
    } else {
        const long lowest = std::max(0L, from - fromSearchFrames);
        const long highest = std::min(static_cast<long>(song.size()) - 2 * windowFrames, from + fromSearchFrames);
        for (long q = lowest; q <= highest; ++q) {
            const double m = match(recording, first, song, static_cast<std::size_t>(q), windowFrames);
            if (m > best) {
                best = m;
                songStart = static_cast<std::size_t>(q);
            }
        }
        std::printf("song_check: frame %zu of the recording is frame %zu of the song, %ld off the one given "
                    "(match %.4f)\n",
                    first, songStart, static_cast<long>(songStart) - from, best);
    }

    int windows = 0, poor = 0;
    double worst = 1.0;
    for (std::size_t k = 0;
         start + k + windowFrames <= recording.size() && songStart + k + windowFrames <= song.size();
         k += windowFrames) {
        double energy = 0;
        const double m = match(recording, start + k, song, songStart + k, windowFrames, &energy);
        if (energy < 1e-7) continue;  // a silent stretch of the song proves nothing
        ++windows;
        if (m < worst) worst = m;
        if (m < minimumMatch) {
            ++poor;
            std::printf("song_check: %.2f s into the song the recording departs from it (match %.4f)\n",
                        double(songStart + k) / 44100.0, m);
        }
    }
    std::printf("song_check: %d windows of %.2f s compared, worst match %.4f\n", windows, windowFrames / 44100.0,
                worst);
    return best >= minimumMatch && poor == 0 && windows >= 8 ? 0 : 1;
}
