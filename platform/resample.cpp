/*
 * Scales surfaces by blending the two nearest source pixels along each axis, and keeps recent
 * results for images drawn again at the same size. tapAt turns an output position into two source
 * indices and a weight; computeTaps stores these for a run of columns, and resampleRow applies
 * them to one source row. resampleSurface blends pairs of such rows into a whole picture, which
 * cachedResample runs only on a miss.
 */
#include "platform/resample.h"

namespace plk {

// From 2 source pixels to 4, position 1 gives 3 * 2 * 256 / 8 - 128 = 64: a quarter of the way
// from pixel 0 to pixel 1.
void tapAt(int sourceSize, int targetSize, int position, int& first, int& second, int& weight) {
    // Centre of output pixel `position` in source pixels, in 1/256: (p + 1/2) S / T - 1/2.
    const long long centre =
        (static_cast<long long>(2 * position + 1) * sourceSize * 256) / (2LL * targetSize) - 128;
    const long long last = static_cast<long long>(sourceSize - 1) * 256;
    // Outside the first and last pixel centres the edge pixel repeats, which also keeps `second`
    // below sourceSize in the last branch.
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

// Entry k belongs to position begin + k; an empty or reversed range leaves no entries.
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

namespace plk {
namespace {

constexpr int CacheSlots = 4;  // the title screen draws two scaled images a frame

struct CachedResample {
    ImageHandle image = 0;  // 0: empty
    long long lastUse = 0;  // useCount when it was last drawn
    Surface pixels;
};
CachedResample cache[CacheSlots];
// Draws served so far: a miss replaces the slot drawn longest ago, so the title's logo,
// drawn every frame, stays while the animation frames come and go.
long long useCount = 0;
ResampleTaps wholeColumns;  // reused by resampleSurface
std::vector<Colour> upperLine, lowerLine;

}  // namespace

// `out` must not be `source`: it is resized before the source is read.
void resampleSurface(const Surface& source, int width, int height, Surface& out) {
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    computeTaps(source.width, width, 0, width, wholeColumns);
    upperLine.resize(width);
    lowerLine.resize(width);
    int upperRow = -1, lowerRow = -1;
    for (int row = 0; row < height; ++row) {
        int top = 0, bottom = 0, weight = 0;
        tapAt(source.height, height, row, top, bottom, weight);
        // `top` never decreases from row to row, so the old lower line can often serve as the new
        // upper one; its row number must move with it.
        if (upperRow != top) {
            if (lowerRow == top) {
                upperLine.swap(lowerLine);
                std::swap(upperRow, lowerRow);
            } else {
                resampleRow(source, top, wholeColumns, upperLine.data());
                upperRow = top;
            }
        }
        if (lowerRow != bottom) {
            resampleRow(source, bottom, wholeColumns, lowerLine.data());
            lowerRow = bottom;
        }
        Colour* line = &out.pixels[static_cast<std::size_t>(row) * width];
        for (int k = 0; k < width; ++k) line[k] = blendColours(upperLine[k], lowerLine[k], weight) | OpaqueAlpha;
    }
}

// The pointer stays good until its slot is refilled or the cache cleared. A hit does not look at
// `source`.
const Surface* cachedResample(ImageHandle image, const Surface& source, int width, int height) {
    if (static_cast<long long>(width) * height > MaxCachedPixels) return nullptr;
    ++useCount;
    CachedResample* oldest = &cache[0];
    for (CachedResample& slot : cache) {
        if (slot.image == image && slot.pixels.width == width && slot.pixels.height == height) {
            slot.lastUse = useCount;
            return &slot.pixels;
        }
        // Unused slots have lastUse 0, below any drawn slot, so they fill first.
        if (slot.lastUse < oldest->lastUse) oldest = &slot;
    }
    CachedResample& slot = *oldest;
    slot.image = image;
    slot.lastUse = useCount;
    resampleSurface(source, width, height, slot.pixels);
    return &slot.pixels;
}

void clearResampleCache() {
    for (CachedResample& slot : cache) slot = CachedResample{};
    useCount = 0;
    wholeColumns = ResampleTaps{};
    upperLine = {};
    lowerLine = {};
}

}  // namespace plk
