// Encodes test streams with libvorbisenc: the same encoder family the assets use.
#include "vorbis_fixture.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace plk {
namespace {

// Builds Ogg Vorbis streams in memory by two routes that share their header and page handling. One
// runs real samples through the encoder; the other uses the encoder for the headers alone and
// queues hand-made audio packets behind them. Either way packets go into an `ogg_stream_state` and
// come out as pages, whose header and body are copied at once because both point into storage the
// stream reuses. Headers have to go in first, and a last flush brings out the partly filled page.
void appendPage(std::vector<unsigned char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// The three header packets, flushed onto pages of their own as a stream must begin.
void appendHeaders(std::vector<unsigned char>& out, vorbis_dsp_state& dsp, vorbis_comment& comment,
                   ogg_stream_state& stream) {
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    // Flushing forces out a page that isn't full. With `ogg_stream_pageout` the short headers
    // could stay queued and share a page with the first audio packet.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
}

}  // namespace

std::vector<float> sineWave(int frames, double hertz, double amplitude, int rate) {
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // The phase comes from `i` each time, not from a running sum, so rounding does not build
        // up. At 440 Hz and 44,100 Hz a cycle takes about 100 frames.
        samples[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hertz * i / rate));
    }
    return samples;
}

std::vector<unsigned char> encodeVorbisFixture(const std::vector<float>& interleaved, int channels,
                                               int rate) {
    std::vector<unsigned char> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) std::abort();
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    appendHeaders(out, dsp, comment, stream);
    ogg_page page;

    int frames = static_cast<int>(interleaved.size()) / channels;
    constexpr int Chunk = 1024;  // frames submitted at a time
    for (int done = 0;; ) {
        // 20,000 frames go in as 19 chunks of 1,024 and one of 544; the next pass gets 0 and ends
        // the stream.
        int count = std::min(Chunk, frames - done);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int i = 0; i < count; ++i) {
                // The encoder wants one array per channel. In stereo, the right sample of frame
                // 1,024 is read from index 2,049.
                for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(done + i) * channels + c];
            }
        }
        vorbis_analysis_wrote(&dsp, count);  // 0 marks the end of the stream
        // One submission can complete no block or several, so both loops run until the encoder has
        // nothing ready.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) appendPage(out, page);
            }
        }
        // Leaving only after the drain keeps the final packets, which the zero-length submission
        // releases.
        if (count <= 0) break;
        done += count;
    }
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<unsigned char> oneBytePacketStream(int packets, std::int64_t declaredFrames) {
    std::vector<unsigned char> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, 44100, 0.4f) != 0) std::abort();
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 4321);

    appendHeaders(out, dsp, comment, stream);
    ogg_page page;

    // An audio packet (first bit 0) of the long-block mode, with both window flags
    // set; the rest of the packet is missing, which the decoder takes as silence.
    unsigned char byte = 0x0e;
    for (int i = 0; i < packets; ++i) {
        ogg_packet packet{};
        packet.packet = &byte;
        packet.bytes = 1;
        // The headers took packet numbers 0 to 2.
        packet.packetno = 3 + i;
        const bool last = i + 1 == packets;
        packet.e_o_s = last ? 1 : 0;
        // Only the last packet carries a position; -1 means none is given. With 4 packets and
        // 3,072 declared frames, packet 6 alone says 3,072.
        packet.granulepos = last ? declaredFrames : -1;
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) appendPage(out, page);
    }
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    ogg_stream_clear(&stream);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace plk
