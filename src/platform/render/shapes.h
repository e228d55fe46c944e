#pragma once
// The shapes a MeshRenderer names in its "mesh" field, each made by code from a few parameters (the
// renderer's fields, renderers.h). The engine has its own plain ones: "box", "plane", "cylinder", and
// "water", the sea surface, which its own pass draws. The game adds its shapes to the component registry
// (ComponentRegistry::RegisterShape), each a ShapeClass: how to make its triangles, and what the 3D view
// needs to know of it besides (its part in the shore, whether it floats, where its light shines from).
// Pure CPU: the same parameters always give the same triangles.

#include <string>

#include <glm/vec3.hpp>

#include "platform/render/mesh_builder.h"

namespace qs {

class ComponentRegistry;
class MeshRenderer;
struct ShapeParams;

// What a shape makes of the water's edge where it crosses the surface: nothing; a structure, along which
// the water foams; or land, toward which the water also lightens.
enum class ShoreKind { None, Structure, Land };

struct ShapeClass {
    std::string name;  // the "mesh" name scene files use
    // Its triangles in its envelope's frame (centred on the origin: BuildShape moves them to "center"),
    // metres before the object's scale.
    void (*build)(MeshBuilder& builder, const ShapeParams& params) = nullptr;
    ShoreKind shore = ShoreKind::None;
    bool floats = false;  // a hull on the water: foam round it, and a wake behind it while its body moves
    bool water = false;   // the sea surface: drawn by the water pass, no triangles
    // Where a glowing one shines from, from its envelope's centre (null: the centre itself); in what
    // colour (any part negative: its own colour); how big its halo is against a plain glowing shape's.
    glm::vec3 (*lightAt)(const ShapeParams& params) = nullptr;
    glm::vec3 lightColor{-1.0f};
    float haloScale = 1.0f;
};

// The engine's own shapes.
const ShapeClass& BoxShape();       // a block filling the envelope (land, where it crosses the water)
const ShapeClass& PlaneShape();     // a flat square at the envelope's centre height, facing up
const ShapeClass& CylinderShape();  // an upright cylinder filling the envelope
const ShapeClass& WaterShape();     // the sea surface over the envelope's x-z extent
void RegisterPlatformShapes(ComponentRegistry& registry);

// Everything a shape is made from, copied from its MeshRenderer.
struct ShapeParams {
    const ShapeClass* shape = &BoxShape();
    glm::vec3 color{0.8f};
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};
    glm::vec3 accent{-1.0f};
    float glow = 0.0f;
    float alpha = 1.0f;
    int seed = 0;
    float waterline = 0.25f;

    bool operator==(const ShapeParams&) const = default;
};
// The renderer's fields with its shape found by name in `shapes`; a name that is no shape there gives
// the box, and `known` (when given) false.
ShapeParams ShapeParamsOf(const MeshRenderer& renderer, const ComponentRegistry& shapes,
                          bool* known = nullptr);

// The shape's triangles in its object's frame, metres before the object's scale. Water makes none, nor
// do sizes that are not finite or beyond 100 km.
MeshData BuildShape(const ShapeParams& params);

// The accent colour in force: the given one, or a darker shade of the main colour.
glm::vec3 AccentOf(const ShapeParams& params);

}  // namespace qs
