// The encoder loop of libvorbisenc, with one change: libvorbis writes its own
// vendor into the comment header, so that packet is built here instead.
#include "assetgen/sound/vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assetgen/common/chart.h"

namespace plk::gen {

namespace {

constexpr int chunkFrames = 4096;  // frames handed to the analysis at a time

// Least significant byte first, as the comment header's lengths need: 300 becomes 44, 1, 0, 0.
void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// The length goes in front and no terminating null is written, so a reader depends on the count,
// which is in bytes and not characters.
void putText(std::vector<unsigned char>& out, const std::string& text) {
    putU32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// The Vorbis comment header: type 3, "vorbis", vendor, the comments, framing bit.
std::vector<unsigned char> commentPacket(const std::vector<std::string>& comments) {
    std::vector<unsigned char> p = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    putText(p, vorbisVendor);
    putU32(p, static_cast<std::uint32_t>(comments.size()));
    for (const std::string& c : comments) putText(p, c);
    // The framing bit is the lowest bit of the last byte, hence a whole byte of 1.
    p.push_back(1);
    return p;
}

// The page only points into memory that libogg owns and reuses, so its bytes are copied out before
// the stream is asked for another page.
void appendPage(std::vector<unsigned char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

// Samples pass through analysis blocks, the bitrate manager, packets and pages before they reach
// the result. Each stage may hold data back, so one chunk can yield no page or several.
std::vector<unsigned char> encodeVorbis(const std::vector<float>& samples, const VorbisForm& form) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // The second call completes the setup begun by the first, and runs only if that one succeeded.
    if (vorbis_encode_setup_managed(&vi, 1, sampleRate, form.bitrate, form.bitrate, form.bitrate) != 0 ||
        vorbis_encode_setup_init(&vi) != 0) {
        std::fprintf(stderr, "vorbis: the encoder refuses %ld bit/s\n", form.bitrate);
        std::abort();
    }
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, form.serial);

    // libvorbis builds all three headers; its comment header is replaced by ours.
    vorbis_comment library;
    vorbis_comment_init(&library);
    ogg_packet identification, libraryComments, codebooks;
    vorbis_analysis_headerout(&vd, &library, &identification, &libraryComments, &codebooks);
    std::vector<unsigned char> ours = commentPacket(form.comments);
    // The copy keeps the library packet's position and flags, and only the payload is swapped. The
    // bytes still belong to ours, which must live until ogg_stream_packetin has copied them.
    ogg_packet comments = libraryComments;
    comments.packet = ours.data();
    comments.bytes = static_cast<long>(ours.size());

    std::vector<unsigned char> out;
    ogg_page page;
    ogg_stream_packetin(&os, &identification);
    ogg_stream_packetin(&os, &comments);
    // The three headers must go in this order. The flush that follows forces them out even if the
    // page is not full, so the audio begins on a fresh page.
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &page) != 0) appendPage(out, page);
    vorbis_comment_clear(&library);

    std::size_t fed = 0;
    bool ended = false;
    while (!ended) {
        if (fed < samples.size()) {
            // The last chunk may be short: 10,000 samples go in as 4096, 4096 and 1808. The end of
            // the stream is then signalled by a separate pass with a count of 0.
            const int n = static_cast<int>(std::min<std::size_t>(chunkFrames, samples.size() - fed));
            float** buffer = vorbis_analysis_buffer(&vd, n);
            std::memcpy(buffer[0], samples.data() + fed, sizeof(float) * n);
            vorbis_analysis_wrote(&vd, n);
            fed += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            // With a managed bitrate the packet is chosen by the bitrate manager, which is why
            // vorbis_analysis gets no packet to fill and the packets are fetched by the flush
            // loop.
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    appendPage(out, page);
                    // The loop ends on the page marked as the stream's last, not when the samples
                    // run out, because packets are still pending at that point.
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    // The info goes last, since the analysis state set up from it refers to it until cleared.
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace plk::gen
