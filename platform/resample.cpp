#include "platform/resample.h"

namespace plk {

void tapAt(int sourceSize, int targetSize, int position, int& first, int& second, int& weight) {
    // Centre of output pixel `position` in source pixels, in 1/256: (p + 1/2) S / T - 1/2.
    const long long centre =
        (static_cast<long long>(2 * position + 1) * sourceSize * 256) / (2LL * targetSize) - 128;
    const long long last = static_cast<long long>(sourceSize - 1) * 256;
    if (centre <= 0) {
        first = second = 0;
        weight = 0;
    } else if (centre >= last) {
        first = second = sourceSize - 1;
        weight = 0;
    } else {
        first = static_cast<int>(centre >> 8);
        second = first + 1;
        weight = static_cast<int>(centre & 255);
    }
}

void computeTaps(int sourceSize, int targetSize, int begin, int end, ResampleTaps& taps) {
    const std::size_t count = end > begin ? static_cast<std::size_t>(end - begin) : 0;
    taps.first.resize(count);
    taps.second.resize(count);
    taps.weight.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        tapAt(sourceSize, targetSize, begin + static_cast<int>(k), taps.first[k], taps.second[k], taps.weight[k]);
    }
}

void resampleRow(const Surface& source, int row, const ResampleTaps& columns, Colour* out) {
    const Colour* line = &source.pixels[static_cast<std::size_t>(row) * source.width];
    const std::size_t count = columns.first.size();
    for (std::size_t k = 0; k < count; ++k) {
        out[k] = blendColours(line[columns.first[k]], line[columns.second[k]], columns.weight[k]);
    }
}

}  // namespace plk
