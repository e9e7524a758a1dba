// Ogg Vorbis decoding from memory, shared by both backends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace plk {

// The longest sound a stream may declare, in sample frames: the mixer counts positions
// and lengths in `int`.
constexpr std::int64_t MaxSoundFrames = std::numeric_limits<int>::max();

// A whole sound decoded to mono 16-bit PCM.
struct DecodedSound {
    std::vector<std::int16_t> samples;  // one sample per frame
    int rate = 0;                       // sample rate in Hz
};

// What a stream's headers tell without decoding its audio.
struct VorbisHeader {
    int rate = 0;               // sample rate in Hz
    std::int64_t frames = 0;    // length in sample frames (the last page's granule position)
};

// Checks, without decoding the audio, that a stream is whole (every page intact, the
// last one ending the stream), is one logical stream (not chained or multiplexed),
// starts with usable Vorbis headers (1 to 8 channels at 1 Hz to 384 kHz) and declares
// a length; reads its rate and length from the headers and the last page, in one open
// of the library. False when the stream is refused. Called by loadSound and
// decodeVorbis.
bool vorbisStreamHeader(const unsigned char* data, std::size_t length, VorbisHeader& out);

// Decodes an Ogg Vorbis stream of `length` bytes whole; several channels are mixed
// down to one. The stream's length is what its last page's granule position declares:
// the decode never holds more frames than that, and a stream declaring more than
// MaxSoundFrames or decoding past its declared length is refused. False for empty,
// truncated (no end-of-stream page) or corrupt data; the reader never goes past
// `length`. Called by loadSound.
bool decodeVorbis(const unsigned char* data, std::size_t length, DecodedSound& out);

}  // namespace plk
