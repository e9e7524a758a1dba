// Clips out of doors: breakers rolling in under a low sun and a track past hills in the haze.
#include "assetgen/look/frames_clips.h"
#include "assetgen/look/frames_march.h"

namespace plk::gen {
namespace {

constexpr float sunX = -1.25f, sunY = 0.7f;  // the sun on the screen, up to the left
constexpr float waveSpacing = 2.0f;           // world units from one row of breakers to the next
constexpr float firstWave = 2.2f;             // the nearest row's distance at the clip's start

float skyAt(float sx, float sy) {
    const float toSun = length2(sx - sunX, sy - sunY);
    return 0.56f + 0.14f * std::exp(-std::max(sy - 0.35f, 0.0f) * 3.0f) + 0.4f * std::exp(-toSun * toSun * 10.0f) +
           (toSun < 0.13f ? 0.7f : 0.0f);
}

}  // namespace

// Waves rolling in under a low sun, seen from just above the water: row behind row
// of breakers, each a dark curling face under a lip of foam with white water
// spreading behind it, smaller and closer together towards the horizon; a row comes
// one place nearer over the clip, and the sun's path glitters between them.
float shadeWaves(float sx, float sy, float t) {
    const Vec3 eye{0.25f * t, 1.3f + 0.05f * std::sin(tau * t), 0};
    const Ray ray = cameraRay(eye, eye + Vec3{0, -0.22f, 1}, 1.7f, sx, sy);
    if (ray.direction.y > -0.004f) return skyAt(sx, sy);
    const float s = -eye.y / ray.direction.y;
    const Vec3 p = eye + ray.direction * s;
    // Where this point lies between two rows: 0 on a crest's lip, rising behind it.
    const float line = p.z - 0.15f * p.x + 0.25f * std::sin(p.x * 0.6f + 0.4f * p.z);
    const float travelled = line - firstWave + waveSpacing * t;
    const float behind = travelled - waveSpacing * std::floor(travelled / waveSpacing);  // 0..spacing
    // The breakers break in sections: where the lip is high the foam is thick.
    const float section =
        0.55f + 0.45f * smoothstep(0.3f, 0.6f, valueNoise(Vec3{p.x * 0.45f, std::floor(travelled / waveSpacing), 4.0f}));
    // Far rows keep their lines a few pixels thick: the bands widen with distance.
    const float widen = 1 + 0.14f * s;
    // The open water between: swells catching the sky, a little ripple.
    float value = 0.44f + 0.1f * std::sin(behind * 2.4f + p.x * 0.8f) + 0.06f * fbm(Vec3{p.x * 3, p.z * 3, t * 5}, 2);
    const float face = waveSpacing - behind;  // how far in front of the next lip
    const float faceWidth = 0.45f * widen, lipWidth = 0.2f * widen;
    if (face < faceWidth) {
        value = mix(value, 0.2f, smoothstep(faceWidth, 0.3f * faceWidth, face) * section);  // the curling face, in shade
    } else if (behind < lipWidth) {
        value = 0.95f + 0.1f * fbm(Vec3{p.x * 4, p.z * 4, t * 4}, 2) - 0.3f * (1 - section);  // the lip's foam
    } else if (behind < 1.3f) {
        // White water left behind, breaking up into patches as it spreads.
        const float foam = fbm(Vec3{p.x * 2.0f, p.z * 3.0f, t * 3 + 7}, 3);
        value = mix(value, 0.8f, smoothstep(0.5f, 0.62f, foam) * (1 - smoothstep(lipWidth, 1.3f, behind)) * section);
    }
    // The sun's path: sparks where the ripples flash towards the camera, a few at a
    // time, each a point of light however near.
    const float path = std::exp(-std::pow((sx - sunX) * 3.0f, 2.0f));
    const std::uint32_t cell = std::uint32_t(int(std::floor((sx + 2) * 40)) * 92821 +
                                             int(std::floor((sy + 1) * 40)) * 68917 + int(t * 16) * 7);
    if (face > faceWidth && behind > lipWidth && hashUnit(cell) < 0.2f * path) value += 0.8f;
    value += 0.15f * path;
    // Far away the rows melt into the haze over the horizon.
    const float keep = fogKeep(s, 0.035f);
    return value * keep + skyAt(sx, 0.4f) * (1 - keep);
}

namespace {

// The hills' ridges, far to near: distance (world units), where the crest stands on
// the screen (sy), how high it rolls, how wide its swells are, its brightness at the
// crest and a seed. Each ridge is darker than the one behind it, as the haze between
// thins.
struct Ridge {
    float distance, crest, roll, swell, tone, seed;
};
constexpr Ridge ridges[] = {
    {60.0f, 0.30f, 0.09f, 1.30f, 0.8f, 11.0f},
    {32.0f, 0.17f, 0.12f, 1.00f, 0.64f, 23.0f},
    {17.0f, 0.0f, 0.15f, 0.80f, 0.5f, 37.0f},
    {9.0f, -0.22f, 0.17f, 0.65f, 0.37f, 41.0f},
    {4.5f, -0.5f, 0.2f, 0.55f, 0.26f, 53.0f},
};
constexpr int ridgeCount = int(sizeof ridges / sizeof ridges[0]);
constexpr float hillsTravel = 14.0f;  // how far the camera tracks sideways in a clip, world units
constexpr float hillsFocal = 1.8f;    // screen distance of the camera

// The world's x under screen column sx at ridge k's distance.
float ridgeX(int k, float sx, float t) { return sx * ridges[k].distance / hillsFocal + hillsTravel * t; }

// The ground line of ridge k at screen column sx: rolling swells.
float ridgeGround(int k, float sx, float t) {
    const Ridge& r = ridges[k];
    const float u = ridgeX(k, sx, t) / (r.distance * r.swell);
    return r.crest + r.roll * (0.55f * std::sin(u * 1.7f + r.seed) + 0.3f * std::sin(u * 3.1f + 2.0f * r.seed) +
                               0.6f * (fbm(Vec3{u * 1.3f, r.seed, 0.5f}, 3) - 0.5f));
}

// The top of the trees standing on ridge k (the two nearest have copses) at screen
// column sx, or the ground line where there is none.
float ridgeTrees(int k, float sx, float t, float ground) {
    if (k < ridgeCount - 2) return ground;
    constexpr float spacing = 0.9f;  // world units between tree sites
    const float x = ridgeX(k, sx, t);
    const float cell = std::floor(x / spacing);
    float top = ground;
    for (float c = cell - 1; c <= cell + 1; ++c) {
        const std::uint32_t id = std::uint32_t(int(c) * 7919 + k * 104729);
        // Sites come in clumps: a slow noise decides where the copses stand.
        if (hashUnit(id) > 0.9f * smoothstep(0.45f, 0.6f, valueNoise(Vec3{c * 0.23f, float(k), 7.0f}))) continue;
        const float centre = (c + 0.5f) * spacing + (hashUnit(id + 1) - 0.5f) * spacing * 0.5f;
        const float radius = 0.3f + 0.25f * hashUnit(id + 2);  // world units
        const float across = (x - centre) / radius;
        if (std::fabs(across) < 1)
            top = std::max(top, ground + hillsFocal * radius / ridges[k].distance * (0.3f + 1.3f * std::sqrt(1 - across * across)));
    }
    return top;
}

}  // namespace

int hillsRidgeAt(float sx, float sy, float t) {
    for (int k = ridgeCount - 1; k >= 0; --k)
        if (sy <= ridgeTrees(k, sx, t, ridgeGround(k, sx, t))) return k;
    return -1;
}

// Tracking past rolling hills late on a hazy afternoon: ridge behind ridge, each one
// paler with distance, a pale mist at the foot of each so the crest in front stands
// dark against it; copses on the near ridges and the sun low over the far ones.
float shadeHills(float sx, float sy, float t) {
    for (int k = ridgeCount - 1; k >= 0; --k) {
        const float ground = ridgeGround(k, sx, t);
        const float trees = ridgeTrees(k, sx, t, ground);
        if (sy > trees) continue;
        const Ridge& r = ridges[k];
        if (sy > ground) return r.tone * 0.8f;  // a tree, a shade darker than its ridge
        // The slopes facing the sun (to the right) catch it; shadowed ones stay dark.
        const float e = 0.01f;
        const float slope = (ridgeGround(k, sx + e, t) - ridgeGround(k, sx - e, t)) / (2 * e);
        const float sunSide = clamp01(0.5f - 1.5f * slope);
        const float below = ground - sy;  // screen units under the ground line
        const float mist = k == ridgeCount - 1 ? 0.0f : 0.2f * smoothstep(0.0f, 0.14f, below);
        float shade = r.tone * (0.9f + 0.2f * sunSide) + mist;
        // The near slope: grass in swathes, brightening down towards the sunlit meadow.
        if (k == ridgeCount - 1)
            shade *= (0.75f + 0.5f * fbm(Vec3{ridgeX(k, sx, t) * 1.5f, sy * 8.0f, 3.0f}, 3)) * (1 + 0.6f * smoothstep(0.05f, 0.45f, below));
        return shade;
    }
    // The sky: palest at the horizon, the sun's glow round it.
    const float sunX = 1.0f - 0.2f * t, sunY = 0.45f;
    const float toSun = length2(sx - sunX, sy - sunY);
    return 0.8f + 0.35f * std::exp(-std::max(sy - 0.1f, 0.0f) * 2.5f) + 0.45f * std::exp(-toSun * toSun * 5.0f) +
           (toSun < 0.12f ? 0.8f : 0.0f);
}

}  // namespace plk::gen
