/*
 * Passes the game's eighteen ship and port shapes to the given registry one at a time; a new shape
 * has to join this list too.
 */
#include "ambience/game_shapes.h"

#include "ambience/shape_kit.h"
#include "platform/scene/component_registry.h"

namespace qs {

void RegisterGameShapes(ComponentRegistry& registry) {
    using namespace shape_kit;
    for (const ShapeClass* shape :
         {&kHull, &kSuperstructure, &kBridge, &kFunnel, &kContainers, &kCrane, &kShed, &kWarehouse, &kPier,
          &kQuay, &kShore, &kHill, &kTree, &kBuoy, &kLamp, &kSign, &kPump, &kCrowd}) {
        registry.RegisterShape(*shape);
    }
}

}  // namespace qs
