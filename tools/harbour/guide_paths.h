#pragma once
// Guide paths for the autopilot: one GuidePath object under every job route of every port and under
// every parking level that has a berth, laid from the route's or the level's start pose to its berth.
// Scene data for the autopilot; the game's own rules never read it. A part of BuildHarbourScene().

#include "platform/reflect/type_info.h"

namespace qs::harbour {

// Adds the guide paths to a built scene (its ports' routes and the level manager's parking levels).
void AddGuidePaths(Json& scene);

}  // namespace qs::harbour
