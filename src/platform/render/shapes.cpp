/*
 * Turns a MeshRenderer's fields into triangles in two steps. ShapeParamsOf finds the shape by its
 * mesh name and brings the values into range; BuildShape then runs that shape's build function on
 * a builder already moved to the centre, so the build functions work about the origin. The four
 * engine shapes are function-local statics, so the addresses a registry keeps of them last as long
 * as the program.
 */
#include "platform/render/shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/renderers.h"
#include "platform/scene/component_registry.h"

namespace qs {

namespace {

void BuildBox(MeshBuilder& b, const ShapeParams& p) {
    const glm::vec3 h = p.size * 0.5f;
    b.Paint(p.color, p.alpha, p.glow);
    b.Box(-h, h);
}

void BuildPlane(MeshBuilder& b, const ShapeParams& p) {
    const glm::vec3 h = p.size * 0.5f;
    b.Paint(p.color, p.alpha, p.glow);
    // The height is ignored: a size of (10, 4, 6) gives corners at x ±5 and z ±3, all at y 0.
    b.Quad({-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, 0, h.z}, {-h.x, 0, h.z}, {0, 1, 0});
}

void BuildCylinder(MeshBuilder& b, const ShapeParams& p) {
    b.Paint(p.color, p.alpha, p.glow);
    b.Push(glm::scale(glm::mat4(1.0f), p.size));
    // Built at unit size, radius 0.5 and height 1, and stretched by the scale pushed above, so
    // unequal x and z sizes give an oval section.
    b.Frustum({0, -0.5f, 0}, 0.5f, 0.5f, 1.0f, 12);
    b.Pop();
}

}  // namespace

const ShapeClass& BoxShape() {
    static const ShapeClass box{.name = "box", .build = BuildBox, .shore = ShoreKind::Land};
    return box;
}

const ShapeClass& PlaneShape() {
    static const ShapeClass plane{.name = "plane", .build = BuildPlane};
    return plane;
}

const ShapeClass& CylinderShape() {
    static const ShapeClass cylinder{.name = "cylinder", .build = BuildCylinder};
    return cylinder;
}

const ShapeClass& WaterShape() {
    static const ShapeClass water{.name = "water", .water = true};
    return water;
}

void RegisterPlatformShapes(ComponentRegistry& registry) {
    for (const ShapeClass* shape : {&BoxShape(), &PlaneShape(), &CylinderShape(), &WaterShape()}) {
        registry.RegisterShape(*shape);
    }
}

ShapeParams ShapeParamsOf(const MeshRenderer& renderer, const ComponentRegistry& shapes, bool* known) {
    ShapeParams p;
    const ShapeClass* shape = shapes.FindShape(renderer.mesh);
    if (known != nullptr) {
        *known = shape != nullptr;
    }
    p.shape = shape != nullptr ? shape : &BoxShape();
    p.color = glm::clamp(renderer.color, glm::vec3(0.0f), glm::vec3(1.0f));
    p.size = glm::max(renderer.size, glm::vec3(0.0f));
    p.center = renderer.center;
    // Not clamped here: a negative part is the sign by which AccentOf knows to derive the colour.
    p.accent = renderer.accent;
    p.glow = std::clamp(renderer.glow, 0.0f, 1.0f);
    p.alpha = std::clamp(renderer.alpha, 0.0f, 1.0f);
    p.seed = renderer.seed;
    p.waterline = renderer.waterline;
    return p;
}

glm::vec3 AccentOf(const ShapeParams& params) {
    const glm::vec3& a = params.accent;
    // One negative part is enough to drop the whole accent: a main colour of 0.5 in each part then
    // gives 0.31.
    if (a.x < 0.0f || a.y < 0.0f || a.z < 0.0f) {
        return params.color * 0.62f;
    }
    return glm::min(a, glm::vec3(1.0f));
}

MeshData BuildShape(const ShapeParams& params) {
    MeshData mesh;
    if (params.shape == nullptr || params.shape->build == nullptr) {
        return mesh;
    }
    // Non-finite sizes make nothing rather than poisoning a batch.
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(params.size[i]) || !std::isfinite(params.center[i]) || params.size[i] > 1.0e5f) {
            return mesh;
        }
    }
    MeshBuilder builder(&mesh);
    builder.PushTranslate(params.center);
    params.shape->build(builder, params);
    return mesh;
}

}  // namespace qs
