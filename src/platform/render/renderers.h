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
// Shapes (x across, y up, z along: a ship's bow, a crane's boom and a shore's sea side face +z):
//   "box"            a block filling the envelope
//   "plane"          a flat square at the envelope's centre height, facing up
//   "cylinder"       an upright cylinder filling the envelope
//   "hull"           a ship's hull: flat transom aft, raked bow, antifouling below the waterline, a dark
//                    boot-top stripe and a deck; "accent" paints the sheer stripe under the deck edge
//   "water"          the sea surface over the envelope's x-z extent: moving waves, sun glint, lighter
//                    toward the shore and in the shallows, foam along the shore and around ships
//   "superstructure" deck houses stepping in toward the top, with rows of dark windows on every deck
//   "bridge"         a ship's bridge tower: a block with bridge wings and a band of windows at the top
//   "funnel"         a ship's funnel in "color" with a band of "accent" near the top
//   "containers"     stacks of shipping containers filling the envelope, coloured by "seed"
//   "crane"          a quay container crane: legs, portal, machinery house and a boom out toward +z
//   "shed"           a building with walls in "color" and a pitched roof in "accent", doors and windows
//   "warehouse"      a long low building with a flat roof in "accent" and roller doors
//   "pier"           a concrete deck on dark piles with fenders along the sides and bollards on top
//   "quay"           a solid concrete quay with a coping, fenders and bollards along its +z face
//   "shore"          land: a grass top in "color", its +z face a beach of "accent" sloping into the sea
//   "hill"           a low-poly hill in "color" with rock ("accent") toward the top, shaped by "seed"
//   "tree"           a low-poly tree: a trunk and a cone of leaves in "color"
//   "buoy"           a floating buoy in "color" with a light on top
//   "lamp"           a lamp post with a glowing head
//   "sign"           a board in "color" on two posts, with a white border
//   "pump"           a fuel pump sign: a board in "color" with a white pump drawn on it, on a post
//   "crowd"          people standing about the envelope's floor in bright clothes (passengers on deck)
// An unknown shape is drawn as "box" (and logged once by the face).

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

// The renderers that are active and enabled now, in the order they were switched on, for the face to
// draw: one list per engine (Engine::Shared). `generation` changes whenever either list does.
struct RenderList {
    std::vector<Handle<MeshRenderer>> meshes;
    std::vector<Handle<LineRenderer>> lines;
    uint64_t generation = 0;
};

}  // namespace qs
