#pragma once
// The harbour's traffic: boats running their courses in the lanes, and the exhaust and foam emitters on
// every player ship and traffic boat. Parts of BuildHarbourScene().

#include "platform/reflect/type_info.h"

namespace qs::harbour {

// The root object /TrafficBoats: one course of waypoints per lane (/TrafficBoats/<Lane>Course) and the
// boats on them.
Json BuildTrafficBoats();

// Gives each player ship under /PlayerShips its exhaust (VehicleExhaust with its smoke emitter) and its
// foam and spray (VehicleWaterFoam on its WaterParticles object, with bow and wake emitters).
void AddShipEffects(Json& scene);

}  // namespace qs::harbour
