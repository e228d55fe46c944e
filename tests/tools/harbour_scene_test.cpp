// The generated gameplay scene: the committed file is the generator's output, it loads cleanly, and its
// harbour map holds what the level manager, the ship controller and the HUD rely on. Checks run on the
// scene as the engine loads it (world positions, colliders, wired fields), not on the file's text.

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "game-state/data_provider.h"
#include "game-state/game_manager.h"
#include "game-state/scene_tags.h"
#include "gameplay/gameplay.h"
#include "gameplay/hud_panel.h"
#include "gameplay/job_data.h"
#include "gameplay/level_data.h"
#include "gameplay/level_manager.h"
#include "gameplay/play_ui.h"
#include "gameplay/port_levels.h"
#include "gameplay/vehicle_selector.h"
#include "harbour/harbour_scene.h"
#include "harbour/parking_levels.h"
#include "platform/camera/camera.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_text.h"
#include "platform/ship/engine_sound.h"
#include "platform/ship/ship_physics.h"
#include "platform/ui/widgets.h"
#include "support/hud_fields.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kRegenerate =
    "assets/scenes/GamePlay.json is stale: run harbour_gen from the repository root";

// ---------------------------------------------------------------- loading

struct Harbour {
    // Owns the world that a Scene's raw pointers lead into, so it has to outlive any Scene read
    // from it.
    std::unique_ptr<Engine> engine;
    std::string error;
    bool loaded = false;
};

// The real first scene's managers started (as a launch does), ship `ship` and port `port` chosen as the
// menu leaves them, and the gameplay scene loaded.
Harbour OpenHarbour(int ship = 0, int port = 0) {
    // Both indices count from 0: OpenHarbour(4, 6) picks Ship5 and Port7. On failure the result
    // comes back with loaded false and the reason in error, so callers assert on loaded before
    // they touch a singleton.
    Harbour h;
    h.engine = MakeEngine();
    if (!h.engine->LoadSceneNow("Loading", &h.error)) {
        return h;
    }
    h.engine->Frame(kFrame);
    GameManager* gm = GameManager::Instance();
    // Guards the index below: with five ships, index 4 passes and 5 is refused with an error.
    if (gm == nullptr || static_cast<int>(gm->ShipsDataList.size()) <= ship) {
        h.error = "the first scene started no game manager with its ships";
        return h;
    }
    // The choice is stored on the manager before the gameplay scene is loaded, because that scene
    // opens with the ship and port it finds chosen there.
    gm->SelectedShip = gm->ShipsDataList[static_cast<std::size_t>(ship)];
    gm->SelectedPortIndex = port;
    gm->IsParkingMode = false;
    // Drops what the first scene logged, so a test that reads the log after this sees lines of the
    // gameplay scene's load.
    h.engine->log().Take();
    h.loaded = h.engine->LoadSceneNow("GamePlay", &h.error);
    return h;
}

// ---------------------------------------------------------------- geometry

// A box in the world: centre, rotation and half sizes.
struct Obb {
    glm::vec3 centre{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 half{0.0f};
};

// Multiplies the scales axis by axis from the object up to its root: a child of scale 2 under a
// parent of scale 3 gives 6. Rotations between the levels are not taken into account, so the
// result holds for uniform scales or for axes that line up.
glm::vec3 WorldScale(const GameObject& o) {
    glm::vec3 s = o.LocalScale();
    for (const GameObject* p = o.parent(); p != nullptr; p = p->parent()) {
        s *= p->LocalScale();
    }
    return s;
}

Obb BoxOf(const BoxCollider& c) {
    const GameObject& o = c.gameObject();
    const glm::vec3 scale = WorldScale(o);
    // The collider's offset is scaled, then turned, then added to the position; another order
    // would misplace boxes on scaled or turned objects. The offset keeps the sign of a mirrored
    // scale while the half size drops it: at scale -2 an offset of 3 becomes -6 and a size of 10
    // becomes a half size of 10, never a negative one, which the overlap tests couldn't use.
    return {o.Position() + o.Rotation() * (c.center * scale), o.Rotation(), 0.5f * c.size * glm::abs(scale)};
}

std::array<glm::vec3, 8> Corners(const Obb& b) {
    std::array<glm::vec3, 8> out{};
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks the side on one axis: i = 5, binary 101, is the corner at +x, -y,
        // +z.
        const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        out[static_cast<std::size_t>(i)] = b.centre + b.rotation * (sign * b.half);
    }
    return out;
}

// Whether a's corners, seen in b's frame, leave b's box on some axis.
bool SeparatedIn(const Obb& a, const Obb& b) {
    // The bounds start inside out so that the first corner sets both of them.
    glm::vec3 lo(1e30f), hi(-1e30f);
    const glm::quat toB = glm::inverse(b.rotation);
    for (const glm::vec3& c : Corners(a)) {
        const glm::vec3 p = toB * (c - b.centre);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    for (int k = 0; k < 3; ++k) {
        // Strict comparisons: two boxes whose faces just touch are not separated and count as
        // overlapping.
        if (hi[k] < -b.half[k] || lo[k] > b.half[k]) {
            return true;
        }
    }
    return false;
}

// Separation along the faces of either box: "false" may still be a near miss, never a missed overlap.
bool MayOverlap(const Obb& a, const Obb& b) {
    // Checks the six face directions and leaves out the nine axes built from pairs of edges. Two
    // boxes that are apart along one of those alone are therefore reported as overlapping, which
    // makes the tests that demand clear water a little stricter than the geometry.
    return !SeparatedIn(a, b) && !SeparatedIn(b, a);
}

bool Contains(const Obb& b, const glm::vec3& p) {
    // The point is brought into the box's own axes, so one comparison per axis is enough. A point
    // on a face counts as inside.
    const glm::vec3 q = glm::inverse(b.rotation) * (p - b.centre);
    return std::abs(q.x) <= b.half.x && std::abs(q.y) <= b.half.y && std::abs(q.z) <= b.half.z;
}

Obb Grown(Obb b, float by) {
    // Works on its own copy and moves each face out by the amount, so a side grows by twice that:
    // a 10 m wide box grown by 1.5 is 13 m wide, about the same centre.
    b.half += glm::vec3(by);
    return b;
}

float Flat(const glm::vec3& a, const glm::vec3& b) {
    // Distance on the water, with heights ignored, so a port's root and a pose at another height
    // can be compared.
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

bool IsUnder(const GameObject& o, const GameObject& ancestor) {
    // The walk begins at the object itself, so an object counts as being under itself.
    for (const GameObject* p = &o; p != nullptr; p = p->parent()) {
        if (p == &ancestor) {
            return true;
        }
    }
    return false;
}

// Every component of a class in the gameplay scene (not on the objects kept across scene loads).
template <class C>
std::vector<C*> AllOf(const World& world) {
    std::vector<C*> out;
    world.ForEachObject([&](GameObject& o) {
        // The managers started by the first scene live on persistent roots in the same world;
        // without this they would be checked as part of the harbour.
        if (o.root()->IsPersistent()) {
            return;
        }
        for (const auto& c : o.components()) {
            // The cast also accepts derived classes, so AllOf<HudPanel> finds panels of any class
            // and AllOf<Component> returns the whole scene's components.
            if (auto* typed = dynamic_cast<C*>(c.get())) {
                out.push_back(typed);
            }
        }
    });
    return out;
}

// The box is worked out once, when the volume is collected, and doesn't follow the object if it
// moves afterwards.
struct Volume {
    GameObject* object = nullptr;
    Obb box;
};

std::vector<Volume> Triggers(const World& world) {
    std::vector<Volume> out;
    for (BoxCollider* c : AllOf<BoxCollider>(world)) {
        if (c->isTrigger) {
            out.push_back({&c->gameObject(), BoxOf(*c)});
        }
    }
    return out;
}

// The solid static boxes: land, piers, quays (not the ships' hulls).
std::vector<Obb> Solids(const World& world) {
    std::vector<Obb> out;
    for (BoxCollider* c : AllOf<BoxCollider>(world)) {
        bool onBody = false;
        for (const GameObject* p = &c->gameObject(); p != nullptr; p = p->parent()) {
            // Looks for a body on the collider's own object and on each ancestor, so a collider on
            // a child of a ship is left out as well as the hull itself.
            onBody = onBody || p->GetComponent<Rigidbody>() != nullptr;
        }
        if (!c->isTrigger && !onBody) {
            out.push_back(BoxOf(*c));
        }
    }
    return out;
}

// ---------------------------------------------------------------- the scene's parts

struct Scene {
    World* world = nullptr;
    LevelManager* levels = nullptr;
    // May hold null: Read keeps an unset entry so that index i here stays index i in
    // LevelManager.Ships.
    std::vector<GameObject*> ships;  // LevelManager.Ships
    glm::vec3 hullCentre{0.0f};      // the largest hull, in its ship's frame
    // The largest value on each axis over the fleet, so it can join one ship's length with
    // another's beam and be bigger than any real hull.
    glm::vec3 hullHalf{0.0f};
    // Starts huge so that the first ship's speed replaces it.
    float slowest = 1e9f;       // the slowest ship's maxSpeed
    glm::vec3 bayCentre{0.0f};  // the middle of the eight port start poses

    // The water a ship takes up at a pose: the largest hull, placed there.
    Obb Footprint(const GameObject& pose) const {
        return {pose.Position() + pose.Rotation() * hullCentre, pose.Rotation(), hullHalf};
    }
    // Takes the port number, from 1, and checks neither the range nor the handle. The fixture's
    // SetUp asserts eight ports that are set before a test may call it.
    PortLevels& Port(int n) const { return *levels->Levels[static_cast<std::size_t>(n - 1)].Get(); }
};

Scene Read(Engine& engine) {
    Scene s;
    s.world = &engine.world();
    s.levels = LevelManager::Instance();
    // Without a level manager the rest stays empty; the caller has to check levels before using
    // anything else.
    if (s.levels == nullptr) {
        return s;
    }
    for (const auto& ship : s.levels->Ships) {
        GameObject* o = ship.Get();
        s.ships.push_back(o);
        if (o == nullptr) {
            continue;
        }
        if (const auto* hull = o->GetComponent<BoxCollider>()) {
            // Compared before hullHalf is raised below, or no hull could ever beat itself. With a
            // longest half length of 20, a hull 50 long passes (50 > 40), gives its centre, and
            // then lifts the half length to 25. The centre thus comes from the longest ship.
            if (hull->size.z > 2.0f * s.hullHalf.z) {
                s.hullCentre = hull->center;
            }
            s.hullHalf = glm::max(s.hullHalf, 0.5f * hull->size);
        }
        if (const auto* physics = o->GetComponent<ShipPhysics>()) {
            s.slowest = std::min(s.slowest, physics->maxSpeed);
        }
    }
    int count = 0;
    for (const auto& port : s.levels->Levels) {
        if (port && port->ShipPositionOnGameStart) {
            s.bayCentre += port->ShipPositionOnGameStart->Position();
            ++count;
        }
    }
    // With no start pose found, the centre stays at the origin and nothing is divided by zero.
    if (count > 0) {
        s.bayCentre /= static_cast<float>(count);
    }
    return s;
}

// Port numbers by display name: each port's own name is the one destination its lists leave out.
std::map<std::string, int> PortsByName() {
    std::set<std::string> every;
    for (int n = 1; n <= 8; ++n) {
        for (const auto& job : DataProvider::GetCargoJobsDataList(n)) {
            // Gathers the destinations of the eight ports' lists into one set of names.
            every.insert(job->DestinationName);
        }
    }
    std::map<std::string, int> out;
    for (int n = 1; n <= 8; ++n) {
        // Starts from the full set and strikes out where this port's jobs lead. If the names are A
        // to H and port 1 ships to B to H, only A is left, so A is port 1. A port with more or
        // fewer names left is omitted, and the caller notices by the map's size.
        std::set<std::string> left = every;
        for (const auto& job : DataProvider::GetCargoJobsDataList(n)) {
            left.erase(job->DestinationName);
        }
        if (left.size() == 1) {
            out[*left.begin()] = n;
        }
    }
    return out;
}

std::vector<GameObject*> Tagged(const GameObject& root, const std::string& tag) {
    std::vector<GameObject*> out;
    // Walks the tree with a stack instead of recursion. The root itself is tested too, and
    // inactive objects are visited like the rest, which matters since the routes are inactive. The
    // order of the results is not the order of the children, so callers count them or expect
    // exactly one.
    std::vector<const GameObject*> stack{&root};
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (o->tag == tag) {
            out.push_back(const_cast<GameObject*>(o));
        }
        for (const GameObject* c : o->children()) {
            stack.push_back(c);
        }
    }
    return out;
}

std::vector<glm::vec3> MapPoints(const LevelData& route) {
    const GameObject* line = route.MapLine.Get();
    // Gives an empty list when the route has no line object or that object has no line renderer,
    // so callers ask for at least two points before they take the first and last.
    const auto* renderer = line != nullptr ? line->GetComponent<LineRenderer>() : nullptr;
    return renderer != nullptr ? renderer->points : std::vector<glm::vec3>{};
}

float PolylineLength(const std::vector<glm::vec3>& points) {
    float length = 0.0f;
    // Begins at the second point, so an empty or single-point line has length 0.
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += glm::length(points[i] - points[i - 1]);
    }
    return length;
}

// Every start pose of the scene: the ports' own, each route's, each parking level's.
std::vector<GameObject*> StartPoses(const Scene& s) {
    // The order is each port's own pose followed by its seven routes, then the parking levels: 8 +
    // 56 + 15 = 79 entries. Unset handles are kept as null for the caller to report.
    std::vector<GameObject*> out;
    for (int n = 1; n <= 8; ++n) {
        out.push_back(s.Port(n).ShipPositionOnGameStart.Get());
        for (const auto& route : s.Port(n).Levels) {
            out.push_back(route->GetComponent<LevelData>()->JobStartPosition.Get());
        }
    }
    for (const auto& pose : s.levels->LevelStartPositionInParkingMode) {
        out.push_back(pose.Get());
    }
    return out;
}

// ---------------------------------------------------------------- the file

Json ReadCommittedScene() {
    std::ifstream in(GameAssetsDir() / "scenes" / "GamePlay.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Parsing without exceptions: a missing file reads as empty text and, like broken JSON, comes
    // back as a discarded value that the caller tests for.
    return Json::parse(text.str(), nullptr, false);
}

TEST(HarbourSceneFileTest, CommittedSceneIsTheGeneratorsOutput) {
    const Json committed = ReadCommittedScene();
    ASSERT_FALSE(committed.is_discarded())
        << "assets/scenes/GamePlay.json is missing or not JSON; " << kRegenerate;
    const Json built = BuildHarbourScene();
    // Compares parsed values, so spacing and line breaks in the file don't matter. The patch is
    // built only on a mismatch, to give the number of differences and the place of the first
    // instead of printing two whole scenes.
    if (committed != built) {
        const Json patch = Json::diff(committed, built);
        FAIL() << kRegenerate << " (" << patch.size() << " differences, the first at "
               << patch.front().value("path", std::string("?")) << ")";
    }
}

TEST(HarbourSceneFileTest, GeneratedTextIsStableAndReadsBackToTheSameScene) {
    const Json scene = BuildHarbourScene();
    const std::string text = FormatSceneText(scene);
    // A second build in the same process has to give the same text, or the committed file would
    // change with each run of the generator.
    EXPECT_EQ(text, FormatSceneText(BuildHarbourScene())) << "two builds differ";
    const Json back = Json::parse(text, nullptr, false);
    ASSERT_FALSE(back.is_discarded());
    // Checks the round trip both ways: the text reads back to the same values, and those values
    // format to the same text, so no number loses digits on the way.
    EXPECT_EQ(back, scene);
    EXPECT_EQ(FormatSceneText(back), text);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(scene.value("scene", std::string()), "GamePlay");
    // Greater than the number of top-level entries only if children are counted as well.
    EXPECT_GT(CountSceneObjects(scene), static_cast<int>(scene["objects"].size()));
}

// ---------------------------------------------------------------- loading and wiring

class HarbourSceneTest : public ::testing::Test {
protected:
    // Settles the scene's shape for the tests that follow: eight ports, seven routes each, and a
    // LevelData on each route. A fatal failure in SetUp keeps the test body from running, which is
    // why the bodies index and dereference these without asking again. No frame has run when it
    // returns, so tests that need the scene in motion call Frame themselves.
    void SetUp() override {
        harbour = OpenHarbour();
        ASSERT_TRUE(harbour.loaded) << harbour.error;
        scene = Read(*harbour.engine);
        ASSERT_NE(scene.levels, nullptr);
        ASSERT_EQ(scene.levels->Levels.size(), 8u);
        for (const auto& port : scene.levels->Levels) {
            ASSERT_NE(port.Get(), nullptr);
            ASSERT_EQ(port->Levels.size(), 7u) << port->gameObject().name;
            for (const auto& route : port->Levels) {
                ASSERT_NE(route.Get(), nullptr);
                ASSERT_NE(route->GetComponent<LevelData>(), nullptr) << route->Path();
            }
        }
    }

    // GoogleTest builds a new fixture for each test, so a test may switch objects off or sail a
    // ship without affecting the next one.
    Harbour harbour;
    Scene scene;
};

TEST_F(HarbourSceneTest, LoadsCleanlyAndPutsTheChosenShipAtTheChosenPort) {
    // Read before the frame below, so the lines are those of the load itself.
    for (const std::string& line : harbour.engine->log().Take()) {
        EXPECT_EQ(line.find("LevelManager:"), std::string::npos) << line;
    }
    harbour.engine->Frame(kFrame);
    GameObject* ship = scene.ships.at(0);
    ASSERT_NE(ship, nullptr);
    EXPECT_TRUE(ship->activeInHierarchy());
    ASSERT_NE(Gameplay::Instance(), nullptr);
    EXPECT_EQ(&Gameplay::Instance()->gameObject(), ship);
    // Starts at 1 because ship 0 is the chosen one and is checked above.
    for (std::size_t i = 1; i < scene.ships.size(); ++i) {
        EXPECT_FALSE(scene.ships[i]->activeSelf()) << scene.ships[i]->name;
    }
    const GameObject& start = *scene.Port(1).ShipPositionOnGameStart;
    // The tolerances leave room for what one frame of physics does to a ship just placed.
    EXPECT_LT(glm::distance(ship->Position(), start.Position()), 0.5f);
    EXPECT_NEAR(ship->Yaw(), start.Yaw(), 0.5f);
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_EQ(&Camera::Main()->gameObject(), Gameplay::Instance()->Cameras.at(0).Get());
    ASSERT_NE(PlayUI::Instance(), nullptr);
    EXPECT_TRUE(IsVisible(*HudField(*PlayUI::Instance(), "PlayPanel")));
    EXPECT_FALSE(scene.levels->FadeInOutCanvas->activeInHierarchy());
}

// Every reference field of the scene's controllers points somewhere, and every list of them is full.
TEST_F(HarbourSceneTest, EveryReferenceFieldOfTheSceneControllersIsWired) {
    // Matched by the exact class name, so a subclass needs its own entry; the HUD's panels are the
    // exception and are recognised by their base class below.
    const std::set<std::string> controllers = {"LevelManager", "PortLevels", "LevelData",      "JobData",
                                               "Gameplay",     "PlayUI",     "VehicleSelector"};
    // Filled at run time, not by the scene.
    const std::set<std::string> runtime = {"VehicleSelector.activeVehicle"};
    // Counts the fields looked at, so the test can't pass merely because the names above match
    // nothing.
    int checked = 0;
    for (Component* c : AllOf<Component>(*scene.world)) {
        const ComponentClass& cls = c->GetClass();
        // The HUD's panels, whatever their class.
        if (controllers.count(cls.name) == 0 && dynamic_cast<HudPanel*>(c) == nullptr) {
            continue;
        }
        for (const FieldInfo& f : cls.fields.fields) {
            const std::string where = c->gameObject().Path() + " " + cls.name + "." + f.name;
            if (runtime.count(cls.name + "." + f.name) != 0) {
                continue;
            }
            void* address = f.address(c);
            const TypeInfo& t = *f.type;
            // Uses the engine's own field descriptions, so a reference field added to one of these
            // classes is checked without any change here. Fields of other kinds are passed over.
            if (t.kind == Kind::ObjectRef || t.kind == Kind::ComponentRef) {
                EXPECT_NE(t.getRef(address), nullptr) << where;
                ++checked;
            } else if (t.kind == Kind::List &&
                       (t.element->kind == Kind::ObjectRef || t.element->kind == Kind::ComponentRef)) {
                const std::size_t n = t.size(address);
                // An empty list counts as unwired, and after that each entry is checked by its
                // index, which the message shows.
                EXPECT_GT(n, 0u) << where;
                for (std::size_t i = 0; i < n; ++i) {
                    EXPECT_NE(t.element->getRef(t.at(address, i)), nullptr) << where << "[" << i << "]";
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

// Every panel of the HUD sits below its root, which joins it as it wakes, shown or not.
TEST_F(HarbourSceneTest, EveryHudPanelIsBelowTheHudRootAndJoinedByIt) {
    PlayUI* ui = PlayUI::Instance();
    ASSERT_NE(ui, nullptr);
    int panels = 0;
    for (HudPanel* panel : AllOf<HudPanel>(*scene.world)) {
        const std::string where = panel->gameObject().Path() + " " + panel->GetClass().name;
        EXPECT_TRUE(IsUnder(panel->gameObject(), ui->gameObject())) << where;
        // Asks the root for this very panel by address. Finding one of the same class wouldn't do,
        // since that could hide a second panel the root never took in.
        EXPECT_EQ(ui->Panel<HudPanel>([&](const HudPanel& p) { return &p == panel; }), panel) << where;
        ++panels;
    }
    EXPECT_GT(panels, 0);
}

// ---------------------------------------------------------------- ports and routes

TEST_F(HarbourSceneTest, EightPortsEachHoldSevenInactiveRoutesInJobOrder) {
    for (int n = 1; n <= 8; ++n) {
        const PortLevels& port = scene.Port(n);
        const GameObject& root = port.gameObject();
        EXPECT_EQ(root.name, "Port" + std::to_string(n));
        EXPECT_EQ(root.parent(), nullptr) << root.Path();
        const CargoJobList cargo = DataProvider::GetCargoJobsDataList(n);
        const PassengerJobList passengers = DataProvider::GetPassengerJobsDataList(n);
        ASSERT_EQ(cargo.size(), 7u);
        for (std::size_t j = 0; j < 7; ++j) {
            GameObject& route = *port.Levels[j];
            // Index j has to mean the same route in three places: the port's children list, its
            // cargo jobs and its passenger jobs. One route object therefore serves both kinds of
            // job, as the two flags checked below also require.
            EXPECT_EQ(route.name, cargo[j]->Name);
            EXPECT_EQ(route.name, passengers[j]->Name);
            EXPECT_FALSE(route.activeSelf()) << route.Path();
            EXPECT_EQ(route.root(), &root) << route.Path();
            const LevelData& data = *route.GetComponent<LevelData>();
            EXPECT_TRUE(data.IsCargoJob && data.IsPassengerJob) << route.Path();
            for (const GameObject* part :
                 {data.JobStartPosition.Get(), data.JobEndPosition.Get(), data.MapLine.Get()}) {
                ASSERT_NE(part, nullptr) << route.Path();
                // A route's parts must lie under it, so that they are switched on and off with the
                // route.
                EXPECT_TRUE(IsUnder(*part, route)) << part->Path();
            }
        }
        // The job point and the start pose belong to the port, so the ship's handler finds its name.
        for (GameObject* part :
             {port.JobsPoint.Get(), port.ShipPositionOnGameStart.Get(), port.DummyShipWithPassengers.Get()}) {
            EXPECT_EQ(part->root(), &root) << part->Path();
        }
        EXPECT_FALSE(port.DummyShipWithPassengers->activeSelf());
        EXPECT_LT(Flat(port.DummyShipWithPassengers->Position(), port.ShipPositionOnGameStart->Position()),
                  100.0f);
    }
}

TEST_F(HarbourSceneTest, EachRouteEndsAtTheBerthOfItsDestinationPort) {
    const std::map<std::string, int> byName = PortsByName();
    ASSERT_EQ(byName.size(), 8u);
    for (int n = 1; n <= 8; ++n) {
        const CargoJobList jobs = DataProvider::GetCargoJobsDataList(n);
        for (std::size_t j = 0; j < 7; ++j) {
            const LevelData& route = *scene.Port(n).Levels[j]->GetComponent<LevelData>();
            const glm::vec3 end = route.JobEndPosition->Position();
            // Searches for the port whose root is closest to the route's end, then compares its
            // number with the one the destination's name stands for. This ties the scene's
            // geometry to the job data without relying on the order of the ports.
            int nearest = 0;
            float best = 1e30f;
            for (int m = 1; m <= 8; ++m) {
                const float d = Flat(end, scene.Port(m).gameObject().Position());
                if (d < best) {
                    best = d;
                    nearest = m;
                }
            }
            const std::string label = jobs[j]->Name + " to " + jobs[j]->DestinationName;
            EXPECT_EQ(nearest, byName.at(jobs[j]->DestinationName)) << label;
            // A route back to its own port would mean that the name table and the scene disagree.
            EXPECT_NE(nearest, n) << label;
            EXPECT_LT(best, 200.0f) << label;
            // Ships float with their origin at height 0, so a berth pose has to lie there too.
            EXPECT_NEAR(end.y, 0.0f, 0.01f) << label;
            EXPECT_GT(Flat(route.JobStartPosition->Position(), scene.Port(n).gameObject().Position()), 150.0f)
                << label << ": the start is off the port, in open water";
            EXPECT_LT(Flat(route.JobStartPosition->Position(), scene.Port(n).gameObject().Position()), 400.0f)
                << label;
        }
    }
}

TEST_F(HarbourSceneTest, EachRouteCarriesItsOwnBerthAndAutoParkingZone) {
    // The half sizes are doubled to full ones, since the colliders below give full sizes.
    const float beam = 2.0f * scene.hullHalf.x;
    const float length = 2.0f * scene.hullHalf.z;
    for (int n = 1; n <= 8; ++n) {
        for (const auto& object : scene.Port(n).Levels) {
            GameObject& route = *object;
            const LevelData& data = *route.GetComponent<LevelData>();
            // Searched under the route, not the port, so each route must bring its own pair, and
            // exactly one of each.
            const std::vector<GameObject*> berths = Tagged(route, "Parking");
            const std::vector<GameObject*> zones = Tagged(route, "AutoParking");
            ASSERT_EQ(berths.size(), 1u) << route.Path();
            ASSERT_EQ(zones.size(), 1u) << route.Path();
            EXPECT_TRUE(IsUnder(*berths[0], *data.JobEndPosition)) << berths[0]->Path();
            const auto* berth = berths[0]->GetComponent<BoxCollider>();
            const auto* zone = zones[0]->GetComponent<BoxCollider>();
            ASSERT_TRUE(berth != nullptr && berth->isTrigger) << berths[0]->Path();
            ASSERT_TRUE(zone != nullptr && zone->isTrigger) << zones[0]->Path();
            // About a ship's footprint, lying along the berth's heading.
            const glm::vec3 size = berth->size;
            // With the largest hull 12 m wide and 60 m long, the berth could be 12 to 24 m wide
            // and 45 to 90 m long. Wide enough to be hit, yet not so large that a ship beside it
            // would count as berthed.
            EXPECT_GE(size.x, beam) << route.Path();
            EXPECT_LE(size.x, 2.0f * beam) << route.Path();
            EXPECT_GE(size.z, 0.75f * length) << route.Path();
            EXPECT_LE(size.z, 1.5f * length) << route.Path();
            EXPECT_LT(Flat(berths[0]->Position(), data.JobEndPosition->Position()), 1.0f) << route.Path();
            // The auto-parking zone lies on the approach, 50 to 80 m out, and the route line crosses it.
            const glm::vec3 end = data.JobEndPosition->Position();
            const float out = Flat(zones[0]->Position(), end);
            EXPECT_GE(out, 50.0f) << route.Path();
            EXPECT_LE(out, 80.0f) << route.Path();
            const std::vector<glm::vec3> line = MapPoints(data);
            ASSERT_GE(line.size(), 2u) << route.Path();
            const Obb zoneBox = BoxOf(*zone);
            bool crossed = false;
            for (std::size_t i = 1; i < line.size(); ++i) {
                for (int k = 0; k <= 100; ++k) {
                    // Each leg is sampled at 101 points, ends included, so a 400 m leg is looked
                    // at about every 4 m.
                    glm::vec3 p = line[i - 1] + (line[i] - line[i - 1]) * (static_cast<float>(k) / 100.0f);
                    // Lifted to the height of the zone's centre, so the outcome depends on the
                    // plan position alone and not on how high the line is drawn.
                    p.y = zoneBox.centre.y;
                    crossed = crossed || Contains(zoneBox, p);
                }
            }
            EXPECT_TRUE(crossed) << route.Path() << ": the way in does not pass the auto-parking zone";
        }
    }
}

// Sailing a route at 60 % of the slowest ship's top speed leaves at least 40 % of the job's time over.
TEST_F(HarbourSceneTest, EveryJobCanBeSailedInTimeByTheSlowestShip) {
    ASSERT_GT(scene.slowest, 0.0f);
    // For a slowest top speed of 10 m/s the pace is 6 m/s. A 900 m route then takes 150 s, which
    // is just allowed for a job of 250 s, since 0.6 * 250 = 150.
    const float pace = 0.6f * scene.slowest;
    for (int n = 1; n <= 8; ++n) {
        const CargoJobList cargo = DataProvider::GetCargoJobsDataList(n);
        const PassengerJobList passengers = DataProvider::GetPassengerJobsDataList(n);
        for (std::size_t j = 0; j < 7; ++j) {
            const LevelData& route = *scene.Port(n).Levels[j]->GetComponent<LevelData>();
            const std::vector<glm::vec3> line = MapPoints(route);
            ASSERT_GE(line.size(), 2u) << cargo[j]->Name;
            // The line is the route: it runs from the start pose to the berth.
            EXPECT_LT(Flat(line.front(), route.JobStartPosition->Position()), 1.0f) << cargo[j]->Name;
            EXPECT_LT(Flat(line.back(), route.JobEndPosition->Position()), 1.0f) << cargo[j]->Name;
            const float sailing = PolylineLength(line) / pace;
            // Both jobs of the index share the route, so the shorter of the two times is the one
            // that decides.
            for (const int jobTime : {cargo[j]->JobTime, passengers[j]->JobTime}) {
                EXPECT_LE(sailing, 0.6f * static_cast<float>(jobTime))
                    << cargo[j]->Name << " to " << cargo[j]->DestinationName << ": " << PolylineLength(line)
                    << " m in " << jobTime << " s";
            }
        }
    }
}

// No route line runs over land or a quay: every point of it leaves half a beam clear of solid boxes.
TEST_F(HarbourSceneTest, RouteLinesRunThroughOpenWater) {
    const std::vector<Obb> solids = Solids(*scene.world);
    ASSERT_FALSE(solids.empty());
    // Half the widest beam. Growing the solids by it stands in for the ship's width, so the line
    // itself can be tested as bare points.
    const float clearance = scene.hullHalf.x;
    for (int n = 1; n <= 8; ++n) {
        for (const auto& object : scene.Port(n).Levels) {
            const std::vector<glm::vec3> line = MapPoints(*object->GetComponent<LevelData>());
            for (std::size_t i = 1; i < line.size(); ++i) {
                const float length = glm::length(line[i] - line[i - 1]);
                // Steps of at least 2 m and under 4 m on legs of 2 m or more: a 5 m leg gets 2
                // steps of 2.5 m. The lower limit of 1 keeps the division below from dividing by
                // zero on a very short leg.
                const int steps = std::max(1, static_cast<int>(length / 2.0f));
                for (int k = 0; k <= steps; ++k) {
                    glm::vec3 p = line[i - 1] + (line[i] - line[i - 1]) * (static_cast<float>(k) / steps);
                    // Tested at the water's surface, whatever height the map line is drawn at.
                    p.y = 0.0f;
                    for (const Obb& solid : solids) {
                        // Fatal on purpose: a line crossing a quay would otherwise report one
                        // failure for each sample and each box.
                        ASSERT_FALSE(Contains(Grown(solid, clearance), p))
                            << object->Path() << " runs aground near " << p.x << ", " << p.z;
                    }
                }
            }
        }
    }
}

// A ship put at any start pose (the ports', the routes', the parking levels') is in no volume at all.
TEST_F(HarbourSceneTest, StartPosesAreClearOfEveryTriggerVolume) {
    const std::vector<Volume> triggers = Triggers(*scene.world);
    ASSERT_FALSE(triggers.empty());
    const std::vector<GameObject*> starts = StartPoses(scene);
    // Ports, routes and parking levels: 79 poses. The number fails first if a list comes up short,
    // before the loop quietly checks fewer.
    EXPECT_EQ(starts.size(), 8u + 56u + 15u);
    for (const GameObject* start : starts) {
        ASSERT_NE(start, nullptr);
        const Obb ship = scene.Footprint(*start);
        for (const Volume& v : triggers) {
            // Includes the volumes of the inactive routes, so a start stays clear whichever route
            // is switched on later.
            EXPECT_FALSE(MayOverlap(ship, v.box))
                << start->Path() << " lies in " << v.object->Path() << " (" << v.object->tag << ")";
        }
        EXPECT_NEAR(start->Position().y, 0.0f, 0.01f) << start->Path();
    }
}

TEST_F(HarbourSceneTest, BerthsLieAlongsideAQuayClearOfShallowsTrafficFuelAndJobPoints) {
    const std::vector<Volume> triggers = Triggers(*scene.world);
    const std::vector<Obb> solids = Solids(*scene.world);
    // Parking, AutoParking and Port are not listed, because a ship in its berth is meant to be
    // inside or near those.
    const std::set<std::string> keepClear = {"Boundry", "Traffic", "Fuel", "Jobs"};
    for (int n = 1; n <= 8; ++n) {
        for (const auto& object : scene.Port(n).Levels) {
            const GameObject& end = *object->GetComponent<LevelData>()->JobEndPosition;
            const Obb ship = scene.Footprint(end);
            for (const Volume& v : triggers) {
                if (keepClear.count(v.object->tag) != 0) {
                    EXPECT_FALSE(MayOverlap(ship, v.box)) << end.Path() << " lies in " << v.object->Path();
                }
            }
            bool touchesSolid = false;
            bool alongside = false;
            for (const Obb& solid : solids) {
                // Two tests per solid: the hull as it is must touch none, and the hull grown by 10
                // m must reach at least one. A quay 4 m off the side passes both; one 12 m off
                // fails the second.
                touchesSolid = touchesSolid || MayOverlap(ship, solid);
                alongside = alongside || MayOverlap(Grown(ship, 10.0f), solid);
            }
            EXPECT_FALSE(touchesSolid) << end.Path() << " overlaps a quay";
            EXPECT_TRUE(alongside) << end.Path() << " has no quay within 10 m";
        }
    }
}

TEST_F(HarbourSceneTest, EachPortHasAMarkedPortVolumeAJobPointAheadOfItsStartAndFuelNearby) {
    const std::vector<Volume> triggers = Triggers(*scene.world);
    // These point into the triggers vector, which must not grow or be replaced while they are in
    // use.
    std::vector<const Volume*> fuel;
    std::vector<const Volume*> jobPoints;
    for (const Volume& v : triggers) {
        if (v.object->tag == "Fuel") {
            fuel.push_back(&v);
        } else if (v.object->tag == "Jobs") {
            jobPoints.push_back(&v);
        }
    }
    EXPECT_EQ(jobPoints.size(), 8u);
    for (int n = 1; n <= 8; ++n) {
        const PortLevels& port = scene.Port(n);
        const GameObject& root = port.gameObject();
        const GameObject& start = *port.ShipPositionOnGameStart;

        // The "Port" volume: its first child is the marker the ship switches on, off to begin with.
        const std::vector<GameObject*> areas = Tagged(root, "Port");
        ASSERT_EQ(areas.size(), 1u) << root.name;
        const auto* areaBox = areas[0]->GetComponent<BoxCollider>();
        EXPECT_TRUE(areaBox != nullptr && areaBox->isTrigger) << areas[0]->Path();
        ASSERT_FALSE(areas[0]->children().empty()) << areas[0]->Path();
        // The order of the children matters: the first one is taken to be the marker, so nothing
        // may be put ahead of it.
        const GameObject& marker = *areas[0]->children().front();
        EXPECT_FALSE(marker.activeSelf()) << marker.Path();
        EXPECT_NE(marker.GetComponent<MeshRenderer>(), nullptr) << marker.Path();

        // The start faces out to the bay, and the job point lies 60 to 100 m ahead of it.
        const glm::vec3 toBay = scene.bayCentre - start.Position();
        // A cosine above 0.9 allows about 25 degrees either side of the bay's middle. The height
        // is removed before normalising, so only the heading is compared.
        EXPECT_GT(glm::dot(start.Forward(), glm::normalize(glm::vec3(toBay.x, 0.0f, toBay.z))), 0.9f)
            << root.name;
        const GameObject& jobs = *port.JobsPoint;
        EXPECT_EQ(jobs.tag, "Jobs");
        const auto* jobsBox = jobs.GetComponent<BoxCollider>();
        ASSERT_TRUE(jobsBox != nullptr && jobsBox->isTrigger) << jobs.Path();
        const glm::vec3 ahead = BoxOf(*jobsBox).centre - start.Position();
        // The part of the offset that lies along the ship's heading. What remains is the sideways
        // miss, which has to be under half the volume's width: 80 m ahead and 5 m aside passes for
        // a volume 30 m wide, since 5 < 15. A ship that simply steams ahead then runs into it.
        const float along = glm::dot(ahead, start.Forward());
        EXPECT_GE(along, 60.0f) << root.name;
        EXPECT_LE(along, 100.0f) << root.name;
        EXPECT_LT(glm::length(ahead - along * start.Forward()), 0.5f * jobsBox->size.x) << root.name;

        // A fuel station within 300 m of the start, clear of every job point.
        bool near = false;
        // Any station will do, not only the port's own, since ships may refuel at a neighbour's.
        for (const Volume* f : fuel) {
            near = near || Flat(f->box.centre, start.Position()) < 300.0f;
        }
        EXPECT_TRUE(near) << root.name << " has no fuel station nearby";
    }
    for (const Volume* f : fuel) {
        for (const Volume* j : jobPoints) {
            EXPECT_FALSE(MayOverlap(f->box, j->box)) << f->object->Path() << " and " << j->object->Path();
        }
    }
}

// Rays from the middle of the bay reach the coast all around; just before it they are in shallow water.
TEST_F(HarbourSceneTest, ShallowBandsLineTheWholeCoast) {
    harbour.engine->Frame(kFrame);  // the colliders join the physics world
    std::vector<Obb> bands;
    for (const Volume& v : Triggers(*scene.world)) {
        if (v.object->tag == "Boundry") {
            bands.push_back(v.box);
        }
    }
    ASSERT_FALSE(bands.empty());
    std::vector<glm::vec3> starts;
    for (int n = 1; n <= 8; ++n) {
        starts.push_back(scene.Port(n).ShipPositionOnGameStart->Position());
    }
    // The coast, not the boats crossing the bay.
    harbour.engine->world().FindByPath("/TrafficBoats")->SetActive(false);
    PhysicsWorld& physics = harbour.engine->physics();
    int shoreHits = 0;
    // 120 rays, one every 3 degrees, with heading 0 along +z and 90 along +x.
    for (int degrees = 0; degrees < 360; degrees += 3) {
        const float a = glm::radians(static_cast<float>(degrees));
        const glm::vec3 direction(std::sin(a), 0.0f, std::cos(a));
        // Cast at the water's surface, so land, piers and quays have to reach down to it to be
        // met.
        const glm::vec3 origin(scene.bayCentre.x, 0.0f, scene.bayCentre.z);
        const auto hit = physics.Raycast(origin, direction, 3000.0f);
        // Fatal, because the lines below read the hit; a gap in the coast would leave nothing to
        // read.
        ASSERT_TRUE(hit.has_value()) << "the bay is open toward heading " << degrees;
        EXPECT_LT(hit->distance, 1200.0f) << degrees;
        // Rays that meet the port works (piers, fuel docks) are not on the open coast.
        bool atPort = false;
        for (const glm::vec3& s : starts) {
            // Judged by the distance from the point hit to any of the eight start poses. Within
            // 180 m the ray counts as having met port works and is skipped.
            atPort = atPort || Flat(hit->point, s) < 180.0f;
        }
        if (atPort) {
            continue;
        }
        ++shoreHits;
        // Steps 8 m back along the ray, from the shore toward the bay. A ray that ends 500 m out
        // is tested at 492 m, where a band has to cover the water at height 0.
        const glm::vec3 shallow = hit->point - direction * 8.0f;
        bool inBand = false;
        for (const Obb& band : bands) {
            inBand = inBand || Contains(band, glm::vec3(shallow.x, 0.0f, shallow.z));
        }
        EXPECT_TRUE(inBand) << "no shallow band off the coast toward heading " << degrees;
    }
    // More than half of the 120 rays have to reach open coast, or skipping those at the ports
    // would leave the test with little to say.
    EXPECT_GT(shoreHits, 60);
}

TEST_F(HarbourSceneTest, TrafficVolumesCrossTheBayEachWithAnUnlitWarningLight) {
    int lanes = 0;
    for (const Volume& v : Triggers(*scene.world)) {
        if (v.object->tag != "Traffic") {
            continue;
        }
        ++lanes;
        ASSERT_FALSE(v.object->children().empty()) << v.object->Path();
        // As with the port's marker, the first child is taken to be the warning light, so its
        // place among the children matters.
        EXPECT_FALSE(v.object->children().front()->activeSelf()) << v.object->Path();
        // The longer side of the box, doubled from its half size, whichever axis the lane runs
        // along.
        EXPECT_GE(2.0f * std::max(v.box.half.x, v.box.half.z), 500.0f) << v.object->Path();
        EXPECT_LT(Flat(v.box.centre, scene.bayCentre), 500.0f) << v.object->Path();
    }
    EXPECT_GE(lanes, 2);
}

// The 3D view marks the gameplay volumes by what they carry, not by their tags: every volume a player
// is shown carries its mark, of the kind its tag asks for, and nothing else is marked.
TEST_F(HarbourSceneTest, EveryShownVolumeCarriesItsMarkOnTheWater) {
    // Tags without an entry, such as Boundry, Traffic and Port, must carry no WaterMarker. Giving
    // another kind of volume a mark means adding it here and to the counts at the end of the test.
    const std::map<std::string, std::string> kMarkOf = {{tags::kJobs, "ring"},
                                                        {tags::kParking, "berth"},
                                                        {tags::kAutoParking, "dashed"},
                                                        {tags::kFuel, "area"}};
    std::map<std::string, int> marked;
    for (const Volume& v : Triggers(*scene.world)) {
        SCOPED_TRACE(v.object->Path());
        const auto* marker = v.object->GetComponent<WaterMarker>();
        const auto it = kMarkOf.find(v.object->tag);
        if (it == kMarkOf.end()) {
            EXPECT_EQ(marker, nullptr);
        } else {
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->kind, it->second);
            ++marked[v.object->tag];
        }
        // Holds both ways: a Boundry volume must have a ShallowBand, and no other volume may have
        // one.
        EXPECT_EQ(v.object->GetComponent<ShallowBand>() != nullptr, v.object->tag == tags::kBoundry);
    }
    EXPECT_EQ(marked[tags::kJobs], 8);
    EXPECT_EQ(marked[tags::kFuel], 8);
    EXPECT_EQ(marked[tags::kParking], 8 * 7 + 15) << "every route's berth and every parking level's";
    EXPECT_EQ(marked[tags::kAutoParking], 8 * 7);
    // The sum of the four counts above, 143. The loop sees marks on trigger volumes alone, so a
    // mark on any other object shows up as a larger total here.
    EXPECT_EQ(AllOf<WaterMarker>(*scene.world).size(), 8u + 8u + 8u * 7u + 15u + 8u * 7u)
        << "only volumes are marked";
    // The bay's eight bands, and those off the parking levels' beaches.
    std::size_t levelBands = 0;
    for (const ShallowBand* band : AllOf<ShallowBand>(*scene.world)) {
        levelBands += IsUnder(band->gameObject(), *scene.world->FindByPath("/ParkingArea")) ? 1 : 0;
    }
    EXPECT_GT(levelBands, 0u) << "shallows off the parking levels' beaches";
    // Eight bands are left for the bay once those under the parking area are taken off, however
    // many the parking levels need.
    EXPECT_EQ(AllOf<ShallowBand>(*scene.world).size(), 8u + levelBands);
}

// ---------------------------------------------------------------- ships

TEST_F(HarbourSceneTest, FiveShipsInCatalogueOrderWithHullsThatMatchTheirPhysics) {
    const VehicleList catalogue = DataProvider::GetVehiclesDataList();
    GameObject* fleet = scene.world->FindByPath("/PlayerShips");
    ASSERT_NE(fleet, nullptr);
    EXPECT_EQ(scene.levels->ShipMainObject.Get(), fleet);
    ASSERT_EQ(scene.ships.size(), catalogue.size());
    ASSERT_EQ(fleet->children().size(), catalogue.size());
    const auto* selector = scene.world->FindObjectOfType<VehicleSelector>(true);
    ASSERT_NE(selector, nullptr);
    // The catalogue, the level manager's list, the selector's list and the children of the fleet
    // object all use one index for one ship. The asserts on their sizes make the indexing below
    // valid.
    ASSERT_EQ(selector->vehicles.size(), catalogue.size());
    std::set<bool> kinds;
    float fastest = 0.0f;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        GameObject* ship = scene.ships[i];
        EXPECT_EQ(ship, fleet->children()[i]);
        EXPECT_EQ(selector->vehicles[i].Get(), ship);
        EXPECT_EQ(ship->name, catalogue[i]->Name);
        EXPECT_EQ(ship->tag, "Player");
        // No frame has run yet in this test; after the first one the chosen ship is active, as the
        // load test above shows.
        EXPECT_FALSE(ship->activeSelf()) << ship->name << ": the vehicle selector switches the chosen one on";
        const auto* body = ship->GetComponent<Rigidbody>();
        const auto* hull = ship->GetComponent<BoxCollider>();
        const auto* physics = ship->GetComponent<ShipPhysics>();
        const auto* controller = ship->GetComponent<Gameplay>();
        ASSERT_TRUE(body && hull && physics && controller) << ship->name;
        EXPECT_FALSE(hull->isTrigger);
        EXPECT_GT(body->mass, 1000.0f);
        EXPECT_GT(body->angularDamping, 0.0f);
        EXPECT_FLOAT_EQ(physics->length, hull->size.z) << ship->name;
        EXPECT_FLOAT_EQ(physics->beam, hull->size.x) << ship->name;
        // Floats with its origin on the surface: the probes sit at the keel, a draft under the water.
        EXPECT_FLOAT_EQ(physics->probeHeight, hull->center.y - 0.5f * hull->size.y) << ship->name;
        EXPECT_FLOAT_EQ(physics->draft, -physics->probeHeight) << ship->name;
        EXPECT_FLOAT_EQ(physics->waterLevel, 0.0f);
        EXPECT_GT(hull->center.y + 0.5f * hull->size.y, 2.0f) << ship->name << ": freeboard";
        // Heavier rated ships are heavier, longer rated ones longer, faster rated ones faster.
        if (i > 0) {
            const VehicleItem& a = *catalogue[i - 1];
            const VehicleItem& b = *catalogue[i];
            const auto* prev = scene.ships[i - 1];
            EXPECT_EQ(a.Weight < b.Weight, prev->GetComponent<Rigidbody>()->mass < body->mass);
            EXPECT_EQ(a.Length < b.Length, prev->GetComponent<ShipPhysics>()->length < physics->length);
            EXPECT_EQ(a.Speed < b.Speed, prev->GetComponent<ShipPhysics>()->maxSpeed < physics->maxSpeed);
        }
        EXPECT_GT(controller->ImpluseForce, 0.0f);
        EXPECT_FALSE(controller->WaterParticles->activeSelf());
        EXPECT_FALSE(controller->Headlights->activeSelf());
        EXPECT_TRUE(IsUnder(*controller->WaterParticles, *ship));
        EXPECT_TRUE(IsUnder(*controller->Headlights, *ship));
        EXPECT_NE(ship->GetComponent<MeshRenderer>(), nullptr);
        // A set of booleans reaches size 2 only if both kinds of ship occur.
        kinds.insert(controller->IsPassengerShip);
        fastest = std::max(fastest, physics->maxSpeed);
    }
    EXPECT_EQ(kinds.size(), 2u) << "the fleet has cargo and passenger ships";
    EXPECT_GT(fastest, 10.0f);
}

TEST_F(HarbourSceneTest, TheShipInPlayHumsAndTheHumRisesAsItGathersWay) {
    for (GameObject* ship : scene.ships) {
        const auto* hum = ship->GetComponent<AudioSource>();
        const auto* engineSound = ship->GetComponent<EngineSound>();
        ASSERT_TRUE(hum && engineSound) << ship->name;
        EXPECT_EQ(hum->clip, "engine");
        EXPECT_TRUE(hum->loop);
        EXPECT_FALSE(hum->playOnAwake) << "the engine sound starts it with the engine";
        EXPECT_LT(engineSound->idleVolume, engineSound->fullVolume);
        EXPECT_LT(engineSound->idlePitch, engineSound->fullPitch);
    }
    Engine& engine = *harbour.engine;
    // Clears the sounds recorded during loading, so the list below holds those of the one frame
    // that follows.
    engine.audio().TakePlayed();
    engine.Frame(kFrame);
    std::vector<std::string> hums;
    for (const PlayedSound& p : engine.audio().TakePlayed()) {
        if (p.clip == "engine") {
            hums.push_back(p.clip);
            // With no throttle yet, the hum has to start at the idle volume.
            EXPECT_NEAR(p.volume, scene.ships[0]->GetComponent<EngineSound>()->idleVolume, 0.01f);
        }
    }
    EXPECT_EQ(hums.size(), 1u) << "one hum: the ship in play's";
    AudioSource& hum = *scene.ships[0]->GetComponent<AudioSource>();
    ASSERT_TRUE(hum.IsPlaying());
    const float idle = hum.volume;
    // The provider stays in place, so full throttle is held through the frames that follow.
    engine.input().SetProvider("test", ShipControl{1.0f, 0.0f});
    // Four seconds of frames, enough for the ship to gather the way that the margins below look
    // for.
    for (int i = 0; i < 4 * 60; ++i) {
        engine.Frame(kFrame);
    }
    EXPECT_GT(hum.volume, idle + 0.05f);
    EXPECT_GT(hum.pitch, scene.ships[0]->GetComponent<EngineSound>()->idlePitch + 0.05f);
}

TEST_F(HarbourSceneTest, EveryShipHasNineCameraRigsWithTheChaseViewOn) {
    for (GameObject* ship : scene.ships) {
        const Gameplay& controller = *ship->GetComponent<Gameplay>();
        ASSERT_EQ(controller.Cameras.size(), 9u) << ship->name;
        for (std::size_t i = 0; i < 9; ++i) {
            const GameObject& rig = *controller.Cameras[i];
            // The rigs hang directly on the ship, which is why their local positions can be
            // compared below with the hull, itself given in the ship's frame.
            EXPECT_EQ(rig.parent(), ship) << rig.Path();
            EXPECT_NE(rig.GetComponent<Camera>(), nullptr) << rig.Path();
            EXPECT_EQ(rig.activeSelf(), i == 0) << rig.Path();
            const bool orbit = rig.GetComponent<OrbitCamera>() != nullptr;
            // Orbit cameras take every third place: the third, sixth and ninth rigs. The tests
            // treat a place in the list as the camera's number, so reordering the rigs changes
            // what each one shows.
            EXPECT_EQ(orbit, i == 2 || i == 5 || i == 8) << rig.Path();
        }
        const GameObject& chase = *controller.Cameras[0];
        EXPECT_LT(chase.LocalPosition().z, 0.0f) << "the chase view is behind";
        EXPECT_GT(chase.LocalPosition().y, 5.0f) << "and above";
        // The cockpit: on board, at bridge height, looking ahead.
        const GameObject& cockpit = *controller.Cameras[1];
        const BoxCollider& hull = *ship->GetComponent<BoxCollider>();
        // Local x and z inside the half sizes put the eye within the hull's outline, and a height
        // above the hull's top puts it over the deck. The forward check allows about 25 degrees
        // off the ship's heading.
        EXPECT_LT(std::abs(cockpit.LocalPosition().z), 0.5f * hull.size.z) << ship->name;
        EXPECT_LT(std::abs(cockpit.LocalPosition().x), 0.5f * hull.size.x) << ship->name;
        EXPECT_GT(cockpit.LocalPosition().y, hull.center.y + 0.5f * hull.size.y) << ship->name;
        EXPECT_GT(glm::dot(cockpit.Forward(), ship->Forward()), 0.9f) << ship->name;
    }
}

// ---------------------------------------------------------------- HUD

TEST_F(HarbourSceneTest, JobListsAndPanelButtonsAreWiredToThePlayUi) {
    PlayUI& ui = *PlayUI::Instance();
    const GameObject& hud = ui.gameObject();
    struct List {
        const std::vector<Handle<JobData>>& rows;
        GameObject* content;
        GameObject* panel;
        const char* op;
    };
    // The same checks run over both job lists, which differ only in their fields and in the
    // operation their rows call.
    for (const List& list : {List{HudRows(ui, "CargoJobTextDatas"), HudField(ui, "CargoJobsRect"),
                                  HudField(ui, "CargoJobSelectionPanel"), "SelectCargoJob"},
                             List{HudRows(ui, "PassengerJobTextDatas"), HudField(ui, "PassengerJobsRect"),
                                  HudField(ui, "PassengersJobSelectionPanel"), "SelectPassengerJob"}}) {
        ASSERT_EQ(list.rows.size(), 7u);
        EXPECT_FALSE(list.panel->activeSelf()) << list.panel->Path();
        EXPECT_TRUE(IsUnder(*list.content, *list.panel));
        EXPECT_FLOAT_EQ(list.content->LocalPosition().x, 709.156f);
        EXPECT_FLOAT_EQ(list.content->LocalPosition().y, 0.0f);
        EXPECT_FLOAT_EQ(list.content->LocalPosition().z, 0.0f);
        for (int i = 0; i < 7; ++i) {
            const JobData& row = *list.rows[static_cast<std::size_t>(i)];
            EXPECT_EQ(row.gameObject().parent(), list.content) << row.gameObject().Path();
            const auto* button = row.gameObject().GetComponent<Button>();
            ASSERT_NE(button, nullptr) << row.gameObject().Path();
            EXPECT_EQ(row.JobButton.Get(), button);
            // A second action on a row would run along with the choice of the job.
            EXPECT_EQ(button->onClick.size(), 1u);
            // The row's index travels as the operation's argument, so row i has to pass i; a
            // swapped pair of rows would start the wrong job.
            EXPECT_TRUE(button->Runs("PlayUI", list.op, Json::array({i}))) << row.gameObject().Path();
            EXPECT_FALSE(row.JobLockImage->activeSelf());
            EXPECT_FALSE(row.JobCompletedImage->activeSelf());
            for (const Text* t : {row.PlaceText.Get(), row.CoinsText.Get(), row.DistanceText.Get(),
                                  row.WeightText.Get(), row.JobStatusText.Get()}) {
                EXPECT_TRUE(IsUnder(t->gameObject(), row.gameObject()));
            }
        }
    }
    // Each panel's close control, on that panel.
    const std::vector<std::pair<GameObject*, std::string>> closers = {
        {HudField(ui, "CargoJobSelectionPanel"), "OnJobSelectionCloseClick"},
        {HudField(ui, "PassengersJobSelectionPanel"), "OnJobSelectionCloseClick"},
        {HudField(ui, "JobCompletePanel"), "OnJobCompleteCloseClick"},
        {HudField(ui, "JobCompletePanel"), "OnDoubleRewardButtonClick"},
        {HudField(ui, "JobFailPanel"), "OnJobPanelFailCloseClick"},
        {HudField(ui, "JobTimeUpPanel"), "CloseTimeUpPanel"},
    };
    std::vector<Button*> buttons = AllOf<Button>(*scene.world);
    for (const auto& closer : closers) {
        GameObject* const panel = closer.first;
        const std::string& op = closer.second;
        // Looks for the operation on any button below the panel, so these buttons may be renamed
        // or moved within it. The in-game controls further down are instead found by their full
        // path.
        const bool found = std::any_of(buttons.begin(), buttons.end(), [&](const Button* b) {
            return IsUnder(b->gameObject(), *panel) && b->Runs("PlayUI", op, Json::array());
        });
        EXPECT_TRUE(found) << panel->Path() << " has no button for " << op;
    }
    // The in-game controls: each button runs its operation.
    const std::vector<std::pair<std::string, std::string>> controls = {
        {std::string("/Canvas/PlayUI") + "/PlayPanel/PauseButton", "OnPauseButtonClick"},
        {std::string("/Canvas/PlayUI") + "/PlayPanel/CameraButton", "OnChangeCameraButtonClick"},
        {std::string("/Canvas/PlayUI") + "/PlayPanel/HeadlightButton", "OnHeadlightsOnOff"},
        {std::string("/Canvas/PlayUI") + "/PlayPanel/HornButton", "OnShipHornButtonClick"},
        {std::string("/Canvas/PlayUI") + "/PausePanel/ResumeButton", "OnResumeButtonClick"},
        {std::string("/Canvas/PlayUI") + "/PausePanel/HomeButton", "OnHomeButtonClick"},
        {std::string("/Canvas/PlayUI") + "/PausePanel/RateButton", "RateUs"},
        {std::string("/Canvas/PlayUI") + "/TutorialPanel/SkipButton", "OnSkipTutorialClick"},
        {std::string("/Canvas/PlayUI") + "/ParkingLevelCompletePanel/HomeButton", "OnHomeButtonClick"},
        {std::string("/Canvas/PlayUI") + "/ParkingLevelCompletePanel/ReplayButton",
         "OnParkingLevelReplayClick"},
        {std::string("/Canvas/PlayUI") + "/ParkingLevelCompletePanel/NextButton", "OnParkingNextLevelClick"},
        {std::string("/Canvas/PlayUI") + "/ParkingLevelFailPanel/HomeButton", "OnHomeButtonClick"},
        {std::string("/Canvas/PlayUI") + "/ParkingLevelFailPanel/RetryButton", "OnParkingLevelReplayClick"},
        {std::string("/Canvas/PlayUI") + "/FuelRefillPanel/FuelRefillWithCoinsButton", "FillFuelWithCoins"},
        {std::string("/Canvas/PlayUI") + "/FuelRefillPanel/FuelRefillWithVideoButton", "FillFuelWithVideoAd"},
        {std::string("/Canvas/PlayUI") + "/FuelRefillPanel/CloseButtonOnFuelPanel", "CloseFuelRefillPanel"},
        {std::string("/Canvas/PlayUI") + "/SosNotification", "ShowShipRescuePanel"},
        {std::string("/Canvas/PlayUI") + "/SosPanel/RescueWithCoinsButton", "RescueWithCoins"},
        {std::string("/Canvas/PlayUI") + "/SosPanel/RescueWithVideoButton", "RescueWithVideoAd"},
        {std::string("/Canvas/PlayUI") + "/SosPanel/CloseButton", "CloseSosPanel"},
        {std::string("/Canvas/PlayUI") + "/SosPanel/WaitButton", "CloseEngineFailedPanel"},
        {std::string("/Canvas/PlayUI") + "/AutoParkingPanel/AutoDockWithCoins",
         "OnAutoParkWithCoinsButtonClick"},
        {std::string("/Canvas/PlayUI") + "/AutoParkingPanel/AutoDockWithVideoButton",
         "OnAutoParkWithVideoAdButtonClick"},
        {std::string("/Canvas/PlayUI") + "/AutoParkingPanel/ParkWithCaptainButton",
         "OnParkWithCaptainButtonClick"},
        {std::string("/Canvas/PlayUI") + "/AutoParkingPanel/CloseButton", "OnAutoParkCloseClick"},
    };
    for (const auto& [path, op] : controls) {
        // Paths are spelled out from the canvas, so renaming or moving a control in the generator
        // means changing its entry here.
        GameObject* o = scene.world->FindByPath(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_NE(o->GetComponent<Button>(), nullptr) << path;
        EXPECT_TRUE(o->GetComponent<Button>()->Runs("PlayUI", op, Json::array())) << path << " runs " << op;
    }
    // Every click in the scene reaches a PlayUI operation that exists, and every HUD button has one but
    // the arrow buttons, which are input widgets and steer through the "Horizontal" axis.
    for (const Button* b : buttons) {
        for (const UiAction& a : b->onClick) {
            ASSERT_NE(a.target.Get(), nullptr) << b->gameObject().Path();
            EXPECT_EQ(a.target.Get(), &hud) << b->gameObject().Path();
            // Operations are named by text in the scene, so a misspelt one would otherwise go
            // unnoticed until the button is pressed.
            EXPECT_NE(ClassOf<PlayUI>().FindOp(a.op), nullptr) << b->gameObject().Path() << " runs " << a.op;
        }
        if (!IsUnder(b->gameObject(), *HudField(ui, "Arrows"))) {
            EXPECT_FALSE(b->onClick.empty()) << b->gameObject().Path() << " does nothing";
        }
    }
    // The refill, rescue and auto-docking coins buttons are the PlayUI's; the next-level button too.
    EXPECT_EQ(&HudField<Button>(ui, "FuelRefillWithCoinsButton")->gameObject(),
              scene.world->FindByPath("/Canvas/PlayUI/FuelRefillPanel/FuelRefillWithCoinsButton"));
    EXPECT_EQ(&HudField<Button>(ui, "RescueWithCoinsButton")->gameObject(),
              scene.world->FindByPath("/Canvas/PlayUI/SosPanel/RescueWithCoinsButton"));
    EXPECT_EQ(&HudField<Button>(ui, "AutoDockWithCoins")->gameObject(),
              scene.world->FindByPath("/Canvas/PlayUI/AutoParkingPanel/AutoDockWithCoins"));
    EXPECT_EQ(HudField(ui, "NextLevelButton"),
              scene.world->FindByPath("/Canvas/PlayUI/ParkingLevelCompletePanel/NextButton"));
    // A first play, on a fresh store: the tutorial is open over the HUD.
    EXPECT_TRUE(HudField(ui, "TutorialPanel")->activeSelf());
    // Panels start closed, the in-play HUD open; the indicators start empty.
    for (const GameObject* panel :
         {HudField(ui, "PausePanel"), HudField(ui, "JobFailPanel"), HudField(ui, "JobCompletePanel"),
          HudField(ui, "JobTimeUpPanel"), HudField(ui, "ParkingLevelFailPanel"),
          HudField(ui, "ParkingLevelCompletePanel"), HudField(ui, "NoAdAvailablePanel"),
          HudField(ui, "AutoParkingPanel"), HudField(ui, "FuelRefillPanel"), HudField(ui, "SosPanel"),
          HudField(ui, "SosNotification"), HudField(ui, "ShallowWaterWarningNotification"),
          HudField(ui, "CargoJobNotification"), HudField(ui, "PassengerJobNotification"),
          HudField(ui, "TimeObject"), ui.CockpitImage.Get(), ui.HandAnimated.Get()}) {
        EXPECT_FALSE(panel->activeSelf()) << panel->Path();
    }
    EXPECT_TRUE(HudField(ui, "PlayPanel")->activeSelf());
    EXPECT_EQ(HudField<Text>(ui, "CameraNumberText")->text, "1");
    const Gameplay& ship = *scene.ships[0]->GetComponent<Gameplay>();
    // The ring around parking progress has to be a filled image starting at 0, or its share could
    // not grow as the ship lies in its berth.
    EXPECT_TRUE(ship.ParkingImage->filled);
    EXPECT_FLOAT_EQ(ship.ParkingImage->fillAmount, 0.0f);
    EXPECT_FALSE(ship.ParkingImage->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(ship.ThrottleSlider->value, 0.0f);
    const Image& fade = *scene.levels->FadeInOutImage;
    // The image and the canvas are one object, so switching that object off hides the fade. It
    // starts black and fully transparent, ready to be raised to opaque.
    EXPECT_EQ(&fade.gameObject(), scene.levels->FadeInOutCanvas.Get());
    EXPECT_FLOAT_EQ(fade.alpha, 0.0f);
    EXPECT_EQ(fade.color, glm::vec3(0.0f));
    EXPECT_FALSE(fade.gameObject().activeSelf());
}

TEST_F(HarbourSceneTest, ParkingLevelsStandApartFromTheBay) {
    ASSERT_EQ(scene.levels->ParkingLevels.size(), DataProvider::GetParkingLevelsDataList().size());
    // The levels and their start poses are two lists joined by index, so they must be equally long
    // before the loop reads both.
    ASSERT_EQ(scene.levels->LevelStartPositionInParkingMode.size(), scene.levels->ParkingLevels.size());
    float bayReach = 0.0f;
    for (int n = 1; n <= 8; ++n) {
        // The farthest port root from the bay's middle. If that is 800 m, each parking start has
        // to be more than 1600 m away.
        bayReach = std::max(bayReach, Flat(scene.Port(n).gameObject().Position(), scene.bayCentre));
    }
    std::set<const GameObject*> seen;
    for (std::size_t k = 0; k < scene.levels->ParkingLevels.size(); ++k) {
        const GameObject& level = *scene.levels->ParkingLevels[k];
        const GameObject& start = *scene.levels->LevelStartPositionInParkingMode[k];
        EXPECT_EQ(level.name, "ParkingLevel" + std::to_string(k + 1));
        EXPECT_FALSE(level.activeSelf()) << level.Path();
        // Insertion fails for an object already seen, so two entries can't share one level.
        EXPECT_TRUE(seen.insert(&level).second);
        EXPECT_FALSE(level.children().empty()) << level.Path() << " has no quay";
        EXPECT_GT(Flat(start.Position(), scene.bayCentre), 2.0f * bayReach) << start.Path();
        // In the level's own 300 m cell of the basin.
        EXPECT_LT(std::abs(start.Position().x - level.Position().x), 150.0f) << start.Path();
        EXPECT_LT(std::abs(start.Position().z - level.Position().z), 150.0f) << start.Path();
    }
}

// The box a renderer's shape fills, in the world.
Obb ShapeOf(const MeshRenderer& r) {
    const GameObject& o = r.gameObject();
    // The same steps as for a collider's box, taken from the renderer's centre and size, so what
    // is drawn can be tested with the same geometry.
    const glm::vec3 scale = WorldScale(o);
    return {o.Position() + o.Rotation() * (r.center * scale), o.Rotation(), 0.5f * r.size * glm::abs(scale)};
}

// Nothing the 3D view draws hangs in the air: every shape, shown now or switched on later (a port's marker,
// a lane's warning light), stands in the water or on the ground, or rests on another shape.
TEST_F(HarbourSceneTest, EveryShapeStandsInTheWaterOrOnAnotherShape) {
    std::vector<const MeshRenderer*> shapes;
    for (const MeshRenderer* r : AllOf<MeshRenderer>(*scene.world)) {
        // The water sheets are no support and need none, so they are kept out of both roles.
        if (r->mesh != "water") {
            shapes.push_back(r);
        }
    }
    ASSERT_GT(shapes.size(), 100u);
    std::vector<Obb> boxes;
    for (const MeshRenderer* r : shapes) {
        boxes.push_back(ShapeOf(*r));
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Obb& b = boxes[i];
        // The middle of the shape's underside.
        const glm::vec3 foot = b.centre - b.rotation * glm::vec3(0.0f, b.half.y, 0.0f);
        // Up to 0.3 above the water's surface counts as standing in it.
        bool stands = foot.y <= 0.3f;
        for (std::size_t k = 0; k < boxes.size() && !stands; ++k) {
            // A shape's own underside lies on its own box, so it has to be left out or each would
            // hold itself up. Growing the others by 5 cm closes small gaps: a foot at 5.00 rests
            // on a top at 4.97. The loop ends at the first support.
            stands = k != i && Contains(Grown(boxes[k], 0.05f), foot);
        }
        EXPECT_TRUE(stands) << shapes[i]->gameObject().Path() << " (" << shapes[i]->mesh
                            << ") hangs with its foot at " << foot.x << ", " << foot.y << ", " << foot.z;
    }
}

// The parking basin is out of sight of the bay, and the bay of it: no camera of the ships sees from one to
// the other (from the bay the basin stood above the far shores, a slab with nothing under it).
TEST_F(HarbourSceneTest, TheParkingBasinIsBeyondTheCamerasReachFromTheBay) {
    float farthest = 0.0f;
    for (const Camera* c : AllOf<Camera>(*scene.world)) {
        // Covers the cameras of each ship, switched on or not, and keeps the longest view.
        farthest = std::max(farthest, c->farClip);
    }
    ASSERT_GT(farthest, 1000.0f);
    const GameObject* basin = scene.world->FindByPath("/ParkingArea");
    ASSERT_NE(basin, nullptr);
    std::vector<glm::vec3> bay;
    std::vector<glm::vec3> parking;
    for (const MeshRenderer* r : AllOf<MeshRenderer>(*scene.world)) {
        const bool inBasin = IsUnder(r->gameObject(), *basin);
        if (!inBasin && r->mesh == "water") {
            continue;  // the sea runs on under the land: the land and what stands on it are what is seen
        }
        // Corners are used, not centres, since a long slab can reach far beyond its middle.
        for (const glm::vec3& corner : Corners(ShapeOf(*r))) {
            (inBasin ? parking : bay).push_back(corner);
        }
    }
    ASSERT_FALSE(bay.empty());
    ASSERT_FALSE(parking.empty());
    // The bay's reach round its middle, and the basin's nearest corner.
    float bayReach = 0.0f;
    for (const glm::vec3& p : bay) {
        // How far the bay's shapes extend from its middle, on the water.
        bayReach = std::max(bayReach, Flat(p, scene.bayCentre));
    }
    float nearest = 1e30f;
    for (const glm::vec3& p : parking) {
        nearest = std::min(nearest, Flat(p, scene.bayCentre));
    }
    // The nearest basin corner less the bay's reach is the least gap there can be between the two,
    // whatever their directions. With a reach of 1000 m and a nearest corner at 4000 m the gap is
    // at least 3000 m, which passes for a far clip of 2500 m.
    EXPECT_GT(nearest - bayReach, farthest)
        << "the basin's nearest shape is " << nearest - bayReach
        << " m from the bay's farthest, within the cameras' " << farthest << " m";
}

// The water a ship takes up with its centre at (x, z) heading along `heading` (a unit x, z vector).
Obb HullAt(const Scene& s, glm::vec2 at, glm::vec2 heading) {
    // The vec2 holds x and z, so heading.y is world z. Heading (0, 1) gives yaw 0 and (1, 0) gives
    // 90 degrees, which turns the ship's forward axis from +z to +x. The hull's centre is turned
    // with it, as the hull need not be centred on the ship's origin.
    const float yaw = std::atan2(heading.x, heading.y);
    const glm::quat rotation = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    return {glm::vec3(at.x, 0.0f, at.y) + rotation * s.hullCentre, rotation, s.hullHalf};
}

struct ParkingLevel {
    const GameObject* level = nullptr;
    const GameObject* start = nullptr;
    // The object of the last berth volume found. Tests that rely on it are right only for a level
    // with a single berth, which the way-in test asserts.
    const GameObject* berthObject = nullptr;
    std::vector<Obb> berths;   // its "Parking" volumes
    std::vector<Obb> hurdles;  // its colliders tagged "Hurdle"
    // Runs parallel to hurdles: the name at h belongs to the box at h, so the two are filled
    // together.
    std::vector<std::string> hurdleNames;
    std::vector<Obb> solids;  // every other solid of it
    // Points of x and z in world space, from the start pose to the way's end.
    std::vector<glm::vec2> wayIn;
    bool astern = false;
};

std::vector<ParkingLevel> ParkingLevelsOf(const Scene& s) {
    std::vector<ParkingLevel> out;
    for (std::size_t k = 0; k < s.levels->ParkingLevels.size(); ++k) {
        ParkingLevel p;
        p.level = s.levels->ParkingLevels[k].Get();
        p.start = s.levels->LevelStartPositionInParkingMode[k].Get();
        std::vector<const GameObject*> stack{p.level};
        while (!stack.empty()) {
            const GameObject* o = stack.back();
            stack.pop_back();
            for (const GameObject* c : o->children()) {
                stack.push_back(c);
            }
            const auto* box = o->GetComponent<BoxCollider>();
            if (box == nullptr) {
                continue;
            }
            if (box->isTrigger) {
                // A check inside a helper: each test that calls it reports the failure, and the
                // gathering goes on.
                EXPECT_TRUE(o->tag == "Parking" || o->tag == "Boundry")
                    << o->Path() << ": a level holds no volume but its berth and its shallows";
                if (o->tag == "Parking") {
                    p.berths.push_back(BoxOf(*box));
                    p.berthObject = o;
                }
            } else if (o->tag == "Hurdle") {
                p.hurdles.push_back(BoxOf(*box));
                p.hurdleNames.push_back(o->name);
            } else {
                p.solids.push_back(BoxOf(*box));
            }
        }
        // The generator numbers its levels from 1. The way comes from the generator's plan and the
        // boxes from the loaded scene, so the tests compare one with the other.
        for (const auto& [x, z] : harbour::ParkingLevelWayIn(static_cast<int>(k) + 1)) {
            p.wayIn.emplace_back(static_cast<float>(x), static_cast<float>(z));
        }
        p.astern = harbour::ParkingLevelSailedAstern(static_cast<int>(k) + 1);
        // The last use of p in this round; a fresh one is made for the next level.
        out.push_back(std::move(p));
    }
    return out;
}

// The heading change (radians, + to starboard) from leg a to leg b.
float TurnBetween(glm::vec2 a, glm::vec2 b) {
    // The first argument is the sine part and the second the cosine part. From a = (0, 1) to b =
    // (1, 0) it is atan2(1, 0), +90 degrees to starboard; going on to (-1, 0) instead gives -90.
    // The legs need not be of unit length.
    return std::atan2(a.y * b.x - a.x * b.y, glm::dot(a, b));
}

// Sailed along its way in, every level keeps the widest, longest hull of the fleet clear of its hurdles
// and lands it in its berth, its leading end held at the way's end; and no level can be won from its
// start without sailing.
TEST_F(HarbourSceneTest, EachParkingLevelsWayInKeepsTheLargestHullClearOfItsHurdlesAndEndsInItsBerth) {
    constexpr float kClearance = 1.5f;  // metres, at least, between the hull and any hurdle on the way in
    const std::vector<ParkingLevel> levels = ParkingLevelsOf(scene);
    ASSERT_EQ(levels.size(), 15u);
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const ParkingLevel& p = levels[k];
        SCOPED_TRACE(p.level->Path());
        ASSERT_EQ(p.berths.size(), 1u);
        EXPECT_GE(p.hurdles.size(), 2u);
        ASSERT_GE(p.wayIn.size(), 2u);
        const glm::vec2 start(p.start->Position().x, p.start->Position().z);
        EXPECT_LT(glm::distance(p.wayIn.front(), start), 0.01f) << "the way in starts at the start pose";
        const glm::vec3 facing = p.start->Rotation() * glm::vec3(0, 0, 1);
        const float lead = glm::dot(glm::normalize(p.wayIn[1] - p.wayIn[0]), glm::vec2(facing.x, facing.z));
        // Above 0.99 is within about 8 degrees. A level sailed astern sets off against the ship's
        // facing, so its sign is turned before the comparison.
        EXPECT_GT(p.astern ? -lead : lead, 0.99f) << "and leads off the way the ship faces, or astern";
        const Obb atStart = HullAt(scene, start, glm::vec2(facing.x, facing.z));
        EXPECT_FALSE(MayOverlap(atStart, p.berths[0])) << "the start is outside the berth";
        EXPECT_GT(Flat(atStart.centre, p.berths[0].centre), 60.0f) << "well outside it";
        // The hull's centre follows the way to half a length short of its end, where its leading end lies.
        const float half = scene.hullHalf.z;
        // Holds the length of the shortest leg, starting huge so that the first leg replaces it.
        float tightest = 1e9f;
        glm::vec2 stop{0.0f};
        glm::vec2 stopHeading{0.0f, 1.0f};
        for (std::size_t i = 1; i < p.wayIn.size(); ++i) {
            const glm::vec2 from = p.wayIn[i - 1];
            const glm::vec2 heading = glm::normalize(p.wayIn[i] - from);
            const bool last = i + 1 == p.wayIn.size();
            // Only the last leg is cut short, since the ship's end and not its centre stops at the
            // way's end. With a half length of 30 and a last leg of 100 m the centre stops after
            // 70 m.
            const glm::vec2 to = last ? p.wayIn[i] - heading * half : p.wayIn[i];
            // One more than the whole metres, so samples are less than a metre apart and the count
            // is never 0, even for a leg of no length.
            const int samples = static_cast<int>(glm::distance(from, to)) + 1;
            for (int j = 0; j <= samples; ++j) {
                // The hull points along the leg it is on, so at a bend the same spot is tested
                // once with the heading of each of the two legs.
                const Obb hull =
                    HullAt(scene, from + (to - from) * (static_cast<float>(j) / samples), heading);
                for (std::size_t h = 0; h < p.hurdles.size(); ++h) {
                    // Hurdles need the extra 1.5 m on each side of the hull, while the quays and
                    // other solids below only have to be untouched.
                    EXPECT_FALSE(MayOverlap(Grown(hull, kClearance), p.hurdles[h]))
                        << "leg " << i << " at " << hull.centre.x << ", " << hull.centre.z << ": "
                        << p.hurdleNames[h];
                }
                for (const Obb& solid : p.solids) {
                    EXPECT_FALSE(MayOverlap(hull, solid)) << "leg " << i;
                }
            }
            tightest = std::min(tightest, glm::distance(from, p.wayIn[i]));
            stop = to;
            stopHeading = heading;
        }
        // Uses the stop of the last leg, so the hull must reach the berth with its centre still
        // half a length from the way's end.
        EXPECT_TRUE(MayOverlap(HullAt(scene, stop, stopHeading), p.berths[0]))
            << "the way in ends in the berth";
        EXPECT_GT(tightest, 3.0f) << "no leg is a mere stub";
    }
}

// Every berth is a box a little longer than the longest ship, closed at its head by a hurdle: a ship
// holds it only stopped, with its leading end a few metres off that hurdle and its whole hull in the box.
TEST_F(HarbourSceneTest, EveryParkingBerthIsALittleLongerThanTheLongestShipAndClosedAtItsHead) {
    const float longest = 2.0f * scene.hullHalf.z;
    for (const ParkingLevel& p : ParkingLevelsOf(scene)) {
        SCOPED_TRACE(p.level->Path());
        ASSERT_NE(p.berthObject, nullptr);
        const auto* mark = p.berthObject->GetComponent<WaterMarker>();
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->kind, "berth");
        // For a longest ship of 80 m the marked box has to be 84 to 90 m long.
        EXPECT_GE(mark->size.z, longest + 4.0f) << "room to stop in";
        EXPECT_LE(mark->size.z, longest + 10.0f) << "a little longer than the longest ship, no more";
        EXPECT_GE(mark->size.x, 2.0f * scene.hullHalf.x + 5.0f);
        // Forward from the box's centre: the volume near its head, then the hurdle just past the head.
        const glm::vec3 forward = p.berthObject->Rotation() * glm::vec3(0, 0, 1);
        // The mark's box is the outline shown to the player and the "Parking" volume is a separate
        // box; the checks below place the second within the first, along the berth's own forward
        // axis.
        const glm::vec3 boxCentre = p.berthObject->Position() + p.berthObject->Rotation() * mark->center;
        const glm::vec3 head = boxCentre + forward * (0.5f * mark->size.z);
        // The head lies at 0.5 of the length from the centre, so more than 0.3 puts the volume's
        // middle in the last fifth of the box. A ship that stops too early doesn't reach it.
        EXPECT_GT(glm::dot(p.berths[0].centre - boxCentre, forward), 0.3f * mark->size.z)
            << "the volume lies near the head";
        // A probe 2 m wide, 4 m high and 2 m long, centred 3 m past the head, so it covers the
        // water from 2 to 4 m beyond it. Some hurdle has to be met there.
        const Obb beyond{head + forward * 3.0f, p.berthObject->Rotation(), glm::vec3(1.0f, 2.0f, 1.0f)};
        bool closed = false;
        for (const Obb& h : p.hurdles) {
            closed = closed || MayOverlap(beyond, h);
        }
        EXPECT_TRUE(closed) << "a hurdle closes the berth's head";
        // Placed on the berth object, any ship of the fleet lies with its bow in the volume.
        const glm::vec2 at(p.berthObject->Position().x, p.berthObject->Position().z);
        for (const float length : {38.0f, longest}) {
            Obb hull = HullAt(scene, at, glm::vec2(forward.x, forward.z));
            // Only the length changes; the beam stays the widest of the fleet and the centre that
            // of the longest ship.
            hull.half.z = 0.5f * length;
            EXPECT_TRUE(MayOverlap(hull, p.berths[0])) << length << " m";
        }
    }
}

// The curve: an open berth ahead, turns into slips, between two moored ships, reversing in, alongside,
// S-bends, basins to turn in, slips that turn at their end; and the way in asks more as the levels go on.
TEST_F(HarbourSceneTest, ParkingLevelsRiseFromAnOpenBerthAheadToNarrowSlipsWithATurnAtTheirEnd) {
    const std::vector<ParkingLevel> levels = ParkingLevelsOf(scene);
    ASSERT_EQ(levels.size(), 15u);
    struct Shape {
        float swing = 0.0f;       // degrees between the start's heading and the last leg's
        float turning = 0.0f;     // degrees turned in all along the way
        float port = 0.0f;        // of which to port
        float starboard = 0.0f;   // and to starboard
        float lastTurnAt = 1e9f;  // metres from the way's end to its last bend of over 60 degrees
        int mooredBeside = 0;     // moored ships within 20 m of the berth's middle line, either side
        bool alongside = false;   // the berth lies along the quay or a breakwater
    };
    std::vector<Shape> shapes;
    for (const ParkingLevel& p : levels) {
        Shape sh;
        // For a level sailed astern the facing is reversed, so the swing is measured from the
        // direction of travel and not from the bow.
        const glm::vec3 facing = p.start->Rotation() * glm::vec3(0, 0, p.astern ? -1.0f : 1.0f);
        const glm::vec2 last = glm::normalize(p.wayIn.back() - p.wayIn[p.wayIn.size() - 2]);
        // Rounding can push the product of two unit vectors just past 1, where acos has no result,
        // so it is held within -1 and 1.
        sh.swing =
            glm::degrees(std::acos(std::clamp(glm::dot(glm::vec2(facing.x, facing.z), last), -1.0f, 1.0f)));
        float fromEnd = 0.0f;
        float bendRun = 0.0f;  // turning accumulated over consecutive bends of one sense
        // Goes backwards from the way's end, so that the first sharp bend met is the last one
        // sailed. The index stops at 2, well before an unsigned count could wrap, and a way of two
        // points has no bends and skips the loop.
        for (std::size_t i = p.wayIn.size() - 1; i >= 2; --i) {
            const glm::vec2 a = glm::normalize(p.wayIn[i - 1] - p.wayIn[i - 2]);
            const glm::vec2 b = glm::normalize(p.wayIn[i] - p.wayIn[i - 1]);
            const float t = glm::degrees(TurnBetween(a, b));
            // Added before the bend is judged, so it is the distance from the bend at point i - 1
            // to the way's end, measured along the legs.
            fromEnd += glm::distance(p.wayIn[i], p.wayIn[i - 1]);
            sh.turning += std::abs(t);
            (t < 0.0f ? sh.port : sh.starboard) += std::abs(t);
            // A curve drawn as several small bends is added up: three of 30 degrees reach 90 and
            // pass the 60 asked for, though none does alone. A joint under half a degree counts as
            // straight and starts the sum again.
            bendRun = std::abs(t) > 0.5f ? bendRun + std::abs(t) : 0.0f;
            // The second condition means "not set yet", so bends farther from the end don't
            // replace the first one found.
            if (bendRun > 60.0f && sh.lastTurnAt > 1e8f) {
                sh.lastTurnAt = fromEnd;
            }
        }
        const glm::vec3 forward = p.berthObject->Rotation() * glm::vec3(0, 0, 1);
        // Forward turned a quarter to starboard: for forward +z this is +x.
        const glm::vec3 side(forward.z, 0.0f, -forward.x);
        for (std::size_t h = 0; h < p.hurdles.size(); ++h) {
            const glm::vec3 d = p.hurdles[h].centre - p.berths[0].centre;
            // A name test on the prefix, so the ships may be numbered. The distance is measured to
            // the ship's centre, within 20 m to either side and 40 m along the berth.
            if (p.hurdleNames[h].rfind("MooredShip", 0) == 0 && std::abs(glm::dot(d, side)) < 20.0f &&
                std::abs(glm::dot(d, forward)) < 40.0f) {
                ++sh.mooredBeside;
            }
        }
        sh.alongside = std::abs(forward.x) > 0.99f;  // the quays and breakwaters run east and west
        shapes.push_back(sh);
    }
    // Levels are named by their number, from 1, to match the messages; the levels vector itself is
    // indexed from 0, so levels[3] is level 4.
    const auto shape = [&](int id) { return shapes[static_cast<std::size_t>(id - 1)]; };
    EXPECT_LT(shape(1).turning, 1.0f) << "level 1: the berth straight ahead";
    EXPECT_FALSE(levels[0].astern);
    EXPECT_GT(shape(2).swing, 80.0f) << "level 2: a turn into the slip";
    EXPECT_EQ(shape(3).mooredBeside, 2) << "level 3: between two moored ships";
    EXPECT_TRUE(levels[3].astern) << "level 4: reversing in";
    EXPECT_TRUE(shape(5).alongside) << "level 5: alongside the quay";
    for (int id : {6, 11}) {
        // Taking the smaller of the two sides demands a real bend each way: 90 to port with 10 to
        // starboard fails.
        EXPECT_GT(std::min(shape(id).port, shape(id).starboard), 40.0f) << "level " << id << ": an S-bend";
    }
    for (int id : {8, 12}) {
        EXPECT_GT(shape(id).turning, 170.0f) << "level " << id << ": turned round in a basin";
    }
    for (int id : {9, 13, 15}) {
        EXPECT_LT(shape(id).lastTurnAt, 130.0f) << "level " << id << ": a turn at the slip's end";
    }
    EXPECT_TRUE(levels[9].astern) << "level 10: reversing in between ships";
    EXPECT_EQ(shape(10).mooredBeside, 2);
    // The harder half asks for more: every level from 6 on turns more than any of the first five but 2's.
    float early = 0.0f;
    // Level 2 is left out because its single turn into the slip is already large, as checked
    // above.
    for (int id : {1, 3, 4, 5}) {
        early = std::max(early, shape(id).turning);
    }
    for (int id = 6; id <= 15; ++id) {
        // The levels sailed astern are hard for another reason and may turn less.
        if (!levels[static_cast<std::size_t>(id - 1)].astern) {
            EXPECT_GT(shape(id).turning, early) << "level " << id;
        }
    }
}

// ---------------------------------------------------------------- afloat and under way

class ShipAfloatTest : public ::testing::TestWithParam<int> {};

// Released at its port's start with no throttle, each ship settles at the waterline and stays put.
TEST_P(ShipAfloatTest, SettlesAtTheWaterlineAtItsStart) {
    const int ship = GetParam();
    // One index for both, so each of the five ships is tried at a different port, Ship1 at Port1
    // and so on.
    Harbour h = OpenHarbour(ship, ship);
    ASSERT_TRUE(h.loaded) << h.error;
    // Long enough for the bobbing after release to die down before the height is measured.
    StepSeconds(*h.engine, 8.0);
    const GameObject& o = Gameplay::Instance()->gameObject();
    ASSERT_EQ(o.name, "Ship" + std::to_string(ship + 1));
    const GameObject& start =
        *LevelManager::Instance()->Levels[static_cast<std::size_t>(ship)]->ShipPositionOnGameStart;
    EXPECT_NEAR(o.Position().y, 0.0f, 0.3f);
    EXPECT_LT(Flat(o.Position(), start.Position()), 3.0f);
    // The ship's own up axis against the world's: above 0.99 is a tilt of less than about 8
    // degrees.
    EXPECT_GT(glm::dot(o.Rotation() * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)), 0.99f) << "listing";
    EXPECT_FALSE(HudField(*PlayUI::Instance(), "ShallowWaterWarningNotification")->activeSelf());
}

// The range leaves out its end, so this runs ships 0 to 4. A sixth ship in the catalogue needs a
// larger end.
INSTANTIATE_TEST_SUITE_P(EveryShip, ShipAfloatTest, ::testing::Range(0, 5));

struct SailOut {
    int ship;
    int port;
    // States which list is expected to open. It doesn't set the ship's kind, so it has to agree
    // with the ship chosen.
    bool passengers;
};

// GoogleTest finds this by its name and signature and uses it to describe the case in its output;
// the numbers are shown from 1, as the objects are named.
void PrintTo(const SailOut& c, std::ostream* out) {
    *out << "Ship" << c.ship + 1 << " from Port" << c.port + 1
         << (c.passengers ? " (passengers)" : " (cargo)");
}

class SailOutTest : public ::testing::TestWithParam<SailOut> {};

// Full ahead from the start pose: the ship meets its port's job point, the list for its kind opens and
// the ship is held there.
TEST_P(SailOutTest, FullAheadFromTheStartReachesThePortsJobPoint) {
    const SailOut c = GetParam();
    Harbour h = OpenHarbour(c.ship, c.port);
    ASSERT_TRUE(h.loaded) << h.error;
    // Set before any frame runs, so the ship is at full throttle from the start.
    h.engine->input().SetProvider("test", ShipControl{1.0f, 0.0f});
    PlayUI& ui = *PlayUI::Instance();
    GameObject& panel =
        c.passengers ? *HudField(ui, "PassengersJobSelectionPanel") : *HudField(ui, "CargoJobSelectionPanel");
    double waited = 0.0;
    // Looks at the panel every half second of game time and gives up after 60 s, at most 120
    // rounds, so a ship that misses its job point fails the test instead of hanging it.
    while (!panel.activeSelf() && waited < 60.0) {
        StepSeconds(*h.engine, 0.5);
        waited += 0.5;
    }
    ASSERT_TRUE(panel.activeSelf()) << "no job list after a minute under way";
    EXPECT_FALSE((c.passengers ? *HudField(ui, "CargoJobSelectionPanel")
                               : *HudField(ui, "PassengersJobSelectionPanel"))
                     .activeSelf());
    EXPECT_EQ(LevelManager::Instance()->PortName, "Port" + std::to_string(c.port + 1));
    const auto* body = Gameplay::Instance()->gameObject().GetComponent<Rigidbody>();
    // The throttle is still held at full, so a ship at rest shows that the game is holding it and
    // not that it has run out of way.
    EXPECT_LT(glm::length(body->Velocity()), 0.01f) << "held at the job point";
    EXPECT_FALSE(HudField(ui, "ShallowWaterWarningNotification")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(CargoAndPassengerShips, SailOutTest,
                         ::testing::Values(SailOut{0, 0, false}, SailOut{1, 3, true}, SailOut{4, 6, false},
                                           SailOut{3, 5, true}));

// The first job of port 1 end to end: choose it on the list, be placed at its start, lie in its berth at
// the destination, and the job completes and pays.
TEST(HarbourJobTest, LyingInTheDestinationBerthCompletesTheChosenJob) {
    Harbour h = OpenHarbour(0, 0);
    ASSERT_TRUE(h.loaded) << h.error;
    LevelManager& levels = *LevelManager::Instance();
    PlayUI& ui = *PlayUI::Instance();
    h.engine->Frame(kFrame);
    // Opens the list directly by the port's name, which saves the sail to the job point that the
    // tests above cover.
    levels.ShowCargoJobs("Port1");
    ASSERT_TRUE(HudField(ui, "CargoJobSelectionPanel")->activeSelf());
    std::string why;
    // Goes through the row's own button, so the click wiring is tested along with the job's start.
    ASSERT_TRUE(HudRows(ui, "CargoJobTextDatas").at(0)->gameObject().GetComponent<Button>()->Click(&why))
        << why;

    const LevelData& route = *levels.Levels[0]->Levels[0]->GetComponent<LevelData>();
    EXPECT_EQ(LevelData::Instance(), &route);
    // Gives the game four seconds to take the ship to the route's start before its place is
    // measured.
    StepSeconds(*h.engine, 4.0);
    GameObject& ship = Gameplay::Instance()->gameObject();
    EXPECT_LT(Flat(ship.Position(), route.JobStartPosition->Position()), 3.0f);
    ASSERT_TRUE(levels.IsInJob);

    // Read after the job has begun and before it is completed, so the difference at the end is the
    // reward alone.
    const int coins = GameManager::Instance()->Currency;
    auto* body = ship.GetComponent<Rigidbody>();
    // Moves the physics body, and turns it too, since the ship has to lie along the berth and not
    // merely be in it. The seconds that follow let it lie there until the job counts as done.
    body->Teleport(route.JobEndPosition->Position(), route.JobEndPosition->Rotation());
    StepSeconds(*h.engine, 8.0);
    EXPECT_TRUE(HudField(ui, "JobCompletePanel")->activeSelf());
    EXPECT_FALSE(levels.IsInJob);
    EXPECT_FALSE(route.gameObject().activeSelf());
    const int reward = DataProvider::GetCargoJobsDataList(1).at(0)->JobReward;
    // An exact sum: a reward paid twice would fail as surely as one not paid.
    EXPECT_EQ(GameManager::Instance()->Currency, coins + reward);
    EXPECT_LT(Flat(ship.Position(), route.JobEndPosition->Position()), 3.0f);
}

// The job's clock sits on the in-play HUD, which a pause hides: it stops with game time and counts on
// after the resume.
TEST(HarbourJobTest, TheJobsClockCountsOnThroughAPauseThatHidesIt) {
    Harbour h = OpenHarbour(0, 0);
    ASSERT_TRUE(h.loaded) << h.error;
    LevelManager& levels = *LevelManager::Instance();
    PlayUI& ui = *PlayUI::Instance();
    h.engine->Frame(kFrame);
    levels.ShowCargoJobs("Port1");
    std::string why;
    ASSERT_TRUE(HudRows(ui, "CargoJobTextDatas").at(0)->gameObject().GetComponent<Button>()->Click(&why))
        << why;
    StepSeconds(*h.engine, 6.0);
    ASSERT_TRUE(levels.IsInJob);
    GameObject* clock = HudField(ui, "TimeObject");
    const Text* left = HudField<Text>(ui, "TimeLeft");
    ASSERT_TRUE(clock != nullptr && left != nullptr && clock->activeInHierarchy());
    auto seconds = [&] {
        // Reads a clock text of minutes and seconds: "4:05" gives 4 * 60 + 5 = 245. It needs the
        // colon, so it is called only once the clock has been seen to be shown.
        const std::size_t colon = left->text.find(':');
        return std::stoi(left->text.substr(0, colon)) * 60 + std::stoi(left->text.substr(colon + 1));
    };
    const int before = seconds();

    ui.OnPauseButtonClick();
    StepSeconds(*h.engine, 3.0);
    EXPECT_FALSE(clock->activeInHierarchy()) << "hidden with the in-play HUD";
    // Compared exactly, because three seconds of frames run while the game is paused.
    EXPECT_EQ(seconds(), before) << "game time stands still";
    ui.OnResumeButtonClick();
    StepSeconds(*h.engine, 5.0);
    EXPECT_TRUE(clock->activeInHierarchy());
    // Five seconds after the resume the clock must be 5 lower, give or take 1 for where the second
    // falls. Had it run on behind the pause it would be about 8 lower, so this also catches a
    // clock whose hidden text merely stood still.
    EXPECT_NEAR(seconds(), before - 5, 1) << "the clock counts on";
}

}  // namespace
}  // namespace qs::test
