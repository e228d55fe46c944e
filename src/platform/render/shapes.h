#pragma once
// The shapes of MeshRenderer (the list is in renderers.h), made from a few parameters. Pure CPU: the
// same parameters always give the same triangles.

#include <string>

#include <glm/vec3.hpp>

#include "platform/render/mesh_builder.h"

namespace qs {

class MeshRenderer;

enum class ShapeKind {
    Box,
    Plane,
    Cylinder,
    Hull,
    Water,
    Superstructure,
    Bridge,
    Funnel,
    Containers,
    Crane,
    Shed,
    Warehouse,
    Pier,
    Quay,
    Shore,
    Hill,
    Tree,
    Buoy,
    Lamp,
    Sign,
    Pump,
    Crowd,
};

// The kind a "mesh" name stands for; false (and Box) for an unknown name.
bool ShapeKindOf(const std::string& name, ShapeKind* kind);

// Everything a shape is made from, copied from its MeshRenderer.
struct ShapeParams {
    ShapeKind kind = ShapeKind::Box;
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
ShapeParams ShapeParamsOf(const MeshRenderer& renderer);

// The shape's triangles in its object's frame, metres before the object's scale. Water is drawn by the
// water pass and makes no triangles here.
MeshData BuildShape(const ShapeParams& params);

// The accent colour in force: the given one, or a darker shade of the main colour.
glm::vec3 AccentOf(const ShapeParams& params);

}  // namespace qs
