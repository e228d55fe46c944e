#pragma once
// MapFollow: after each frame's updates, turns its object to the heading of a target (its yaw about the
// vertical axis), with no pitch or roll; the object's position is left alone. Used for the map view.
//
// Scene wiring: {"type": "MapFollow", "Target": "/Path/To/Ship"}

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class MapFollow : public ComponentOf<MapFollow> {
public:
    static constexpr const char* kClassName = "MapFollow";
    static void Describe(ClassBuilder<MapFollow>& c);

    Handle<GameObject> Target;  // whose heading is followed; empty: the object is left alone

    void LateUpdate() override;
};

}  // namespace qs
