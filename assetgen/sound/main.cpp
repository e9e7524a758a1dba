// assetgen_sound OUTDIR: composes the song, renders its two mixes and the miss
// buzz, and writes mainTrack.ogg, altTrack.ogg and missSound.ogg into OUTDIR,
// printing how long the render and the encoding took.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "assetgen/common/chart.h"
#include "assetgen/common/file_output.h"
#include "assetgen/sound/master.h"
#include "assetgen/sound/miss_buzz.h"
#include "assetgen/sound/mixdown.h"
#include "assetgen/sound/vorbis_check.h"
#include "assetgen/sound/vorbis_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long trackBitrate = 48000;   // bit/s: gives block sizes 256 and 2048
constexpr long buzzBitrate = 64000;    // bit/s
constexpr int mainSerial = 0x504C4B31; // fixed stream serials, so the bytes never change
constexpr int altSerial = 0x504C4B32;
constexpr int buzzSerial = 0x504C4B33;
constexpr float peakLimit = 0.891f;    // -1 dBFS: the most a decoded sample may reach
constexpr int maxAttempts = 5;
constexpr int trimAttempts = 3;        // encodings after which the peaks are trimmed locally

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

double dbfs(double v) { return 20.0 * std::log10(std::max(v, 1e-9)); }

}  // namespace

int main(int argc, char** argv) {
    using namespace plk::gen;
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen_sound OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const Clock::time_point start = Clock::now();

    SongRender song = renderSong();
    const MasterFigures master = masterSong(song);
    const std::vector<float> buzz = renderMissBuzz();
    const double renderSeconds = secondsSince(start);

    // The master leaves the codec a margin. Where it still pushes a decoded peak past
    // the mark, the stems are dipped around that spot and encoded again; should that
    // not settle it, both get one and the same lower gain.
    double encodeSeconds = 0.0, checkSeconds = 0.0, deepestTrim = 0.0;
    float gain = 1.0f;
    int encodings = 0;
    std::vector<unsigned char> mainBytes, altBytes;
    DecodedCheck mainCheck{}, altCheck{};
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        Clock::time_point t = Clock::now();
        std::thread altEncoder([&] {
            altBytes = encodeVorbis(altMix(song, gain), VorbisForm{trackBitrate, altSerial, {encoderComment}});
        });
        mainBytes = encodeVorbis(mainMix(song, gain), VorbisForm{trackBitrate, mainSerial, {encoderComment}});
        altEncoder.join();
        encodeSeconds += secondsSince(t);
        t = Clock::now();
        std::thread altDecoder([&] { altCheck = decodeCheck(altBytes); });
        mainCheck = decodeCheck(mainBytes);
        altDecoder.join();
        checkSeconds += secondsSince(t);
        ++encodings;
        const float peak = std::max(mainCheck.peak, altCheck.peak);
        if (peak <= decodedMark) break;
        if (attempt < trimAttempts) {
            deepestTrim = std::min(deepestTrim, trimCodecPeaks(song, mainCheck.samples, altCheck.samples));
        } else {
            gain *= 0.97f * decodedMark / peak;
        }
    }
    Clock::time_point t = Clock::now();
    const std::vector<unsigned char> buzzBytes = encodeVorbis(buzz, VorbisForm{buzzBitrate, buzzSerial, {}});
    encodeSeconds += secondsSince(t);
    const DecodedCheck buzzCheck = decodeCheck(buzzBytes);

    if (!writeBytes(dir + "/mainTrack.ogg", mainBytes) || !writeBytes(dir + "/altTrack.ogg", altBytes) ||
        !writeBytes(dir + "/missSound.ogg", buzzBytes)) {
        std::fprintf(stderr, "assetgen_sound: cannot write into %s\n", dir.c_str());
        return 1;
    }
    if (mainCheck.frames != songFrames || altCheck.frames != songFrames || buzzCheck.frames != buzzFrames ||
        std::max({mainCheck.peak, altCheck.peak, buzzCheck.peak}) > peakLimit) {
        std::fprintf(stderr, "assetgen_sound: the encoded sounds do not have their forms\n");
        return 1;
    }
    std::printf("assetgen_sound: master %.2f -> %.2f LUFS, compression to %.1f dB; backing clipped over %.1f%% of "
                "the song, limited to %.1f dB (%.1f%% under -1 dB); melody given to %.1f dB (%.1f%% under -1 dB); "
                "bus to %.1f dB (%.1f%% under -1 dB); the backing limited over 1 dB on %.1f%% of the song; %d encodings, codec trim to %.1f dB, gain %.2f dB\n",
                master.loudnessBefore, master.loudnessAfter, master.deepestCompression, 100.0 * master.clippedShare,
                master.deepestLimiting, 100.0 * master.limitedShare, master.deepestMelodyGive,
                100.0 * master.melodyGivenShare, master.deepestBusLimiting, 100.0 * master.busLimitedShare,
                100.0 * master.backingLimitedShare, encodings,
                deepestTrim, dbfs(gain));
    std::printf("assetgen_sound: main %zu bytes, peak %.2f dBFS, rms %.2f dBFS\n", mainBytes.size(),
                dbfs(mainCheck.peak), dbfs(mainCheck.rms));
    std::printf("assetgen_sound: alt %zu bytes, peak %.2f dBFS, rms %.2f dBFS\n", altBytes.size(),
                dbfs(altCheck.peak), dbfs(altCheck.rms));
    std::printf("assetgen_sound: buzz %zu bytes, peak %.2f dBFS, rms %.2f dBFS\n", buzzBytes.size(),
                dbfs(buzzCheck.peak), dbfs(buzzCheck.rms));
    std::printf("assetgen_sound: render %.2f s, encode %.2f s, decode check %.2f s, total %.2f s (wall)\n",
                renderSeconds, encodeSeconds, checkSeconds, secondsSince(start));
    return 0;
}
