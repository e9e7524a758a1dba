/*
 * Both functions walk the input as a chain of records, taking each record's length from the input
 * itself and checking it against the bytes left before using it. They then compute the CRC through
 * a table built at compile time and overwrite the stored one. The buffer never changes size.
 */
#include "reseal.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace plk::fuzz {
namespace {

// Ogg: CRC-32, polynomial 0x04c11db7, most significant bit first, from 0.
constexpr std::array<std::uint32_t, 256> oggTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;
        t[i] = r;
    }
    return t;
}();

// PNG: CRC-32, reflected polynomial 0xedb88320, from all ones, inverted at the end.
constexpr std::array<std::uint32_t, 256> pngTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i;
        for (int b = 0; b < 8; ++b) r = (r & 1) != 0 ? (r >> 1) ^ 0xedb88320u : r >> 1;
        t[i] = r;
    }
    return t;
}();

std::uint32_t readBig32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

void resealOggPages(unsigned char* data, std::size_t size) {
    std::size_t at = 0;
    while (size - at >= 27 && std::memcmp(data + at, "OggS", 4) == 0) {
        unsigned char* page = data + at;
        const std::size_t segments = page[26];
        if (size - at < 27 + segments) return;
        std::size_t length = 27 + segments;
        // Segment sizes of 255 and 10 give 27 + 2 + 265 = 294 bytes.
        for (std::size_t i = 0; i < segments; ++i) length += page[27 + i];
        if (size - at < length) return;
        // The CRC covers its own field as zeros, so the old value must go before the loop.
        std::memset(page + 22, 0, 4);
        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < length; ++i) crc = (crc << 8) ^ oggTable[((crc >> 24) ^ page[i]) & 0xFF];
        // Stored least significant byte first, unlike PNG's.
        for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<unsigned char>(crc >> (8 * i));
        at += length;
    }
}

void resealPngChunks(unsigned char* data, std::size_t size) {
    std::size_t at = 8;  // the signature
    // The first test keeps the unsigned subtraction from wrapping when the input is shorter than
    // the signature.
    while (size >= at && size - at >= 12) {
        const std::size_t length = readBig32(data + at);
        if (size - at - 12 < length) return;
        std::uint32_t crc = 0xFFFFFFFFu;
        // Covers the four type bytes and the data, but not the length field.
        for (std::size_t i = 0; i < length + 4; ++i) crc = (crc >> 8) ^ pngTable[(crc ^ data[at + 4 + i]) & 0xFF];
        crc = ~crc;
        for (int i = 0; i < 4; ++i) data[at + 8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

}  // namespace plk::fuzz
