#pragma once
// A small harbour for the gameplay tests: the persistent managers of the loading scene, then a
// "Harbour" scene written for the test with the level manager, the HUD (job lists with seven rows each,
// timer, job result panels, fuel and hull bars, the refill, rescue, auto-docking and parking result
// panels with their buttons, the pause menu, tutorial and controls, fade; each panel with its own
// component), five player ships (ships 2 and 4 take passengers), nine camera rigs (rigs 3 and 6 orbit), three
// ports with seven job routes each, the fifteen parking levels, one volume of each trigger tag and a solid
// wall. The same scene is also written as "GamePlay", which the HUD's replay reloads. Times are driven by
// hand: Run() advances game and real time together in frames of 0.1 s.
//
// The scene and the helpers' bodies are in harbour_fixture.cpp, compiled once for all the gameplay tests.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "ads/ads_manager.h"
#include "game-state/data_provider.h"
#include "game-state/game_manager.h"
#include "gameplay/gameplay.h"
#include "gameplay/job_data.h"
#include "gameplay/level_data.h"
#include "gameplay/level_manager.h"
#include "gameplay/play_ui.h"
#include "gameplay/port_levels.h"
#include "gameplay/ship_controls.h"
#include "gameplay/vehicle_selector.h"
#include "platform/ads/ad_network.h"
#include "platform/camera/camera.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/ship/ship_physics.h"
#include "platform/ui/widgets.h"
#include "support/test_engine.h"

namespace qs::test {

constexpr int kPorts = 3;
constexpr int kRoutesPerPort = 7;
constexpr int kRigs = 9;
constexpr int kParkingLevels = 15;
constexpr int kShips = 5;
constexpr double kFrame = 0.1;
// Where the scene lays both job lists out; closing the selection scrolls them back here.
inline const glm::vec3 kListRest{709.156f, 0.0f, 0.0f};
// The big banner's ad unit in the loading scene.
inline const std::string kBigBannerUnit = "qs-test/banner/result-panels";

// Which fixture ships take passengers (by catalogue index 0 to 4).
bool IsPassengerShipIndex(int index);

// Port n (1-based) sits at its own corner of the sea; everything of it is placed relative to this.
glm::vec3 PortOrigin(int n);
// The poses of the scene, in world coordinates.
glm::vec3 PortStartPosition(int n);
glm::vec3 PortStartRotation(int n);
glm::vec3 JobsPointPosition(int n);
glm::vec3 RouteStartPosition(int n, int j);
glm::vec3 RouteStartRotation(int n, int j);
glm::vec3 RouteEndPosition(int n, int j);
glm::vec3 RouteEndRotation(int n, int j);
glm::vec3 ParkingStartPosition(int k);
glm::vec3 ParkingStartRotation(int k);

std::string PortPath(int n);
std::string RoutePath(int n, int j);
std::string ShipPath(int index);
std::string RigPath(int i);
std::string RowPath(bool passengers, int i);

// The objects of the "Harbour" scene.
Json HarbourObjects();

// "05:49": a timer's minutes and seconds, each at least two digits.
std::string TimerText(int secondsLeft);

// One job of a list as the level manager holds it.
struct JobState {
    std::string name;
    bool locked = false;
    bool completed = false;
};
std::vector<JobState> StatesOf(const std::variant<CargoJobList, PassengerJobList>& list);
std::size_t SizeOf(const std::variant<CargoJobList, PassengerJobList>& list);
// The catalogue's job names of port n (1 to 8) for one kind of ship.
std::vector<std::string> CatalogueNames(bool passengers, int port);

// What the menu leaves in the game manager before the gameplay scene loads.
struct Voyage {
    int ship = 0;          // catalogue index 0 to 4
    int port = 0;          // harbour mode: index of the start port, 0 to 2
    bool parking = false;  // parking mode
    int level = 1;         // parking mode: the level's Id, 1 to 15
};

class HarbourTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Enters the harbour scene as the menu leaves it, and runs its first (timeless) frame.
    void Enter(const Voyage& v = {}, bool runFirstFrame = true);

    // Advances game and real time together (real time only at time scale 0) in frames of kFrame.
    void Run(double seconds);
    void Pause() { engine->clock().timeScale = 0.0; }

    GameObject& Find(const std::string& path);
    template <class C>
    C& Get(const std::string& path) {
        C* c = Find(path).GetComponent<C>();
        if (c == nullptr) {
            ADD_FAILURE() << path << " has no " << C::kClassName;
            throw std::runtime_error("no component on " + path);
        }
        return *c;
    }
    bool On(const std::string& path) { return Find(path).activeSelf(); }
    // Presses the button at `path` as the player would: it must be shown and interactable.
    void Tap(const std::string& path);
    // Whether the player could press the button at `path` now.
    bool CanTap(const std::string& path);
    const std::string& TextOf(const std::string& path);

    GameManager& gm() { return *GameManager::Instance(); }
    LevelManager& levels() { return *LevelManager::Instance(); }
    PlayUI& ui() { return *PlayUI::Instance(); }
    HudState& hud() { return engine->Shared<HudState>(); }
    // A request flag of the HUD (PlayUI.IsVideoAdCallFor...) read and written through its field table, as
    // the driver's get and set reach it.
    bool VideoFlag(const std::string& name) {
        const FieldInfo* f = ui().GetClass().fields.FindField(name);
        EXPECT_NE(f, nullptr) << name;
        return f != nullptr && ReadJson(FieldRef{f->type, f->address(&ui())}, nullptr).get<bool>();
    }
    void SetVideoFlag(const std::string& name, bool value) {
        const FieldInfo* f = ui().GetClass().fields.FindField(name);
        ASSERT_NE(f, nullptr) << name;
        std::string error;
        EXPECT_TRUE(WritePlainJson(FieldRef{f->type, f->address(&ui())}, value, &error)) << error;
    }
    Gameplay& ship() { return *Gameplay::Instance(); }
    Rigidbody& body() { return *ship().gameObject().GetComponent<Rigidbody>(); }
    PreferenceStore& prefs() { return engine->prefs(); }
    Image& fade();

    // Whether every axis of the ship's body is locked (frozen), or none is (released).
    bool Frozen();
    bool Released();

    bool BigBannerShown();

    // Runs frames of exactly one physics step each until `count` steps have run.
    void StepPhysics(int count);

    // The job point of port n handed to the ship, as the trigger volume would.
    void EnterJobPoint(int n);

    // Chooses row `row` of the list the ship's kind uses, as its button would.
    void Select(int row);
    // The stored value of an int key as a fresh start would read it (saved), or -1 when absent.
    int SavedInt(const std::string& key);
    std::string ShipName();

    std::vector<std::string> LogLines();
    bool Played(const std::string& clip);

    TempDir assets;
    std::unique_ptr<Engine> engine;
};

// Position and rotation of an object against a pose of the scene.
::testing::AssertionResult AtPose(const GameObject& object, glm::vec3 position, glm::vec3 eulerDegrees);

}  // namespace qs::test
