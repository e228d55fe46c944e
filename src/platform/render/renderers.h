#pragma once
// What the desktop face draws in the 3D view. Headless runs keep them as data only.
//
// MeshRenderer scene file fields (defaults in brackets):
//   "mesh"       ["box"] the shape, made by our own code from the fields below (see the list)
//   "color"      [[0.8,0.8,0.8]] rgb 0 to 1: the shape's main colour
//   "size"       [[1,1,1]] metres along x, y, z before the object's scale: the shape's envelope
//   "center"     [[0,0,0]] the envelope's centre in the object's frame, metres before scaling
//   "accent"     [[-1,-1,-1]] rgb 0 to 1: the shape's second colour (roof, funnel, stripe, sand...);
//                any negative part means a darker shade of "color"
//   "glow"       [0] 0 lit by the sun, 1 shining at its full colour whatever the light (lamps, beacons)
//   "alpha"      [1] 1 opaque, less is see-through
//   "seed"       [0] picks a shape's variation (container colours, hill outline, lit windows)
//   "waterline"  [0.25] "hull": the share of its height under water, painted antifouling red
//   "light"      [0] metres: the reach of the light it sheds on the water and on what is near it (0 none);
//                on a ship (a renderer under a Rigidbody) it shines ahead, like headlights; else all round
//
// Shapes (x across, y up, z along: a shape's front faces +z). The engine's own:
//   "box"            a block filling the envelope
//   "plane"          a flat square at the envelope's centre height, facing up
//   "cylinder"       an upright cylinder filling the envelope
//   "water"          the sea surface over the envelope's x-z extent: moving waves, sun glint, lighter
//                    toward the shore and in the shallows, foam along the shore and around floating shapes
// and those the game registers (ComponentRegistry::RegisterShape), which it lists where it makes them.
// An unknown shape is drawn as "box" (and logged once by the face).
//
// WaterMarker scene file fields: a mark drawn on the water over the rectangle of the BoxCollider on the
// same object (its x-z extent, at the surface), while the object is active and the collider is on:
//   "kind"       ["area"] "ring": a pulsing ring with a glow inside it, a column of light and a turning
//                diamond high over it; "berth": the rectangle filled and outlined, with a low column of
//                light; "dashed": a faint fill and a dashed outline running round; "area": the rectangle
//                filled and outlined. Another name is logged when the marker wakes and draws nothing.
//   "color"      [[1,1,1]] rgb 0 to 1
//   "size"       [[0,0,0]] metres along x and z: the rectangle drawn, centred on "center" in the object's
//                frame, instead of the collider's (a mark larger than its volume); 0 keeps the collider's
//   "center"     [[0,0,0]] the drawn rectangle's centre in the object's frame, with "size"
//   "fill"       [0] "berth": the share of the rectangle, from its -z end, drawn brighter (a progress fill);
//                a berth is drawn as a box: translucent low walls with a bright top edge round the fill
//
// LightColumn scene file fields: a tall column of light standing on the water at the object's position
// while the object is active and the component enabled, to be found from anywhere in the bay: it keeps a
// few pixels' width however far off it is, and a ring pulses round its foot.
//   "height"     [300] metres above the water
//   "radius"     [4] metres, near by (from afar it is drawn wider, so that it never thins to nothing)
//   "color"      [[1,0.82,0.2]] rgb 0 to 1
//
// ShallowBand (no fields): the sea is shallow over the rectangle of the BoxCollider on the same object,
// and is drawn lighter there, fading out over kShallowFade metres round it.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/component.h"

namespace qs {

class MeshRenderer : public ComponentOf<MeshRenderer> {
public:
    static constexpr const char* kClassName = "MeshRenderer";
    static void Describe(ClassBuilder<MeshRenderer>& c);

    std::string mesh = "box";
    glm::vec3 color{0.8f};
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};
    glm::vec3 accent{-1.0f};
    float glow = 0.0f;
    float alpha = 1.0f;
    int seed = 0;
    float waterline = 0.25f;
    float light = 0.0f;

    void OnEnable() override;
    void OnDisable() override;
};

// A polyline on the water (a job's route on the map), in world coordinates. The 3D view draws it as a
// bright ribbon of `width` metres lying flat at the points' height, with arrows moving along it.
class LineRenderer : public ComponentOf<LineRenderer> {
public:
    static constexpr const char* kClassName = "LineRenderer";
    static void Describe(ClassBuilder<LineRenderer>& c);

    std::vector<glm::vec3> points;  // world positions, metres
    glm::vec3 color{1.0f, 0.8f, 0.1f};
    float width = 4.0f;  // metres

    void OnEnable() override;
    void OnDisable() override;
};

class WaterMarker : public ComponentOf<WaterMarker> {
public:
    static constexpr const char* kClassName = "WaterMarker";
    static void Describe(ClassBuilder<WaterMarker>& c);

    enum class Kind { None, Ring, Berth, Dashed, Area };
    // The kind a name stands for; None for a name that is no kind.
    static Kind KindOf(const std::string& name);

    std::string kind = "area";
    glm::vec3 color{1.0f};
    glm::vec3 size{0.0f};
    glm::vec3 center{0.0f};
    float fill = 0.0f;

    void Awake() override;
};

class LightColumn : public ComponentOf<LightColumn> {
public:
    static constexpr const char* kClassName = "LightColumn";
    static void Describe(ClassBuilder<LightColumn>& c);

    float height = 300.0f;
    float radius = 4.0f;
    glm::vec3 color{1.0f, 0.82f, 0.2f};

    void OnEnable() override;
    void OnDisable() override;
};

class ShallowBand : public ComponentOf<ShallowBand> {
public:
    static constexpr const char* kClassName = "ShallowBand";
    static void Describe(ClassBuilder<ShallowBand>& c);
    static constexpr float kShallowFade = 8.0f;  // metres
};

// The renderers that are active and enabled now, in the order they were switched on, for the face to
// draw: one list per engine (Engine::Shared). `generation` changes whenever the meshes or the lines do
// (the light columns are drawn afresh every frame and leave it as it is).
struct RenderList {
    std::vector<Handle<MeshRenderer>> meshes;
    std::vector<Handle<LineRenderer>> lines;
    std::vector<Handle<LightColumn>> columns;
    uint64_t generation = 0;
};

}  // namespace qs
