// Software drawing on a sprite's or an image's pixels: plain and filter modes, boxes,
// unscaled and scaled image draws and pixel reads, all clipped to the target.
#include "platform/display/drawing.h"

#include <algorithm>
#include <utility>

#include "platform/display/resample.h"
#include "platform/display/surfaces.h"

namespace plk {
namespace {

constexpr int TargetSprite = 0;  // DrawTarget kinds
constexpr int TargetImage = 1;

Colour keepTarget(std::int32_t, std::int32_t, Colour, Colour target) { return target; }

// The drawing in progress; a target of kind -1 is no drawing at all.
DrawTarget target{-1, 0};
int mode = DrawPlain;
PixelFilter filter = keepTarget;
RowFilter rowFilter = nullptr;    // the row form of `filter`, nullptr for none
std::vector<Colour> filterSource;  // one row of sources with their alpha, for rowFilter

// Reused by scaled draws too large to keep resampled, so they allocate nothing once
// warmed up.
ResampleTaps columnTaps;
struct CachedRow {
    int row = -1;  // the source row it holds, -1 for none
    std::vector<Colour> pixels;
};
CachedRow upperRow, lowerRow;
Surface selfCopy;  // the source when an image is drawn onto itself

// A rectangle clipped to the target: columns x0..x1-1, rows y0..y1-1; empty when x0 >= x1.
struct Clip {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Clip clipTo(const Surface& s, int x, int y, int width, int height) {
    const long long x1 = std::min<long long>(static_cast<long long>(x) + width, s.width);
    const long long y1 = std::min<long long>(static_cast<long long>(y) + height, s.height);
    return Clip{std::max(x, 0), std::max(y, 0), static_cast<int>(std::max<long long>(x1, 0)),
                static_cast<int>(std::max<long long>(y1, 0))};
}

Surface* targetSurface() {
    if (target.kind == TargetSprite) return spriteSurface(target.number);
    if (target.kind == TargetImage) return imageSurface(target.number);
    return nullptr;
}

// The image to draw from; a copy of it when it is also the target.
const Surface* sourceFor(ImageHandle image, const Surface* into) {
    const Surface* source = imageSurface(image);
    if (source != nullptr && source == into) {
        selfCopy = *source;
        return &selfCopy;
    }
    return source;
}

void fillCachedRow(CachedRow& cache, const Surface& source, int row) {
    cache.pixels.resize(columnTaps.first.size());
    resampleRow(source, row, columnTaps, cache.pixels.data());
    cache.row = row;
}

// Copies or filters `from` onto `into` with its top-left at (x, y), clipped. `opaque`:
// every pixel of `from` already carries alpha 255 (a kept resampling), so a row filter
// can read them where they are.
void drawSurface(const Surface& from, Surface& into, int x, int y, bool opaque = false) {
    const Clip c = clipTo(into, x, y, from.width, from.height);
    if (c.empty()) return;
    const int span = c.x1 - c.x0;
    if (filterSource.size() < static_cast<std::size_t>(span)) filterSource.resize(static_cast<std::size_t>(span));
    for (int row = c.y0; row < c.y1; ++row) {
        const Colour* source = &from.pixels[static_cast<std::size_t>(row - y) * from.width + (c.x0 - x)];
        Colour* line = &into.pixels[static_cast<std::size_t>(row) * into.width + c.x0];
        if (mode == DrawPlain) {
            std::copy(source, source + span, line);
        } else if (rowFilter != nullptr && opaque) {
            rowFilter(c.x0, row, source, line, span);
        } else if (rowFilter != nullptr) {
            Colour* withAlpha = filterSource.data();
            for (int k = 0; k < span; ++k) withAlpha[k] = source[k] | OpaqueAlpha;
            rowFilter(c.x0, row, withAlpha, line, span);
        } else {
            for (int k = 0; k < span; ++k) line[k] = filter(c.x0 + k, row, source[k] | OpaqueAlpha, line[k]);
        }
    }
}

}  // namespace

DrawTarget spriteTarget(int sprite) { return DrawTarget{TargetSprite, sprite}; }

DrawTarget imageTarget(ImageHandle image) { return DrawTarget{TargetImage, image}; }

void beginDrawing(DrawTarget where) {
    endDrawing();  // a drawing left open ends here
    target = where;
    if (target.kind == TargetImage) forgetImagePieces(target.number);  // cut before the change
}

void endDrawing() {
    // Scaled draws keep resampled images only while no image is being drawn on.
    if (target.kind == TargetImage) clearResampleCache();
    target = DrawTarget{-1, 0};
    mode = DrawPlain;
    filter = keepTarget;
    rowFilter = nullptr;
}

void setDrawingMode(int newMode) { mode = newMode == DrawFilter ? DrawFilter : DrawPlain; }

void setPixelFilter(PixelFilter newFilter) {
    filter = newFilter != nullptr ? newFilter : keepTarget;
    rowFilter = nullptr;
}

void setRowFilter(RowFilter rows) { rowFilter = rows; }

void fillBox(int x, int y, int width, int height, Colour colour) {
    Surface* into = targetSurface();
    if (into == nullptr || width <= 0 || height <= 0) return;
    const Clip c = clipTo(*into, x, y, width, height);
    if (c.empty()) return;
    // The first row pixel by pixel, the others copied from it (a block copy is far
    // quicker than a pixel loop: the screens clear the whole frame buffer each frame).
    const std::size_t pitch = static_cast<std::size_t>(into->width);
    Colour* first = &into->pixels[static_cast<std::size_t>(c.y0) * pitch + c.x0];
    std::fill(first, first + (c.x1 - c.x0), colour);
    for (int row = c.y0 + 1; row < c.y1; ++row) {
        std::copy(first, first + (c.x1 - c.x0), first + static_cast<std::size_t>(row - c.y0) * pitch);
    }
}

void drawImage(ImageHandle image, int x, int y) {
    Surface* into = targetSurface();
    if (into == nullptr) return;
    const Surface* from = sourceFor(image, into);
    if (from != nullptr) drawSurface(*from, *into, x, y);
}

void drawImage(ImageHandle image, int x, int y, int width, int height) {
    Surface* into = targetSurface();
    if (into == nullptr || width <= 0 || height <= 0) return;
    const Surface* from = sourceFor(image, into);
    if (from == nullptr) return;
    if (width == from->width && height == from->height) {
        drawSurface(*from, *into, x, y);
        return;
    }
    // Onto the frame buffer, the resampled image is kept for the next frames; images
    // being drawn on are changing, so draws onto them resample the visible rows afresh.
    if (target.kind == TargetSprite) {
        if (const Surface* scaled = cachedResample(image, *from, width, height)) {
            drawSurface(*scaled, *into, x, y, true);
            return;
        }
    }
    const Clip c = clipTo(*into, x, y, width, height);
    if (c.empty()) return;

    // Only the visible part is resampled: output columns c.x0 - x .. c.x1 - x - 1.
    computeTaps(from->width, width, c.x0 - x, c.x1 - x, columnTaps);
    upperRow.row = lowerRow.row = -1;
    const int span = c.x1 - c.x0;
    if (filterSource.size() < static_cast<std::size_t>(span)) filterSource.resize(static_cast<std::size_t>(span));
    for (int row = c.y0; row < c.y1; ++row) {
        int top = 0, bottom = 0, weight = 0;
        tapAt(from->height, height, row - y, top, bottom, weight);
        if (upperRow.row != top) {
            if (lowerRow.row == top) std::swap(upperRow, lowerRow);
            else fillCachedRow(upperRow, *from, top);
        }
        if (lowerRow.row != bottom) fillCachedRow(lowerRow, *from, bottom);

        const Colour* upper = upperRow.pixels.data();
        const Colour* lower = lowerRow.pixels.data();
        Colour* line = &into->pixels[static_cast<std::size_t>(row) * into->width + c.x0];
        if (mode == DrawPlain) {
            for (int k = 0; k < span; ++k) line[k] = blendColours(upper[k], lower[k], weight) | OpaqueAlpha;
        } else if (rowFilter != nullptr) {
            Colour* opaque = filterSource.data();
            for (int k = 0; k < span; ++k) opaque[k] = blendColours(upper[k], lower[k], weight) | OpaqueAlpha;
            rowFilter(c.x0, row, opaque, line, span);
        } else {
            for (int k = 0; k < span; ++k) {
                line[k] = filter(c.x0 + k, row, blendColours(upper[k], lower[k], weight) | OpaqueAlpha, line[k]);
            }
        }
    }
}

Colour readPixel(int x, int y) {
    const Surface* from = targetSurface();
    if (from == nullptr || x < 0 || y < 0 || x >= from->width || y >= from->height) return 0;
    return from->pixels[static_cast<std::size_t>(y) * from->width + x] & ColourBits;
}

void resetDrawing() {
    endDrawing();
    columnTaps = ResampleTaps{};
    upperRow = CachedRow{};
    lowerRow = CachedRow{};
    selfCopy = Surface{};
    filterSource = {};
    clearResampleCache();
}

}  // namespace plk
