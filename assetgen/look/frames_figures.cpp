// Clips of moving bodies on a stage: a dancer, bouncing balls, a spinning ring
// sculpture, merging blobs and piano keys playing.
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

namespace {

constexpr float knotCentreY = 1.3f;  // the rings' middle above the floor, world units

float knotRings(Vec3 p, float t) {
    const float a = tau * t * 0.5f;
    const Vec3 c = p - Vec3{0, knotCentreY, 0};
    const float outer = sdTorus(rotateX(c, pi / 2 + a), 1.1f, 0.1f);
    const float middle = sdTorus(rotateZ(rotateY(c, a * 1.6f), pi / 2 + a * 1.2f), 0.82f, 0.09f);
    const float inner = sdTorus(rotateX(rotateY(c, -a * 2.2f), a * 2.0f), 0.55f, 0.08f);
    return std::min({outer, middle, inner, sdSphere(c, 0.22f)});
}

float knotRoom(Vec3 p) { return std::min(p.y, 5.0f - p.z); }  // the floor and the wall behind

Ray knotRay(float sx, float sy, float t) {
    const Vec3 eye{2.9f * std::sin(0.3f * t), 1.75f, -3.3f};
    return cameraRay(eye, {0, knotCentreY, 0}, 2.2f, sx, sy);
}

}  // namespace

// A sculpture of three nested rings turning on different axes, like a gyroscope,
// its outer ring whole in the frame at every turn, standing in a pool of light
// before a softly lit wall.
float shadeKnot(float sx, float sy, float t) {
    auto scene = [&](Vec3 p) { return std::min(knotRings(p, t), knotRoom(p)); };
    const Ray ray = knotRay(sx, sy, t);
    const float hit = march(scene, ray, 40, 140);
    if (hit < 0) return 0.45f;
    const Vec3 p = ray.origin + ray.direction * hit;
    const Vec3 n = surfaceNormal(scene, p);
    const Vec3 toLight = normalize(Vec3{0.6f, 1.0f, -0.5f});
    if (p.z > 4.99f) {
        // The wall: a broad wash of light behind the sculpture.
        return 0.42f + 0.2f * std::exp(-(p.x * p.x * 0.08f + std::pow(p.y - 1.6f, 2.0f) * 0.25f));
    }
    if (onFloor(p, hit)) {
        // The floor: the lamp's pool round the sculpture, the wall's light beyond it.
        const float pool = 0.35f + 0.45f * std::exp(-(p.x * p.x + p.z * p.z) / 3.0f);
        return shadeSurface(scene, p, n, ray.direction, toLight, pool, 8.0f, 0.0f) + 0.12f;
    }
    // Polished brass: bright where it faces the lamp, a sheen of the wall elsewhere.
    const bool core = length(p - Vec3{0, knotCentreY, 0}) < 0.24f;
    return shadeSurface(scene, p, n, ray.direction, toLight, core ? 0.9f : 0.7f, 50.0f, 0.9f) + 0.18f;
}

bool knotAt(float sx, float sy, float t) {
    auto scene = [&](Vec3 p) { return std::min(knotRings(p, t), knotRoom(p)); };
    const Ray ray = knotRay(sx, sy, t);
    const float hit = march(scene, ray, 40, 140);
    return hit > 0 && knotRings(ray.origin + ray.direction * hit, t) < 0.01f;
}

namespace {

// The blobs: where each rises and sinks (x, z, its middle height), how far it
// travels up and down, its size and its phase. Each goes round once a clip, slowly,
// so from one frame to the next a blob moves well under half its own width.
struct Blob {
    float x, z, height, travel, radius, phase;
};
constexpr Blob blobs[] = {
    {-1.35f, 0.2f, 0.1f, 0.5f, 0.42f, 0.0f},  {-0.55f, -0.1f, -0.2f, 0.55f, 0.5f, 2.1f},
    {0.35f, 0.15f, 0.25f, 0.5f, 0.46f, 4.0f},  {1.2f, -0.05f, -0.1f, 0.55f, 0.44f, 1.0f},
    {0.0f, 0.4f, -0.55f, 0.3f, 0.38f, 5.2f},   {-0.9f, 0.35f, 0.55f, 0.35f, 0.32f, 3.3f},
};
constexpr int blobCount = int(sizeof blobs / sizeof blobs[0]);

float blobField(Vec3 p, float t) {
    const float a = tau * t;
    float d = 1e9f;
    for (const Blob& b : blobs) {
        const Vec3 centre{b.x + 0.12f * std::sin(a + b.phase * 1.7f), b.height + b.travel * std::sin(a + b.phase), b.z};
        // Stretched a little along the way it moves, as a soft drop does.
        const float stretch = 1 + 0.12f * std::fabs(std::cos(a + b.phase));
        const Vec3 q = p - centre;
        d = smoothMin(d, (length(Vec3{q.x, q.y / stretch, q.z}) - b.radius) * std::min(1.0f, stretch), 0.3f);
    }
    return d;
}

Ray blobsRay(float sx, float sy, float t) {
    return cameraRay(Vec3{0.1f * std::sin(tau * t), 0.05f, -4.0f}, {0, 0, 0}, 2.6f, sx, sy);
}

}  // namespace

// Soft wax blobs rising and sinking in a lit liquid, merging as they pass and
// parting again: the wax glows from the light below it, brightest where it is
// thick, against the liquid's deep violet, the light welling up from the bottom.
float shadeBlobs(float sx, float sy, float t) {
    auto scene = [&](Vec3 p) { return blobField(p, t); };
    const Ray ray = blobsRay(sx, sy, t);
    const float hit = march(scene, ray, 10);
    // The liquid: lit from below, the light fading towards the top.
    const float liquid = 0.4f + 0.2f * std::exp(-(sy + 1.1f) * (sy + 1.1f) * 1.2f) + 0.05f * std::cos(sx * 1.3f);
    if (hit < 0) return liquid;
    const Vec3 p = ray.origin + ray.direction * hit;
    const Vec3 n = surfaceNormal(scene, p);
    const float facing = clamp01(-dot(n, ray.direction));
    const float fromBelow = clamp01(0.5f - 0.5f * n.y);   // the lamp under the liquid
    const Vec3 key = normalize(Vec3{-0.5f, 0.7f, -0.5f});  // a room light, glinting off the top
    const Vec3 halfway = normalize(key - ray.direction);
    const float glint = std::pow(clamp01(dot(n, halfway)), 40.0f);
    // Thick in the middle, thin at the rim: the glow falls off towards the outline.
    return 0.66f + 0.3f * facing * facing + 0.3f * fromBelow + 0.7f * glint;
}

bool blobAt(float sx, float sy, float t) {
    return march([&](Vec3 p) { return blobField(p, t); }, blobsRay(sx, sy, t), 10) > 0;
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
