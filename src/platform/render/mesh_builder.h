#pragma once
// MeshBuilder: flat-shaded triangle lists made on the CPU, the 3D view's only kind of geometry. Every
// triangle has its own face normal (the low-poly look), a colour with alpha, and a glow (how much it
// shines by itself). Parts are placed through a stack of transforms.

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace qs {

struct Vertex {
    glm::vec3 position{0.0f};  // metres
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    uint8_t color[4] = {255, 255, 255, 255};  // rgb, alpha
    uint8_t glow = 0;                         // 0 lit by the sun, 255 self-lit
    uint8_t pad[3] = {0, 0, 0};
};
static_assert(sizeof(Vertex) == 32, "the GL vertex layout expects 32 bytes");

// A triangle list: every three vertices are one triangle.
struct MeshData {
    std::vector<Vertex> vertices;

    bool empty() const { return vertices.empty(); }
    void Append(const MeshData& other, const glm::mat4& transform);
};

// The smallest box holding every vertex; `valid` false for an empty mesh.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool valid = false;

    void Add(const glm::vec3& p);
    void Add(const Bounds& other);
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    float Radius() const;
};
Bounds BoundsOf(const MeshData& mesh);

// The triangle list `corners` as shared corners and three indices a triangle: corners equal in every
// byte are stored once, in the order first met. Drawing `indices` over `unique` gives the same triangles.
void ShareCorners(const std::vector<Vertex>& corners, std::vector<Vertex>* unique,
                  std::vector<uint32_t>* indices);

class MeshBuilder {
public:
    explicit MeshBuilder(MeshData* out);

    // The paint for the next triangles: rgb 0 to 1, alpha 0 to 1, glow 0 to 1.
    void Paint(const glm::vec3& rgb, float alpha = 1.0f, float glow = 0.0f);

    // Places the next parts: `m` applies after the transforms already pushed.
    void Push(const glm::mat4& m);
    void PushTranslate(const glm::vec3& offset);
    // Turns about the vertical axis by `degrees` (toward +x from +z) at `offset`.
    void PushYaw(const glm::vec3& offset, float degrees);
    void Pop();

    // A triangle; when `outward` is not zero the winding is chosen so that its normal points along it.
    void Tri(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& outward = {});
    // A quad of two triangles, a-b-c and a-c-d.
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const glm::vec3& outward = {});
    // An axis-aligned block between two corners (in the current frame); `skipBottom` leaves out its
    // underside (blocks standing on something).
    void Box(const glm::vec3& lo, const glm::vec3& hi, bool skipBottom = false);
    // An upright frustum from `base` (its centre) up by `height`: radius r0 at the bottom, r1 at the top,
    // `sides` faces around, with caps.
    void Frustum(const glm::vec3& base, float r0, float r1, float height, int sides, bool caps = true);
    // A frustum lying along +z from `base`.
    void FrustumZ(const glm::vec3& base, float r0, float r1, float length, int sides);
    // A block between two points, `thickness` across: beams, posts, cables.
    void Beam(const glm::vec3& from, const glm::vec3& to, float thickness);
    // A flat shape: the convex polygon `points` (x, z) at height y, facing up (or down).
    void Flat(const std::vector<glm::vec3>& points, bool facingUp = true);

private:
    glm::vec3 Apply(const glm::vec3& p) const;
    glm::vec3 ApplyDir(const glm::vec3& d) const;
    void Emit(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

    MeshData* m_out;
    std::vector<glm::mat4> m_stack;
    uint8_t m_color[4] = {255, 255, 255, 255};
    uint8_t m_glow = 0;
    glm::vec3 m_lastNormal{0.0f};  // of the triangle emitted last
};

}  // namespace qs
