// Bilinear resampling at pixel centres, row by row: the smoothing of scaled image
// draws. Shared by both backends; not for game code.
#pragma once
#include <vector>

#include "platform/display/surfaces.h"

namespace plk {

// For each output position of one axis: the two source positions it lies between and
// the weight of the second, in 1/256.
struct ResampleTaps {
    std::vector<int> first;
    std::vector<int> second;
    std::vector<int> weight;
};

// Taps of output positions begin..end-1 when `sourceSize` pixels are stretched over
// `targetSize`; entry k is output position begin + k. Reuses the vectors' storage.
void computeTaps(int sourceSize, int targetSize, int begin, int end, ResampleTaps& taps);

// The taps of a single output position.
void tapAt(int sourceSize, int targetSize, int position, int& first, int& second, int& weight);

// a towards b by weight/256, per channel, rounded; the alpha byte comes out 0.
inline Colour blendColours(Colour a, Colour b, int weight) {
    const Colour keep = static_cast<Colour>(256 - weight), take = static_cast<Colour>(weight);
    const Colour redBlue = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * take + 0x800080u) >> 8) & 0xFF00FFu;
    const Colour green = (((a & 0xFF00u) * keep + (b & 0xFF00u) * take + 0x8000u) >> 8) & 0xFF00u;
    return redBlue | green;
}

// out[k] = blendColours(a[k], b[k], weight) with alpha 255, k = 0..count-1: one
// output row of the vertical pass, worked a byte at a time so the compiler can do
// several pixels per instruction.
void blendRows(const Colour* a, const Colour* b, int weight, Colour* out, int count);

// Source row `row` resampled across the columns of `columns` into out (one colour per tap).
void resampleRow(const Surface& source, int row, const ResampleTaps& columns, Colour* out);

}  // namespace plk

namespace plk {

// The whole of `source` resampled to width x height into `out`, alpha byte 255.
void resampleSurface(const Surface& source, int width, int height, Surface& out);

// The few images last resampled for scaled draws, kept so that an image drawn again at
// the same size costs a copy, not a resampling (the animation shows each frame for
// several display frames). Any change to any image empties it.
constexpr long long MaxCachedPixels = 1 << 20;  // pixels; larger scaled draws are resampled row by row

// `source` (image `image`) at width x height, every pixel with alpha 255, from the
// cache or made now; nullptr when that size is too large to keep (resample.cpp).
const Surface* cachedResample(ImageHandle image, const Surface& source, int width, int height);
// Forgets every kept resampling: an image changed, or the service is reset (resample.cpp).
void clearResampleCache();

}  // namespace plk
