// What the 3D view gathers from the world before it draws, without GL: batches that are made again only
// when one of their renderers changes, bodies drawn at their pose, restless renderers taken out of their
// batch, the shallows map, wakes, the marks on the water, and shapes the engine learns from the game.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderers.h"
#include "platform/render/scene_gather.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Tests what SceneGather hands on for drawing, without opening a window. Each test gets a new
// engine, builds a small world with Object and Shape, and calls Frame, which steps the engine and
// then lets the gather look at the result. The assertions read the gathered batches, water, wakes,
// hulls, lights and overlay. One gather lives through the whole test, so counters and batch
// versions taken after one frame can be compared with those of a later one: an equal count means
// that nothing was built in between.
class SceneGatherTest : public ::testing::Test {
protected:
    void SetUp() override { engine = MakeEngine(); }

    GameObject* Object(const std::string& name, GameObject* parent = nullptr,
                       glm::vec3 at = glm::vec3(0.0f)) {
        GameObject* o = engine->world().CreateObject(name, parent);
        o->SetLocalPosition(at);
        return o;
    }
    MeshRenderer* Shape(GameObject* o, const std::string& mesh, glm::vec3 size = glm::vec3(4.0f)) {
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->size = size;
        return r;
    }
    // The engine steps first, so the gather sees the world as that step left it. One call is 1/60
    // s of real time; the speeds and ages below are reckoned from it. `mapSize` is the side of the
    // shallows map in texels.
    void Frame(int mapSize = 64) {
        engine->Frame(1.0 / 60.0);
        gather.Update(*engine, mapSize);
    }
    // The batch holding a shape whose vertices include `point`, or null.
    const RenderBatch* BatchNear(const glm::vec3& point) const {
        // The match is by bounding sphere, not by vertex: the first batch whose sphere, widened by
        // 1 cm, holds the point is returned, even if no shape lies exactly there. The points asked
        // for must therefore be clear of other batches' spheres.
        for (const RenderBatch* b : gather.Batches()) {
            if (b->bounds.valid) {
                // The bounds are in the batch's own space, so the model matrix carries their
                // centre into the world; the w of 1 lets its translation count. The radius is used
                // unscaled, which holds as long as the matrix only moves and turns.
                const glm::vec3 c(b->model * glm::vec4(b->bounds.Center(), 1.0f));
                if (glm::length(c - point) < b->bounds.Radius() + 0.01f) {
                    return b;
                }
            }
        }
        return nullptr;
    }

    // Declared before `gather`, so it is destroyed after it: members go in reverse order, and the
    // gather never outlives the world it looked at.
    std::unique_ptr<Engine> engine;
    SceneGather gather;
};

// Each port has sheds at 0, 20 and 40 m along x, so the middle of port A's batch is near x = 20
// and that of port B's near 500 + 20 = 520. The lamp, 30 m off in z, is too far away to be taken
// for port A's big batch.
TEST_F(SceneGatherTest, StaticShapesAreMergedPerRootAndMadeAgainOnlyWhenOneChanges) {
    GameObject* portA = Object("PortA", nullptr, {0, 0, 0});
    GameObject* portB = Object("PortB", nullptr, {500, 0, 0});
    for (int i = 0; i < 3; ++i) {
        Shape(Object("Shed" + std::to_string(i), portA, {static_cast<float>(i) * 20.0f, 0, 0}), "shed",
              glm::vec3(10.0f));
        Shape(Object("Shed" + std::to_string(i), portB, {static_cast<float>(i) * 20.0f, 0, 0}), "shed",
              glm::vec3(10.0f));
    }
    GameObject* lamp = Object("Lamp", portA, {0, 0, 30});
    Shape(lamp, "lamp", {0.6f, 8.0f, 0.6f});
    Frame();
    // One batch per root for the big shapes, one for port A's small parts.
    ASSERT_EQ(gather.Batches().size(), 3u);
    // The baseline for the counts below, which add up: one more build after the shed is switched
    // off, two more after the other port is repainted.
    const long built = gather.counters().batchBuilds;
    const RenderBatch* a = BatchNear({20, 0, 0});
    const RenderBatch* b = BatchNear({520, 0, 0});
    ASSERT_TRUE(a != nullptr && b != nullptr && a != b);
    // Kept as a number, since `b` points into the gather and would show whatever version the batch
    // has by then.
    const uint64_t versionB = b->version;

    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_EQ(gather.counters().batchBuilds, built) << "nothing changed, nothing is made again";

    // Switching a shed of port A off makes port A's batch again, and only that one.
    portA->FindChild("Shed1")->SetActive(false);
    Frame();
    EXPECT_EQ(gather.counters().batchBuilds, built + 1);
    EXPECT_EQ(BatchNear({520, 0, 0})->version, versionB);
    // Repainting one makes its batch again too.
    portB->FindChild("Shed2")->GetComponent<MeshRenderer>()->color = glm::vec3(1, 0, 0);
    Frame();
    EXPECT_EQ(gather.counters().batchBuilds, built + 2);
    EXPECT_NE(BatchNear({520, 0, 0})->version, versionB);
    EXPECT_TRUE(std::any_of(gather.Batches().begin(), gather.Batches().end(), [](const RenderBatch* r) {
        return r->detail;
    })) << "the lamp is a small part, drawn only near the camera";
}

// The batch is looked up again after every frame instead of keeping the old pointer. That still
// works once the triangles are gone, because BatchNear needs only the bounds and the model matrix.
TEST_F(SceneGatherTest, ABatchWhoseMeshesWereLetGoIsMadeAgainWholeWhenOneOfItsShapesChanges) {
    GameObject* port = Object("Port", nullptr, {0, 0, 0});
    MeshRenderer* sheds[3];
    for (int i = 0; i < 3; ++i) {
        sheds[i] = Shape(Object("Shed" + std::to_string(i), port, {static_cast<float>(i) * 20.0f, 0, 0}),
                         "shed", glm::vec3(10.0f));
    }
    Frame();
    const RenderBatch* batch = BatchNear({20, 0, 0});
    ASSERT_NE(batch, nullptr);
    // The vertex count of all three sheds together. They are alike, so a batch made again from the
    // changed shed alone would come to a third of it; a new colour does not alter the count.
    const std::size_t whole = batch->opaque.vertices.size();
    const Bounds bounds = batch->bounds;
    const uint64_t version = batch->version;
    ASSERT_GT(whole, 0u);

    // Once the renderer has its copy the triangles go; what culls and uploads the batch stays.
    gather.LetGoOfMeshes();
    Frame();
    batch = BatchNear({20, 0, 0});
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(batch->opaque.vertices.empty());
    EXPECT_EQ(batch->version, version) << "nothing changed: nothing to upload again";
    EXPECT_EQ(batch->bounds.Center(), bounds.Center());

    // One shed repainted: the batch is made again with all three sheds, not only the one that changed.
    sheds[1]->color = glm::vec3(1, 0, 0);
    Frame();
    batch = BatchNear({20, 0, 0});
    ASSERT_NE(batch, nullptr);
    EXPECT_NE(batch->version, version);
    EXPECT_EQ(batch->opaque.vertices.size(), whole);
}

// Hull and decks hang under one body and share one batch. Moving the body may change only that
// batch's model matrix, so the build count has to stay where it was after the first frame.
TEST_F(SceneGatherTest, ShapesOnABodyAreDrawnAtItsPoseWithoutBeingMadeAgain) {
    GameObject* ship = Object("Ship", nullptr, {0, 0, 0});
    ship->AddComponent<Rigidbody>()->isKinematic = true;
    Shape(ship, "hull", {8, 6, 40});
    Shape(Object("Decks", ship, {0, 6, -5}), "superstructure", {7, 8, 20});
    Frame();
    ASSERT_EQ(gather.Batches().size(), 1u);
    const RenderBatch& batch = *gather.Batches()[0];
    EXPECT_TRUE(batch.moving);
    const long built = gather.counters().batchBuilds;
    for (int i = 1; i <= 20; ++i) {
        ship->SetPosition({static_cast<float>(i), 0, static_cast<float>(i) * 2.0f});
        ship->SetRotation(glm::angleAxis(glm::radians(static_cast<float>(i)), glm::vec3(0, 1, 0)));
        Frame();
    }
    EXPECT_EQ(gather.counters().batchBuilds, built) << "a moving ship keeps its triangles";
    // Column 3 of a glm matrix is its translation. The last turn of the loop, i = 20, put the ship
    // at x = 20 and z = 20 * 2 = 40.
    EXPECT_NEAR(gather.Batches()[0]->model[3].x, 20.0f, 1e-4f) << "drawn where the body is";
    EXPECT_NEAR(gather.Batches()[0]->model[3].z, 40.0f, 1e-4f);
    // Its hull is a hull on the water: where the ship is, as long as it is.
    ASSERT_EQ(gather.Hulls().size(), 1u);
    // Half of the hull's 40 m length.
    EXPECT_NEAR(gather.Hulls()[0].halfLength, 20.0f, 1e-4f);
    EXPECT_NEAR(gather.Hulls()[0].position.x, 20.0f, 1e-3f);
}

TEST_F(SceneGatherTest, AStaticShapeThatKeepsMovingIsDrawnOnItsOwnAndBackInItsBatchWhenStill) {
    GameObject* root = Object("Harbour");
    Shape(Object("Quay", root), "quay", {100, 10, 20});
    GameObject* boat = Object("Boat", root, {0, 0, 50});
    Shape(boat, "box", {6, 3, 12});
    Frame();
    ASSERT_EQ(gather.Batches().size(), 1u);
    // Five frames of movement, 3 m each, are enough for the boat to be counted as restless. The
    // baseline is taken only after that, so the builds caused by taking it out of the quay's batch
    // are not held against the frames that follow.
    for (int i = 1; i <= 5; ++i) {
        boat->SetLocalPosition({static_cast<float>(i) * 3.0f, 0, 50});
        Frame();
    }
    EXPECT_EQ(gather.counters().restless, 1);
    const long built = gather.counters().batchBuilds;
    for (int i = 6; i <= 40; ++i) {
        boat->SetLocalPosition({static_cast<float>(i) * 3.0f, 0, 50});
        Frame();
    }
    EXPECT_EQ(gather.counters().batchBuilds, built) << "moving a restless shape makes no batch again";
    // The last step was 40 * 3 = 120 m. The quay's batch reaches only about 51 m from the origin,
    // so the batch found here must be the boat's own.
    EXPECT_NE(BatchNear({120, 0, 50}), nullptr) << "drawn where it is now";
    for (int i = 0; i < 2 * SceneGather::kRestlessFrames + 2; ++i) {
        Frame();
    }
    EXPECT_EQ(gather.counters().restless, 0);
    EXPECT_EQ(gather.Batches().size(), 1u) << "back with the quay";
}

TEST_F(SceneGatherTest, TheShallowsMapLightensTowardLandAndMarksTheBands) {
    // The sea spans -200 to 200 m in x and z, so at 64 texels a side each covers 6.25 m. The coast
    // begins at z = 170 - 30 = 140: the probe at z = 130 is 10 m from it, the one at 95 is 45 m
    // away.
    Shape(Object("Sea", nullptr, {0, 0, 0}), "water", {400, 1, 400});
    // Land along the north edge, crossing the surface; a pier of another kind further south.
    Shape(Object("Coast", nullptr, {0, -3, 170}), "shore", {400, 12, 60});
    GameObject* band = Object("Shallows", nullptr, {0, 0, -150});
    band->AddComponent<ShallowBand>();
    auto* box = band->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {400, 6, 20};
    Frame(64);
    ASSERT_EQ(gather.Water().size(), 1u);
    const WaterSurface& w = gather.Water()[0];
    ASSERT_EQ(w.map.size(), 64u * 64u * 4u);
    // Turns a place in metres into a byte of the map, stored row by row along z with four bytes a
    // texel. z = -150 gives (50 / 400) * 64 = 8, for example. The clamp keeps the far edge, which
    // would come to 64, in the last texel.
    auto texel = [&](float x, float z, int channel) {
        const int tx = std::clamp(static_cast<int>((x + 200.0f) / 400.0f * 64.0f), 0, 63);
        const int tz = std::clamp(static_cast<int>((z + 200.0f) / 400.0f * 64.0f), 0, 63);
        return w.map[(static_cast<std::size_t>(tz) * 64 + tx) * 4 + static_cast<std::size_t>(channel)];
    };
    EXPECT_GT(texel(0, 130, 2), texel(0, 95, 2)) << "lighter nearer the shore";
    EXPECT_GT(texel(0, 95, 2), 0);
    EXPECT_EQ(texel(0, 0, 2), 0) << "open water far from land";
    EXPECT_GT(texel(0, -150, 1), 200) << "inside the shallow band";
    EXPECT_EQ(texel(0, 0, 1), 0);
    const long maps = gather.counters().mapBuilds;
    Shape(Object("Buoy", nullptr, {0, 0, 0}), "buoy", {2, 3, 2});
    Frame(64);
    EXPECT_EQ(gather.counters().mapBuilds, maps) << "a buoy is no shore: the map stays";
}

TEST_F(SceneGatherTest, AShipUnderWayLaysAWakeThatAJumpLeavesBehind) {
    GameObject* ship = Object("Ship");
    ship->AddComponent<Rigidbody>()->isKinematic = true;
    Shape(ship, "hull", {8, 6, 40});
    for (int i = 0; i < 300; ++i) {
        ship->SetPosition({0, 0, static_cast<float>(i) * 0.1f});  // 6 m/s
        Frame();
    }
    ASSERT_EQ(gather.Wakes().size(), 1u);
    const SceneGather::Wake& wake = gather.Wakes()[0];
    EXPECT_GE(wake.points.size(), 4u);
    // The last position is 299 * 0.1 = 29.9 and the stern lies half the hull, 20 m, behind it. The
    // points run from the newest at the stern to the oldest, so z falls and age rises toward the
    // back.
    EXPECT_NEAR(wake.points.front().z, 29.9f - 20.0f, 0.2f) << "it starts at the stern";
    EXPECT_LT(wake.points.back().z, wake.points.front().z);
    EXPECT_GE(wake.ages.back(), wake.ages.front());
    EXPECT_NEAR(gather.Hulls()[0].speed, 6.0f, 0.5f);

    ship->SetPosition({900, 0, 900});  // placed somewhere else, as a job's set-up does
    Frame();
    EXPECT_TRUE(gather.Wakes().empty());
}

TEST_F(SceneGatherTest, AWakeAgesOnlyWhileTheGameRuns) {
    GameObject* ship = Object("Ship");
    ship->AddComponent<Rigidbody>()->isKinematic = true;
    Shape(ship, "hull", {8, 6, 40});
    for (int i = 0; i < 120; ++i) {
        ship->SetPosition({0, 0, static_cast<float>(i) * 0.1f});
        Frame();
    }
    ASSERT_EQ(gather.Wakes().size(), 1u);
    // A copy, since the gather goes on working on its own list. The ages can be compared exactly
    // because a frame with no game time adds nothing to them.
    const std::vector<float> ages = gather.Wakes()[0].ages;
    engine->clock().timeScale = 0.0;  // paused: a minute of frames with no game time
    for (int i = 0; i < 3600; ++i) {
        Frame();
    }
    ASSERT_EQ(gather.Wakes().size(), 1u) << "the wake is still there after the pause";
    EXPECT_EQ(gather.Wakes()[0].ages, ages);
    engine->clock().timeScale = 1.0;
    Frame();
    ASSERT_EQ(gather.Wakes().size(), 1u);
    EXPECT_GT(gather.Wakes()[0].ages.back(), ages.back()) << "and it ages again once the game runs";
}

TEST_F(SceneGatherTest, AMarkedVolumeIsMarkedOnTheWaterWhileItIsOn) {
    Shape(Object("Sea"), "water", {400, 1, 400});
    GameObject* jobs = Object("Jobs", nullptr, {0, 0, 50});
    auto* marker = jobs->AddComponent<WaterMarker>();
    marker->kind = "ring";
    marker->color = {0.35f, 1.0f, 0.45f};
    auto* box = jobs->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {30, 10, 16};
    Frame();
    MeshData overlay;
    gather.BuildOverlay(*engine, {0, 14, 0}, 1.0, &overlay);
    ASSERT_FALSE(overlay.empty());
    const Bounds b = BoundsOf(overlay);
    // The box is 10 m high around y = 0 and so ends at 5; anything above 20 can only come from the
    // beacon.
    EXPECT_GT(b.max.y, 20.0f) << "a beacon rises over the ring";
    EXPECT_NEAR(b.Center().z, 50.0f, 10.0f);
    for (const Vertex& v : overlay.vertices) {
        EXPECT_GE(v.position.y, SceneGather::kOverlayLift - 1e-3f) << "nothing of it under the water";
    }

    jobs->SetActive(false);
    Frame();
    // Without this, vertices left from the first call would keep the overlay from being empty,
    // whatever the second call does.
    overlay.vertices.clear();
    gather.BuildOverlay(*engine, {0, 14, 0}, 1.0, &overlay);
    EXPECT_TRUE(overlay.empty());
}

TEST_F(SceneGatherTest, AnUnknownShapeIsReportedOnceAndDrawnAsABox) {
    Shape(Object("Odd"), "teapot", {2, 2, 2});
    Shape(Object("Odder"), "teapot", {2, 2, 2});
    Frame();
    EXPECT_EQ(gather.counters().unknownShapes, std::vector<std::string>{"teapot"});
    // Neither object has a parent, so each is a root with a batch of its own, while the shared
    // name is reported once. 36 vertices are 6 faces of 2 triangles with 3 vertices each.
    ASSERT_EQ(gather.Batches().size(), 2u);
    EXPECT_EQ(gather.Batches()[0]->opaque.vertices.size(), 36u) << "a box's six faces";
}

// Each kind of mark as a scene file writes it: its look over the water in its colour, or nothing (and
// one log line) for a kind that is none; nothing either without a collider to mark.
TEST(SceneGatherMarksTest, EachKindOfMarkDrawsItsOwnLookInItsColour) {
    struct Case {
        const char* kind;
        bool drawn;
        bool rises;  // a column of light over it
        bool logged;
    };
    const Case kCases[] = {{"ring", true, true, false},    {"berth", true, true, false},
                           {"dashed", true, false, false}, {"area", true, false, false},
                           {"Ring", false, false, true},   {"teapot", false, false, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        TempDir assets;
        const Json volume = {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {30, 10, 16}}};
        const Json marker = {{"type", "WaterMarker"}, {"kind", c.kind}, {"color", {0.2, 0.4, 1.0}}};
        WriteScene(
            assets.path(), "Marks",
            Json::array(
                {{{"name", "Sea"},
                  {"components",
                   Json::array({{{"type", "MeshRenderer"}, {"mesh", "water"}, {"size", {400, 1, 400}}}})}},
                 {{"name", "Volume"},
                  {"position", {0, 0, 50}},
                  {"components", Json::array({volume, marker})}},
                 {{"name", "Unmarkable"},
                  {"position", {0, 0, -50}},
                  {"components", Json::array({marker})}}}));
        auto engine = MakeEngine({.assetsDir = assets.path()});
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Marks", &error)) << error;
        // Taken straight after loading, so the complaint about an unknown kind must come from
        // reading the scene, not from drawing it.
        const std::vector<std::string> log = engine->log().Take();
        const bool logged = std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.find("WaterMarker on /Volume: no kind called") != std::string::npos;
        });
        EXPECT_EQ(logged, c.logged);
        SceneGather gather;
        engine->Frame(1.0 / 60.0);
        gather.Update(*engine, 64);
        MeshData overlay;
        gather.BuildOverlay(*engine, {0, 14, 0}, 1.0, &overlay);
        EXPECT_EQ(!overlay.empty(), c.drawn);
        // A kind that draws nothing has no bounds or first vertex to check.
        if (overlay.empty()) {
            continue;
        }
        const Bounds b = BoundsOf(overlay);
        // Were the marker at z = -50 drawn too, the overlay's middle would fall near 0, well
        // outside the 10 m allowed.
        EXPECT_NEAR(b.Center().z, 50.0f, 10.0f) << "only the volume with a collider is marked";
        EXPECT_EQ(b.max.y > 20.0f, c.rises);
        // Colours are stored as bytes: 0.2 * 255 = 51, and 1.0 gives 255.
        EXPECT_EQ(overlay.vertices[0].color[0], 51);
        EXPECT_EQ(overlay.vertices[0].color[2], 255);
    }
}

// Shapes the engine does not know of itself: what their classes say decides whether they shape the
// shore, foam and leave a wake, and where they shine from.
TEST_F(SceneGatherTest, AShapeTheGameRegistersTellsTheViewItsShoreItsWakeAndItsLight) {
    // One box builder serves all four classes, so they differ only in what they declare. Being
    // static, the classes last beyond the engine they are registered with.
    static const auto kTri = [](MeshBuilder& b, const ShapeParams& p) {
        b.Paint(p.color);
        b.Box(-p.size * 0.5f, p.size * 0.5f);
    };
    static const ShapeClass kLand{.name = "test-land", .build = kTri, .shore = ShoreKind::Land};
    static const ShapeClass kWall{.name = "test-wall", .build = kTri, .shore = ShoreKind::Structure};
    static const ShapeClass kRaft{.name = "test-raft", .build = kTri, .floats = true};
    static const ShapeClass kTorch{.name = "test-torch",
                                   .build = kTri,
                                   .lightAt = [](const ShapeParams& p) { return glm::vec3(0, p.size.y, 0); },
                                   .lightColor = {1.0f, 0.0f, 0.0f}};
    for (const ShapeClass* shape : {&kLand, &kWall, &kRaft, &kTorch}) {
        engine->registry().RegisterShape(*shape);
    }
    Shape(Object("Sea"), "water", {400, 1, 400});
    Shape(Object("Island", nullptr, {-100, 0, 0}), "test-land", {20, 10, 20});
    Shape(Object("Wall", nullptr, {100, 0, 0}), "test-wall", {20, 10, 20});
    GameObject* raft = Object("Raft", nullptr, {0, 0, 100});
    raft->AddComponent<Rigidbody>()->isKinematic = true;
    Shape(raft, "test-raft", {4, 1, 10});
    MeshRenderer* torch = Shape(Object("Torch", nullptr, {0, 0, -100}), "test-torch", {1, 3, 1});
    torch->glow = 1.0f;
    torch->light = 12.0f;
    Frame(64);
    EXPECT_TRUE(gather.counters().unknownShapes.empty());

    ASSERT_EQ(gather.Water().size(), 1u);
    const WaterSurface& w = gather.Water()[0];
    auto texel = [&](float x, float z, int channel) {
        const int tx = std::clamp(static_cast<int>((x + 200.0f) / 400.0f * 64.0f), 0, 63);
        const int tz = std::clamp(static_cast<int>((z + 200.0f) / 400.0f * 64.0f), 0, 63);
        return w.map[(static_cast<std::size_t>(tz) * 64 + tx) * 4 + static_cast<std::size_t>(channel)];
    };
    // Island and wall each reach to z = 10, so both are probed 5 m off their edge and any
    // difference comes from their shore kind alone.
    EXPECT_GT(texel(-100, 15, 0), 0) << "foam along the land";
    EXPECT_GT(texel(-100, 15, 2), 0) << "and lighter water toward it";
    EXPECT_GT(texel(100, 15, 0), 0) << "foam along the structure";
    EXPECT_EQ(texel(100, 15, 2), 0) << "which is no land";
    EXPECT_EQ(texel(0, 100, 0), 0) << "a raft is no shore";

    ASSERT_EQ(gather.Hulls().size(), 1u) << "the floating one is a hull on the water";
    EXPECT_NEAR(gather.Hulls()[0].halfLength, 5.0f, 1e-4f);
    ASSERT_EQ(gather.Lights().size(), 1u);
    // The torch stands at y = 0 and its class puts the light at the full height of the shape, 3 m.
    EXPECT_NEAR(gather.Lights()[0].position.y, 3.0f, 1e-4f) << "it shines from where its class says";
    EXPECT_EQ(gather.Lights()[0].color, glm::vec3(1.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace qs::test
