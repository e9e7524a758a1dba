// Checks made on Ogg Vorbis data before any of it reaches the Vorbis library.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plk {

constexpr long MinSoundRate = 1;        // Hz
constexpr long MaxSoundRate = 384000;   // Hz, the fastest rate an output device plays
constexpr int MaxSoundChannels = 8;     // the channel layouts Vorbis I defines go up to 8

// True when the `length` bytes are exactly one logical Ogg stream of whole pages back
// to back, with nothing before, between or after them: every page's checksum right,
// one serial number, pages numbered 0, 1, 2, ... in order, the beginning-of-stream flag
// on the first page alone and the end-of-stream flag on the last page alone; and the
// first page holds nothing but a Vorbis identification header of 1 to 8 channels at
// 1 Hz to 384 kHz. Chained and multiplexed streams are refused here: the Vorbis library
// leaks when it fails to open some of them. Never reads past `length`. When accepted
// and `lastGranule` is given, it receives the last page's granule position (the
// stream's length in sample frames; -1 when that page names none). Called by
// vorbisStreamHeader.
bool oggVorbisAcceptable(const unsigned char* data, std::size_t length, std::int64_t* lastGranule = nullptr);

}  // namespace plk
