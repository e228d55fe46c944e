#pragma once
// MiniMap: a round map of the water round the player's ship, drawn into its widget (usually an Image
// with the map's frame picture) by the widget painter: the ship as an arrow in the middle, the ports as
// dots in their accent colours (those beyond the edge sit on the rim, pointing the way), and the lines on
// the water (LineRenderer: the running job's route) clipped to the disc.
//
// North is up, unless the widget itself is turned to the ship's heading (a MapFollow on the same object):
// then the whole map turns with it and the ship's heading is up.
//
// Scene wiring:
//   {"type": "MiniMap", "targetTag": "Hero", "range": 400,
//    "markers": [{"target": "/Port1", "color": [0.95, 0.35, 0.2]}, ...]}

#include <string>
#include <vector>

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

    std::string targetTag;                  // the first active object with this tag is the centre
    float range = 400.0f;                   // metres from the centre to the rim
    std::vector<MiniMapMarker> markers;     // ports and other places
    glm::vec3 shipColor{1.0f, 1.0f, 1.0f};  // the ship's arrow

    // The object at the centre now, or null (then the map shows its markers round the world's origin).
    GameObject* Centre() const;
};

}  // namespace qs
