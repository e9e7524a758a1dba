/*
 * Gives the asset tests two independent views of a generated picture. One walks the raw bytes of
 * the file chunk by chunk and recomputes each checksum here, without the game's image code. The
 * other hands the same bytes to the game's loader and copies the pixels back out through its
 * drawing calls. Both report failure through an empty or shortened result, so callers must check
 * the size or the chunk list before using it.
 */
#include "tests/assets/look_png.h"

#include "assetgen/common/file_output.h"

#include <cstdio>
#include <cstring>

#include "platform/display/drawing.h"
#include "platform/display/image.h"

namespace plk::test {

std::string lookAssetPath(const std::string& name) { return std::string(PLK_ASSET_DIR) + "/" + name; }

std::vector<unsigned char> readFileBytes(const std::string& path) { return plk::gen::readBytes(path); }

namespace {

// The CRC-32 of PNG chunks (polynomial 0xEDB88320), bit by bit: the files are small.
std::uint32_t chunkCrc(const unsigned char* data, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    return crc ^ 0xFFFFFFFFU;
}

}  // namespace

std::uint32_t bigEndian32(const unsigned char* at) {
    // Widened before shifting, because a byte of 128 or more shifted left by 24 would not fit a
    // signed int.
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}

std::vector<PngChunk> readPngChunks(const std::vector<unsigned char>& bytes) {
    static const unsigned char signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<PngChunk> chunks;
    if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) return chunks;
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = bigEndian32(&bytes[at]);
        // Twelve bytes go to length, type and checksum. Subtracting them from what remains cannot
        // wrap after the loop's test, whereas adding a huge length to the offset could.
        if (length > bytes.size() - at - 12) break;
        PngChunk chunk;
        chunk.type.assign(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        chunk.data.assign(bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
        // The checksum covers type and data but not the length field: 13 data bytes mean 17 bytes
        // summed and a step of 25.
        const std::uint32_t crc = chunkCrc(&bytes[at + 4], length + 4);
        chunk.crcMatches = crc == bigEndian32(&bytes[at + 8 + length]);
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

RgbPicture decodeRgb(const std::string& path) {
    RgbPicture picture;
    const std::vector<unsigned char> bytes = readFileBytes(path);
    if (bytes.empty()) return picture;
    // The game's own decoder, so the tests see the pixels the game sees.
    const ImageHandle image = loadImage(-1, bytes.data(), bytes.size());
    if (image == 0) return picture;
    picture.width = imageWidth(image);
    picture.height = imageHeight(image);
    picture.rgb.resize(std::size_t(picture.width) * picture.height * 3);
    beginDrawing(imageTarget(image));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Colour c = readPixel(x, y);
            unsigned char* out = &picture.rgb[(std::size_t(y) * picture.width + x) * 3];
            // Red sits in the lowest byte, so 0x030201 is stored as 1, 2, 3.
            out[0] = static_cast<unsigned char>(c & 255);
            out[1] = static_cast<unsigned char>((c >> 8) & 255);
            out[2] = static_cast<unsigned char>((c >> 16) & 255);
        }
    endDrawing();
    freeImage(image);
    return picture;
}

}  // namespace plk::test
