/*
 * Switches a ship's particle emitters with its engine and sizes their budget by its speed. Each
 * effect's LateUpdate passes its own emitters and limits to RunShipEffect, which uses StartAndSize
 * while the engine runs and otherwise stops what still plays. The two operations call StartAndSize
 * directly, without asking about the engine.
 */
#include "ambience/vehicle_effects.h"

#include <cmath>

#include "platform/scene/game_object.h"

namespace qs {

namespace {
void StartAndSize(ShipPhysics& ship, const std::vector<Handle<ParticleSystem>>& emitters, int minimum,
                  int maximum) {
    // The absolute value treats going astern alike: -12 gets the larger budget too.
    const int budget = std::fabs(ship.ForwardSpeed()) > VehicleExhaust::kFastSpeed ? maximum : minimum;
    for (const auto& e : emitters) {
        if (ParticleSystem* p = e.Get()) {
            // Play is kept for emitters at rest, while the budget is set on every call because the
            // speed may have crossed the limit.
            if (!p->IsPlaying()) {
                p->Play();
            }
            p->SetMaxParticles(budget);
        }
    }
}
}  // namespace

void RunShipEffect(ShipPhysics* ship, const std::vector<Handle<ParticleSystem>>& emitters, int minimum,
                   int maximum) {
    if (ship != nullptr && ship->IsEngineRunning()) {
        StartAndSize(*ship, emitters, minimum, maximum);
        return;
    }
    // Without a ship the emitters stay as they are, neither started nor stopped.
    if (ship == nullptr) {
        return;
    }
    for (const auto& e : emitters) {
        if (ParticleSystem* p = e.Get(); p != nullptr && p->IsPlaying()) {
            p->Stop();
        }
    }
}

void VehicleExhaust::Describe(ClassBuilder<VehicleExhaust>& c) {
    c.Field("SmokeParticle", &VehicleExhaust::SmokeParticle);
    c.Field("MinimumParticles", &VehicleExhaust::MinimumParticles);
    c.Field("MaximumParticles", &VehicleExhaust::MaximumParticles);
    c.Op("Smoke", &VehicleExhaust::Smoke);
}

void VehicleExhaust::Awake() {
    ShipController = gameObject().GetComponent<ShipPhysics>();
}

void VehicleExhaust::LateUpdate() {
    RunShipEffect(ShipController.Get(), SmokeParticle, MinimumParticles, MaximumParticles);
}

// With the engine off, the next LateUpdate stops again what this started.
void VehicleExhaust::Smoke() {
    if (ShipPhysics* ship = ShipController.Get()) {
        StartAndSize(*ship, SmokeParticle, MinimumParticles, MaximumParticles);
    }
}

void VehicleWaterFoam::Describe(ClassBuilder<VehicleWaterFoam>& c) {
    c.Field("WaterParticle", &VehicleWaterFoam::WaterParticle);
    c.Field("ShipController", &VehicleWaterFoam::ShipController);
    c.Field("MinimumParticles", &VehicleWaterFoam::MinimumParticles);
    c.Field("MaximumParticles", &VehicleWaterFoam::MaximumParticles);
    c.Op("WaterParticles", &VehicleWaterFoam::WaterParticles);
}

void VehicleWaterFoam::LateUpdate() {
    RunShipEffect(ShipController.Get(), WaterParticle, MinimumParticles, MaximumParticles);
}

void VehicleWaterFoam::WaterParticles() {
    if (ShipPhysics* ship = ShipController.Get()) {
        StartAndSize(*ship, WaterParticle, MinimumParticles, MaximumParticles);
    }
}

}  // namespace qs
