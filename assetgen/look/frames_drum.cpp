// The drum's clip: a snare drum under a spotlight, struck on the beat.
#include "assetgen/look/frames_clips.h"
#include "assetgen/look/frames_march.h"

namespace plk::gen {
namespace {

// Which of the drum's frames catch a stick down on the head, the head flaring in the
// light: the ones the song's frame sequence puts on its beats (the first step of
// each four), as near as one stroke pattern can, while the frames it shows between
// the beats hold the sticks up. So the drum is struck with the music wherever the
// sequence shows it.
constexpr bool drumStruck[16] = {false, false, false, true, true, false, false, true,
                                 true, true, true, false, false, true, true, false};

constexpr float drumRadius = 1.05f, drumDepth = 0.34f;  // the shell, world units
constexpr int lugCount = 8;                            // the tension lugs round the shell

// The two sticks: where the right one's tip is (down on the head when struck, raised
// between), and the left one hovering, ready.
struct DrumSticks {
    Vec3 rightTip, rightEnd, leftTip, leftEnd;
};

DrumSticks drumSticks(bool struck) {
    DrumSticks s;
    // The drummer sits behind the drum: the sticks come from the far side.
    s.rightTip = struck ? Vec3{0.3f, 0.06f, -0.2f} : Vec3{0.38f, 0.8f, 0.05f};
    s.rightEnd = s.rightTip + normalize(struck ? Vec3{0.35f, 0.55f, 1.0f} : Vec3{0.3f, 0.2f, 1.0f}) * 2.2f;
    s.leftTip = Vec3{-0.45f, 0.5f, 0.0f};
    s.leftEnd = s.leftTip + normalize(Vec3{-0.35f, 0.35f, 1.0f}) * 2.2f;
    return s;
}

enum DrumPart { noDrumPart, shellPart, headPart, hoopPart, lugPart, stickPart, standPart };

float drumScene(Vec3 p, const DrumSticks& sticks, int* part = nullptr) {
    const float shell = sdCylinder(p - Vec3{0, -drumDepth, 0}, drumRadius, drumDepth);
    const float hoop = sdTorus(p - Vec3{0, 0.015f, 0}, drumRadius + 0.01f, 0.045f);
    // The lugs: short bars standing out of the shell, evenly round it.
    const float angle = std::atan2(p.z, p.x);
    const float sector = tau / lugCount;
    const float a = angle - sector * std::round(angle / sector);
    const Vec3 local{length2(p.x, p.z) * std::cos(a) - drumRadius - 0.03f, p.y + drumDepth, length2(p.x, p.z) * std::sin(a)};
    const float lug = sdRoundBox(local, {0.06f, 0.15f, 0.055f}, 0.02f);
    const float stick = std::min(sdCapsule(p, sticks.rightTip, sticks.rightEnd, 0.095f),
                                 sdCapsule(p, sticks.leftTip, sticks.leftEnd, 0.095f));
    const float stand = std::min(sdCapsule(p, {0, -0.7f, 0}, {0, -1.6f, 0}, 0.05f), p.y + 1.6f);
    const float d = std::min({shell, hoop, lug, stick, stand});
    if (part) {
        if (d == stick) *part = stickPart;
        else if (d == hoop) *part = hoopPart;
        else if (d == lug) *part = lugPart;
        else if (d == shell) *part = p.y > -0.01f ? headPart : shellPart;
        else *part = standPart;
    }
    return d;
}

Ray drumRay(float sx, float sy, float t) {
    const float orbit = -0.45f + 0.55f * t;
    const Vec3 eye{2.4f * std::sin(orbit), 1.05f, -2.4f * std::cos(orbit)};
    return cameraRay(eye, {0.0f, -0.1f, 0.1f}, 2.0f, sx, sy);
}

}  // namespace

// A snare drum under a spotlight, seen from above and to the front: a pale head in
// a bright hoop, chrome lugs round a lacquered shell. On the beat the right stick
// comes down on the head, which flares in the light; between, both sticks hang
// ready above it. The room behind is dim, with a warm glow high up, so the pale
// sticks stand out against it.
float shadeDrum(float sx, float sy, float t) {
    const int frame = std::clamp(int(std::lround(t * 16)), 0, 15);
    const bool struck = drumStruck[frame];
    const DrumSticks sticks = drumSticks(struck);
    auto scene = [&](Vec3 p) { return drumScene(p, sticks); };
    const Ray ray = drumRay(sx, sy, t);
    const float hit = march(scene, ray, 14);
    const float backdrop = 0.56f + 0.2f * std::exp(-(sx * sx * 0.25f + (sy - 0.1f) * (sy - 0.1f) * 2.0f));
    if (hit < 0) return backdrop;
    const Vec3 p = ray.origin + ray.direction * hit;
    const Vec3 n = surfaceNormal(scene, p);
    const Vec3 toLight = normalize(Vec3{0.3f, 1.0f, -0.35f});
    int part = noDrumPart;
    drumScene(p, sticks, &part);
    float albedo = 0.5f, shine = 30, spec = 0.4f, emit = 0;
    switch (part) {
        case headPart: {
            albedo = 0.62f, shine = 20, spec = 0.2f;
            // The flare of a stroke, strongest round where the stick struck.
            if (struck) emit = 0.45f + 0.3f * std::exp(-2.0f * length2(p.x - sticks.rightTip.x, p.z - sticks.rightTip.z));
            break;
        }
        case hoopPart: case lugPart: albedo = 0.7f, shine = 60, spec = 1.2f; break;
        case stickPart: albedo = 1.0f, shine = 15, spec = 0.3f; break;
        case shellPart: albedo = 0.7f + 0.08f * std::sin(p.y * 30.0f), shine = 40, spec = 0.6f; break;
        default: albedo = 0.75f, shine = 10, spec = 0.2f; break;
    }
    const float pool = 0.6f + 0.5f * std::exp(-0.15f * (p.x * p.x + p.z * p.z));
    // A lamp behind and to the right picks out the shell's side and the sticks, a
    // softer one in front lights the shell's face.
    const float rimLight = 0.35f * std::max(0.0f, dot(n, normalize(Vec3{0.9f, 0.3f, 0.8f}))) +
                           0.9f * std::max(0.0f, dot(n, normalize(Vec3{-0.5f, 0.25f, -0.8f})));
    // The head is shaded without the sticks, whose thin shadows would read as cracks.
    const float lit = part == headPart
                          ? shadeSurface([](Vec3 q) { return sdCylinder(q - Vec3{0, -drumDepth, 0}, drumRadius, drumDepth); },
                                         p, n, ray.direction, toLight, albedo * pool, shine, spec)
                          : shadeSurface(scene, p, n, ray.direction, toLight, albedo * pool, shine, spec);
    return mix(backdrop, lit + rimLight * albedo + emit + 0.06f, fogKeep(hit, 0.05f));
}

int drumPartAt(float sx, float sy, float t) {
    const int frame = std::clamp(int(std::lround(t * 16)), 0, 15);
    const DrumSticks sticks = drumSticks(drumStruck[frame]);
    auto scene = [&](Vec3 p) { return drumScene(p, sticks); };
    const Ray ray = drumRay(sx, sy, t);
    const float hit = march(scene, ray, 14);
    if (hit < 0) return noDrumPart;
    int part = noDrumPart;
    drumScene(ray.origin + ray.direction * hit, sticks, &part);
    return part;
}

}  // namespace plk::gen
