// Clips of the music's own objects: a spinning record, a pumping speaker cone and a
// struck cymbal.
#include "assetgen/look/frames_clips.h"
#include "assetgen/look/frames_march.h"

namespace plk::gen {
namespace {

constexpr float recordRadius = 1.3f;   // the disc, world units
constexpr float labelRadius = 0.42f;   // its paper label
constexpr float platterRadius = 1.38f;  // the platter under it, its rim showing
const Vec3 armPivot{1.5f, 0.22f, 1.05f};   // the tonearm's pivot, at the deck's back right
const Vec3 stylusTip{0.88f, 0.05f, -0.4f};  // where the stylus rests in the grooves

// What each part of the turntable is, for shading it.
enum RecordPart { noRecordPart, deckPart, platterPart, groovesPart, labelPart, spindlePart, armPart, floorPart };

float recordSpin(float t) { return -tau * t; }

// The turntable's parts: distance, and which part is nearest.
float turntable(Vec3 p, int* part = nullptr) {
    const float deck = sdRoundBox(p - Vec3{0.1f, -0.25f, 0.1f}, {1.95f, 0.2f, 1.65f}, 0.06f);
    const float platter = sdCylinder(p - Vec3{0, -0.04f, 0}, platterRadius, 0.05f);
    const float disc = sdCylinder(p - Vec3{0, 0.015f, 0}, recordRadius, 0.012f);
    const float spindle = sdCylinder(p - Vec3{0, 0.06f, 0}, 0.025f, 0.05f);
    // The arm: a tube from the pivot to the headshell, a counterweight behind the
    // pivot, the post it turns on and the rest it lifts onto.
    const Vec3 along = normalize(stylusTip - armPivot);
    const Vec3 shellStart = stylusTip - along * 0.22f + Vec3{0, 0.05f, 0};
    const float tube = sdCapsule(p, armPivot, shellStart, 0.05f);
    const float shell = sdCapsule(p, shellStart, stylusTip + Vec3{0, 0.04f, 0}, 0.065f);
    const float weight = sdCapsule(p, armPivot - along * 0.25f, armPivot - along * 0.45f, 0.09f);
    const float post = sdCylinder(p - Vec3{armPivot.x, 0.05f, armPivot.z}, 0.1f, 0.15f);
    const float arm = std::min({tube, shell, weight, post});
    const float floor = p.y + 0.45f;
    const float d = std::min({deck, platter, disc, spindle, arm, floor});
    if (part) {
        if (d == arm) *part = armPart;
        else if (d == spindle) *part = spindlePart;
        else if (d == disc) *part = length2(p.x, p.z) < labelRadius ? labelPart : groovesPart;
        else if (d == platter) *part = platterPart;
        else if (d == deck) *part = deckPart;
        else *part = floorPart;
    }
    return d;
}

Vec3 recordEye(float t) {
    const float orbit = 0.45f + 0.45f * t;
    return {3.1f * std::sin(orbit), 2.2f - 0.3f * t, -3.1f * std::cos(orbit)};
}

float recordHit(float sx, float sy, float t, Ray* ray) {
    *ray = cameraRay(recordEye(t), {0.1f, -0.1f, 0.1f}, 2.4f, sx, sy);
    return march([](Vec3 p) { return turntable(p); }, *ray, 14);
}

}  // namespace

// A record turning once per clip on a pale deck under a lamp, the camera swinging
// round it: the tonearm rests on the grooves, the label's bold halves and the white
// marks on the platter's rim show the turn, while the grooves catch the lamp in a
// band that stays put.
float shadeRecord(float sx, float sy, float t) {
    Ray ray;
    const float hit = recordHit(sx, sy, t, &ray);
    const float backdrop = 0.3f + 0.12f * clamp01(sy + 0.5f);
    if (hit < 0) return backdrop;
    const Vec3 p = ray.origin + ray.direction * hit;
    auto scene = [](Vec3 q) { return turntable(q); };
    const Vec3 n = surfaceNormal(scene, p);
    const Vec3 toLight = normalize(Vec3{-0.6f, 1.0f, 0.3f});
    int part = noRecordPart;
    turntable(p, &part);
    const float r = length2(p.x, p.z);
    const float angle = std::atan2(p.z, p.x) + recordSpin(t);  // fixed to the turning disc
    float albedo = 0.6f, shine = 20, spec = 0.3f, sheen = 0;
    switch (part) {
        case labelPart: {
            // Two bold halves and a white dot off the middle: they show the turn.
            const bool half = std::sin(angle) > 0;
            const float dot = length2(r * std::cos(angle) - 0.26f, r * std::sin(angle)) < 0.07f ? 1.0f : 0.0f;
            albedo = r < 0.06f ? 0.3f : (dot > 0 ? 1.0f : (half ? 0.95f : 0.35f));
            spec = 0.1f;
            break;
        }
        case groovesPart: {
            albedo = 0.05f;
            const float groove = 0.55f + 0.45f * std::sin(r * 260.0f);
            const float gap = std::fabs(r - 0.85f) < 0.02f || std::fabs(r - 1.1f) < 0.015f ? 0.2f : 1.0f;
            // The lamp glints where the grooves run across its reflection.
            const Vec3 halfway = normalize(toLight + normalize(recordEye(t) - p));
            const float a = std::atan2(p.z, p.x);
            const Vec3 tangent{-std::sin(a), 0, std::cos(a)};
            sheen = std::pow(1 - std::fabs(dot(tangent, halfway)), 6.0f) * groove * gap * 1.2f;
            spec = 0.5f, shine = 60;
            break;
        }
        case platterPart: {
            // The rim: five white marks spaced unevenly round it.
            constexpr float marks[] = {0.3f, 1.5f, 2.4f, 3.9f, 5.1f};
            float mark = 0;
            for (float m : marks) mark = std::max(mark, std::cos(angle - m) > 0.97f ? 1.0f : 0.0f);
            albedo = 0.2f + 1.2f * mark, spec = 0.8f, shine = 40;
            break;
        }
        case armPart: albedo = 1.0f, spec = 1.0f, shine = 50; break;
        case spindlePart: albedo = 0.9f, spec = 1.0f, shine = 50; break;
        case deckPart: albedo = 0.42f, spec = 0.25f, shine = 12; break;
        default: albedo = 0.35f; break;
    }
    const float lit = shadeSurface(scene, p, n, ray.direction, toLight, albedo, shine, spec) + sheen;
    return mix(backdrop, lit + 0.08f, fogKeep(hit, 0.05f));
}

int recordPartAt(float sx, float sy, float t) {
    Ray ray;
    const float hit = recordHit(sx, sy, t, &ray);
    if (hit < 0) return noRecordPart;
    int part = noRecordPart;
    turntable(ray.origin + ray.direction * hit, &part);
    return part;
}

namespace {

// How far each of the speaker's frames shows the cone thrown out (0 at rest, 1 out),
// the ring round it lit as far. The frames the song's frame sequence puts on its
// beats, the first step of each four (from bar 4 to 7, where the speaker plays alone,
// and wherever else it shows), throw the cone; the frames it shows between the beats
// hold it at rest. So the speaker thumps with the music however the sequence rocks
// through its frames. The thrown frames differ a little among themselves, so where
// the sequence rocks between two of them on every step (bar 40) the cone shudders.
constexpr float speakerPump[16] = {0.0f, 0.9f,  1.0f, 0.05f, 0.95f, 0.85f, 0.0f,  0.08f,
                                   1.0f, 0.88f, 0.0f, 0.06f, 0.82f, 1.0f,  0.72f, 0.92f};

}  // namespace

// A big woofer in its cabinet, seen from a little to the left under a warm lamp:
// the cone throws out on the beat and the light ring round it flares, the paper
// flexing so the lamp's light slides across it, while the camera creeps closer.
float shadeSpeaker(float sx, float sy, float t) {
    constexpr float coneRadius = 1.0f;    // to the inside of the surround, world units
    constexpr float capRadius = 0.3f;     // the dust cap
    constexpr float excursion = 0.34f;    // how far the cone moves out when thrown
    const float pump = speakerPump[std::clamp(int(std::lround(t * 16)), 0, 15)];
    // Depth of the paper behind the baffle at radius r: a cone, pushed out with the
    // pump, more in the middle than at the rim where the surround holds it.
    auto coneDepth = [&](float r) {
        const float rest = 0.08f + 0.42f * (coneRadius - std::max(r, capRadius)) / (coneRadius - capRadius);
        return rest - excursion * pump * (1 - 0.75f * r * r);
    };
    // The camera's right is the world's -x: the woofer stands left of the frame's
    // middle, the tweeter and the cabinet's edge to the right, the lit wall beyond.
    const Vec3 woofer{0.45f, -0.05f, 0};
    const Vec3 tweeter{-1.2f, 0.6f, 0};
    auto scene = [&](Vec3 p) {
        const Vec3 q = p - woofer;
        const float r = length2(q.x, q.y);
        const float box = sdRoundBox(p - Vec3{1.0f, -0.2f, 0.7f}, {2.6f, 1.5f, 0.7f}, 0.1f);
        const float baffle = std::max(box, -(r - coneRadius - 0.02f));
        const float paper = std::max((coneDepth(r) - q.z) * 0.6f, r - coneRadius - 0.05f);
        const float cap = sdSphere(q - Vec3{0, 0, coneDepth(capRadius) + 0.16f}, capRadius + 0.02f);
        const float surround = sdTorus(Vec3{q.x, q.z - 0.02f + 0.06f * pump, q.y}, coneRadius + 0.03f, 0.08f);
        const float dome = sdSphere(p - tweeter, 0.24f);
        const float wall = 2.0f - p.z;  // the wall behind the cabinet
        return std::min({baffle, std::max(std::min(paper, cap), q.z - 1.0f), surround, dome, wall});
    };
    const float creep = 2.55f - 0.2f * t;
    const Vec3 eye{1.0f + 0.15f * t, 0.3f, -creep};
    const Ray ray = cameraRay(eye, {0.05f, -0.05f, 0.3f}, 2.0f, sx, sy);
    const float hit = march(scene, ray, 16, 128);
    if (hit < 0) return 0.2f;
    const Vec3 p = ray.origin + ray.direction * hit;
    const Vec3 n = surfaceNormal(scene, p);
    const Vec3 lamp{1.8f, 2.6f, -2.4f};  // a warm lamp above, on the frame's left
    const Vec3 toLight = normalize(lamp - p);
    const Vec3 q = p - woofer;
    const float r = length2(q.x, q.y);
    if (p.z > 1.95f) {
        // The wall: a pool of light behind the cabinet's edge, so its edge stands out.
        const float pool = std::exp(-(std::pow(p.x + 4.0f, 2.0f) * 0.1f + std::pow(p.y - 0.3f, 2.0f) * 0.3f));
        return 0.18f + 0.75f * pool;
    }
    float albedo = 0.3f, spec = 0.2f, shine = 12;  // the cabinet's baffle
    float glow = 0;
    if (r < coneRadius + 0.01f && q.z > -0.3f) {
        albedo = 0.62f + 0.1f * std::sin(r * 30.0f);  // the paper, with its ridges
        spec = 0.35f, shine = 10;
        if (length(q - Vec3{0, 0, coneDepth(capRadius) + 0.16f}) < capRadius + 0.04f) albedo = 0.8f, spec = 0.9f, shine = 40;
    } else if (r < coneRadius + 0.14f && q.z < 0.12f) {
        albedo = 0.3f, spec = 0.7f, shine = 30;  // the rubber surround
    } else if (std::fabs(r - coneRadius - 0.2f) < 0.04f) {
        // The trim ring: a band of light that flares when the cone throws.
        albedo = 0.75f, spec = 1.0f, shine = 50;
        glow = 1.1f * pump;
    } else if (length(p - tweeter) < 0.26f) {
        albedo = 0.6f, spec = 1.2f, shine = 60;
    } else if (std::fabs(p.z) > 0.02f) {
        albedo = 0.45f;  // the cabinet's side, lit edge on
    }
    // The ring's flare spills onto the baffle round it and into the cone.
    if (glow == 0 && r < coneRadius + 0.7f) glow = 0.35f * pump * std::exp(-std::pow((r - coneRadius - 0.2f) * 5.0f, 2.0f));
    const float lit = shadeSurface(scene, p, n, ray.direction, toLight, albedo, shine, spec);
    // A cool fill from the right keeps the shadowed side off black.
    const float fill = 0.12f * std::max(0.0f, dot(n, normalize(Vec3{1.0f, 0.2f, -0.6f})));
    return lit * 1.3f + fill + 0.05f + glow;
}

// A ride cymbal struck at the start of the clip, seen low across its face against a
// warm backlight: it rocks on its stand and slowly settles, a broad bow of light
// sweeping over the lathe-cut rings of its bronze, its dark rim standing out against
// the glow behind.
float shadeCymbal(float sx, float sy, float t) {
    constexpr float radius = 1.6f;  // world units
    const float ring = std::exp(-1.3f * t);
    const float tiltX = 0.3f + 0.3f * ring * std::sin(tau * 2.0f * t + 1.0f);
    const float tiltZ = 0.22f * ring * std::cos(tau * 2.0f * t);
    const float stickSwing = std::exp(-10.0f * t) * 0.9f;  // lifting away after the hit
    auto toCymbal = [&](Vec3 p) { return rotateZ(rotateX(p - Vec3{0, 0.4f, 0}, tiltX), tiltZ); };
    auto scene = [&](Vec3 p) {
        const Vec3 q = toCymbal(p);
        const float r = length2(q.x, q.z);
        const float bell = r < 0.35f ? 0.16f * (1 - r / 0.35f) * (1 - r / 0.35f) : 0.0f;
        const float profile = q.y - (0.12f * (1 - r / radius) + bell);
        const float plate = std::max(std::fabs(profile) - 0.015f, r - radius);
        const float stand = sdCapsule(p, {0, -2.5f, 0}, {0, 0.4f, 0}, 0.05f);
        const float nut = sdCylinder(toCymbal(p) - Vec3{0, 0.3f, 0}, 0.07f, 0.06f);
        const Vec3 tip = Vec3{1.15f, 0.6f + stickSwing, -0.55f};
        const float stick = sdCapsule(p, tip, tip + normalize(Vec3{1.0f, 0.45f + stickSwing, -0.6f}) * 2.0f, 0.04f);
        return std::min({plate * 0.8f, stand, nut, stick});
    };
    const Vec3 eye{-0.5f + 0.4f * t, 0.95f, -3.3f};
    const Ray ray = cameraRay(eye, {0.1f, 0.3f, 0}, 2.1f, sx, sy);
    const float hit = march(scene, ray, 14, 128);
    // A warm lamp behind and above, glowing through haze: the cymbal's edge and the
    // stand show dark against it.
    const float backdrop = 0.13f + 0.42f * std::exp(-(std::pow(sx - 0.7f, 2.0f) * 0.45f + std::pow(sy - 0.35f, 2.0f) * 1.6f));
    if (hit < 0) return backdrop;
    const Vec3 p = ray.origin + ray.direction * hit;
    const Vec3 n = surfaceNormal(scene, p);
    const Vec3 toLight = normalize(Vec3{-0.5f, 1.0f, -0.6f});
    const Vec3 q = toCymbal(p);
    const float r = length2(q.x, q.z);
    if (r < radius + 0.02f && std::fabs(q.y) < 0.35f) {
        // Bronze: a soft diffuse sheen, the lathe rings in broad bands, and the bow of
        // light across the rings that face the lamp.
        const float bands = 0.88f + 0.12f * std::sin(r * 38.0f);
        const Vec3 radial = normalize(rotateX(Vec3{q.x, 0, q.z}, -tiltX));
        const Vec3 halfway = normalize(toLight + normalize(eye - p));
        const float bow = std::pow(std::fabs(dot(radial, halfway)), 6.0f) * bands * 1.8f;
        const float top = dot(n, Vec3{0, 1, 0}) * dot(ray.direction, Vec3{0, 1, 0}) < 0 ? 1.0f : 0.35f;  // underside in shade
        const float edge = r > radius - 0.06f ? 0.35f : 1.0f;  // the darker turned rim
        return (shadeSurface(scene, p, n, ray.direction, toLight, 0.45f * bands, 30, 0.5f) * top + bow) * edge;
    }
    // The stand, the wing nut and the stick: dark metal and pale wood.
    const bool wood = p.x > 1.0f && p.y > 0.45f;
    return shadeSurface(scene, p, n, ray.direction, toLight, wood ? 0.6f : 0.15f, 40, wood ? 0.2f : 0.8f);
}

}  // namespace plk::gen
