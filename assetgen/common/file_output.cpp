/*
 * Moves whole files between disk and byte vectors in one call each way. Writing reports failure
 * through its return value and stderr, while reading signals it only by an empty result.
 */
#include "assetgen/common/file_output.h"

#include <cstdio>

namespace plk::gen {

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only at close, so a full disk can show up here although
    // fwrite succeeded.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) std::fprintf(stderr, "assetgen: failed writing %s\n", path.c_str());
    return written && closed;
}

std::vector<unsigned char> readBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    unsigned char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return bytes;
}

}  // namespace plk::gen
