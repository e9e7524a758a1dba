// Clips of moving bodies on a stage: a dancer, bouncing balls, a spinning ring
// sculpture, merging blobs, a rotating crystal and piano keys playing.
#include "assetgen/look/frames_clips.h"
#include "assetgen/look/frames_march.h"

namespace plk::gen {
namespace {

// A stage: floor at y 0 and a back wall at z 4.
float stage(Vec3 p) { return std::min(p.y, 4.0f - p.z); }

// The brightness of a lit stage point with a spotlight pool centred at (cx, cz).
float spotPool(Vec3 p, float cx, float cz, float width) {
    return 0.15f + std::exp(-((p.x - cx) * (p.x - cx) + (p.z - cz) * (p.z - cz)) / width);
}

// Haze lit by a spotlight falling straight down onto (cx, cz): a few samples along
// the ray of how close they pass to the beam's axis.
float beamHaze(Ray ray, float hit, float cx, float cz, float radius) {
    float glow = 0;
    const float far = hit > 0 ? hit : 12.0f;
    constexpr int samples = 12;
    for (int i = 0; i < samples; ++i) {
        const Vec3 p = ray.origin + ray.direction * (far * (i + 0.5f) / samples);
        const float spread = radius * (0.4f + 0.15f * (4.0f - p.y));  // wider near the floor
        const float d = length2(p.x - cx, p.z - cz) / spread;
        glow += std::exp(-d * d) * (p.y > 0 ? 1.0f : 0.0f);
    }
    return glow * far / samples;
}

}  // namespace

namespace {

// The dancer's pose at time t: a dip on every beat (four a clip, the knees bending),
// the arms pumping up and down in turn, the hips and chest swaying, the head nodding.
struct DancerPose {
    Vec3 hip, chest, head;
    Vec3 shoulder[2], elbow[2], hand[2];
    Vec3 hipJoint[2], knee[2], foot[2];
};

constexpr float armRadius = 0.1f, forearmRadius = 0.09f;  // world units: chunky, to read at
constexpr float thighRadius = 0.12f, shinRadius = 0.1f;   // the game's size through the dither

DancerPose dancerPose(float t) {
    const float beat = tau * 4 * t;                   // one dip per beat
    const float dip = 0.5f + 0.5f * std::cos(beat);  // 1 on the beat, 0 between
    const float sway = 0.16f * std::sin(beat / 2);   // side to side, a beat each way
    DancerPose pose;
    pose.hip = {sway, 0.98f - 0.16f * dip, 0};
    pose.chest = pose.hip + Vec3{-0.45f * sway, 0.6f - 0.04f * dip, 0.06f * dip};
    pose.head = pose.chest + Vec3{-0.3f * sway, 0.34f - 0.05f * dip, -0.04f * dip};
    const float pump = std::cos(beat / 2);  // +1: left arm up, right down; the other way a beat later
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? -1.0f : 1.0f;    // left is -x
        const float up = side == 0 ? pump : -pump;  // -1 down .. 1 raised
        pose.shoulder[side] = pose.chest + Vec3{0.25f * s, -0.04f, 0};
        pose.elbow[side] = pose.shoulder[side] + Vec3{(0.2f + 0.06f * up) * s, -0.1f + 0.32f * up, -0.08f};
        pose.hand[side] = pose.elbow[side] + Vec3{(0.08f - 0.1f * up) * s, 0.02f + 0.34f * up, -0.1f};
        pose.hipJoint[side] = pose.hip + Vec3{0.12f * s, -0.05f, 0};
        pose.foot[side] = {0.27f * s, 0.1f, 0.0f};
        // The knees bend forwards and outwards as the body dips.
        pose.knee[side] = (pose.hipJoint[side] + pose.foot[side]) * 0.5f + Vec3{0.05f * s * dip, 0, -0.06f - 0.14f * dip};
    }
    return pose;
}

// The dancer's parts: 0 none, 1 the trunk, 2 the head, 3 and 4 the left and right
// arm, 5 and 6 the left and right leg.
enum DancerPart { noPart, trunkPart, headPart, leftArmPart, rightArmPart, leftLegPart, rightLegPart };

// Distance to the body, and which part is nearest.
float dancerBody(const DancerPose& pose, Vec3 p, int* part = nullptr) {
    float trunk = sdCapsule(p, pose.hip, pose.chest, 0.19f);
    const float head = sdSphere(p - pose.head, 0.16f);
    float limbs[4];
    for (int side = 0; side < 2; ++side) {
        limbs[side] = std::min(sdCapsule(p, pose.shoulder[side], pose.elbow[side], armRadius),
                               sdCapsule(p, pose.elbow[side], pose.hand[side], forearmRadius));
        limbs[2 + side] = std::min(sdCapsule(p, pose.hipJoint[side], pose.knee[side], thighRadius),
                                   sdCapsule(p, pose.knee[side], pose.foot[side], shinRadius));
    }
    if (part) {
        float nearest = trunk;
        *part = trunkPart;
        if (head < nearest) nearest = head, *part = headPart;
        for (int k = 0; k < 4; ++k)
            if (limbs[k] < nearest) nearest = limbs[k], *part = leftArmPart + k;
    }
    float d = smoothMin(trunk, head, 0.05f);
    for (float limb : limbs) d = smoothMin(d, limb, 0.04f);
    return d;
}

// The camera of the dancer's clip, circling slowly, close enough that the figure fills
// most of the frame's height, with room above the raised hand and below the feet.
Ray dancerRay(float sx, float sy, float t) {
    const float orbit = -0.35f + 0.5f * t;
    const Vec3 eye{2.6f * std::sin(orbit), 1.2f, -2.6f * std::cos(orbit)};
    return cameraRay(eye, {0, 1.12f, 0}, 2.0f, sx, sy);
}

}  // namespace

// A dancer under a spotlight, dipping on every beat, arms pumping in turn, hips
// swaying; the camera circles slowly.
float shadeDancer(float sx, float sy, float t) {
    const DancerPose pose = dancerPose(t);
    auto body = [&](Vec3 p) { return dancerBody(pose, p); };
    auto scene = [&](Vec3 p) { return std::min(body(p), stage(p)); };
    const Ray ray = dancerRay(sx, sy, t);
    const float hit = march(scene, ray, 24, 128);
    const Vec3 toLight = normalize(Vec3{0.1f, 1.0f, -0.15f});
    float value = 0.12f;
    if (hit > 0) {
        const Vec3 p = ray.origin + ray.direction * hit;
        const Vec3 n = surfaceNormal(scene, p);
        const bool isBody = body(p) < 0.01f;
        const float albedo = isBody ? 0.75f : 0.3f * (0.6f + spotPool(p, 0, 0, 1.4f));
        value = shadeSurface(scene, p, n, ray.direction, toLight, albedo, isBody ? 20.0f : 8.0f,
                             isBody ? 0.35f : 0.05f);
        // The back wall: a wash of light behind the dancer, so the figure stands out.
        if (!isBody && p.z > 3.9f) value = 0.22f + 0.1f * std::exp(-(p.x * p.x * 0.15f + std::pow(p.y - 1.4f, 2.0f) * 0.2f));
    }
    return value + 0.03f * beamHaze(ray, hit, 0, 0, 0.9f);
}

int dancerPartAt(float sx, float sy, float t) {
    const DancerPose pose = dancerPose(t);
    auto scene = [&](Vec3 p) { return std::min(dancerBody(pose, p), stage(p)); };
    const Ray ray = dancerRay(sx, sy, t);
    const float hit = march(scene, ray, 24, 128);
    if (hit < 0) return noPart;
    const Vec3 p = ray.origin + ray.direction * hit;
    int part = noPart;
    return dancerBody(pose, p, &part) < 0.01f ? part : noPart;
}

// Three balls bouncing out of step on a glossy stage floor, shadows racing under them.
float shadeBalls(float sx, float sy, float t) {
    struct Ball {
        float x, z, radius, phase, height;
    };
    constexpr Ball balls[3] = {{-1.3f, 0.4f, 0.45f, 0.0f, 1.6f},
                               {0.2f, -0.3f, 0.55f, 0.33f, 1.2f},
                               {1.5f, 0.8f, 0.4f, 0.66f, 1.9f}};
    Vec3 centres[3];
    for (int i = 0; i < 3; ++i) {
        const float phase = std::fmod(t * 2 + balls[i].phase, 1.0f);  // two bounces per clip
        const float y = balls[i].radius + balls[i].height * 4 * phase * (1 - phase);
        // Squash a little at the floor.
        centres[i] = {balls[i].x, y, balls[i].z};
    }
    auto scene = [&](Vec3 p) {
        float d = p.y;
        for (int i = 0; i < 3; ++i) d = std::min(d, sdSphere(p - centres[i], balls[i].radius));
        return d;
    };
    const Vec3 eye{-0.8f + 1.2f * t, 1.1f, -4.4f};
    const Ray ray = cameraRay(eye, {0.1f, 0.95f, 0}, 2.3f, sx, sy);
    const float hit = march(scene, ray, 40, 140);
    const Vec3 toLight = normalize(Vec3{-0.5f, 1.0f, -0.4f});
    // A lit backdrop far behind: a violet glow low down, so the balls stand out
    // against it and the floor fades into it.
    const float horizon = 0.24f + 0.22f * std::exp(-std::max(ray.direction.y + 0.05f, 0.0f) * 6.0f) *
                                      std::exp(-ray.direction.x * ray.direction.x * 2.0f);
    if (hit < 0) return horizon;
    const Vec3 p = ray.origin + ray.direction * hit;
    const Vec3 n = surfaceNormal(scene, p);
    const bool floor = onFloor(p, hit);
    float value;
    if (floor) {
        const float tiles = (int(std::floor(p.x)) + int(std::floor(p.z))) & 1 ? 0.3f : 0.48f;
        value = shadeSurface(scene, p, n, ray.direction, toLight, tiles * spotPool(p, 0, 0.3f, 5), 40, 0.03f);
        // A soft reflection of the balls in the polished floor.
        const Ray mirror{p + Vec3{0, 0.01f, 0}, Vec3{ray.direction.x, -ray.direction.y, ray.direction.z}};
        const float seen = march(scene, mirror, 6, 60);
        if (seen > 0 && (mirror.origin + mirror.direction * seen).y > 0.02f) value += 0.12f;
    } else {
        value = shadeSurface(scene, p, n, ray.direction, toLight, 0.85f, 50, 0.7f);
    }
    return mix(horizon, value, fogKeep(hit, 0.1f));
}

// A sculpture of three nested rings turning on different axes, like a gyroscope.
float shadeKnot(float sx, float sy, float t) {
    const float a = tau * t * 0.5f;
    auto scene = [&](Vec3 p) {
        const Vec3 c = p - Vec3{0, 1.3f, 0};
        const float outer = sdTorus(rotateX(c, pi / 2 + a), 1.1f, 0.09f);
        const float middle = sdTorus(rotateZ(rotateY(c, a * 1.6f), pi / 2 + a * 1.2f), 0.82f, 0.08f);
        const float inner = sdTorus(rotateX(rotateY(c, -a * 2.2f), a * 2.0f), 0.55f, 0.07f);
        const float core = sdSphere(c, 0.22f);
        return std::min({outer, middle, inner, core, p.y});
    };
    const Vec3 eye{2.9f * std::sin(0.3f * t), 1.9f, -3.3f};
    const Ray ray = cameraRay(eye, {0, 1.15f, 0}, 2.6f, sx, sy);
    const float hit = march(scene, ray, 40, 140);
    const float backdrop = 0.2f + 0.16f * clamp01(sy * 0.5f + 0.5f);
    if (hit < 0) return backdrop;
    const Vec3 p = ray.origin + ray.direction * hit;
    const Vec3 n = surfaceNormal(scene, p);
    const Vec3 toLight = normalize(Vec3{0.6f, 1.0f, -0.5f});
    const bool floor = onFloor(p, hit);
    const float albedo = floor ? 0.4f * spotPool(p, 0, 0, 3) : 0.55f;
    const float value = shadeSurface(scene, p, n, ray.direction, toLight, albedo, floor ? 8.0f : 60.0f,
                                     floor ? 0.0f : 0.9f);
    return mix(0.2f, value, fogKeep(hit, 0.12f));  // the haze is as dim as the room
}

// Liquid blobs that drift, merge and part, lit from behind.
float shadeBlobs(float sx, float sy, float t) {
    const float a = tau * t;
    Vec3 centres[5];
    for (int i = 0; i < 5; ++i) {
        const float k = float(i);
        centres[i] = {1.3f * std::sin(a * (1 + 0.0f * k) + k * 1.9f), 0.6f * std::sin(a + k * 2.7f) * std::cos(k),
                      0.5f * std::cos(a + k * 1.3f)};
    }
    auto scene = [&](Vec3 p) {
        float d = sdSphere(p - centres[0], 0.55f);
        for (int i = 1; i < 5; ++i) d = smoothMin(d, sdSphere(p - centres[i], 0.35f + 0.06f * i), 0.45f);
        return d;
    };
    const Vec3 eye{0, 0.2f, -4.2f};
    const Ray ray = cameraRay(eye, {0, 0, 0}, 2.5f, sx, sy);
    const float hit = march(scene, ray, 10);
    const float backdrop = 0.06f + 0.3f * std::exp(-(sx * sx * 0.3f + (sy - 0.3f) * (sy - 0.3f)) * 1.5f);
    if (hit < 0) return backdrop;
    const Vec3 p = ray.origin + ray.direction * hit;
    const Vec3 n = surfaceNormal(scene, p);
    const Vec3 toLight = normalize(Vec3{-0.6f, 0.8f, -0.5f});
    const float back = std::pow(1 - clamp01(dot(n, -ray.direction)), 2.0f);  // glow at the edges
    return shadeSurface(scene, p, n, ray.direction, toLight, 0.35f, 70, 1.0f) + 0.6f * back;
}

namespace {

constexpr float crystalCentreY = 1.15f;  // the crystal's middle above the floor, world units
constexpr int crystalSides = 6;          // six side facets, then six facets meeting on top

float crystalTurn(float t) { return tau * (0.6f * t + 0.05f); }

// The crystal's own frame of a world point at time t: turning about its axis,
// tipped a little.
Vec3 crystalLocal(Vec3 p, float t) {
    return rotateZ(rotateY(p - Vec3{0, crystalCentreY, 0}, crystalTurn(t)), 0.12f);
}

// A quartz point: six sides, and six facets meeting in a point on top. Distance, and
// the facet nearest (0-5 the sides, 6-11 the top facets, 12 the base).
float crystalShape(Vec3 q, int* facet = nullptr) {
    float d = -q.y - 0.7f;
    int nearest = 2 * crystalSides;
    for (int k = 0; k < crystalSides; ++k) {
        const float a = tau * k / crystalSides;
        const Vec3 side{std::cos(a), 0, std::sin(a)};
        const float sideFacet = dot(q, side) - 0.4f;
        const float topFacet = dot(q, normalize(side + Vec3{0, 0.6f, 0})) - 0.52f;
        if (sideFacet > d) d = sideFacet, nearest = k;
        if (topFacet > d) d = topFacet, nearest = crystalSides + k;
    }
    if (facet) *facet = nearest;
    return d * 0.9f;
}

float crystalPedestal(Vec3 p) { return sdRoundBox(p, {0.8f, 0.48f, 0.8f}, 0.05f); }

Vec3 crystalEye(float t) {
    const float orbit = 0.35f * t - 0.2f;
    return {2.3f * std::sin(orbit), 1.55f, -2.3f * std::cos(orbit)};
}

// The crystal's clip: the camera's ray and the first hit (-1: none).
float crystalHit(float sx, float sy, float t, Ray* ray) {
    auto scene = [&](Vec3 p) { return std::min(crystalShape(crystalLocal(p, t)), crystalPedestal(p)); };
    *ray = cameraRay(crystalEye(t), {0, 1.1f, 0}, 2.0f, sx, sy);
    return march(scene, *ray, 12, 140);
}

}  // namespace

// A cut crystal turning on a pedestal in a dark studio. The stone glows from within,
// well above the dim backdrop, so its outline reads all round; a softbox beside the
// camera flashes on each facet in turn as it turns to face the lens, and the facets
// mirror the studio's other lights dimly.
float shadeCrystal(float sx, float sy, float t) {
    auto scene = [&](Vec3 p) { return std::min(crystalShape(crystalLocal(p, t)), crystalPedestal(p)); };
    Ray ray;
    const float hit = crystalHit(sx, sy, t, &ray);
    // The backdrop: a dim glow above the stone, darkest right round it.
    auto backdrop = [](Vec3 d) {
        return 0.28f + 0.28f * std::exp(-(d.x * d.x * 2.0f + std::pow(d.y - 0.1f, 2.0f) * 4.0f));
    };
    if (hit < 0) return backdrop(ray.direction);
    const Vec3 p = ray.origin + ray.direction * hit;
    const Vec3 n = surfaceNormal(scene, p);
    if (crystalPedestal(p) < 0.005f) {
        // The pedestal: dark, its top dimly lit.
        const Vec3 toLight = normalize(Vec3{-0.4f, 1.0f, -0.5f});
        return 0.2f + shadeSurface(scene, p, n, ray.direction, toLight, n.y > 0.5f ? 0.2f : 0.1f, 20, 0.1f);
    }
    // The facets mirror the studio: a softbox beside the camera, a little above it,
    // flashes on a side as it faces the lens, another high above on a facet of the
    // point; two dimmer lights to the sides.
    const Vec3 r = ray.direction - n * (2 * dot(ray.direction, n));
    auto box = [&](Vec3 at, float tightness) { return std::pow(clamp01(dot(r, normalize(at))), tightness); };
    const Vec3 key = normalize(crystalEye(t) - Vec3{0, crystalCentreY, 0}) + Vec3{0.25f, 0.35f, 0};
    const Vec3 high = normalize(crystalEye(t) - Vec3{0, crystalCentreY, 0}) + Vec3{0.25f, 1.4f, 0};
    const float flash = 1.4f * box(key, 5) + 1.4f * box(high, 8) + 0.2f * box({-0.9f, 0.4f, 0.3f}, 6) +
                        0.2f * box({0.9f, 0.2f, 0.5f}, 6);
    // The glow from within, brighter where the light runs through the stone lengthwise.
    const float glow = 0.6f + 0.1f * clamp01(n.y + 0.3f);
    // A bright rim where the facets turn away: the outline lit against the dark.
    const float rim = std::pow(1 - std::fabs(dot(n, ray.direction)), 3.0f);
    return glow + flash + 0.35f * rim;
}

int crystalFacetAt(float sx, float sy, float t) {
    Ray ray;
    const float hit = crystalHit(sx, sy, t, &ray);
    if (hit < 0) return -1;
    const Vec3 p = ray.origin + ray.direction * hit;
    int facet = -1;
    if (crystalPedestal(p) < 0.005f || crystalShape(crystalLocal(p, t), &facet) > 0.005f) return -1;
    return facet;
}

// Piano keys going down and up in a running phrase, seen low along the keyboard
// under a warm lamp, the camera gliding over them.
float shadePiano(float sx, float sy, float t) {
    constexpr float whiteWidth = 0.24f;  // world units
    auto pressed = [&](int key) {        // 0 up .. 1 down
        const float at = std::fmod(float(key) * 0.37f + 40.0f, 1.0f);
        const float d = std::fabs(std::fmod(t - at + 10.0f, 1.0f) - 0.5f);
        return smoothstep(0.18f, 0.05f, d) * (hashUnit(std::uint32_t(key * 977 + 3)) < 0.6f ? 1.0f : 0.0f);
    };
    auto whiteKeys = [&](Vec3 p) {
        const int k = int(std::floor(p.x / whiteWidth));
        const float down = 0.05f * pressed(k);
        const Vec3 local{p.x - (k + 0.5f) * whiteWidth, p.y + down, p.z};
        const float key = sdRoundBox(local - Vec3{0, 0.06f, 0.9f}, {0.5f * whiteWidth - 0.012f, 0.06f, 0.9f}, 0.015f);
        const float toEdge = 0.5f * whiteWidth - std::fabs(local.x) + 0.02f;
        return std::min(key, std::max(toEdge, 0.015f));
    };
    auto blackKeys = [&](Vec3 p) {
        const int k = int(std::floor(p.x / whiteWidth + 0.5f));
        const int inOctave = ((k % 7) + 7) % 7;
        if (inOctave == 0 || inOctave == 3) return 1.0f;  // no black key between E-F and B-C
        const float down = 0.04f * pressed(1000 + k);
        const Vec3 local{p.x - k * whiteWidth, p.y + down, p.z};
        return sdRoundBox(local - Vec3{0, 0.16f, 1.2f}, {0.07f, 0.06f, 0.6f}, 0.02f);
    };
    auto scene = [&](Vec3 p) {
        const float body = sdBox(p - Vec3{0, -0.2f, 1.0f}, {100, 0.2f, 1.2f});
        return std::min({whiteKeys(p), blackKeys(p), body, sdBox(p - Vec3{0, 0.3f, 2.1f}, {100, 0.3f, 0.1f})});
    };
    const Vec3 eye{-0.5f + 0.3f * t, 0.75f, -0.9f};
    const Ray ray = cameraRay(eye, eye + Vec3{0.9f, -0.55f, 1.2f}, 1.8f, sx, sy, 0.12f);
    const float hit = march(scene, ray, 10);
    // The room beyond the keyboard, lamplight from above falling off downwards.
    const float backdrop = 0.16f + 0.1f * clamp01(sy * 0.5f + 0.5f);
    if (hit < 0) return backdrop;
    const Vec3 p = ray.origin + ray.direction * hit;
    const Vec3 n = surfaceNormal(scene, p);
    const Vec3 toLight = normalize(Vec3{-0.3f, 1.0f, -0.4f});
    const bool black = blackKeys(p) < 0.005f;
    const bool white = !black && whiteKeys(p) < 0.005f;
    const float albedo = white ? 0.85f : (black ? 0.05f : 0.35f);  // the case: polished wood
    const float value = shadeSurface(scene, p, n, ray.direction, toLight, albedo, black ? 40.0f : 20.0f,
                                     black ? 0.6f : 0.2f, 3);
    return mix(backdrop, 1.5f * value + 0.04f, fogKeep(hit, 0.25f));
}

}  // namespace plk::gen
