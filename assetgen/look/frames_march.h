// Sphere tracing of a signed-distance scene: hits, normals, soft shadows, ambient
// occlusion and a look-at camera. `Scene` is any callable float(Vec3).
#pragma once
#include "assetgen/look/frames_math.h"

namespace plk::gen {

struct Ray {
    Vec3 origin;
    Vec3 direction;
};

// The ray through screen point (sx, sy) (sx in -2..2, sy in -1..1, y up) of a camera
// at `eye` looking at `target`; `focal` is the distance of the screen.
inline Ray cameraRay(Vec3 eye, Vec3 target, float focal, float sx, float sy, float roll = 0) {
    const Vec3 forward = normalize(target - eye);
    Vec3 right = normalize(cross(forward, Vec3{0, 1, 0}));
    Vec3 up = cross(right, forward);
    if (roll != 0) {
        const float c = std::cos(roll), s = std::sin(roll);
        const Vec3 r2 = right * c + up * s;
        up = up * c - right * s;
        right = r2;
    }
    return {eye, normalize(forward * focal + right * sx + up * sy)};
}

// Distance along the ray to the first surface, or -1 when nothing is hit before far.
template <class Scene>
float march(const Scene& scene, Ray ray, float far, int steps = 96) {
    float t = 0.01f;
    for (int i = 0; i < steps && t < far; ++i) {
        const float d = scene(ray.origin + ray.direction * t);
        if (d < 0.0004f * t) return t;
        t += d * 0.9f;
    }
    // Out of steps but still short of far: a grazing ray creeping along a surface
    // counts as a hit when it has come close to it.
    return t < far && scene(ray.origin + ray.direction * t) < 0.003f * t ? t : -1;
}

template <class Scene>
Vec3 surfaceNormal(const Scene& scene, Vec3 p) {
    const float e = 0.002f;
    const float a = scene(p + Vec3{e, -e, -e}), b = scene(p + Vec3{-e, -e, e});
    const float c = scene(p + Vec3{-e, e, -e}), d = scene(p + Vec3{e, e, e});
    return normalize(Vec3{e, -e, -e} * a + Vec3{-e, -e, e} * b + Vec3{-e, e, -e} * c +
                     Vec3{e, e, e} * d);
}

// 0 (in shadow) to 1 (lit) towards a light in direction `toLight`; `softness` widens
// the penumbra.
template <class Scene>
float softShadow(const Scene& scene, Vec3 p, Vec3 toLight, float far, float softness,
                 int steps = 32) {
    float lit = 1, t = 0.03f;
    for (int i = 0; i < steps && t < far; ++i) {
        const float d = scene(p + toLight * t);
        if (d < 0.0005f) return 0;
        lit = std::min(lit, softness * d / t);
        t += std::clamp(d, 0.02f, 0.5f);
    }
    return clamp01(lit);
}

template <class Scene>
float ambientOcclusion(const Scene& scene, Vec3 p, Vec3 n) {
    float occlusion = 0, weight = 1;
    for (int i = 1; i <= 4; ++i) {
        const float h = 0.06f * float(i);
        occlusion += (h - scene(p + n * h)) * weight;
        weight *= 0.6f;
    }
    return clamp01(1 - 2.5f * occlusion);
}

// Exponential fog: how much of a surface at distance d still shows.
inline float fogKeep(float d, float density) { return std::exp(-d * density); }

}  // namespace plk::gen

namespace plk::gen {

// A lit surface point: diffuse light with a soft shadow, ambient light with
// occlusion, a specular highlight and a little rim light. Brightness about 0..1.
template <class Scene>
float shadeSurface(const Scene& scene, Vec3 p, Vec3 n, Vec3 viewDir, Vec3 toLight,
                   float albedo, float shininess, float specular, float shadowFar = 8) {
    const float facing = std::max(dot(n, toLight), 0.0f);
    const float shadow = facing > 0 ? softShadow(scene, p + n * 0.004f, toLight, shadowFar, 10) : 0;
    const float occlusion = ambientOcclusion(scene, p, n);
    const Vec3 half = normalize(toLight - viewDir);
    const float highlight = std::pow(std::max(dot(n, half), 0.0f), shininess) * shadow;
    const float rim = std::pow(1 - clamp01(dot(n, -viewDir)), 3.0f) * occlusion;
    return albedo * (facing * shadow + 0.15f * occlusion + 0.25f * rim) + specular * highlight;
}

}  // namespace plk::gen

namespace plk::gen {

// Whether a hit at distance `hit` lies on the floor plane y = 0: march stops within a
// distance that grows with the ray's length, so far floor points stand a little above 0.
inline bool onFloor(Vec3 p, float hit) { return p.y < 0.001f + 0.0005f * hit; }

}  // namespace plk::gen
