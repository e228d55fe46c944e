#pragma once
// What the desktop face draws in the 3D view. Headless runs keep them as data only.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/component.h"

namespace qs {

// A solid shape at its object's transform: "box" (1 m cube, scaled by the object), "plane" (1 m square
// in x-z), "hull" (a ship's hull, 1 m long), "cylinder" (1 m high, 1 m across).
class MeshRenderer : public ComponentOf<MeshRenderer> {
public:
    static constexpr const char* kClassName = "MeshRenderer";
    static void Describe(ClassBuilder<MeshRenderer>& c);

    std::string mesh = "box";
    glm::vec3 color{0.8f};  // rgb 0 to 1
    glm::vec3 size{1.0f};   // metres along x, y, z before the object's scale
};

// A polyline on the water (a job's route on the map), in world coordinates.
class LineRenderer : public ComponentOf<LineRenderer> {
public:
    static constexpr const char* kClassName = "LineRenderer";
    static void Describe(ClassBuilder<LineRenderer>& c);

    std::vector<glm::vec3> points;  // world positions, metres
    glm::vec3 color{1.0f, 0.8f, 0.1f};
    float width = 4.0f;  // metres
};

}  // namespace qs
