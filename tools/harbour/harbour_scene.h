#pragma once
// The gameplay scene's generator. BuildHarbourScene() makes the "GamePlay" scene file (the harbour map
// with its eight ports, job routes, coast, shallows, traffic lanes and fuel stations; the five player
// ships with their camera rigs and engine hum; the parking basin with its fifteen levels; the level
// manager and the vehicle selector) from the layout in harbour_layout.h and the catalogue, and places the
// HUD, which is scene data of its own (the prefab assets/prefabs/GameplayHud.json). harbour_gen writes it to
// assets/scenes/GamePlay.json, and the ships' looks to assets/prefabs/ShipLook1.json to ShipLook5.json;
// those files are generated and never edited by hand.

#include <string>
#include <utility>
#include <vector>

#include "platform/reflect/type_info.h"

namespace qs {

// The scene as scene-file JSON. Deterministic: the same catalogue gives the same scene, number for number.
Json BuildHarbourScene();

// The prefabs the scene uses that the generator makes too (the ships' looks, which the menu's showroom
// uses as well): each file's name under assets/prefabs/ (without ".json") and its JSON.
std::vector<std::pair<std::string, Json>> BuildHarbourPrefabs();

// How many objects a scene file writes out, children included (a prefab instance counts as one).
int CountSceneObjects(const Json& scene);

}  // namespace qs
