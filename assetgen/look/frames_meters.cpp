// The level meter's clip: the columns of a spectrum display leaping with the music.
#include "assetgen/look/frames_clips.h"
#include "assetgen/look/frames_march.h"

namespace plk::gen {
namespace {

constexpr int meterColumns = 16;   // columns across the display
constexpr int meterSegments = 12;  // lit segments a column can climb
constexpr float columnPitch = 0.36f, segmentPitch = 0.18f;  // world units

// Which of the meter's frames catch the music loud, the columns thrown high: the
// ones the song's frame sequence puts on its beats (the first step of each four),
// while the frames it shows between the beats hold the columns low, the peaks
// settling. So the meter leaps with the music wherever the sequence shows it.
constexpr bool meterLoud[16] = {false, false, false, false, false, true, true, true,
                                false, false, false, false, true, false, false, true};

// The frames since the meter was last loud (for the falling peaks), 0 when loud.
int sinceLoud(int frame) {
    int n = 0;
    while (n < 16 && !meterLoud[(frame - n + 16) % 16]) ++n;
    return n;
}

// The loudness a run of frames shows, the same on every frame of the run: a new
// shape of the spectrum for each run, bass to the left.
int columnHeight(int column, int frame) {
    const int run = frame - sinceLoud(frame);  // the frame the run began on
    const float shape = 1 - 0.45f * float(column) / meterColumns;
    const float jitter = hashUnit(std::uint32_t(column * 131 + ((run + 16) % 16) * 977 + 17));
    if (meterLoud[frame]) return std::clamp(int(float(meterSegments) * (0.55f + 0.45f * jitter) * shape + 1.5f), 3, meterSegments);
    return std::clamp(int(float(meterSegments) * (0.2f + 0.25f * jitter) * shape + 1), 2, meterSegments);
}

}  // namespace

// The display of a spectrum meter seen a little from below and to the left, its
// columns of lit segments leaping up on the loud frames and sinking between them,
// a peak mark above each falling back slowly, the glass glowing round the lit
// segments; the camera drifts along it.
float shadeEqualiser(float sx, float sy, float t) {
    const int frame = std::clamp(int(std::lround(t * 16)), 0, 15);
    const Vec3 eye{0.3f - 0.2f * t, 1.15f, -2.75f};
    const Ray ray = cameraRay(eye, {0.05f, 1.4f, 0}, 2.0f, sx, sy);
    if (ray.direction.z <= 0) return 0.25f;
    const Vec3 p = ray.origin + ray.direction * (-ray.origin.z / ray.direction.z);  // on the display's glass
    const float left = -0.5f * meterColumns * columnPitch;
    const float u = (p.x - left) / columnPitch, v = p.y / segmentPitch;
    const int column = int(std::floor(u)), segment = int(std::floor(v));
    // The panel round the display: dark, its frame catching a little light.
    if (column < 0 || column >= meterColumns || segment < 0 || segment >= meterSegments + 1)
        return 0.22f + 0.06f * clamp01(1 - std::fabs(p.y - 1.2f));
    const float cu = u - float(column), cv = v - float(segment);
    const bool inSegment = cu > 0.14f && cu < 0.86f && cv > 0.2f && cv < 0.9f;
    const int height = columnHeight(column, frame);
    // The peak: where the column last reached, falling a segment a frame.
    int peak = height;
    for (int back = 1; back <= sinceLoud(frame) && back < 16; ++back)
        peak = std::max(peak, columnHeight(column, (frame - back + 16) % 16) - back);
    const bool lit = segment < height;
    const bool peakMark = segment == peak && segment >= height;
    const float rise = float(segment) / meterSegments;
    // The glass glows round the lit segments of the column.
    const float glow = 0.25f * std::exp(-std::max(v - float(height), 0.0f) * 1.2f) *
                       std::exp(-std::pow((cu - 0.5f) * 2.0f, 2.0f));
    if (!inSegment) return 0.5f + glow;
    if (lit) return 0.85f + 0.5f * rise + 0.1f * (1 - std::fabs(cu - 0.5f) * 2);
    if (peakMark) return 1.3f;
    return 0.6f + glow;  // an unlit segment, dim behind the glass
}

}  // namespace plk::gen
