// Ogg Vorbis encoding of the generated sounds: mono, 44,100 Hz, one logical
// stream, a managed bitrate with minimum = nominal = maximum, our own vendor
// string, and a fixed stream serial so the same samples give the same bytes.
#pragma once
#include <string>
#include <vector>

namespace plk::gen {

constexpr const char* vorbisVendor = "Plinkaroo assetgen sound 1";  // comment header vendor
constexpr const char* encoderComment = "ENCODER=plinkaroo assetgen";

struct VorbisForm {
    long bitrate;                       // bit/s, used as minimum, nominal and maximum
    int serial;                         // the logical stream's serial number
    std::vector<std::string> comments;  // "NAME=value" entries of the comment header
};

// The Ogg Vorbis bytes of `samples` (-1 to 1); aborts with a message when the
// encoder refuses the form.
std::vector<unsigned char> encodeVorbis(const std::vector<float>& samples, const VorbisForm& form);
}  // namespace plk::gen
