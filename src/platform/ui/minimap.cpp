/*
 * Registers the map's fields under the keys that scene data uses, and finds the object the map is
 * centred on.
 */
#include "platform/ui/minimap.h"

#include "platform/scene/world.h"

namespace qs {

void MiniMapMarker::Describe(RecordBuilder<MiniMapMarker>& r) {
    r.Field("target", &MiniMapMarker::target);
    r.Field("color", &MiniMapMarker::color);
}

void MiniMap::Describe(ClassBuilder<MiniMap>& c) {
    c.Field("targetTag", &MiniMap::targetTag);
    c.Field("range", &MiniMap::range);
    c.Field("markers", &MiniMap::markers);
    c.Field("shipColor", &MiniMap::shipColor);
}

// Searched afresh on each call, so a ship that is switched off or queued for destruction is passed
// over at once.
GameObject* MiniMap::Centre() const {
    for (GameObject* o : world().FindByTag(targetTag)) {
        if (o->activeInHierarchy() && !o->IsDestroyQueued()) {
            return o;
        }
    }
    return nullptr;
}

}  // namespace qs
