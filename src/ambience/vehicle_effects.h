#pragma once
// The ship effects: VehicleExhaust runs a ship's smoke emitters and VehicleWaterFoam its foam and spray
// emitters, only while the ship's engine runs, each with a small particle budget at low speed and a large
// one above 10 m/s (strictly: at exactly 10 the small budget applies). They hold no state of their own:
// after each frame's updates they derive playing or stopped and the budget from the ship's engine flag
// and speed.
//
// VehicleExhaust finds the ship's ShipPhysics on its own object when it wakes; VehicleWaterFoam takes
// the one its scene names in "ShipController". With the engine running and no ship component, they do
// nothing.
//
// Scene wiring: {"type": "VehicleExhaust", "SmokeParticle": ["./Smoke"], "MinimumParticles": 10,
// "MaximumParticles": 40}; {"type": "VehicleWaterFoam", "WaterParticle": ["./Foam"], "ShipController":
// "..", "MinimumParticles": 20, "MaximumParticles": 80}

#include <vector>

#include "platform/render/particle_system.h"
#include "platform/scene/component.h"
#include "platform/ship/ship_physics.h"

namespace qs {

// The step both effects share, on one array of emitters.
void RunShipEffect(ShipPhysics* ship, const std::vector<Handle<ParticleSystem>>& emitters, int minimum,
                   int maximum);

class VehicleExhaust : public ComponentOf<VehicleExhaust> {
public:
    static constexpr const char* kClassName = "VehicleExhaust";
    static constexpr float kFastSpeed = 10.0f;  // m/s: above it the large budget applies
    static void Describe(ClassBuilder<VehicleExhaust>& c);

    std::vector<Handle<ParticleSystem>> SmokeParticle;
    int MinimumParticles = 10;
    int MaximumParticles = 40;

    void Awake() override;
    void LateUpdate() override;
    // The running branch.
    void Smoke();

private:
    Handle<ShipPhysics> ShipController;
};

class VehicleWaterFoam : public ComponentOf<VehicleWaterFoam> {
public:
    static constexpr const char* kClassName = "VehicleWaterFoam";
    static void Describe(ClassBuilder<VehicleWaterFoam>& c);

    std::vector<Handle<ParticleSystem>> WaterParticle;
    Handle<ShipPhysics> ShipController;
    int MinimumParticles = 20;
    int MaximumParticles = 80;

    void LateUpdate() override;
    // The running branch.
    void WaterParticles();
};

}  // namespace qs
