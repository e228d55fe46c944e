/*
 * Turns simple shapes into a flat triangle list and offers helpers that merge, measure and index
 * such lists. Every shape ends in Tri, which moves the corners through the top of the transform
 * stack and settles the winding; Emit then computes the face normal and appends three vertices in
 * the current paint. Paint and Push therefore affect only triangles added afterwards. The builder
 * writes through the pointer it was given, so the mesh must outlive it.
 */
#include "platform/render/mesh_builder.h"

#include <cstring>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace qs {

namespace {

// Out-of-range values are clamped first, then rounded to the nearest step: 0.5 becomes 127.5 and
// is stored as 128.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

constexpr float kTau = 6.28318530718f;

}  // namespace

void MeshData::Append(const MeshData& other, const glm::mat4& transform) {
    const glm::mat3 rotate(transform);
    // Normals under a scale that differs by axis go through the inverse transpose.
    const glm::mat3 normals = glm::transpose(glm::inverse(rotate));
    vertices.reserve(vertices.size() + other.vertices.size());
    for (const Vertex& v : other.vertices) {
        Vertex w = v;
        w.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        const glm::vec3 n = normals * v.normal;
        const float len = glm::length(n);
        // A normal that the transform shrinks to nothing keeps its source value instead of being
        // divided by zero.
        w.normal = len > 0.0f ? n / len : v.normal;
        vertices.push_back(w);
    }
}

void Bounds::Add(const glm::vec3& p) {
    // The first point sets both corners; otherwise the zero defaults would pull the origin into
    // every box.
    if (!valid) {
        min = max = p;
        valid = true;
        return;
    }
    min = glm::min(min, p);
    max = glm::max(max, p);
}

void Bounds::Add(const Bounds& other) {
    if (other.valid) {
        Add(other.min);
        Add(other.max);
    }
}

float Bounds::Radius() const {
    // Half the diagonal, so a sphere of this radius around Center() holds the whole box. A 2 x 2 x
    // 1 box has a diagonal of 3 and a radius of 1.5.
    return valid ? glm::length(max - min) * 0.5f : 0.0f;
}

void ShareCorners(const std::vector<Vertex>& corners, std::vector<Vertex>* unique,
                  std::vector<uint32_t>* indices) {
    unique->clear();
    indices->clear();
    indices->reserve(corners.size());
    unique->reserve(corners.size() / 2 + 1);
    // Open addressing over a power of two at least twice the corners: slots hold an index into `unique`
    // plus one (0 is empty).
    std::size_t slots = 16;
    // Ten corners need at least 20 slots and get 32. The table is never more than half full, so
    // the probe below always reaches a match or an empty slot.
    while (slots < corners.size() * 2) {
        slots *= 2;
    }
    std::vector<uint32_t> table(slots, 0);
    for (const Vertex& v : corners) {
        // Hashing and comparing use raw bytes, padding included, so the padding must be equal for
        // corners to be shared. It also means 0.0 and -0.0 count as different.
        uint64_t words[sizeof(Vertex) / 8];
        std::memcpy(words, &v, sizeof(Vertex));
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (uint64_t w : words) {
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        std::size_t at = static_cast<std::size_t>(h) & (slots - 1);
        while (true) {
            const uint32_t slot = table[at];
            if (slot == 0) {
                unique->push_back(v);
                table[at] = static_cast<uint32_t>(unique->size());
                indices->push_back(static_cast<uint32_t>(unique->size() - 1));
                break;
            }
            // Different corners can land on the same slot, so only the full comparison decides
            // that two are equal.
            if (std::memcmp(&(*unique)[slot - 1], &v, sizeof(Vertex)) == 0) {
                indices->push_back(slot - 1);
                break;
            }
            // The mask wraps the probe from the last slot to the first, which works because the
            // slot count is a power of two.
            at = (at + 1) & (slots - 1);
        }
    }
}

Bounds BoundsOf(const MeshData& mesh) {
    Bounds b;
    for (const Vertex& v : mesh.vertices) {
        b.Add(v.position);
    }
    return b;
}

MeshBuilder::MeshBuilder(MeshData* out) : m_out(out) {
    // The identity at the bottom lets Push and Apply read back() without checking for an empty
    // stack.
    m_stack.emplace_back(1.0f);
}

void MeshBuilder::Paint(const glm::vec3& rgb, float alpha, float glow) {
    m_color[0] = Byte(rgb.r);
    m_color[1] = Byte(rgb.g);
    m_color[2] = Byte(rgb.b);
    m_color[3] = Byte(alpha);
    m_glow = Byte(glow);
}

void MeshBuilder::Push(const glm::mat4& m) {
    // A point meets the newest matrix first and the older ones after it, so parts are placed
    // inside their parent's frame.
    m_stack.push_back(m_stack.back() * m);
}

void MeshBuilder::PushTranslate(const glm::vec3& offset) {
    Push(glm::translate(glm::mat4(1.0f), offset));
}

void MeshBuilder::PushYaw(const glm::vec3& offset, float degrees) {
    // The turn happens about the part's own origin, then the offset moves it. At 90 degrees +z
    // ends up on +x.
    Push(glm::rotate(glm::translate(glm::mat4(1.0f), offset), glm::radians(degrees), glm::vec3(0, 1, 0)));
}

void MeshBuilder::Pop() {
    // The identity is never removed, so a surplus Pop does nothing.
    if (m_stack.size() > 1) {
        m_stack.pop_back();
    }
}

glm::vec3 MeshBuilder::Apply(const glm::vec3& p) const {
    return glm::vec3(m_stack.back() * glm::vec4(p, 1.0f));
}

glm::vec3 MeshBuilder::ApplyDir(const glm::vec3& d) const {
    // The 3 x 3 part drops the translation, which must not move a direction. The result is not
    // unit length; Tri needs only its sign in a dot product.
    return glm::mat3(m_stack.back()) * d;
}

void MeshBuilder::Emit(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // The length is twice the triangle's area. The negated test also rejects NaN, which a plain
    // "less than" would let through.
    if (!(len > 1e-12f)) {
        return;  // degenerate: nothing to see
    }
    glm::vec3 normal = n / len;
    // A face made of several triangles (a quad) gets one normal, not two that differ in their last bits,
    // so that the corners it shares are stored once on the GPU.
    if (glm::dot(normal, m_lastNormal) > 0.9999995f) {
        normal = m_lastNormal;
    }
    // After a reuse this stores the same normal again, so a run of nearly parallel faces keeps its
    // first normal and cannot drift.
    m_lastNormal = normal;
    for (const glm::vec3* p : {&a, &b, &c}) {
        Vertex v;
        v.position = *p;
        v.normal = normal;
        std::copy(std::begin(m_color), std::end(m_color), std::begin(v.color));
        v.glow = m_glow;
        m_out->vertices.push_back(v);
    }
}

void MeshBuilder::Tri(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& outward) {
    const glm::vec3 A = Apply(a);
    glm::vec3 B = Apply(b);
    glm::vec3 C = Apply(c);
    // The test runs on transformed corners, so a mirroring transform still yields a face turned
    // along the transformed outward. A zero outward keeps the given order.
    if (outward != glm::vec3(0.0f) && glm::dot(glm::cross(B - A, C - A), ApplyDir(outward)) < 0.0f) {
        std::swap(B, C);
    }
    Emit(A, B, C);
}

void MeshBuilder::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                       const glm::vec3& outward) {
    Tri(a, b, c, outward);
    Tri(a, c, d, outward);
}

void MeshBuilder::Box(const glm::vec3& lo, const glm::vec3& hi, bool skipBottom) {
    // Corners 0 to 3 lie at lo.z and 4 to 7 at hi.z, each four going round the face.
    const glm::vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    Quad(p[0], p[1], p[2], p[3], {0, 0, -1});
    Quad(p[5], p[4], p[7], p[6], {0, 0, 1});
    Quad(p[4], p[0], p[3], p[7], {-1, 0, 0});
    Quad(p[1], p[5], p[6], p[2], {1, 0, 0});
    Quad(p[3], p[2], p[6], p[7], {0, 1, 0});
    if (!skipBottom) {
        Quad(p[4], p[5], p[1], p[0], {0, -1, 0});
    }
}

void MeshBuilder::Frustum(const glm::vec3& base, float r0, float r1, float height, int sides, bool caps) {
    sides = std::max(sides, 3);
    const glm::vec3 top = base + glm::vec3(0.0f, height, 0.0f);
    for (int i = 0; i < sides; ++i) {
        // Angles start at +z and turn toward +x: with 4 sides the first face spans 0 to 90 degrees
        // and its outward direction points at 45.
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(sides);
        const glm::vec3 d0(std::sin(a0), 0.0f, std::cos(a0));
        const glm::vec3 d1(std::sin(a1), 0.0f, std::cos(a1));
        const glm::vec3 out = glm::normalize(d0 + d1);
        // With a zero radius two corners coincide and Emit drops the empty triangle, leaving a
        // cone. At zero height the walls lie flat, and the small upward part of the hint makes
        // them face up.
        Quad(base + d0 * r0, base + d1 * r0, top + d1 * r1, top + d0 * r1, out + glm::vec3(0, 0.01f, 0));
        if (caps) {
            if (r1 > 0.0f) {
                Tri(top, top + d0 * r1, top + d1 * r1, {0, 1, 0});
            }
            if (r0 > 0.0f) {
                Tri(base, base + d1 * r0, base + d0 * r0, {0, -1, 0});
            }
        }
    }
}

void MeshBuilder::FrustumZ(const glm::vec3& base, float r0, float r1, float length, int sides) {
    // Upright frustum turned so that its axis runs along +z.
    Push(glm::rotate(glm::translate(glm::mat4(1.0f), base), glm::radians(90.0f), glm::vec3(1, 0, 0)));
    // The pushed transform already holds the base, so the frustum starts at the origin.
    Frustum(glm::vec3(0.0f), r0, r1, length, sides);
    Pop();
}

void MeshBuilder::Beam(const glm::vec3& from, const glm::vec3& to, float thickness) {
    const glm::vec3 axis = to - from;
    const float length = glm::length(axis);
    if (!(length > 1e-6f)) {
        return;
    }
    const glm::vec3 dir = axis / length;
    // The helper must not be nearly parallel to the beam, or the cross product would vanish. A
    // vertical beam therefore uses +x.
    const glm::vec3 helper = std::fabs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 side = glm::normalize(glm::cross(helper, dir));
    const glm::vec3 up = glm::cross(dir, side);
    glm::mat4 frame(1.0f);
    frame[0] = glm::vec4(side, 0.0f);
    frame[1] = glm::vec4(up, 0.0f);
    frame[2] = glm::vec4(dir, 0.0f);
    frame[3] = glm::vec4(from, 1.0f);
    Push(frame);
    const float h = thickness * 0.5f;
    Box({-h, -h, 0.0f}, {h, h, length});
    Pop();
}

void MeshBuilder::Flat(const std::vector<glm::vec3>& points, bool facingUp) {
    // A fan from the first point: five points give three triangles, fewer than three give none.
    // Adding to i rather than subtracting from size() avoids unsigned wraparound on an empty list.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        Tri(points[0], points[i], points[i + 1], {0, facingUp ? 1.0f : -1.0f, 0});
    }
}

}  // namespace qs
