// Row 0: a bright cloud billowing against a darker sky. Every noise octave drifts
// round its own small circle a whole number of times per clip, so frame 15 flows
// back into frame 0 and the loop has no seam.
#include "assetgen/look/frames_clips.h"
#include "assetgen/look/frames_math.h"

namespace plk::gen {
namespace {

constexpr int cloudOctaves = 5;
constexpr int cloudSteps = 40;          // samples along a view ray
constexpr float slabNear = -1.6f, slabFar = 2.2f;  // depth range of the cloud, world units
constexpr float absorption = 2.4f;      // light lost per unit density and distance
// Per octave: turns of its drift per loop, drift radius, phase.
constexpr float octaveTurns[cloudOctaves] = {1, 1, 2, 2, 3};
constexpr float octaveRadius[cloudOctaves] = {0.55f, 0.45f, 0.35f, 0.3f, 0.25f};
constexpr float octavePhase[cloudOctaves] = {0.0f, 2.1f, 4.2f, 1.3f, 5.1f};

// The heaps of the cloud: round puffs along the bank that swell and settle, each a
// whole number of times per loop.
struct Puff {
    float x, y, z, radius, phase;
};
constexpr Puff puffs[] = {
    {-3.6f, -0.55f, 0.6f, 1.25f, 0.0f}, {-2.3f, -0.15f, 0.2f, 1.15f, 1.7f}, {-1.1f, -0.45f, 0.9f, 1.0f, 3.1f},
    {0.0f, 0.05f, 0.3f, 1.3f, 4.4f},    {1.2f, -0.35f, 0.0f, 1.05f, 0.9f},  {2.3f, 0.1f, 0.7f, 1.2f, 2.6f},
    {3.5f, -0.4f, 0.3f, 1.1f, 5.3f},    {-0.6f, -1.1f, -0.3f, 1.2f, 3.8f},  {1.8f, -1.1f, -0.2f, 1.2f, 1.2f}};

float puffShape(Vec3 p, float angle) {
    float shape = 0;
    for (const Puff& puff : puffs) {
        const float swell = puff.radius * (1 + 0.13f * std::sin(angle + puff.phase));
        const Vec3 centre{puff.x + 0.12f * std::sin(angle + puff.phase * 1.3f),
                          puff.y + 0.18f * std::sin(angle + puff.phase), puff.z};
        // Soft kernels that add up, so neighbouring puffs merge into one heap.
        const Vec3 d = p - centre;
        const float k = std::max(0.0f, 1 - dot(d, d) / (swell * swell * 1.6f));
        shape += k * k;
    }
    // A dense base below the heaps.
    return std::max(shape, clamp01(-0.9f - p.y));
}

float cloudDensity(Vec3 p, float t, int octaves) {
    const float angle = tau * t;
    Vec3 q = p * 0.85f;
    float sum = 0, amplitude = 0.5f, norm = 0;
    for (int k = 0; k < octaves; ++k) {
        const float a = angle * octaveTurns[k] + octavePhase[k];
        const Vec3 drift = Vec3{std::cos(a), 0.6f * std::sin(a), std::sin(a)} * octaveRadius[k];
        sum += amplitude * valueNoise(q + drift);
        norm += amplitude;
        q = Vec3{q.x * 2.07f + 3.3f, q.y * 2.07f - 1.9f, q.z * 2.07f + 0.7f};
        amplitude *= 0.5f;
    }
    const float n = sum / norm;
    // Heaped cumulus: the puffs, their edges eaten into by the noise.
    const float shape = puffShape(p, angle);
    return std::max(0.0f, (shape - 0.32f + 1.1f * (n - 0.5f)) * 4.0f);
}

}  // namespace

float shadeCloud(float sx, float sy, float t) {
    const Vec3 eye{0, -0.15f, -4.2f};
    const Vec3 dir = normalize(Vec3{sx * 0.62f, sy * 0.62f + 0.05f, 1.6f});
    const Vec3 toSun = normalize(Vec3{-0.45f, 0.8f, -0.5f});
    const float sky = 0.08f + 0.12f * clamp01(sy * 0.5f + 0.5f);
    const float start = (slabNear - eye.z) / dir.z, end = (slabFar - eye.z) / dir.z;
    const float stepLength = (end - start) / cloudSteps;
    float transmit = 1, light = 0;
    // A fixed per-ray jitter would crawl; a screen-space one dithers the steps evenly.
    const float jitter = hashUnit(std::uint32_t((sx + 2) * 9973.0f) * 31U + std::uint32_t((sy + 1) * 7919.0f)) ;
    for (int i = 0; i < cloudSteps && transmit > 0.02f; ++i) {
        const Vec3 p = eye + dir * (start + (i + jitter) * stepLength);
        const float d = cloudDensity(p, t, cloudOctaves);
        if (d <= 0) continue;
        const float towardSun = cloudDensity(p + toSun * 0.25f, t, 3) * 0.25f +
                                cloudDensity(p + toSun * 0.7f, t, 3) * 0.45f;
        // Light scattered many times inside the cloud keeps the shaded bellies from going black.
        const float sunLight = 0.65f * std::exp(-towardSun * absorption * 1.2f) +
                               0.35f * std::exp(-towardSun * absorption * 0.25f);
        const float skyLight = 0.55f + 0.25f * clamp01(p.y * 0.5f + 0.5f);
        const float absorbed = 1 - std::exp(-d * absorption * stepLength);
        light += transmit * absorbed * (1.15f * sunLight + skyLight * 0.45f);
        transmit *= 1 - absorbed;
    }
    return light + transmit * sky;
}

}  // namespace plk::gen
