#pragma once
// PortLevels: one port of the harbour: its job point, its dummy passenger ship, the ship's start pose
// there, and its seven job routes in job order.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class PortLevels : public ComponentOf<PortLevels> {
public:
    static constexpr const char* kClassName = "PortLevels";
    static void Describe(ClassBuilder<PortLevels>& c);

    Handle<GameObject> JobsPoint;                // where the ship opens the port's job list
    Handle<GameObject> DummyShipWithPassengers;  // shown during the passenger boarding scene
    Handle<GameObject> ShipPositionOnGameStart;  // the port's ship start pose
    std::vector<Handle<GameObject>> Levels;      // route objects, entry j for job position j; all start off
};

}  // namespace qs
