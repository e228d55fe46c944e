// SceneGather::BuildOverlay: the marks on the water, the route lines, the wakes and the halos of
// lights, made again every frame (a few thousand vertices) so that they can pulse, move and stay
// readable from afar.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "platform/render/scene_gather.h"

namespace qs {

namespace {

constexpr float kTau = 6.28318530718f;

constexpr glm::vec3 kFoam{0.96f, 0.98f, 1.0f};

// Clamps before rounding, so callers may pass brightened colours: kBerthGreen * 1.1f has a green
// of 1.045, which becomes 255 instead of wrapping round in the eight bits.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Writes straight into the stream: the overlay is drawn without culling, so winding does not matter.
// Runs of vertices share their paint: each part of it is made into bytes once per change.
struct Painter {
    MeshData& out;
    glm::vec3 lastRgb{-1.0f};
    float lastAlpha = -1.0f;
    float lastGlow = -1.0f;
    uint8_t bytes[5] = {0, 0, 0, 0, 0};

    void Vertex(const glm::vec3& p, const glm::vec3& rgb, float alpha, float glow,
                const glm::vec3& normal = {0, 1, 0}) {
        if (!(rgb == lastRgb)) {
            lastRgb = rgb;
            bytes[0] = Byte(rgb.r);
            bytes[1] = Byte(rgb.g);
            bytes[2] = Byte(rgb.b);
        }
        if (!(alpha == lastAlpha)) {
            lastAlpha = alpha;
            bytes[3] = Byte(alpha);
        }
        if (!(glow == lastGlow)) {
            lastGlow = glow;
            bytes[4] = Byte(glow);
        }
        qs::Vertex v;
        v.position = p;
        v.normal = normal;
        v.color[0] = bytes[0];
        v.color[1] = bytes[1];
        v.color[2] = bytes[2];
        v.color[3] = bytes[3];
        v.glow = bytes[4];
        out.vertices.push_back(v);
    }
    // A quad with an alpha at each corner.
    void Quad(const glm::vec3 (&p)[4], const glm::vec3& rgb, const float (&alpha)[4], float glow,
              const glm::vec3& normal = {0, 1, 0}) {
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i : order) {
            Vertex(p[i], rgb, alpha[i], glow, normal);
        }
    }
    void Quad(const glm::vec3 (&p)[4], const glm::vec3& rgb, float alpha, float glow) {
        const float a[4] = {alpha, alpha, alpha, alpha};
        Quad(p, rgb, a, glow);
    }
};

// A frame on the water: a centre and the heading of its +z axis.
struct Flat {
    glm::vec3 center;
    // The second component of each is world z, not y. Both are unit vectors, so lengths given to
    // At stay in metres, and every point it returns is at the height of the centre.
    glm::vec2 ax, az;  // its x and z axes in world x-z
    glm::vec3 At(float x, float z) const {
        return {center.x + ax.x * x + az.x * z, center.y, center.z + ax.y * x + az.y * z};
    }
};

// The heading turns from +z toward +x. At 90 degrees az is (1, 0) and ax is (0, -1), so local +z
// points along world +x and local +x along world -z. SurfaceHeightAt undoes this same turn, so the
// two must change together.
Flat FlatOf(const glm::vec3& center, float yawDegrees) {
    const float a = glm::radians(yawDegrees);
    return {center, {std::cos(a), -std::sin(a)}, {std::sin(a), std::cos(a)}};
}

// `half` holds half extents, x across and y along the frame's z axis.
void FillRect(Painter& p, const Flat& f, const glm::vec2& half, const glm::vec3& rgb, float alpha) {
    const glm::vec3 q[4] = {f.At(-half.x, -half.y), f.At(half.x, -half.y), f.At(half.x, half.y),
                            f.At(-half.x, half.y)};
    p.Quad(q, rgb, alpha, 0.6f);
}

// The outline of a rectangle, `width` wide inside its edge; dashed when `dash` is above zero.
void Outline(Painter& p, const Flat& f, const glm::vec2& half, float width, const glm::vec3& rgb, float alpha,
             float dash = 0.0f, float gap = 0.0f, float phase = 0.0f) {
    const glm::vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = corners[i];
        const glm::vec2 b = corners[(i + 1) % 4];
        const glm::vec2 along = glm::normalize(b - a);
        const glm::vec2 in(-along.y, along.x);  // corners run anticlockwise in x-z: inward is to the left
        const float length = glm::length(b - a);
        // Draws the stretch of this side from s0 to s1, in metres from corner a, as a strip
        // reaching inward from the edge, so the outline never extends past the rectangle.
        auto piece = [&](float s0, float s1) {
            const glm::vec2 p0 = a + along * s0;
            const glm::vec2 p1 = a + along * s1;
            const glm::vec3 q[4] = {f.At(p0.x, p0.y), f.At(p1.x, p1.y),
                                    f.At(p1.x + in.x * width, p1.y + in.y * width),
                                    f.At(p0.x + in.x * width, p0.y + in.y * width)};
            p.Quad(q, rgb, alpha, 1.0f);
        };
        // A solid side must leave here: with dash and gap both zero, the fmod below would give
        // NaN, its comparison with the length would fail and nothing would be drawn.
        if (dash <= 0.0f) {
            piece(0.0f, length);
            continue;
        }
        // Starts at or before the corner so that a dash can slide in partly hidden. With dash 4,
        // gap 3 and phase 2, the first dash runs from -2 to 2 and is cut to 0 to 2, and the next
        // starts at 5. A growing phase moves the dashes toward the start of each side.
        for (float s = -std::fmod(phase, dash + gap); s < length; s += dash + gap) {
            const float s0 = std::max(s, 0.0f);
            const float s1 = std::min(s + dash, length);
            // Drops a dash that lies wholly before the corner: at phase 5 the first one ends at
            // -1, which would otherwise give a piece running backward.
            if (s1 > s0) {
                piece(s0, s1);
            }
        }
    }
}

// An elliptic ring lying on the water.
void Ring(Painter& p, const Flat& f, const glm::vec2& radii, float width, const glm::vec3& rgb, float alpha,
          float innerAlpha) {
    constexpr int kSegments = 40;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = kTau * static_cast<float>(i) / kSegments;
        const float a1 = kTau * static_cast<float>(i + 1) / kSegments;
        const glm::vec2 d0(std::sin(a0), std::cos(a0));
        const glm::vec2 d1(std::sin(a1), std::cos(a1));
        // The width is taken off each radius separately. With radii of 20 and a width of 2, the
        // bright band lies between 18 and 20, and the glow below starts at its inner edge and
        // fades out at 11, which is 0.55 of the radius.
        const glm::vec3 q[4] = {f.At(d0.x * radii.x, d0.y * radii.y), f.At(d1.x * radii.x, d1.y * radii.y),
                                f.At(d1.x * (radii.x - width), d1.y * (radii.y - width)),
                                f.At(d0.x * (radii.x - width), d0.y * (radii.y - width))};
        p.Quad(q, rgb, alpha, 1.0f);
        // A soft glow fading inward.
        const glm::vec3 g[4] = {q[3], q[2], f.At(d1.x * radii.x * 0.55f, d1.y * radii.y * 0.55f),
                                f.At(d0.x * radii.x * 0.55f, d0.y * radii.y * 0.55f)};
        const float ga[4] = {innerAlpha, innerAlpha, 0.0f, 0.0f};
        p.Quad(g, rgb, ga, 1.0f);
    }
}

// A column of light rising from the water, fading upward.
// Low translucent walls round a rectangle on the water, fading upward, with a bright line along their
// top: a mark that reads as a box from a low camera.
void BoxWalls(Painter& p, const Flat& f, const glm::vec2& half, float height, const glm::vec3& rgb,
              float alpha) {
    const glm::vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    const glm::vec3 up(0.0f, height, 0.0f);
    const glm::vec3 rim(0.0f, 0.18f, 0.0f);
    const glm::vec3 bright = glm::mix(rgb, glm::vec3(1.0f), 0.45f);
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 a = f.At(corners[i].x, corners[i].y);
        const glm::vec3 b = f.At(corners[(i + 1) % 4].x, corners[(i + 1) % 4].y);
        const glm::vec3 wall[4] = {a, b, b + up, a + up};
        const float fade[4] = {alpha, alpha, alpha * 0.35f, alpha * 0.35f};
        p.Quad(wall, rgb, fade, 0.8f);
        const glm::vec3 edge[4] = {a + up - rim, b + up - rim, b + up + rim, a + up + rim};
        p.Quad(edge, bright, 0.9f, 1.0f);
    }
}

// A column of light rising from the water, fading upward.
void Beacon(Painter& p, const glm::vec3& base, float radius, float height, const glm::vec3& rgb,
            float alpha) {
    constexpr int kSides = 10;
    for (int i = 0; i < kSides; ++i) {
        const float a0 = kTau * static_cast<float>(i) / kSides;
        const float a1 = kTau * static_cast<float>(i + 1) / kSides;
        const glm::vec3 d0(std::sin(a0), 0.0f, std::cos(a0));
        const glm::vec3 d1(std::sin(a1), 0.0f, std::cos(a1));
        const glm::vec3 up(0.0f, height, 0.0f);
        // The column narrows to 0.6 of its radius at the top and has no caps. The alpha array
        // below follows this corner order: two at the water, then two at the top, where it reaches
        // zero.
        const glm::vec3 q[4] = {base + d0 * radius, base + d1 * radius, base + d1 * radius * 0.6f + up,
                                base + d0 * radius * 0.6f + up};
        const float a[4] = {alpha, alpha, 0.0f, 0.0f};
        p.Quad(q, rgb, a, 1.0f, glm::normalize(d0 + d1));
    }
}

// A tall column of light on the water, turned to face the eye about the vertical: a bright core inside a
// wide soft glow, both fading upward, bands of light rising through it, and a ring pulsing at its foot. A
// pixel or two at any distance: its width grows with the distance once that is what it takes.
void Column(Painter& p, const glm::vec3& base, float radius, float height, const glm::vec3& rgb,
            const glm::vec3& eye, float time) {
    glm::vec3 toEye = eye - base;
    toEye.y = 0.0f;
    const float distance = glm::length(toEye);
    const glm::vec3 side =
        distance > 1e-3f ? glm::vec3(-toEye.z, 0.0f, toEye.x) / distance : glm::vec3(1.0f, 0.0f, 0.0f);
    const float r = std::max(radius, distance * 0.008f);
    const glm::vec3 up(0.0f, height, 0.0f);
    const glm::vec3 white = glm::mix(rgb, glm::vec3(1.0f), 0.6f);
    auto beam = [&](float half, const glm::vec3& colour, float foot, float top) {
        const glm::vec3 q[4] = {base - side * half, base + side * half, base + side * half * 0.7f + up,
                                base - side * half * 0.7f + up};
        const float a[4] = {foot, foot, top, top};
        p.Quad(q, colour, a, 1.0f);
    };
    beam(r * 3.0f, rgb, 0.4f, 0.05f);
    beam(r, rgb, 1.0f, 0.4f);
    beam(r * 0.4f, white, 1.0f, 0.45f);
    // Bands of light climbing the column, so that it reads as a beacon, not a pole.
    constexpr float kBands = 3.0f;
    for (float k = 0.0f; k < kBands; k += 1.0f) {
        const float t = std::fmod(time * 0.25f + k / kBands, 1.0f);
        const glm::vec3 at = base + up * t * 0.8f;
        const float h = std::max(2.0f, height * 0.03f);
        const float half = r * 1.3f;
        const glm::vec3 q[4] = {at - side * half, at + side * half, at + side * half + glm::vec3(0, h, 0),
                                at - side * half + glm::vec3(0, h, 0)};
        p.Quad(q, white, 0.55f * (1.0f - t), 1.0f);
    }
    const float pulse = std::fmod(time * 0.5f, 1.0f);
    const float ring = r * (2.0f + 4.0f * pulse);
    Ring(p, FlatOf(base, 0.0f), glm::vec2(ring), std::max(0.8f, r * 0.5f), rgb, 0.8f * (1.0f - pulse), 0.0f);
}

// A soft disc facing the eye: the halo around a light.
void Halo(Painter& p, const glm::vec3& c, float radius, const glm::vec3& eye, const glm::vec3& rgb,
          float alpha) {
    const glm::vec3 toEye = eye - c;
    const float d = glm::length(toEye);
    // With the eye at the centre there is no direction to face, and the division below would be by
    // nearly zero.
    if (d < 1e-3f) {
        return;
    }
    const glm::vec3 n = toEye / d;
    // The helper must not be parallel to n, or the cross product would vanish and could not be
    // normalized. Seen from nearly straight above or below, the x axis takes over from the
    // vertical.
    const glm::vec3 helper = std::fabs(n.y) < 0.95f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 right = glm::normalize(glm::cross(helper, n));
    // Already of unit length, since n and right are unit vectors at right angles.
    const glm::vec3 up = glm::cross(n, right);
    constexpr int kSegments = 10;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = kTau * static_cast<float>(i) / kSegments;
        const float a1 = kTau * static_cast<float>(i + 1) / kSegments;
        // The whole disc is moved half a metre toward the eye, so that the depth test does not cut
        // it off against the lamp it surrounds. The alpha falls from the centre to zero at the
        // rim, which gives the soft edge.
        p.Vertex(c + n * 0.5f, rgb, alpha, 1.0f, n);
        p.Vertex(c + n * 0.5f + (right * std::cos(a0) + up * std::sin(a0)) * radius, rgb, 0.0f, 1.0f, n);
        p.Vertex(c + n * 0.5f + (right * std::cos(a1) + up * std::sin(a1)) * radius, rgb, 0.0f, 1.0f, n);
    }
}

// A small diamond floating over a marker.
void Diamond(Painter& p, const glm::vec3& c, float size, float turn, const glm::vec3& rgb) {
    const glm::vec3 top = c + glm::vec3(0, size * 1.3f, 0);
    const glm::vec3 bottom = c - glm::vec3(0, size * 1.3f, 0);
    for (int i = 0; i < 4; ++i) {
        const float a0 = turn + kTau * static_cast<float>(i) / 4.0f;
        const float a1 = turn + kTau * static_cast<float>(i + 1) / 4.0f;
        const glm::vec3 e0 = c + glm::vec3(std::sin(a0), 0, std::cos(a0)) * size;
        const glm::vec3 e1 = c + glm::vec3(std::sin(a1), 0, std::cos(a1)) * size;
        // Points through the middle of this quarter, an eighth of a turn past a0, and tilts
        // upward. The upper and the lower triangle share it.
        const glm::vec3 n = glm::normalize(glm::vec3(std::sin(a0 + kTau / 8), 0.5f, std::cos(a0 + kTau / 8)));
        for (const glm::vec3& tip : {top, bottom}) {
            p.Vertex(tip, rgb, 0.95f, 0.85f, n);
            // One of the two waist corners is darker, which shades each face from side to side and
            // lets the turning be seen.
            p.Vertex(e0, rgb * 0.8f, 0.95f, 0.85f, n);
            p.Vertex(e1, rgb, 0.95f, 0.85f, n);
        }
    }
}

// A particle: a small soft diamond facing the eye, opaque in the middle.
void Puff(Painter& p, const glm::vec3& c, float radius, const glm::vec3& eye, const glm::vec3& rgb,
          float alpha) {
    const glm::vec3 toEye = eye - c;
    const float d = glm::length(toEye);
    // Besides the eye sitting on the particle, this drops puffs too faint to see, including any
    // whose fade has come out at zero or below, before they cost twelve vertices.
    if (d < 1e-3f || alpha <= 0.01f) {
        return;
    }
    const glm::vec3 n = toEye / d;
    const glm::vec3 helper = std::fabs(n.y) < 0.95f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    // Scaled by the radius here, so the cross product that makes up carries the radius too.
    const glm::vec3 right = glm::normalize(glm::cross(helper, n)) * radius;
    const glm::vec3 up = glm::cross(n, right);
    const glm::vec3 rim[4] = {c + right, c + up, c - right, c - up};
    for (int i = 0; i < 4; ++i) {
        p.Vertex(c, rgb, alpha, 0.3f, n);
        p.Vertex(rim[i], rgb, 0.0f, 0.3f, n);
        p.Vertex(rim[(i + 1) % 4], rgb, 0.0f, 0.3f, n);
    }
}

// A ribbon along a polyline at the points' height, with chevrons moving toward its end.
void Route(Painter& p, const std::vector<glm::vec3>& points, float width, const glm::vec3& rgb,
           const glm::vec3& eye, double time) {
    // Wider from afar, so that the line still reads at a few hundred metres; never wider than a few times
    // its own width.
    auto halfWidth = [&](const glm::vec3& at) {
        // For a width of 4, the full width is 2 m up to 400 m away, 5 m at 1000 m and stops at 12
        // m from 2400 m on; half of that is returned. The width must be above zero for the clamp's
        // limits to be in order, which the caller ensures with a minimum of 0.5.
        return std::clamp(glm::length(eye - at) * 0.005f, width * 0.5f, width * 3.0f) * 0.5f;
    };
    const glm::vec3 lift(0.0f, 0.03f, 0.0f);
    const glm::vec3 white(1.0f, 0.98f, 0.85f);
    // Metres of route before this segment, measured in plan. It carries the spacing of chevrons
    // and beads round the corners, so the pattern does not start again at each point.
    float travelled = 0.0f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const glm::vec3 a = points[i];
        const glm::vec3 b = points[i + 1];
        glm::vec3 along = b - a;
        along.y = 0.0f;
        const float length = glm::length(along);
        // Skips repeated points and purely vertical steps, whose flattened direction cannot be
        // normalized. Written as a negation so that a NaN length is skipped as well.
        if (!(length > 1e-3f)) {
            continue;
        }
        along /= length;
        const glm::vec3 side(-along.z, 0.0f, along.x);
        // In short pieces, so that the width follows the distance.
        constexpr float kPiece = 20.0f;
        // A segment of 50 m gives three pieces of about 16.7 m. Neighbouring pieces compute the
        // width from the same point, so their ends meet without a step.
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / kPiece)));
        for (int k = 0; k < pieces; ++k) {
            const glm::vec3 p0 = a + (b - a) * (static_cast<float>(k) / static_cast<float>(pieces));
            const glm::vec3 p1 = a + (b - a) * (static_cast<float>(k + 1) / static_cast<float>(pieces));
            const float w0 = halfWidth(p0);
            const float w1 = halfWidth(p1);
            const glm::vec3 shade[4] = {p0 - side * w0 * 1.7f, p1 - side * w1 * 1.7f, p1 + side * w1 * 1.7f,
                                        p0 + side * w0 * 1.7f};
            // The dark edging, 1.7 times as wide as the ribbon, must be added before it. The
            // overlay writes no depth, so whatever comes later in the stream is blended on top:
            // edging, ribbon, then chevrons.
            p.Quad(shade, rgb * 0.2f, 0.3f, 0.0f);
            const glm::vec3 q[4] = {p0 - side * w0 + lift, p1 - side * w1 + lift, p1 + side * w1 + lift,
                                    p0 + side * w0 + lift};
            p.Quad(q, rgb, 0.8f, 1.0f);
        }
        // Chevrons every 24 m, moving toward the end at 10 m/s.
        constexpr float kPitch = 24.0f;
        // With 30 m travelled and time 0 the offset is 18, putting the chevron at 48 m along the
        // route, a multiple of 24; one second later the offset is 4, and the chevron from 24 m is
        // now at 34 m. The added kPitch keeps the argument from going negative.
        const float offset =
            std::fmod(static_cast<float>(time) * 10.0f + kPitch - std::fmod(travelled, kPitch), kPitch);
        for (float s = offset; s < length; s += kPitch) {
            const glm::vec3 c = a + along * s + glm::vec3(0.0f, 0.06f, 0.0f);
            const float w = halfWidth(c) * 0.8f;
            // The chevron's arms begin 0.3 w behind c and w to either side, meet at the tip w
            // ahead, and are 0.5 w thick along the route. As w is 0.8 of the half width, they stay
            // within the ribbon.
            const glm::vec3 tip = c + along * w;
            const glm::vec3 l0 = c - along * w * 0.3f + side * w;
            const glm::vec3 r0 = c - along * w * 0.3f - side * w;
            const glm::vec3 l1 = l0 + along * w * 0.5f;
            const glm::vec3 r1 = r0 + along * w * 0.5f;
            const glm::vec3 left[4] = {l0, tip, tip + along * w * 0.5f, l1};
            const glm::vec3 right[4] = {r0, tip, tip + along * w * 0.5f, r1};
            p.Quad(left, white, 0.95f, 1.0f);
            p.Quad(right, white, 0.95f, 1.0f);
        }
        // Gold beads floating over the line, which read even where the ribbon is seen edge on.
        constexpr float kBeadPitch = 45.0f;
        // Beads stand at fixed multiples of 45 m along the route, the first at 45 m and not at the
        // start. After 100 m travelled, t begins at 35, which is 135 m along.
        for (float t = kBeadPitch - std::fmod(travelled, kBeadPitch); t < length; t += kBeadPitch) {
            const glm::vec3 at = a + along * t;
            // The size is 0.8 up to 100 m from the eye and grows with distance to 6 at 750 m.
            const float size = std::clamp(glm::length(eye - at) * 0.008f, 0.8f, 6.0f);
            const float bob = 0.4f * std::sin(static_cast<float>(time) * 2.0f + (travelled + t) * 0.1f);
            // Adding the size to the height keeps the lower tip, 1.3 sizes below the centre, clear
            // of the line: at size 6 and the lowest bob it is still 0.3 m above it.
            Diamond(p, at + glm::vec3(0.0f, 2.5f + size + bob, 0.0f), size, static_cast<float>(time) * 1.2f,
                    glm::mix(rgb, glm::vec3(1.0f), 0.25f));
        }
        // Must follow both loops, which need the distance up to the start of this segment.
        travelled += length;
    }
}

// Finds the first surface whose turned rectangle holds the point in plan and returns its height.
// Where surfaces overlap, the earlier in the list wins; away from all of them the point's own
// height comes back, so callers always get a usable value.
float SurfaceHeightAt(const std::vector<WaterSurface>& water, const glm::vec3& p) {
    for (const WaterSurface& s : water) {
        const glm::vec2 d(p.x - s.center.x, p.z - s.center.z);
        const float a = glm::radians(s.yaw);
        // Projects the offset onto the surface's own x and z axes, the reverse of Flat::At.
        const glm::vec2 local(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
        if (std::fabs(local.x) <= s.halfSize.x && std::fabs(local.y) <= s.halfSize.y) {
            return s.center.y;
        }
    }
    return p.y;
}

}  // namespace

void SceneGather::BuildOverlay(Engine& engine, const glm::vec3& eye, double time, MeshData* out) const {
    Painter p{*out};
    const float pulse = 0.8f + 0.2f * std::sin(static_cast<float>(time) * 3.0f);

    // The marks on the water, kind by kind, so that marks over each other blend in one order.
    for (const WaterMarker::Kind kind : {WaterMarker::Kind::Ring, WaterMarker::Kind::Berth,
                                         WaterMarker::Kind::Dashed, WaterMarker::Kind::Area}) {
        for (const auto& h : m_marked) {
            const WaterMarker* marker = h.Get();
            if (marker == nullptr || !marker->gameObject().activeInHierarchy() ||
                WaterMarker::KindOf(marker->kind) != kind) {
                continue;
            }
            const GameObject* o = &marker->gameObject();
            const auto* box = o->GetComponent<BoxCollider>();
            if (box == nullptr || !box->IsActiveAndEnabled()) {
                continue;
            }
            const glm::mat4 world = o->WorldMatrix();
            const bool ownSize = marker->size.x > 0.0f && marker->size.z > 0.0f;
            glm::vec3 center(world * glm::vec4(ownSize ? marker->center : box->center, 1.0f));
            const glm::vec3 scale(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                  glm::length(glm::vec3(world[2])));
            const glm::vec3 drawn = ownSize ? marker->size : box->size;
            const glm::vec2 half(drawn.x * scale.x * 0.5f, drawn.z * scale.z * 0.5f);
            const float yaw = std::atan2(world[2].x, world[2].z) * 57.29578f;
            center.y = SurfaceHeightAt(m_water, center) + kOverlayLift;
            const float distance = glm::length(eye - center);
            if (distance > 2500.0f) {
                continue;
            }
            const Flat f = FlatOf(center, yaw);
            const float line = std::max(0.9f, distance * 0.004f);
            const glm::vec3 rgb = glm::clamp(marker->color, glm::vec3(0.0f), glm::vec3(1.0f));
            switch (kind) {
                case WaterMarker::Kind::Ring: {
                    const glm::vec2 radii = glm::max(half, glm::vec2(6.0f));
                    Ring(p, f, radii, line * 1.4f, rgb, 0.9f * pulse, 0.35f * pulse);
                    Beacon(p, center, std::max(2.2f, distance * 0.006f), 55.0f, rgb, 0.55f * pulse);
                    Diamond(p,
                            center + glm::vec3(0.0f, 24.0f + 1.5f * std::sin(static_cast<float>(time) * 2.0f),
                                               0.0f),
                            std::max(2.5f, distance * 0.008f), static_cast<float>(time) * 1.5f, rgb);
                    break;
                }
                case WaterMarker::Kind::Berth: {
                    FillRect(p, f, half, rgb, 0.26f);
                    // The fill: from the open end toward the head, brighter, as the ship holds the berth.
                    const float filled = std::clamp(marker->fill, 0.0f, 1.0f);
                    if (filled > 0.0f) {
                        const Flat part = FlatOf(f.At(0.0f, -half.y + half.y * filled), yaw);
                        FillRect(p, part, glm::vec2(half.x, half.y * filled),
                                 glm::mix(rgb, glm::vec3(1.0f), 0.3f), 0.55f);
                    }
                    Outline(p, f, half, line, glm::min(rgb * 1.25f, glm::vec3(1.0f)), 0.95f);
                    BoxWalls(p, f, half, 1.6f, rgb, 0.3f);
                    Beacon(p, center, std::max(1.5f, distance * 0.004f), 30.0f, rgb, 0.35f * pulse);
                    break;
                }
                case WaterMarker::Kind::Dashed:
                    FillRect(p, f, half, rgb, 0.12f);
                    Outline(p, f, half, line, rgb, 0.95f, 4.0f, 3.0f, static_cast<float>(time) * 3.0f);
                    break;
                case WaterMarker::Kind::Area:
                    FillRect(p, f, half, rgb, 0.2f);
                    Outline(p, f, half, line, rgb, 0.9f);
                    break;
                case WaterMarker::Kind::None:
                    break;
            }
        }
    }

    // Light columns over the places to be found.
    for (const auto& h : engine.Shared<RenderList>().columns) {
        const LightColumn* column = h.Get();
        if (column == nullptr) {
            continue;
        }
        glm::vec3 base = column->gameObject().Position();
        base.y = SurfaceHeightAt(m_water, base) + kOverlayLift;
        Column(p, base, std::max(0.2f, column->radius), std::max(1.0f, column->height),
               glm::clamp(column->color, glm::vec3(0.0f), glm::vec3(1.0f)), eye, static_cast<float>(time));
    }

    // Route lines.
    for (const auto& h : engine.Shared<RenderList>().lines) {
        const LineRenderer* line = h.Get();
        if (line == nullptr || line->points.size() < 2) {
            continue;
        }
        std::vector<glm::vec3> points = line->points;
        for (glm::vec3& q : points) {
            q.y = std::max(q.y, SurfaceHeightAt(m_water, q) + kOverlayLift);
        }
        Route(p, points, std::max(0.5f, line->width),
              glm::clamp(line->color, glm::vec3(0.0f), glm::vec3(1.0f)), eye, time);
    }

    // Wakes: a foam trail widening and fading behind each moving hull.
    for (const Wake& w : m_wakeView) {
        for (std::size_t i = 0; i + 1 < w.points.size(); ++i) {
            const glm::vec3 a = w.points[i];
            const glm::vec3 b = w.points[i + 1];
            glm::vec3 along = a - b;
            along.y = 0.0f;
            if (!(glm::length(along) > 1e-3f)) {
                continue;
            }
            along = glm::normalize(along);
            const glm::vec3 side(-along.z, 0.0f, along.x);
            const float ageA = w.ages[i];
            const float ageB = w.ages[i + 1];
            const float widthA = w.halfBeam * (0.6f + ageA * 0.16f);
            const float widthB = w.halfBeam * (0.6f + ageB * 0.16f);
            const float alphaA = 0.55f * std::clamp(1.0f - ageA / 10.0f, 0.0f, 1.0f);
            const float alphaB = 0.55f * std::clamp(1.0f - ageB / 10.0f, 0.0f, 1.0f);
            const glm::vec3 lift(0.0f, kOverlayLift * 0.8f, 0.0f);
            // The turbulent middle and the two spreading arms of the wake.
            const glm::vec3 q[4] = {a - side * widthA * 0.5f + lift, b - side * widthB * 0.5f + lift,
                                    b + side * widthB * 0.5f + lift, a + side * widthA * 0.5f + lift};
            const float qa[4] = {alphaA, alphaB, alphaB, alphaA};
            p.Quad(q, kFoam, qa, 0.2f);
            for (float s : {-1.0f, 1.0f}) {
                const glm::vec3 arm[4] = {
                    a + side * s * widthA * 0.5f + lift, b + side * s * widthB * 0.5f + lift,
                    b + side * s * widthB * 1.1f + lift, a + side * s * widthA * 1.1f + lift};
                const float aa[4] = {alphaA * 0.8f, alphaB * 0.8f, 0.0f, 0.0f};
                p.Quad(arm, kFoam, aa, 0.2f);
            }
        }
    }

    // Particles: soft puffs facing the eye, fading as they age.
    for (const auto& h : m_emitters) {
        const ParticleSystem* emitter = h.Get();
        if (emitter == nullptr || !emitter->IsActiveAndEnabled() || emitter->ParticleCount() == 0) {
            continue;
        }
        if (glm::length(emitter->gameObject().Position() - eye) > 600.0f) {
            continue;
        }
        const glm::vec3 rgb = glm::clamp(emitter->color, glm::vec3(0.0f), glm::vec3(1.0f));
        for (const ParticleSystem::Particle& particle : emitter->Particles()) {
            const float fade = std::min(1.0f, particle.age * 6.0f) * (1.0f - particle.age);
            Puff(p, particle.position, std::max(particle.size * 0.5f, 0.05f), eye, rgb,
                 emitter->opacity * fade);
        }
    }

    // Halos around the lights that shine (lamps, buoys, beacons), near enough to matter.
    for (const GlowSpot& g : m_glows) {
        const float distance = glm::length(eye - g.position);
        if (distance > 900.0f) {
            continue;
        }
        const float radius = std::max(1.2f, distance * 0.012f) * g.halo;
        Halo(p, g.position, radius, eye, g.color, 0.45f * g.strength);
    }
}

}  // namespace qs
