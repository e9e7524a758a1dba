// The title: "PLINK" over "AROO" in heavy rounded strokes, white on a dark plate (an
// edge and a drop shadow), smoothed with the greys between. It is shown at twice its
// size through the dither, where white turns amber and the plate a deep violet that
// the cloud's dark sky and bright billows behind it never show, so the whole plate
// reads against them. The top rows stay empty: the lettering keeps its distance from
// the prompt scrolling along the screen's top line.
#include <cmath>
#include <vector>

#include "assetgen/look/frames_math.h"
#include "assetgen/look/look.h"

namespace plk::gen {
namespace {

constexpr int logoWidth = 108, logoHeight = 47;  // pixels
constexpr float strokeRadius = 2.9f;             // half the stroke width, design units
constexpr float edgeWidth = 2.1f;                // dark outline around the letters, pixels
constexpr float shadowX = 1.0f, shadowY = 1.6f;  // offset of the drop shadow, pixels
constexpr int subsamples = 6;                    // per pixel on a side
constexpr float letterHeight = 20.0f;            // cap height, design units
constexpr int fillGrey = 15;                     // grey 240: the letters
constexpr int shadeGrey = 12;                    // grey 192: the letters' lower edge
constexpr int edgeGrey = 5;                      // grey 80: the plate, a dither level the sky lacks
constexpr float letterScale = 0.875f;            // pixels per unit of the letters' design
constexpr float letterTop = 4.1875f;             // pixel row of the design's row 0: rows 0-2 stay black
constexpr float backingClosing = 3.5f;           // notches narrower than twice this are filled, pixels

struct Segment {
    float x0, y0, x1, y1;
};
struct Arc {  // a half ring opening to the left: bowls of P and R
    float cx, cy, radius;
};
struct Letter {
    float width;
    std::vector<Segment> segments;
    std::vector<Arc> arcs;
    bool ring;  // an O: a stadium-shaped ring filling the box
};

// Letter strokes in a box of width x letterHeight, the stroke centre lines kept
// strokeRadius inside the box.
Letter letterShape(char c) {
    const float r = strokeRadius, h = letterHeight, bottom = h - r;
    switch (c) {
        case 'P': return {17, {{r, r, r, bottom}, {r, r, 9, r}, {r, 11, 9, 11}}, {{9, (r + 11) / 2, (11 - r) / 2}}, false};
        case 'L': return {14, {{r, r, r, bottom}, {r, bottom, 14 - r, bottom}}, {}, false};
        case 'I': return {2 * r, {{r, r, r, bottom}}, {}, false};
        case 'N': return {18, {{r, r, r, bottom}, {18 - r, r, 18 - r, bottom}, {r, r, 18 - r, bottom}}, {}, false};
        case 'K': return {17, {{r, r, r, bottom}, {r + 1, 11, 17 - r, r}, {r + 4, 9, 17 - r, bottom}}, {}, false};
        case 'A': return {19, {{r, bottom, 9.5f, r}, {9.5f, r, 19 - r, bottom}, {5.5f, 13.5f, 13.5f, 13.5f}}, {}, false};
        case 'R': return {18, {{r, r, r, bottom}, {r, r, 9, r}, {r, 11, 9, 11}, {8, 11, 18 - r, bottom}}, {{9, (r + 11) / 2, (11 - r) / 2}}, false};
        case 'O': return {19, {}, {}, true};
        default: return {0, {}, {}, false};
    }
}

float segmentDistance(float px, float py, const Segment& s) {
    const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const float len2 = dx * dx + dy * dy;
    const float k = len2 > 0 ? clamp01(((px - s.x0) * dx + (py - s.y0) * dy) / len2) : 0;
    return length2(px - s.x0 - k * dx, py - s.y0 - k * dy);
}

// Distance from (px, py), in the letter's own box, to its stroke centre lines.
float letterDistance(const Letter& letter, float px, float py) {
    float d = 1e9f;
    for (const Segment& s : letter.segments) d = std::min(d, segmentDistance(px, py, s));
    for (const Arc& a : letter.arcs) {
        const float ring = std::fabs(length2(px - a.cx, py - a.cy) - a.radius);
        const float end = std::min(length2(px - a.cx, py - a.cy + a.radius), length2(px - a.cx, py - a.cy - a.radius));
        d = std::min(d, px >= a.cx ? ring : end);
    }
    if (letter.ring) {
        // A stadium: the straight sides from y 8 to 12, round top and bottom.
        const float cx = letter.width / 2, half = (letter.width - 2 * strokeRadius) / 2;
        const float cy = std::clamp(py, letterHeight / 2 - 1.5f, letterHeight / 2 + 1.5f);
        const float radiusY = letterHeight / 2 - strokeRadius;
        const float ex = (px - cx) / half, ey = (py - cy) / (radiusY - 1.5f);
        const float scale = std::min(half, radiusY - 1.5f);
        d = std::min(d, std::fabs(length2(ex, ey) - 1) * scale);
    }
    return d - strokeRadius;
}

struct Placed {
    Letter letter;
    float x, y;
};

std::vector<Placed> layOut() {
    constexpr float gap = 1.5f;  // between letters, design units
    std::vector<Placed> placed;
    auto line = [&](const char* text, float y, float indent) {
        float width = 0;
        for (const char* c = text; *c; ++c) width += letterShape(*c).width + (c[1] ? gap : 0);
        float x = (logoWidth / letterScale - width) / 2 + indent;
        for (const char* c = text; *c; ++c) {
            placed.push_back({letterShape(*c), x, y});
            x += letterShape(*c).width + gap;
        }
    };
    line("PLINK", 1.5f, -7.0f);
    line("AROO", 24.5f, 8.0f);
    return placed;
}

// Distance in pixels from pixel point (x, y) to the lettering, laid out in design
// units across logoWidth / letterScale and scaled down to fit.
float logoDistance(const std::vector<Placed>& placed, float x, float y) {
    const float dx = x / letterScale, dy = (y - letterTop) / letterScale;
    float d = 1e9f;
    for (const Placed& p : placed) d = std::min(d, letterDistance(p.letter, dx - p.x, dy - p.y));
    return d * letterScale;
}

// Fills the notches of the dark backing where the two lines of lettering nearly meet:
// a morphological closing (grow by `backingClosing`, then shrink by as much) of the
// covered pixels; what it adds takes the outline's grey. Without it the picture
// behind would show through the narrow gaps as splinters.
void closeBacking(PngPicture& logo) {
    const int reach = int(std::ceil(backingClosing));
    auto within = [&](const std::vector<bool>& mask, int x, int y, bool want) {
        // Whether some pixel of `mask` equal to `want` lies within the closing's disc.
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                if (dx * dx + dy * dy > backingClosing * backingClosing) continue;
                const int nx = x + dx, ny = y + dy;
                const bool value = nx >= 0 && ny >= 0 && nx < logoWidth && ny < logoHeight
                                       ? mask[std::size_t(ny) * logoWidth + nx]
                                       : false;
                if (value == want) return true;
            }
        return false;
    };
    std::vector<bool> covered(std::size_t(logoWidth) * logoHeight), grown(covered.size());
    for (std::size_t i = 0; i < covered.size(); ++i) covered[i] = logo.pixels[i] != 0;
    for (int y = 0; y < logoHeight; ++y)
        for (int x = 0; x < logoWidth; ++x) grown[std::size_t(y) * logoWidth + x] = within(covered, x, y, true);
    for (int y = 0; y < logoHeight; ++y)
        for (int x = 0; x < logoWidth; ++x) {
            const std::size_t i = std::size_t(y) * logoWidth + x;
            if (!covered[i] && !within(grown, x, y, false)) logo.pixels[i] = edgeGrey;
        }
    // Pixels the edge only partly covers stand darker than the plate; inside the plate
    // (nothing black beside them) they would be specks, so they take its grey.
    auto black = [&](int x, int y) {
        return x < 0 || y < 0 || x >= logoWidth || y >= logoHeight || logo.pixels[std::size_t(y) * logoWidth + x] == 0;
    };
    std::vector<std::size_t> specks;
    for (int y = 0; y < logoHeight; ++y)
        for (int x = 0; x < logoWidth; ++x) {
            const std::size_t i = std::size_t(y) * logoWidth + x;
            if (logo.pixels[i] != 0 && logo.pixels[i] < edgeGrey && !black(x - 1, y) && !black(x + 1, y) &&
                !black(x, y - 1) && !black(x, y + 1))
                specks.push_back(i);
        }
    for (std::size_t i : specks) logo.pixels[i] = edgeGrey;
}

}  // namespace

PngPicture makeTitleLogo() {
    PngPicture logo = indexedPicture(logoWidth, logoHeight, 4, greyPalette(0, 16, 16));
    const std::vector<Placed> placed = layOut();
    for (int y = 0; y < logoHeight; ++y)
        for (int x = 0; x < logoWidth; ++x) {
            float fill = 0, lower = 0, edge = 0;
            for (int j = 0; j < subsamples; ++j)
                for (int i = 0; i < subsamples; ++i) {
                    const float px = x + (i + 0.5f) / subsamples, py = y + (j + 0.5f) / subsamples;
                    const float d = logoDistance(placed, px, py);
                    if (d < 0) {
                        fill += 1;
                        // The stroke's underside, in shade: where stepping up leaves the letter sooner.
                        if (logoDistance(placed, px, py + 1.2f) > 0) lower += 1;
                    } else if (d < edgeWidth || logoDistance(placed, px - shadowX, py - shadowY) < edgeWidth) {
                        edge += 1;
                    }
                }
            const float n = subsamples * subsamples;
            fill /= n;
            lower /= n;
            edge /= n;
            // The pixel's grey: a mix of fill, shade and edge; uncovered is black.
            const float value = (fill - lower) * fillGrey + lower * shadeGrey + edge * edgeGrey;
            const float covered = fill + edge;
            // Mostly uncovered pixels stay black (transparent); the rest keep at least grey 16.
            const int grey = covered < 0.35f ? 0 : std::max(1, int(std::lround(value)));
            logo.pixels[std::size_t(y) * logoWidth + x] = static_cast<std::uint8_t>(std::clamp(grey, 0, 15));
        }
    closeBacking(logo);
    return logo;
}

}  // namespace plk::gen
