#pragma once
// GuidePath: the way the autopilot sails a job route or a parking level, from the start pose to the
// berth: world points on the water, the last one the berth's centre, the leg before it lined up with the
// berth. Scene data made by the harbour generator; the game's own rules never read it.
//
// Scene wiring: {"type": "GuidePath", "points": [[x, 0, z], ...], "berth": "/Port1/Job1/End"}, with
// "astern": true for a way sailed stern first and "holdLeadingEnd": true for a berth whose head is closed.

#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class GuidePath : public ComponentOf<GuidePath> {
public:
    static constexpr const char* kClassName = "GuidePath";
    static void Describe(ClassBuilder<GuidePath>& c);

    std::vector<glm::vec3> points;  // world, metres; at least two to be followed
    Handle<GameObject> berth;       // the berth volume the path ends in
    bool astern = false;            // [false] sailed stern first: the stern leads all the way
    bool holdLeadingEnd = false;    // [false] the last point is where the leading end (bow, or stern
                                    // astern) is held, not the ship's centre: a berth closed at its head
};

}  // namespace qs
