// Clips out of doors: sea waves under a low sun and a flight over hills at dusk.
#include "assetgen/look/frames_clips.h"
#include "assetgen/look/frames_march.h"

namespace plk::gen {
namespace {

// Height of the sea at (x, z) at time t (seconds of clip, one clip = 3.2 s).
float seaHeight(float x, float z, float seconds) {
    float h = 0;
    h += 0.22f * std::sin(0.9f * z + 0.4f * x - 2.2f * seconds);
    h += 0.12f * std::sin(1.7f * z - 0.9f * x - 3.1f * seconds + 1.3f);
    h += 0.06f * std::sin(3.1f * z + 2.3f * x - 4.4f * seconds + 0.4f);
    h += 0.03f * std::sin(6.3f * x - 5.1f * z - 6.0f * seconds + 2.2f);
    return h;
}

}  // namespace

// The sea, rolling towards the camera, the sun low over it laying a glittering path.
float shadeWaves(float sx, float sy, float t) {
    const float seconds = t * 3.2f;
    const Vec3 eye{0, 1.1f + 0.15f * std::sin(tau * t), -2.0f + 0.8f * t};
    const Ray ray = cameraRay(eye, eye + Vec3{0, -0.12f, 1}, 1.7f, sx, sy);
    const Vec3 toSun = normalize(Vec3{0.25f, 0.12f, 1});
    // The sky; the water mirrors it with the sun's glow softened (`sunGlow`), so a big
    // wave turning towards the sun lights up gently and the sparks stay the brightest.
    auto skyAt = [&](Vec3 d, float sunGlow = 1.0f) {
        const float sun = std::pow(clamp01(dot(d, toSun)), 400.0f) * 0.8f * sunGlow +
                          std::pow(clamp01(dot(d, toSun)), 10.0f) * 0.45f * sunGlow;
        return 0.3f + 0.35f * std::exp(-std::max(d.y, 0.0f) * 5.0f) - 0.2f * clamp01(d.y * 3) + sun;
    };
    // March the height field with a bisection at the end.
    float s = 0.1f, previous = s;
    bool found = false;
    for (int i = 0; i < 120 && s < 60; ++i) {
        const Vec3 p = ray.origin + ray.direction * s;
        if (p.y < seaHeight(p.x, p.z, seconds)) {
            found = true;
            break;
        }
        previous = s;
        s += std::max(0.02f, (p.y - seaHeight(p.x, p.z, seconds)) * 0.5f) + s * 0.01f;
    }
    if (!found) return skyAt(ray.direction);
    for (int i = 0; i < 6; ++i) {
        const float m = 0.5f * (previous + s);
        const Vec3 p = ray.origin + ray.direction * m;
        if (p.y < seaHeight(p.x, p.z, seconds)) s = m;
        else previous = m;
    }
    const Vec3 p = ray.origin + ray.direction * s;
    const float e = 0.02f;
    const float hx = seaHeight(p.x + e, p.z, seconds) - seaHeight(p.x - e, p.z, seconds);
    const float hz = seaHeight(p.x, p.z + e, seconds) - seaHeight(p.x, p.z - e, seconds);
    // Ripples too small to change the shape still tilt the surface: they make the glitter.
    const float rx = 0.05f * std::sin(11.0f * p.x + 7.0f * p.z - 9.0f * seconds) +
                     0.04f * std::sin(17.0f * p.z - 5.0f * p.x + 12.0f * seconds);
    const float rz = 0.05f * std::cos(13.0f * p.z + 3.0f * p.x - 8.0f * seconds) +
                     0.04f * std::cos(19.0f * p.x + 11.0f * p.z + 10.0f * seconds);
    const Vec3 n = normalize(Vec3{-hx / (2 * e) + rx, 1, -hz / (2 * e) + rz});
    const Vec3 r = ray.direction - n * (2 * dot(ray.direction, n));
    const float fresnel = 0.12f + 0.88f * std::pow(1 - clamp01(dot(n, -ray.direction)), 5.0f);
    // The water's body takes the evening sky's light on the slopes that face up, so the
    // rolling foreground keeps its shape instead of sinking into one dark mass.
    const float body = 0.26f + 0.26f * clamp01(dot(n, toSun) * 3.0f + 0.4f);
    const float crest = smoothstep(0.22f, 0.38f, p.y) * 0.35f;  // foam on the tops
    // The sun's path on the water: sparks where the finest ripples tilt just right,
    // a tight lobe so each one stays a point of light, however a big wave turns.
    const float spark = 0.5f + 0.5f * std::sin(41.0f * p.x + 3.0f * seconds) * std::sin(37.0f * p.z - 5.0f * seconds);
    const float glitter = std::pow(clamp01(dot(r, toSun)), 250.0f) * 9.0f * smoothstep(0.8f, 0.95f, spark);
    const float water = mix(body, skyAt(Vec3{r.x, std::fabs(r.y), r.z}, 0.3f), fresnel) + crest + glitter;
    const float keep = fogKeep(s, 0.035f);
    return water * keep + (1 - keep) * skyAt(Vec3{ray.direction.x, 0.0f, ray.direction.z});
}

// Flying low over rolling hills towards the setting sun; the ridges stand dark against
// the bright sky, haze filling the valleys.
float shadeHills(float sx, float sy, float t) {
    // Ridged hills: folded noise gives sharp crests and soft valleys.
    auto ground = [](float x, float z) {
        const float n = fbm(Vec3{x * 0.2f, 0.5f, z * 0.2f}, 5);
        const float ridge = 1 - std::fabs(2 * n - 1);
        return 2.6f * ridge * ridge - 1.1f + 0.3f * std::sin(x * 0.3f) * std::sin(z * 0.21f);
    };
    // The flight runs down a long valley: the ridges stay ahead on the horizon and no
    // near slope rises to fill the frame with its dark, back-lit side.
    const Vec3 eye{0.6f * std::sin(tau * t * 0.5f), 1.15f, t * 4.0f - 5.0f};
    const Vec3 toSun = normalize(Vec3{-0.2f, 0.1f, 1});
    const Ray ray = cameraRay(eye, eye + Vec3{-0.1f, -0.08f, 1}, 1.7f, sx, sy, 0.06f * std::sin(tau * t));
    auto skyAt = [&](Vec3 d) {
        const float glow = std::pow(clamp01(dot(d, toSun)), 6.0f);
        const float sun = std::pow(clamp01(dot(d, toSun)), 600.0f) * 0.8f;
        return 0.35f + 0.45f * glow + 0.2f * std::exp(-std::max(d.y, 0.0f) * 8.0f) + sun -
               0.25f * clamp01(d.y * 2.5f);
    };
    float s = 0.1f;
    bool found = false;
    for (int i = 0; i < 110 && s < 45; ++i) {
        const Vec3 p = ray.origin + ray.direction * s;
        const float above = p.y - ground(p.x, p.z);
        if (above < 0.002f * s) {
            found = true;
            break;
        }
        s += std::max(above * 0.45f, 0.01f + s * 0.004f);
    }
    if (!found) return skyAt(ray.direction);
    const Vec3 p = ray.origin + ray.direction * s;
    const float e = 0.05f;
    const Vec3 n = normalize(Vec3{ground(p.x - e, p.z) - ground(p.x + e, p.z), 2 * e,
                                  ground(p.x, p.z - e) - ground(p.x, p.z + e)});
    // Back-lit slopes: the sun-facing rims catch its light, and the dusk sky above
    // lights the tops softly, so the near slopes keep their shape to the end.
    const float light = 0.06f + 0.5f * std::pow(clamp01(dot(n, toSun)), 2.0f) + 0.2f * clamp01(n.y) * clamp01(n.y);
    // Haze thickens with distance and settles in the valleys, so ridge stands behind ridge.
    const float haze = 1 - fogKeep(s, 0.075f) * (0.6f + 0.4f * clamp01(p.y + 0.6f));
    return mix(light, skyAt(Vec3{ray.direction.x, 0.02f, ray.direction.z}) * 0.9f, clamp01(haze));
}

}  // namespace plk::gen
