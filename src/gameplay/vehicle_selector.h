#pragma once
// VehicleSelector: when the gameplay scene starts, switches on the ship the player chose (its catalogue
// Id - 1 in the list) and makes it the active vehicle; it does no switching of its own afterwards.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class VehicleSelector : public ComponentOf<VehicleSelector> {
public:
    static constexpr const char* kClassName = "VehicleSelector";
    static void Describe(ClassBuilder<VehicleSelector>& c);

    std::vector<Handle<GameObject>> vehicles;  // the player ships in catalogue order
    int currentVehicle = -1;                   // index of the active vehicle, -1 before start
    Handle<GameObject> activeVehicle;

    void Start() override;
};

}  // namespace qs
