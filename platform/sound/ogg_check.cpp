// A walk over the Ogg pages of a sound, reading each header with bounds checks, before
// the Vorbis library sees any of it.
#include "platform/sound/ogg_check.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace plk {
namespace {

constexpr std::size_t PageHeaderBytes = 27;      // the fixed part of a page header
constexpr std::size_t IdentificationBytes = 30;  // a Vorbis identification header
constexpr unsigned ContinuedFlag = 0x01;         // header type bits
constexpr unsigned FirstPageFlag = 0x02;
constexpr unsigned LastPageFlag = 0x04;

// The Ogg checksum: CRC-32 with polynomial 0x04c11db7, most significant bit first,
// starting from 0, over the whole page with its checksum field read as zero. Eight
// bytes a step through eight tables: a track of 900 KB takes about a third of a
// millisecond.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
constexpr CrcTables makeCrcTables() {
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;
        t[0][i] = r;
    }
    for (int k = 1; k < 8; ++k) {
        for (std::uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
    }
    return t;
}
constexpr CrcTables crcTables = makeCrcTables();

std::uint32_t crcUpdate(std::uint32_t crc, const unsigned char* bytes, std::size_t count) {
    const auto& t = crcTables;
    for (; count >= 8; count -= 8, bytes += 8) {
        crc ^= std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
        crc = t[7][crc >> 24] ^ t[6][(crc >> 16) & 0xFF] ^ t[5][(crc >> 8) & 0xFF] ^ t[4][crc & 0xFF] ^
              t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
    }
    for (; count > 0; --count, ++bytes) crc = (crc << 8) ^ t[0][((crc >> 24) ^ *bytes) & 0xFF];
    return crc;
}

std::uint32_t readLittle32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// One page as found in the data; `body` points into it.
struct Page {
    unsigned flags = 0;
    std::int64_t granule = 0;
    std::uint32_t serial = 0;
    std::uint32_t number = 0;
    std::size_t segments = 0;
    unsigned firstLacing = 0;  // the first lacing value, when there is one
    const unsigned char* body = nullptr;
    std::size_t bodyBytes = 0;
    std::size_t totalBytes = 0;  // header and body
};

// Reads the page at the start of the `left` bytes; false when it is not a whole,
// well-formed page with a right checksum.
bool readPage(const unsigned char* at, std::size_t left, Page& page) {
    if (left < PageHeaderBytes || std::memcmp(at, "OggS", 4) != 0 || at[4] != 0) return false;
    page.flags = at[5];
    if ((page.flags & ~(ContinuedFlag | FirstPageFlag | LastPageFlag)) != 0) return false;
    page.granule = static_cast<std::int64_t>(readLittle32(at + 6) | std::uint64_t(readLittle32(at + 10)) << 32);
    page.serial = readLittle32(at + 14);
    page.number = readLittle32(at + 18);
    page.segments = at[26];
    const std::size_t headerBytes = PageHeaderBytes + page.segments;
    if (left < headerBytes) return false;
    page.bodyBytes = 0;
    for (std::size_t i = 0; i < page.segments; ++i) page.bodyBytes += at[PageHeaderBytes + i];
    page.firstLacing = page.segments > 0 ? at[PageHeaderBytes] : 0;
    if (left - headerBytes < page.bodyBytes) return false;
    page.body = at + headerBytes;
    page.totalBytes = headerBytes + page.bodyBytes;

    const unsigned char zeros[4] = {0, 0, 0, 0};
    std::uint32_t crc = crcUpdate(0, at, 22);
    crc = crcUpdate(crc, zeros, 4);
    crc = crcUpdate(crc, at + 26, page.totalBytes - 26);
    return crc == readLittle32(at + 22);
}

// The first page: the Vorbis identification header alone, with a channel count and a
// rate a device can play (the library checks the rest of it).
bool identificationUsable(const Page& page) {
    if (page.segments != 1 || page.firstLacing != IdentificationBytes) return false;
    const unsigned char* h = page.body;
    if (h[0] != 1 || std::memcmp(h + 1, "vorbis", 6) != 0) return false;
    const int channels = h[11];
    const std::uint32_t rate = readLittle32(h + 12);
    if (channels < 1 || channels > MaxSoundChannels) return false;
    return rate >= std::uint32_t(MinSoundRate) && rate <= std::uint32_t(MaxSoundRate);
}

}  // namespace

bool oggVorbisAcceptable(const unsigned char* data, std::size_t length, std::int64_t* lastGranule) {
    if (data == nullptr || length == 0) return false;
    std::size_t offset = 0;
    std::uint32_t serial = 0;
    std::uint32_t expected = 0;  // the number the next page must carry
    bool ended = false;
    while (offset < length) {
        Page page;
        if (ended || !readPage(data + offset, length - offset, page)) return false;
        const bool first = offset == 0;
        if (first) {
            serial = page.serial;
            if (page.flags != FirstPageFlag || !identificationUsable(page)) return false;
        } else if (page.serial != serial || (page.flags & FirstPageFlag) != 0) {
            return false;  // a second stream, multiplexed or chained
        }
        if (page.number != expected) return false;  // a page missing or out of order
        ++expected;
        ended = (page.flags & LastPageFlag) != 0;
        offset += page.totalBytes;
        if (ended && lastGranule != nullptr) *lastGranule = page.granule;
    }
    return ended;
}

}  // namespace plk
