// The floor the start-up is judged against: the time libvorbisfile and libpng take to
// decode the game's assets one after another, with nothing of the game around them
// (the three sounds and the five pictures, read from the asset folder into memory
// first). Prints milliseconds, the median of several rounds; never fails.
#include <png.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// An odd number, so that the sorted times have a single middle one: index 5 / 2 = 2.
constexpr int Rounds = 5;  // timed rounds; the median is reported

// A file that cannot be opened gives an empty vector, which main takes as a missing sound.
std::vector<unsigned char> readAsset(const char* name) {
    const std::string path = std::string(PLK_ASSET_DIR) + "/" + name;
    std::vector<unsigned char> bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        unsigned char buffer[65536];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
    }
    return bytes;
}

// The read position of one open stream over bytes it does not own; the vector must outlive the
// decoder that reads through it.
struct Memory {
    const std::vector<unsigned char>* bytes;
    std::size_t at;
};

// Follows fread: it counts in whole items and returns 0 at the end, which libvorbisfile takes as
// the end of the file. The subtraction cannot wrap, because at never passes the size.
std::size_t readMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    const std::size_t items = std::min(count, (m->bytes->size() - m->at) / size);
    std::memcpy(out, m->bytes->data() + m->at, items * size);
    m->at += items * size;
    return items;
}

// Having this callback makes the stream seekable, which ov_pcm_total needs to know the length in
// advance. In 1000 bytes, an offset of -100 from SEEK_END lands at 900.
int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    const ogg_int64_t base = whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->at)
                             : whence == SEEK_END ? static_cast<ogg_int64_t>(m->bytes->size())
                                                  : 0;
    // Landing exactly on the end is allowed. A target outside the bytes is refused and leaves the
    // position as it was.
    if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(m->bytes->size())) return -1;
    m->at = static_cast<std::size_t>(base + offset);
    return 0;
}

// libvorbisfile seeks to the end and asks for the position to learn the size of the stream.
long tellMemory(void* source) { return static_cast<long>(static_cast<Memory*>(source)->at); }

// Decodes a whole stream to 16-bit PCM; the frames it gave.
long decodeSound(const std::vector<unsigned char>& bytes) {
    Memory m{&bytes, 0};
    OggVorbis_File file;
    // The close callback is null because the bytes belong to the caller and there is nothing to
    // close.
    if (ov_open_callbacks(&m, &file, nullptr, 0, ov_callbacks{readMemory, seekMemory, nullptr, tellMemory}) != 0)
        return 0;
    // Sized once, so the timed loop does not reallocate. A negative total, which is an error code,
    // counts as 0, and the spare 4096 samples leave room for the read that finds the end.
    std::vector<short> pcm(static_cast<std::size_t>(std::max<ogg_int64_t>(ov_pcm_total(&file, -1), 0)) + 4096);
    long frames = 0;
    int section = 0;
    for (;;) {
        // The limit is in bytes, hence the room left in samples times 2. The last arguments ask
        // for little-endian, 2-byte, signed samples.
        const long got = ov_read(&file, reinterpret_cast<char*>(pcm.data() + frames),
                                 static_cast<int>(std::min<std::size_t>(8192, (pcm.size() - frames) * 2)), 0, 2, 1,
                                 &section);
        if (got <= 0) break;
        // ov_read returns bytes; with one channel, each 2-byte sample is one frame.
        frames += got / 2;
    }
    ov_clear(&file);
    return frames;
}

// Decodes a whole PNG to 8-bit RGBA; the pixels it gave.
long decodePicture(const std::vector<unsigned char>& bytes) {
    png_image image;
    // libpng requires the structure to be zeroed, with its version set, before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return 0;
    // Set after the header is read, because that call fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. A 256 x 144 picture then takes 256 * 144 * 4 = 147,456
    // bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, matching the buffer's size. No background is
    // needed because the format keeps alpha.
    const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    return ok ? static_cast<long>(image.width * image.height) : 0;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

// All files are read before the first clock starts, so the times cover decoding from memory and
// not the disk.
int main() {
    const char* soundNames[] = {"missSound.ogg", "mainTrack.ogg", "altTrack.ogg"};
    const char* pictureNames[] = {"fontSheet.png", "ditherPalette.png", "frameSheet.png", "titleLogo.png",
                                  "creditCaption.png"};
    std::vector<std::vector<unsigned char>> sounds, pictures;
    for (const char* n : soundNames) sounds.push_back(readAsset(n));
    for (const char* n : pictureNames) pictures.push_back(readAsset(n));
    for (const auto& b : sounds) {
        if (b.empty()) {
            std::printf("bare decode: assets missing in %s\n", PLK_ASSET_DIR);
            return 0;
        }
    }
    std::vector<double> soundMs, pictureMs, sheetMs;
    long frames = 0, pixels = 0;
    for (int round = 0; round < Rounds; ++round) {
        Clock::time_point start = Clock::now();
        // Reset in each round, so the printed count is that of one pass and not of all five.
        frames = 0;
        for (const auto& b : sounds) frames += decodeSound(b);
        soundMs.push_back(millisecondsSince(start));
        start = Clock::now();
        pixels = 0;
        for (const auto& b : pictures) pixels += decodePicture(b);
        pictureMs.push_back(millisecondsSince(start));
        start = Clock::now();
        // Index 2 is frameSheet.png in pictureNames; reordering that list would time another
        // picture. This is an extra decode, outside the pictures' time.
        decodePicture(pictures[2]);
        sheetMs.push_back(millisecondsSince(start));
    }
    // Each list is sorted on its own, so the medians may come from different rounds, and the
    // printed total is the sum of two medians, not the time of one round.
    for (auto* v : {&soundMs, &pictureMs, &sheetMs}) std::sort(v->begin(), v->end());
    const double sound = soundMs[Rounds / 2], picture = pictureMs[Rounds / 2];
    std::printf("bare sequential decode (libvorbisfile + libpng): %.1f ms (sounds %.1f ms, %ld frames; pictures %.1f ms, "
                "%ld pixels; the frame sheet alone %.1f ms), median of %d\n",
                sound + picture, sound, frames, picture, pixels, sheetMs[Rounds / 2], Rounds);
    return 0;
}
