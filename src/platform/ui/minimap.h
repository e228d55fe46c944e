#pragma once
// MiniMap: a round map of the water round the player's ship, drawn into its widget (usually an Image
// with the map's frame picture) by the widget painter: the ship as a bold arrowhead in the middle, the
// ports as dots in their accent colours (those beyond the edge sit on the rim, pointing the way), and the
// lines on the water (LineRenderer: the running job's route) clipped to the disc, so that a line leading
// beyond the map runs up to its rim.
//
// A place can be pinned (`pin`, a destination): two child widgets show it, placed as each frame ends.
// `pinMark` stands on the place while it lies within the map's range; `rimMark` stands on the rim
// beyond it, turned so that its right side (+x) points at it. Neither shows while nothing is pinned.
//
// North is up, unless the widget itself is turned to the ship's heading (a MapFollow on the same object):
// then the whole map turns with it and the ship's heading is up.
//
// Scene wiring:
//   {"type": "MiniMap", "targetTag": "Hero", "range": 400,
//    "markers": [{"target": "/Port1", "color": [0.95, 0.35, 0.2]}, ...],
//    "pinMark": "./Pin", "rimMark": "./RimPin"}

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

struct MiniMapMarker {
    static constexpr const char* kTypeName = "MiniMapMarker";
    static void Describe(RecordBuilder<MiniMapMarker>& r);

    Handle<GameObject> target;  // a place on the map (a port)
    glm::vec3 color{1.0f};      // its dot, rgb 0 to 1
};

class MiniMap : public ComponentOf<MiniMap> {
public:
    static constexpr const char* kClassName = "MiniMap";
    static void Describe(ClassBuilder<MiniMap>& c);

    // The disc's radius as a share of half the widget's smaller side; places beyond the range are shown
    // on the rim, at kRimShare of the radius.
    static constexpr float kDiscShare = 0.9f;
    static constexpr float kRimShare = 0.88f;

    std::string targetTag;                    // the first active object with this tag is the centre
    float range = 400.0f;                     // metres from the centre to the rim
    std::vector<MiniMapMarker> markers;       // ports and other places
    glm::vec3 shipColor{1.0f, 0.62f, 0.16f};  // the ship's arrowhead
    Handle<GameObject> pin;                   // the place pinned, or none
    Handle<GameObject> pinMark;               // the child shown on it within range
    Handle<GameObject> rimMark;               // the child shown on the rim beyond it

    // The object at the centre now, or null (then the map shows its markers round the world's origin).
    // Once found it is kept while it stays active with the tag, so that a frame does not search the world.
    GameObject* Centre() const;
    // Where a world position lies on a map of `size` reference pixels: from the widget's centre, y up
    // (north, unturned), in reference pixels; beyond the disc's radius when beyond the range.
    glm::vec2 MapOffset(const glm::vec3& world, glm::vec2 size) const;
    // The disc's radius on a map of `size`.
    static float DiscRadius(glm::vec2 size);
    // Degrees clockwise from the map's north of the way from the centre to the pinned place (0 with
    // nothing pinned), and whether that place lies beyond the range.
    float PinBearing() const;
    bool PinBeyond() const;

    void LateUpdate() override;

private:
    glm::vec2 WidgetSize() const;

    mutable Handle<GameObject> m_centre;
};

}  // namespace qs
