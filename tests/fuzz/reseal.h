// Fixes the checksums of a fuzzer's input in place, so that its mutations reach the
// decoders behind them: libogg and libpng refuse a page or chunk with a wrong checksum,
// which is nearly every mutated one. Damaged checksums are covered by the platform
// tests instead.
#pragma once
#include <cstddef>

namespace plk::fuzz {

// Gives each Ogg page found back to back from the start its right checksum; stops at
// the first bytes that are not a whole page.
void resealOggPages(unsigned char* data, std::size_t size);

// Gives each PNG chunk after the signature its right checksum; stops at the first
// bytes that are not a whole chunk.
void resealPngChunks(unsigned char* data, std::size_t size);

}  // namespace plk::fuzz
