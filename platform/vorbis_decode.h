// Ogg Vorbis decoding from memory, shared by both backends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plk {

// A whole sound decoded to mono 16-bit PCM.
struct DecodedSound {
    std::vector<std::int16_t> samples;  // one sample per frame
    int rate = 0;                       // sample rate in Hz
};

// Checks, without decoding the audio, that a stream is whole (every page intact, the
// last one ending the stream), is one logical stream (not chained or multiplexed) and
// starts with usable Vorbis headers: 1 to 8 channels at 1 Hz to 384 kHz. Called by
// loadSound and decodeVorbis.
bool vorbisStreamWhole(const unsigned char* data, std::size_t length);

// What a stream's headers tell without decoding its audio.
struct VorbisHeader {
    int rate = 0;               // sample rate in Hz
    std::int64_t frames = 0;    // length in sample frames (the last page's granule position)
};

// Checks the stream as vorbisStreamWhole does and reads its rate and length from the
// headers and the last page, in one open of the library. False when the stream is
// refused. Called by loadSound and vorbisStreamWhole.
bool vorbisStreamHeader(const unsigned char* data, std::size_t length, VorbisHeader& out);

// Decodes an Ogg Vorbis stream of `length` bytes whole; several channels are mixed
// down to one. False for empty, truncated (no end-of-stream page) or corrupt data;
// the reader never goes past `length`. Called by loadSound.
bool decodeVorbis(const unsigned char* data, std::size_t length, DecodedSound& out);

}  // namespace plk
