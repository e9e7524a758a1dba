// Small vector maths, hashing and noise for the ray-marched animation clips.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plk::gen {

// Stateless building blocks for the clip shaders, so render threads can call them at the same
// time. The noise is layered: fbm sums octaves of valueNoise, which blends eight latticeValue
// corners, each a hash of its integer coordinates. The sd functions return a distance that is
// negative inside the shape and positive outside, which is what march steps along; scenes join
// them with a plain minimum or smoothMin.
constexpr float pi = 3.14159265358979f;
constexpr float tau = 2.0f * pi;

struct Vec3 {
    float x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, Vec3 a) { return a * s; }
inline Vec3 mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
// The floor on the length makes a zero vector come back as zero instead of NaN.
inline Vec3 normalize(Vec3 a) { return a * (1.0f / std::max(length(a), 1e-12f)); }
inline Vec3 absv(Vec3 a) { return {std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}; }
inline Vec3 maxv(Vec3 a, float s) { return {std::max(a.x, s), std::max(a.y, s), std::max(a.z, s)}; }

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float mix(float a, float b, float t) { return a + (b - a) * t; }
// The edges must differ, since their gap is the divisor.
inline float smoothstep(float e0, float e1, float v) {
    const float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
inline float length2(float x, float y) { return std::sqrt(x * x + y * y); }

// Rotations about the axes, by an angle in radians.
inline Vec3 rotateY(Vec3 p, float a) {
    // A positive quarter turn takes +z to +x here, +y to +z in rotateX and +x to +y in rotateZ.
    const float c = std::cos(a), s = std::sin(a);
    return {c * p.x + s * p.z, p.y, -s * p.x + c * p.z};
}
inline Vec3 rotateX(Vec3 p, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {p.x, c * p.y - s * p.z, s * p.y + c * p.z};
}
inline Vec3 rotateZ(Vec3 p, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {c * p.x - s * p.y, s * p.x + c * p.y, p.z};
}

// A well-mixed 32-bit hash (fixed, so the clips are the same on every run).
inline std::uint32_t hash32(std::uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}
// Dropping 8 bits leaves 24, which a float holds exactly, so the result stays below 1.
inline float hashUnit(std::uint32_t v) { return float(hash32(v) >> 8) * (1.0f / 16777216.0f); }
inline float latticeValue(int x, int y, int z) {
    return hashUnit(std::uint32_t(x) * 73856093U ^ std::uint32_t(y) * 19349663U ^
                    std::uint32_t(z) * 83492791U);
}

// Smooth value noise in 0..1.
inline float valueNoise(Vec3 p) {
    // Floor, not truncation, keeps the fractions in 0..1 for negative coordinates: -0.25 lies in
    // cell -1 at 0.75.
    const float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int ix = int(fx), iy = int(fy), iz = int(fz);
    float tx = p.x - fx, ty = p.y - fy, tz = p.z - fz;
    // The easing has zero slope at both ends, so cell borders show no crease.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    tz = tz * tz * (3 - 2 * tz);
    const float a = mix(latticeValue(ix, iy, iz), latticeValue(ix + 1, iy, iz), tx);
    const float b = mix(latticeValue(ix, iy + 1, iz), latticeValue(ix + 1, iy + 1, iz), tx);
    const float c = mix(latticeValue(ix, iy, iz + 1), latticeValue(ix + 1, iy, iz + 1), tx);
    const float d = mix(latticeValue(ix, iy + 1, iz + 1), latticeValue(ix + 1, iy + 1, iz + 1), tx);
    return mix(mix(a, b, ty), mix(c, d, ty), tz);
}

// Fractal noise of `octaves` octaves, about 0..1.
inline float fbm(Vec3 p, int octaves) {
    float sum = 0, amplitude = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(p);
        norm += amplitude;
        // The shift keeps the octaves from all sampling the same lattice corner at the origin.
        p = Vec3{p.x * 2.03f + 1.7f, p.y * 2.03f - 3.1f, p.z * 2.03f + 0.6f};
        amplitude *= 0.5f;
    }
    // Needs at least one octave, or this is 0 / 0.
    return sum / norm;
}

// Signed distances of the basic shapes, centred at the origin.
inline float sdSphere(Vec3 p, float r) { return length(p) - r; }
inline float sdBox(Vec3 p, Vec3 half) {
    const Vec3 q = absv(p) - half;
    // The first term is the distance outside, the second the depth inside; one of them is always
    // zero.
    return length(maxv(q, 0)) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
}
// Shrinking the box by r before growing it back keeps the outer size at `half`.
inline float sdRoundBox(Vec3 p, Vec3 half, float r) { return sdBox(p, half - Vec3{r, r, r}) - r; }
// A cylinder along y, radius r, half-height h.
inline float sdCylinder(Vec3 p, float r, float h) {
    const float dx = length2(p.x, p.z) - r, dy = std::fabs(p.y) - h;
    return std::min(std::max(dx, dy), 0.0f) + length2(std::max(dx, 0.0f), std::max(dy, 0.0f));
}
// A torus in the xz plane.
inline float sdTorus(Vec3 p, float major, float minor) {
    return length2(length2(p.x, p.z) - major, p.y) - minor;
}
inline float sdCapsule(Vec3 p, Vec3 a, Vec3 b, float r) {
    const Vec3 pa = p - a, ba = b - a;
    // The clamp gives the round ends; a and b must differ.
    const float h = clamp01(dot(pa, ba) / dot(ba, ba));
    return length(pa - ba * h) - r;
}
inline float smoothMin(float a, float b, float k) {
    // Where a and b differ by k or more this is the plain minimum; where they are equal it dips k
    // / 4 below.
    const float h = clamp01(0.5f + 0.5f * (b - a) / k);
    return mix(b, a, h) - k * h * (1.0f - h);
}

}  // namespace plk::gen
