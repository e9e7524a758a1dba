// Clips of places the camera travels through: a lit tunnel and a night city.
#include "assetgen/look/frames_clips.h"
#include "assetgen/look/frames_march.h"

namespace plk::gen {

// Flying down a round tunnel ringed with lights towards a bright opening, rolling
// gently as it bends.
float shadeTunnel(float sx, float sy, float t) {
    constexpr float radius = 1.0f;       // tunnel radius, world units
    constexpr float ringSpacing = 1.1f;  // distance between light rings
    const float travel = t * 0.45f;      // under half a ring per clip
    const float roll = 0.12f * std::sin(tau * t * 0.5f);
    const Vec3 eye{0.1f * std::sin(tau * t * 0.5f), -0.15f, travel};
    const Ray ray = cameraRay(eye, eye + Vec3{-0.1f, 0.05f, 1}, 1.6f, sx, sy, roll);
    // Where the ray meets the tunnel wall x^2 + y^2 = radius^2.
    const Vec3 o = ray.origin, d = ray.direction;
    const float a = d.x * d.x + d.y * d.y, b = o.x * d.x + o.y * d.y, c = o.x * o.x + o.y * o.y - radius * radius;
    const float s = (-b + std::sqrt(std::max(b * b - a * c, 0.0f))) / std::max(a, 1e-6f);
    const Vec3 p = o + d * s;
    const float angle = std::atan2(p.y, p.x);
    const float ringPhase = std::fmod(p.z, ringSpacing) / ringSpacing;
    // Rings of different strengths, so the flight does not repeat itself.
    const float strength = 0.5f + hashUnit(std::uint32_t(std::floor(p.z / ringSpacing) + 1000));
    const float ring = strength * std::exp(-std::pow((ringPhase - 0.5f) * 14.0f, 2.0f));
    const float panelSeam = std::fabs(std::sin(angle * 6.0f)) < 0.08f ? 0.4f : 1.0f;
    const float floorStrip = std::exp(-std::pow((angle + pi / 2) * 4.0f, 2.0f)) * 0.5f;
    // Light on the wall from the nearest ring, falling off along the tunnel.
    const float nearRing = std::fabs(ringPhase - 0.5f) * ringSpacing;
    // Panels lit by the nearest ring, with ribs every tenth of a ring.
    const float rib = std::fabs(std::fmod(p.z, ringSpacing * 0.25f) / (ringSpacing * 0.25f) - 0.5f) < 0.08f ? 0.5f : 1.0f;
    const float wall = 0.45f * panelSeam * rib / (1 + 3 * nearRing * nearRing) + floorStrip * 0.3f;
    const float surface = ring * 1.2f + wall;
    const float end = std::exp(-(1 - d.z) * 40.0f);  // the far opening, straight ahead
    const float keep = fogKeep(s, 0.14f);
    return surface * keep + (1 - keep) * 0.25f + end * 1.1f;
}

// Cruising down an avenue at night between towers of lit windows, street lamps
// sweeping past, the far end glowing.
float shadeCity(float sx, float sy, float t) {
    constexpr float block = 1.2f;     // tower spacing along the avenue, world units
    constexpr float avenue = 1.1f;    // half width of the avenue
    auto towerHeight = [](int side, int k) {
        const float h = hashUnit(std::uint32_t(k * 7349 + side * 2311 + 99991));
        return 1.5f + 3.5f * h;
    };
    auto towerAt = [&](Vec3 p, int& side, int& k) {
        side = p.x < 0 ? 0 : 1;
        k = int(std::floor(p.z / block));
        const float h = towerHeight(side, k);
        const Vec3 local{std::fabs(p.x) - avenue - 0.5f, p.y - h * 0.5f, p.z - (k + 0.5f) * block};
        return sdBox(local, {0.5f, h * 0.5f, 0.5f * block - 0.08f});
    };
    auto scene = [&](Vec3 p) {
        int side, k;
        const float tower = towerAt(p, side, k);
        // Never step past the next gap between towers.
        const float along = 0.5f * block - std::fabs(p.z - (std::floor(p.z / block) + 0.5f) * block);
        const float lampZ = std::fmod(p.z + 100 * block, block) - 0.5f * block;
        const float lamp = sdCapsule(Vec3{std::fabs(p.x), p.y, lampZ}, {avenue - 0.05f, 0, 0}, {avenue - 0.05f, 0.9f, 0}, 0.02f);
        return std::min({tower, p.y, lamp, along + 0.04f});
    };
    const Vec3 eye{-0.2f + 0.1f * t, 0.55f + 0.1f * t, t * 0.45f};
    const Ray ray = cameraRay(eye, eye + Vec3{0.06f, 0.08f, 1}, 2.1f, sx, sy, 0.05f);
    const float hit = march(scene, ray, 40, 140);
    // The city's glow in the sky, strongest down the avenue: the towers stand dark
    // against it.
    const float skyGlow = 0.22f + 0.5f * std::exp(-std::max(ray.direction.y, 0.0f) * 5.0f) *
                                      std::exp(-ray.direction.x * ray.direction.x * 12.0f);
    if (hit < 0) return skyGlow;
    const Vec3 p = ray.origin + ray.direction * hit;
    float value = 0.04f;
    int side, k;
    const bool onTower = towerAt(p, side, k) < 0.01f;
    // Street lamps: bright heads, pools of light on the road.
    const float lampZ = std::fmod(p.z + 100 * block, block) - 0.5f * block;
    const float lampHead = std::exp(-(lampZ * lampZ + (p.y - 0.9f) * (p.y - 0.9f)) * 200.0f);
    if (onFloor(p, hit)) {
        const float pool = std::exp(-(lampZ * lampZ + std::pow(std::fabs(p.x) - avenue + 0.2f, 2.0f)) * 4.0f);
        const float laneMark = std::fabs(p.x) < 0.03f && std::fmod(p.z + 100, 0.6f) < 0.3f ? 0.25f : 0.0f;
        value = 0.16f + 0.5f * pool + laneMark;
    } else if (onTower) {
        // The facade facing the avenue: a grid of windows, some lit, a few changing.
        const float u = (p.z - k * block) / block * 5.0f, v = p.y * 5.0f;
        const int column = int(std::floor(u)), floor = int(std::floor(v));
        const bool inWindow = std::fmod(u, 1.0f) > 0.2f && std::fmod(u, 1.0f) < 0.8f && std::fmod(v, 1.0f) < 0.6f;
        const std::uint32_t id = std::uint32_t(k * 92821 + side * 68917 + column * 131 + floor * 7);
        const bool lit = hashUnit(id) < 0.42f + 0.04f * std::sin(tau * t + float(id % 11));
        const float face = std::fabs(std::fabs(p.x) - avenue) < 0.02f ? 1.0f : 0.35f;
        value = inWindow ? (lit ? 0.95f * face : 0.14f) : 0.22f * face;
    } else {
        value = 0.16f;
    }
    value += lampHead * 2.0f;
    const float keep = fogKeep(hit, 0.12f);
    return value * keep + (1 - keep) * skyGlow;
}

}  // namespace plk::gen
