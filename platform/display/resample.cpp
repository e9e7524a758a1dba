#include "platform/display/resample.h"

#include <cstdint>
#include <cstring>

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

void blendRows(const Colour* a, const Colour* b, int weight, Colour* out, int count) {
    // Each byte on its own: (a keep + b take + 128) / 256 never passes 16 bits, and the
    // channels do not meet, so this is blendColours on every channel at once.
    constexpr int Chunk = 4;  // pixels per pass: a fixed count the compiler can unroll
    const unsigned keep = static_cast<unsigned>(256 - weight), take = static_cast<unsigned>(weight);
    int k = 0;
    for (; k + Chunk <= count; k += Chunk) {
        const auto* from = reinterpret_cast<const std::uint8_t*>(a + k);
        const auto* to = reinterpret_cast<const std::uint8_t*>(b + k);
        std::uint8_t bytes[Chunk * 4];
        for (int i = 0; i < Chunk * 4; ++i) {
            bytes[i] = static_cast<std::uint8_t>((from[i] * keep + to[i] * take + 128u) >> 8);
        }
        std::memcpy(out + k, bytes, sizeof bytes);
        for (int i = 0; i < Chunk; ++i) out[k + i] |= OpaqueAlpha;
    }
    for (; k < count; ++k) out[k] = blendColours(a[k], b[k], weight) | OpaqueAlpha;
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
        blendRows(upperLine.data(), lowerLine.data(), weight, line, width);
    }
}

const Surface* cachedResample(ImageHandle image, const Surface& source, int width, int height) {
    if (static_cast<long long>(width) * height > MaxCachedPixels) return nullptr;
    ++useCount;
    CachedResample* oldest = &cache[0];
    for (CachedResample& slot : cache) {
        if (slot.image == image && slot.pixels.width == width && slot.pixels.height == height) {
            slot.lastUse = useCount;
            return &slot.pixels;
        }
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
