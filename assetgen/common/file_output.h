// Writing the generators' output files.
#pragma once
#include <string>
#include <vector>

namespace plk::gen {

// Writes the bytes to a new file at `path`; false (with a message on stderr) when the
// file cannot be written whole.
bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace plk::gen
