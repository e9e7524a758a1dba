// The crystal clip: a cluster of quartz points turning on a plinth in a studio,
// each facet flashing as it faces the softbox beside the camera.
#include "assetgen/look/frames_clips.h"
#include "assetgen/look/frames_march.h"

namespace plk::gen {
namespace {

constexpr float plinthTop = 0.53f;  // the plinth's top above the floor, world units
constexpr int crystalSides = 6;     // six side facets, then six facets meeting on top
constexpr int facetsPerPoint = 2 * crystalSides + 1;

// The points of the cluster, on the plinth's top: where each stands (x, z in the
// cluster's frame), how far it leans out (radians, away from the middle along the
// direction `yaw` turns to) and its size. The first is the big middle point; a crown
// of smaller ones leans out from its foot all round, so the cluster is wide from
// every side as it turns.
struct Point {
    float x, z, lean, yaw, size;
};
constexpr Point points[] = {
    {0.0f, 0.0f, 0.12f, 0.0f, 1.0f},
    {0.40f, 0.12f, 1.00f, 0.30f, 0.72f},
    {0.08f, 0.35f, 1.15f, 1.35f, 0.55f},
    {-0.31f, 0.29f, 0.95f, 2.39f, 0.66f},
    {-0.34f, -0.11f, 1.10f, 3.44f, 0.50f},
    {-0.09f, -0.41f, 1.05f, 4.49f, 0.70f},
    {0.26f, -0.24f, 0.90f, 5.54f, 0.58f},
};
constexpr int pointCount = int(sizeof points / sizeof points[0]);

float clusterTurn(float t) { return tau * (0.6f * t + 0.05f); }

// The outward normals of a point's six sides and of the six facets meeting on top
// (each side's normal tipped up by 0.6, made unit length).
constexpr float sideCos[crystalSides] = {1.0f, 0.5f, -0.5f, -1.0f, -0.5f, 0.5f};
constexpr float sideSin[crystalSides] = {0.0f, 0.8660254f, 0.8660254f, 0.0f, -0.8660254f, -0.8660254f};
constexpr float topAcross = 0.8574929f, topUp = 0.5144958f;  // (1, 0.6) / |(1, 0.6)|

// A quartz point in its own frame, the base at y = -0.7: six sides, and six facets
// meeting in a point on top. Distance, the facet nearest (0-5 the sides, 6-11 the
// top facets, 12 the base) and how far the next facet's plane lies behind it (0 on
// an edge between two facets).
float pointShape(Vec3 q, int* facet, float* edgeGap) {
    float d = -q.y - 0.7f, second = -1e9f;
    int nearest = 2 * crystalSides;
    auto consider = [&](float plane, int which) {
        if (plane > d) second = d, d = plane, nearest = which;
        else second = std::max(second, plane);
    };
    for (int k = 0; k < crystalSides; ++k) {
        const float across = q.x * sideCos[k] + q.z * sideSin[k];
        consider(across - 0.4f, k);
        consider(across * topAcross + q.y * topUp - 0.52f, crystalSides + k);
    }
    *facet = nearest;
    *edgeGap = d - second;
    return d * 0.9f;
}

// The cluster's pose at one time: the sines and cosines of its turn and of each
// point's yaw and lean, worked out once per picture point rather than per step of
// the march.
struct ClusterPose {
    float turnCos, turnSin;
    float yawCos[pointCount], yawSin[pointCount], leanCos[pointCount], leanSin[pointCount];
};

ClusterPose clusterPose(float t) {
    ClusterPose pose;
    pose.turnCos = std::cos(clusterTurn(t)), pose.turnSin = std::sin(clusterTurn(t));
    for (int i = 0; i < pointCount; ++i) {
        pose.yawCos[i] = std::cos(points[i].yaw), pose.yawSin[i] = std::sin(points[i].yaw);
        pose.leanCos[i] = std::cos(points[i].lean), pose.leanSin[i] = std::sin(points[i].lean);
    }
    return pose;
}

// The cluster in a pose: distance, and the facet nearest: point i's facets are
// 13 i to 13 i + 12, in the order of `pointShape`; and the gap to the next facet, in
// world units.
float clusterShape(Vec3 p, const ClusterPose& pose, int* facet = nullptr, float* edgeGap = nullptr) {
    const Vec3 o = p - Vec3{0, plinthTop, 0};
    // Far from the cluster, a sphere round it bounds the distance.
    constexpr float reach = 2.1f;  // world units from the plinth's middle to the farthest tip
    const float bound = length(o - Vec3{0, 0.8f, 0}) - reach;
    if (bound > 0.1f && !facet) return bound;
    const Vec3 c{pose.turnCos * o.x + pose.turnSin * o.z, o.y, -pose.turnSin * o.x + pose.turnCos * o.z};
    float d = 1e9f;
    for (int i = 0; i < pointCount; ++i) {
        const Point& point = points[i];
        // The point's frame: stood on the plinth at its foot, turned, leaning, scaled.
        const Vec3 a = c - Vec3{point.x, 0, point.z};
        const Vec3 b{pose.yawCos[i] * a.x + pose.yawSin[i] * a.z, a.y, -pose.yawSin[i] * a.x + pose.yawCos[i] * a.z};
        const Vec3 l{pose.leanCos[i] * b.x - pose.leanSin[i] * b.y, pose.leanSin[i] * b.x + pose.leanCos[i] * b.y, b.z};
        const Vec3 q = l * (1.0f / point.size) - Vec3{0, 0.7f, 0};
        int f = 0;
        float gap = 0;
        const float di = pointShape(q, &f, &gap) * point.size;
        if (di < d) {
            d = di;
            if (facet) *facet = facetsPerPoint * i + f;
            if (edgeGap) *edgeGap = gap * point.size;
        }
    }
    return d;
}

float plinth(Vec3 p) { return sdRoundBox(p, {0.85f, 0.48f, 0.85f}, 0.05f); }

Vec3 crystalEye(float t) {
    const float orbit = 0.35f * t - 0.2f;
    return {2.3f * std::sin(orbit), 1.3f, -2.3f * std::cos(orbit)};
}

// The crystal's clip: the camera's ray and the first hit (-1: none).
float crystalHit(float sx, float sy, float t, const ClusterPose& pose, Ray* ray) {
    auto scene = [&](Vec3 p) { return std::min(clusterShape(p, pose), plinth(p)); };
    *ray = cameraRay(crystalEye(t), {0, 1.0f, 0}, 2.0f, sx, sy);
    return march(scene, *ray, 12, 160);
}

}  // namespace

// A cluster of quartz points turning on a plinth before a softly lit backdrop. The
// stone is pale and glows from within, brighter than the backdrop, so its outline
// reads all round; a softbox beside the camera flashes on each facet in turn as it
// turns to face the lens, and the facets mirror the studio's other lights dimly.
float shadeCrystal(float sx, float sy, float t) {
    const ClusterPose pose = clusterPose(t);
    auto scene = [&](Vec3 p) { return std::min(clusterShape(p, pose), plinth(p)); };
    Ray ray;
    const float hit = crystalHit(sx, sy, t, pose, &ray);
    // The backdrop: an even wash of light, a little brighter high up.
    auto backdrop = [](Vec3 d) {
        return 0.6f + 0.06f * clamp01(d.y * 2 + 0.5f);
    };
    if (hit < 0) return backdrop(ray.direction);
    const Vec3 p = ray.origin + ray.direction * hit;
    const Vec3 n = surfaceNormal(scene, p);
    if (plinth(p) < 0.005f) {
        // The plinth: a pale top lit from above, the stone's glow pooled round its foot,
        // and a face turned from the light, the darkest thing in the picture.
        const Vec3 toLight = normalize(Vec3{-0.3f, 1.0f, -0.4f});
        if (n.y > 0.5f) {
            const float glow = 0.3f * std::exp(-2.0f * length2(p.x, p.z));
            return 0.25f + glow + shadeSurface(scene, p, n, ray.direction, toLight, 0.6f, 20, 0.1f);
        }
        return 0.16f + shadeSurface(scene, p, n, ray.direction, toLight, 0.4f, 20, 0.1f);
    }
    // The facets mirror the studio: a softbox beside the camera, a little above it,
    // flashes on a side as it faces the lens, another high above on a facet of the
    // point; two dimmer lights to the sides.
    const Vec3 r = ray.direction - n * (2 * dot(ray.direction, n));
    auto box = [&](Vec3 at, float tightness) { return std::pow(clamp01(dot(r, normalize(at))), tightness); };
    const Vec3 toEye = normalize(crystalEye(t) - Vec3{0, 1.1f, 0});
    const float flash = std::min(0.9f * box(toEye + Vec3{0.25f, 0.35f, 0}, 5) + 1.1f * box(toEye + Vec3{0.25f, 1.4f, 0}, 6), 0.7f) +
                        0.12f * box({-0.9f, 0.4f, 0.3f}, 6) + 0.12f * box({0.9f, 0.2f, 0.5f}, 6);
    // The glow from within, brighter on the facets turned to the key light above the
    // camera's left, and a dark line along every edge where the light bends away; not
    // along the outline, which stays lit against the backdrop.
    const float key = clamp01(dot(n, normalize(Vec3{-0.5f, 0.8f, -0.6f})));
    const float glow = 1.05f + 0.3f * key;
    int facet = 0;
    float gap = 1;
    clusterShape(p, pose, &facet, &gap);
    const float facing = -dot(n, ray.direction);
    const float edge = std::max(smoothstep(0.008f, 0.03f, gap), 1 - clamp01(3 * facing));
    // A bright rim where the facets turn away: the outline lit against the backdrop.
    const float rim = std::pow(1 - clamp01(facing), 3.0f);
    return mix(0.9f, glow + flash, edge) + 0.35f * rim;
}

int crystalFacetAt(float sx, float sy, float t) {
    const ClusterPose pose = clusterPose(t);
    Ray ray;
    const float hit = crystalHit(sx, sy, t, pose, &ray);
    if (hit < 0) return -1;
    const Vec3 p = ray.origin + ray.direction * hit;
    int facet = -1;
    if (plinth(p) < 0.005f || clusterShape(p, pose, &facet) > 0.005f) return -1;
    return facet;
}

}  // namespace plk::gen
