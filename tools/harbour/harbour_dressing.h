#pragma once
// What makes the harbour look like a place: each port's quay, cranes in its accent colour, sheds and
// warehouses, lamp posts, sign and fuel pump; hills and trees along the coast; buoys along the shallows
// and the traffic lanes; the ships' superstructures and cargo. Only looks: nothing here collides or
// triggers, so the gameplay of the map stays as harbour_scene.cpp builds it.

#include <string>
#include <vector>

#include "harbour/harbour_nodes.h"

namespace qs::harbour {

// Port n (1 to 8)'s dressing, in the port's frame.
Node PortDressing(int n);

// Hills and trees behind shore n, as children of its coast block (in the block's own frame).
std::vector<Node> CoastDressing(int n, const Box& block);

// Buoys just outside the shallow bands of every shore and along both sides of every traffic lane.
Node Buoys();

// The hull's look for ship `index` (0 based, in catalogue order): its colours and waterline.
Json HullMesh(int index, double length, double beam, bool passengers);

// What stands on ship `index`'s deck: the bridge, funnel and container stacks of a cargo ship, or the
// decks of cabins and funnel of a passenger ship. The object the ShipLook prefabs hold.
Node ShipLook(int index, double length, double beam, bool passengers);

// The name of ship `index`'s look prefab (assets/prefabs/<name>.json), and the prefab file itself.
std::string ShipLookPrefabName(int index);
Json ShipLookPrefab(int index, double length, double beam, bool passengers);

// The dummy passenger ship of the boarding scene: a white ferry's cabins, without its hull.
Node FerryLook();

}  // namespace qs::harbour
