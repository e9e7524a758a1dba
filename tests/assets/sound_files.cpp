// Ogg pages are walked with libogg and the headers parsed with libvorbis, so the
// facts come from the stream itself; decoding goes through libvorbisfile.
#include "tests/assets/sound_files.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace plk::test {

// Turns generated sound assets into values a test can measure. One path walks the Ogg pages and
// parses the three Vorbis headers, two others decode a whole file to float or 16-bit samples, and
// the filters then split decoded samples by frequency. Nothing is shared between calls, and the
// filters work on copies, so the order of calls is free. Failure comes back as data: an unopened
// file gives an empty vector, or facts with `readable` still false.
std::string assetPath(const std::string& name) {
    return std::string(PLK_ASSET_DIR) + "/" + name;
}

OggVorbisFacts readOggVorbisFacts(const std::string& path) {
    OggVorbisFacts facts;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return facts;

    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole file goes into the sync buffer at once, so the page loop never has to refill it
    // and a result other than 1 ends the walk.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));

    vorbis_info vi;
    vorbis_comment vc;
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
    ogg_stream_state stream;
    bool streamOpen = false;
    int headers = 0;
    bool headersOk = true;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        ++facts.pages;
        if (ogg_page_bos(&page)) {
            ++facts.logicalStreams;
            // Only the first logical stream is parsed; further ones are just counted.
            if (!streamOpen) {
                ogg_stream_init(&stream, ogg_page_serialno(&page));
                streamOpen = true;
            }
        }
        // A page on which no packet ends carries granule position -1, so the previous value is
        // kept.
        if (ogg_page_granulepos(&page) >= 0) facts.lastGranule = ogg_page_granulepos(&page);
        // Past the third header, pages still count above but are no longer fed to the stream.
        if (!streamOpen || ogg_page_serialno(&page) != stream.serialno || headers >= 3) continue;
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        // Headers may share a page or span several, so packets are drained until none is complete.
        while (headers < 3 && ogg_stream_packetout(&stream, &packet) == 1) {
            if (vorbis_synthesis_headerin(&vi, &vc, &packet) != 0) headersOk = false;
            ++headers;
        }
    }
    if (headersOk && headers == 3) {
        facts.readable = true;
        facts.channels = vi.channels;
        facts.rate = vi.rate;
        facts.bitrateUpper = vi.bitrate_upper;
        facts.bitrateNominal = vi.bitrate_nominal;
        facts.bitrateLower = vi.bitrate_lower;
        facts.shortBlock = vorbis_info_blocksize(&vi, 0);
        facts.longBlock = vorbis_info_blocksize(&vi, 1);
        facts.vendor = vc.vendor ? vc.vendor : "";
        for (int i = 0; i < vc.comments; ++i) facts.comments.emplace_back(vc.user_comments[i], vc.comment_lengths[i]);
    }
    // `stream` is uninitialised unless a beginning-of-stream page was met.
    if (streamOpen) ogg_stream_clear(&stream);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    ogg_sync_clear(&sync);
    return facts;
}

std::vector<int> chartBeats() {
    std::ifstream in(assetPath("tempoChart.bin"), std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int> beats;
    // Entry `s` starts at byte 4 + 4s, after the tempo: step 136 is bytes 548 to 551. A short file
    // yields only its whole entries.
    for (int s = 0; s < 2048 && 4 + 4 * s + 3 < static_cast<int>(b.size()); ++s) {
        const std::size_t i = 4 + 4 * s;
        const std::uint32_t v = b[i] | b[i + 1] << 8 | b[i + 2] << 16 | std::uint32_t(b[i + 3]) << 24;
        if (v != 0) beats.push_back(s);
    }
    return beats;
}

std::vector<float> decodeMono(const std::string& path) {
    OggVorbis_File vf;
    std::vector<float> samples;
    if (ov_fopen(path.c_str(), &vf) != 0) return samples;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // `pcm` points into the decoder's own buffers, which the next call may reuse, so the
        // samples are copied at once.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) break;
        samples.insert(samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    return samples;
}

std::vector<short> decodeMono16(const std::string& path) {
    OggVorbis_File vf;
    std::vector<short> samples;
    if (ov_fopen(path.c_str(), &vf) != 0) return samples;
    int section = 0;
    char buffer[8192];
    for (;;) {
        // The arguments ask for little-endian, two-byte, signed samples. The result counts bytes,
        // so a full 8,192-byte buffer holds 4,096 mono samples.
        const long n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
        if (n <= 0) break;
        const short* s = reinterpret_cast<const short*>(buffer);
        samples.insert(samples.end(), s, s + n / 2);
    }
    ov_clear(&vf);
    return samples;
}

namespace {

// One cookbook low- or high-pass section run over the samples in place.
void passSection(std::vector<double>& x, double hz, double q, bool high) {
    const double w = 2.0 * M_PI * hz / 44100.0;
    const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    const double a0 = 1.0 + alpha;
    const double k = high ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
    // The sign of `b1` sets the gain at 0 Hz: the low-pass coefficients give exactly 1, while the
    // high-pass ones sum to zero and remove any constant offset.
    const double b0 = k / a0, b1 = (high ? -2.0 : 2.0) * k / a0, b2 = b0;
    const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
    double z1 = 0.0, z2 = 0.0;
    for (double& v : x) {
        const double y = b0 * v + z1;
        // `z1` needs the old `z2`, and both need the unfiltered `v`, so this order matters.
        z1 = b1 * v - a1 * y + z2;
        z2 = b2 * v - a2 * y;
        v = y;
    }
}

}  // namespace

std::vector<float> lowPassed(const std::vector<float>& samples, double hz) {
    std::vector<double> x(samples.begin(), samples.end());
    // At the cutoff each section's gain equals its q, and 0.5412 * 1.3066 is about 0.7071, or -3
    // dB, as a Butterworth filter requires.
    passSection(x, hz, 0.5412, false);
    passSection(x, hz, 1.3066, false);
    return std::vector<float>(x.begin(), x.end());
}

std::vector<float> highPassed(const std::vector<float>& samples, double hz) {
    std::vector<double> x(samples.begin(), samples.end());
    passSection(x, hz, 0.5412, true);
    passSection(x, hz, 1.3066, true);
    return std::vector<float>(x.begin(), x.end());
}

}  // namespace plk::test
