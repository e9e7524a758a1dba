// The window icon: the play screen's target with a beat marker inside it, amber on
// a violet-to-magenta tile, smoothed at its edges.
#include <cstdio>
#include <cstdlib>
#include <map>

#include "assetgen/look/frames_math.h"
#include "assetgen/look/look.h"

namespace plk::gen {
namespace {

constexpr int iconSubsamples = 8;  // per pixel on a side

struct Colour3 {
    float r, g, b;
};

Colour3 blend(Colour3 a, Colour3 b, float k) {
    return {mix(a.r, b.r, k), mix(a.g, b.g, k), mix(a.b, b.b, k)};
}

// The icon at (u, v) in 0..1 over the tile.
Colour3 iconColour(float u, float v, bool& inside) {
    const Colour3 violet{90, 83, 179}, magenta{238, 92, 240}, amber{248, 201, 0}, dark{42, 42, 42};
    const float cx = u - 0.5f, cy = v - 0.5f;
    // A rounded tile.
    const float corner = 0.16f;
    const float qx = std::max(std::fabs(cx) - (0.5f - corner), 0.0f), qy = std::max(std::fabs(cy) - (0.5f - corner), 0.0f);
    inside = length2(qx, qy) < corner - 0.01f;
    Colour3 c = blend(violet, magenta, clamp01(v * 1.1f - 0.05f));
    const float box = std::max(std::fabs(cx), std::fabs(cy));
    if (box > 0.27f && box < 0.36f) c = dark;       // the target's shadowed ring
    if (box > 0.28f && box < 0.34f) c = amber;      // the target
    if (box < 0.17f) c = amber;                     // the beat marker inside it
    if (box >= 0.17f && box < 0.2f) c = dark;
    return c;
}

}  // namespace

PngPicture makeIcon(int size) {
    std::vector<Rgb> palette{{0, 0, 0}};
    std::map<Rgb, int> indexOf{{{0, 0, 0}, 0}};
    PngPicture icon = indexedPicture(size, size, 8, {});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0;
            for (int j = 0; j < iconSubsamples; ++j)
                for (int i = 0; i < iconSubsamples; ++i) {
                    bool inside = false;
                    const Colour3 c = iconColour((x + (i + 0.5f) / iconSubsamples) / size,
                                                 (y + (j + 0.5f) / iconSubsamples) / size, inside);
                    if (!inside) continue;
                    r += c.r, g += c.g, b += c.b;
                }
            const float n = iconSubsamples * iconSubsamples;
            // Outside the tile is black; colours rounded to steps of 8 keep the palette small.
            auto channel = [&](float sum) {
                const int v = int(std::lround(sum / n / 8.0f)) * 8;
                return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
            };
            const Rgb colour{channel(r), channel(g), channel(b)};
            auto found = indexOf.find(colour);
            if (found == indexOf.end()) {
                found = indexOf.emplace(colour, int(palette.size())).first;
                palette.push_back(colour);
            }
            if (found->second > 255) {
                std::fprintf(stderr, "icon: more than 256 colours\n");
                std::abort();
            }
            icon.pixels[std::size_t(y) * size + x] = static_cast<std::uint8_t>(found->second);
        }
    icon.palette = palette;
    return icon;
}

}  // namespace plk::gen
