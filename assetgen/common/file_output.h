// Reading and writing the generators' files (also used by the tools and asset tests).
#pragma once
#include <string>
#include <vector>

namespace plk::gen {

// Writes the bytes to a new file at `path`; false (with a message on stderr) when the
// file cannot be written whole.
bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// The whole file at `path`; empty when it cannot be read.
std::vector<unsigned char> readBytes(const std::string& path);

}  // namespace plk::gen
