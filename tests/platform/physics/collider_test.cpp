// Colliders: which body a collider belongs to, static colliders following their objects, scaling and
// clamping of shapes, and colliders leaving and joining the simulation.

#include <cmath>
#include <functional>

#include "platform/physics/physics_fixture.h"

namespace qs::test::physics {
namespace {

using ColliderTest = PhysicsTest;

// Where a ray cast from `from` toward `to` first meets a solid, as a distance along it.
float HitDistance(PhysicsWorld& physics, glm::vec3 from, glm::vec3 to) {
    // The distance comes back in metres although the direction is not normalised. The ray ends at
    // the target point, so a shape beyond it counts as a miss.
    const auto hit = physics.Raycast(from, to - from, glm::distance(from, to));
    // -1 can't be a real distance, so tests can compare a miss like any other number.
    return hit ? hit->distance : -1.0f;
}

TEST_F(ColliderTest, AColliderOnAChildIsPartOfTheBodyAndMovesWithIt) {
    // The body's own object has no shape: it rests on its child's box, which hangs 1 m below it.
    Load(Json::array(
        {Floor(), Object("Hull", {0, 5, 0}, Json::array({Body()}),
                         Json::array({Object("Keel", {0, -1, 0}, Json::array({Box({1, 0.4f, 1})}))}))}));
    Steps(150);
    EXPECT_NEAR(Find("/Hull").Position().y, 1.2f, 0.03f)
        << "keel half height 0.2 on the floor, hull 1 m above";
    EXPECT_NEAR(Find("/Hull/Keel").Position().y, 0.2f, 0.03f);
    auto* keel = Find("/Hull/Keel").GetComponent<BoxCollider>();
    EXPECT_EQ(keel->AttachedRigidbody(), &BodyOf("/Hull"));
    EXPECT_EQ(Find("/Floor").GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr)
        << "the floor is static";

    // Game code moving the child moves the shape within the body: a keel hung 0.1 m lower lifts the hull.
    Find("/Hull/Keel").SetLocalPosition(glm::vec3(0, -1.1f, 0));
    Steps(100);
    // Half the keel's height plus the new offset: 0.2 + 1.1 = 1.3.
    EXPECT_NEAR(Find("/Hull").Position().y, 1.3f, 0.03f);
}

TEST_F(ColliderTest, AStaticColliderFollowsItsObjectWhenGameCodeMovesIt) {
    Load(Json::array({Floor(), Object("Ball", {0, 0.5f, 0}, Json::array({Body(), Sphere(0.5f)}))}));
    Steps(20);
    const float resting = Find("/Ball").Position().y;
    // The floor's top stays at y 0, so the ray from y 10 should meet it at distance 10. No step
    // runs in between: the raycast itself has to see the new place.
    Find("/Floor").SetPosition({100, -0.5f, 0});
    EXPECT_NEAR(HitDistance(physics(), {100, 10, 0}, {100, -10, 0}), 10.0f, 1e-3f)
        << "a raycast finds it where it now is";
    Steps(25);
    EXPECT_LT(Find("/Ball").Position().y, resting - 1.0f) << "nothing under the ball any more";
}

TEST_F(ColliderTest, TheObjectScaleScalesTheShape) {
    struct Case {
        const char* name;
        Json collider;
        glm::vec3 scale;
        glm::vec3 halfExtents;  // of the scaled shape along x, y, z
    };
    // A box's half extent is size times scale without its sign, halved: 1 x 4 / 2 = 2 along x in
    // the first case. A sphere takes the largest scale, 0.5 x 3 = 1.5. A capsule's height includes
    // its round ends, so 3 x 2 / 2 = 3 along its axis; when the height is less than the two ends
    // need, a sphere of the radius is left.
    const Case cases[] = {
        {"box", Box({1, 2, 1}), {4, 0.5f, 2}, {2, 0.5f, 1}},
        {"box with a negative scale", Box({1, 1, 1}), {-2, 1, 1}, {1, 0.5f, 0.5f}},
        {"sphere by its largest axis", Sphere(0.5f), {1, 3, 2}, {1.5f, 1.5f, 1.5f}},
        {"capsule along x",
         {{"type", "CapsuleCollider"}, {"radius", 0.5f}, {"height", 3}, {"axis", 0}},
         {2, 1, 1},
         {3, 0.5f, 0.5f}},
        {"capsule too short for its ends",
         {{"type", "CapsuleCollider"}, {"radius", 1}, {"height", 0.5f}},
         {1, 1, 1},
         {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json object = Object("Shape", {0, 0, 0}, Json::array({c.collider}));
        object["scale"] = Vec(c.scale);
        Load(Json::array({object}));
        // One ray per axis from 20 m out to the origin; the first box, with half extent 2 along x,
        // is met at 18.
        for (int axis = 0; axis < 3; ++axis) {
            glm::vec3 from(0.0f);
            from[axis] = 20.0f;
            // Rounded shapes are met through Bullet's convex cast, good to a few millimetres.
            EXPECT_NEAR(HitDistance(physics(), from, glm::vec3(0.0f)), 20.0f - c.halfExtents[axis], 3e-3f)
                << "axis " << axis;
        }
    }
}

TEST_F(ColliderTest, ACentreOffsetIsScaledAndRotatedWithTheObject) {
    Json object = Object("Shape", {0, 0, 0},
                         Json::array({Box({1, 1, 1}, false, {{"center", Json::array({1, 0, 0})}})}));
    object["scale"] = Vec({2, 2, 2});
    object["rotation"] = Vec({0, 90, 0});  // local +x now points along world -z
    Load(Json::array({object}));
    // The offset of 1 is doubled by the scale and turned to z -2. The box is 2 wide there, so its
    // near face is at z -3 and the ray from z -20 travels 17.
    EXPECT_NEAR(HitDistance(physics(), {0, 0, -20}, {0, 0, 0}), 20.0f - 3.0f, 1e-3f)
        << "centre at z -2, half size 1";
    // The ray runs along z 0, while the turned box covers z -3 to -1. With the rotation ignored,
    // it would have been hit.
    EXPECT_LT(HitDistance(physics(), {20, 0, 0}, {0, 0, 0}), 0.0f) << "nothing left at +x";
}

TEST_F(ColliderTest, ZeroSizesAreClampedAndStillCollide) {
    Load(Json::array({Floor(), Object("Flat", {0, 1, 0}, Json::array({Body(), Box({0, 0, 0})})),
                      Object("Dot", {3, 1, 0}, Json::array({Body(), Sphere(0.0f)}))}));
    Steps(100);
    for (const char* path : {"/Flat", "/Dot"}) {
        SCOPED_TRACE(path);
        // The minimum is a half extent: the centre comes to rest that far above the floor's top at
        // y 0.
        EXPECT_NEAR(Find(path).Position().y, Collider::kMinExtent, 0.03f) << "rests on the floor";
        // A body without size would have no inertia, and dividing by that could give a velocity
        // that is not a number.
        EXPECT_TRUE(std::isfinite(BodyOf(path).Velocity().y));
    }
}

TEST_F(ColliderTest, CollidersLeaveWithTheirObjectsAndComponentsAndComeBack) {
    struct Case {
        const char* name;
        std::function<void(GameObject& floor)> off;
        std::function<void(GameObject& floor)> on;
    };
    // Each pair takes the floor out and puts it back by a different route; the same checks must
    // hold for both.
    const Case cases[] = {
        {"object switched off", [](GameObject& f) { f.SetActive(false); },
         [](GameObject& f) { f.SetActive(true); }},
        {"collider disabled", [](GameObject& f) { f.GetComponent<BoxCollider>()->SetEnabled(false); },
         [](GameObject& f) { f.GetComponent<BoxCollider>()->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Json::array({Floor(), Object("Ball", {0, 0.5f, 0}, Json::array({Body(), Sphere(0.5f)}))}));
        Steps(10);
        // The floor and the ball. Load replaces the scene, so the count starts at 2 on the second
        // pass too.
        EXPECT_EQ(physics().ColliderCount(), 2);
        c.off(Find("/Floor"));
        Steps(10);
        EXPECT_EQ(physics().ColliderCount(), 1);
        // The ball rested with its centre at 0.5; below 0.3 it has sunk into the space the floor
        // filled.
        EXPECT_LT(Find("/Ball").Position().y, 0.3f) << "falls through where the floor was";
        // The ball is lifted clear before the floor returns; otherwise it would be in or under the
        // floor when that comes back.
        Find("/Ball").GetComponent<Rigidbody>()->Teleport({0, 2, 0}, glm::quat(1, 0, 0, 0));
        c.on(Find("/Floor"));
        Steps(100);
        EXPECT_NEAR(Find("/Ball").Position().y, 0.5f, 0.02f) << "held again";
    }
}

TEST_F(ColliderTest, CollidersFollowRigidbodiesThatComeAndGo) {
    Load(Json::array({Floor(), Object("Crate", {0, 3, 0}, Json::array({Box({1, 1, 1})}))}));
    Steps(10);
    EXPECT_EQ(Find("/Crate").Position().y, 3.0f) << "static without a body";

    auto* body = Find("/Crate").AddComponent<Rigidbody>();
    Steps(100);
    EXPECT_NEAR(Find("/Crate").Position().y, 0.5f, 0.02f)
        << "a body added at run time takes the collider along";
    EXPECT_EQ(Find("/Crate").GetComponent<BoxCollider>()->AttachedRigidbody(), body);

    // Switching the body off does not turn its collider into a static one; it leaves the
    // simulation, and the floor alone is counted.
    body->SetEnabled(false);
    Steps(1);
    EXPECT_FALSE(Find("/Crate").GetComponent<BoxCollider>()->IsSimulated())
        << "its body is off: so is the collider";
    EXPECT_EQ(physics().ColliderCount(), 1);

    // Destroying the body, unlike disabling it, frees the collider to stand by itself again, which
    // the steps after it bring about.
    engine->world().Destroy(body);
    Steps(2);
    EXPECT_TRUE(Find("/Crate").GetComponent<BoxCollider>()->IsSimulated())
        << "static again once the body is gone";
    EXPECT_EQ(Find("/Crate").GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
    EXPECT_NEAR(HitDistance(physics(), {0, 10, 0}, {0, -10, 0}), 9.0f, 0.03f) << "the crate's top at y 1";
}

TEST_F(ColliderTest, AColliderReparentedUnderABodyBecomesPartOfIt) {
    // Without gravity the ship stays at y 3, so the ray cast later at that height still finds its
    // cargo.
    Load(Json::array({Object("Ship", {0, 3, 0}, Json::array({Body({{"useGravity", false}}), Sphere(0.5f)})),
                      Object("Cargo", {0, 0, 2}, Json::array({Box({1, 1, 1})}))}));
    Steps(1);
    auto* cargo = Find("/Cargo").GetComponent<BoxCollider>();
    EXPECT_EQ(cargo->AttachedRigidbody(), nullptr);

    Find("/Cargo").SetParent(&Find("/Ship"));  // keeps its local place: now 2 m ahead of the ship
    BodyOf("/Ship").SetVelocity({1, 0, 0});
    Steps(50);
    EXPECT_EQ(cargo->AttachedRigidbody(), &BodyOf("/Ship"));
    // The ray runs at x 1, where the cargo has been carried. Its front face is at z 2 + 0.5, so
    // from z 10 the hit is 7.5 away, and the ship's sphere lies behind it.
    const auto hit = physics().Raycast({1, 3, 10}, {0, 0, -1}, 20.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &Find("/Ship/Cargo")) << "carried along, 1 m on";
    EXPECT_NEAR(hit->distance, 10.0f - 2.5f, 1e-3f);

    // Reparenting changes the path, so the cargo is found under the ship here; the pointer taken
    // earlier stays valid throughout.
    Find("/Ship/Cargo").SetParent(nullptr);
    Steps(1);
    EXPECT_EQ(cargo->AttachedRigidbody(), nullptr) << "static again once put down";
}

// The changes are plain field writes with no setter to announce them, so the step itself has to
// notice them, even on a shape that has not moved for a while.
TEST_F(ColliderTest, FieldsWrittenAtRunTimeTakeEffectAtTheNextStepOnALongSettledCollider) {
    // Each change to a static collider (and to a part of a resting body) left alone for many steps shows
    // in the next step's raycasts: a ray down from 10 m above the object's origin, and one 3 m to its side.
    struct Case {
        const char* what;
        Json collider;
        std::function<void(Collider&)> change;
        float downBefore, downAfter;  // hit distance of the ray from above (-1: none)
        float sideBefore, sideAfter;  // of the ray 3 m to the side
    };
    // The distances are 10 minus the height of the surface below the ray. The box of height 2
    // gives 9, and at height 4 gives 8; its new half width of 4 also reaches the side ray at x 3.
    // The upright capsule reaches y 4 and gives 6; lying down, its straight part runs to x 3.5, so
    // both rays meet it at radius 0.5 and give 9.5.
    const std::vector<Case> cases = {
        {"a box grows", Box({1, 2, 1}),
         [](Collider& c) {
             static_cast<BoxCollider&>(c).size = {8, 4, 8};
         },
         9.0f, 8.0f, -1.0f, 8.0f},
        {"a sphere shrinks", Sphere(2), [](Collider& c) { static_cast<SphereCollider&>(c).radius = 0.5f; },
         8.0f, 9.5f, -1.0f, -1.0f},
        {"a capsule lies down along x",
         {{"type", "CapsuleCollider"}, {"radius", 0.5f}, {"height", 8}, {"axis", 1}},
         [](Collider& c) { static_cast<CapsuleCollider&>(c).axis = 0; },
         6.0f,
         9.5f,
         -1.0f,
         9.5f + 0.0f},
        {"a centre moves aside", Box({1, 2, 1}),
         [](Collider& c) {
             c.center = {3, 0, 0};
         },
         9.0f, -1.0f, -1.0f, 9.0f},
        {"a solid becomes a trigger", Box({1, 2, 1}), [](Collider& c) { c.isTrigger = true; }, 9.0f, -1.0f,
         -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        // Each case runs twice, because a static collider and a part of a body have to pick up the
        // change in both settings.
        for (const bool onBody : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (onBody ? " on a resting body" : " on a static object"));
            Json components = Json::array({c.collider});
            if (onBody) {
                // A kinematic body stays put without a floor, so the rays measure the same heights
                // as for the static object.
                components.push_back(Body({{"isKinematic", true}}));
            }
            Load(Json::array({Object("Thing", {0, 0, 0}, components)}));
            Steps(30);
            // Both helpers cast a new ray at each call, so the same pair measures before and after
            // the change.
            auto down = [&] { return HitDistance(physics(), {0, 10, 0}, {0, -10, 0}); };
            auto side = [&] { return HitDistance(physics(), {3, 10, 0}, {3, -10, 0}); };
            EXPECT_NEAR(down(), c.downBefore, 0.01f);
            EXPECT_NEAR(side(), c.sideBefore, 0.01f);
            // The casts inside the cases rely on the object having one collider, of the type that
            // its own case built.
            c.change(*Find("/Thing").GetComponent<Collider>());
            Steps(1);
            EXPECT_NEAR(down(), c.downAfter, 0.01f);
            EXPECT_NEAR(side(), c.sideAfter, 0.01f);
        }
    }
}

// A static collider left alone for many steps is passed over by the sync; whatever game code does to its
// transform chain still reaches the physics at the next step. A static trigger ("Gate", a child of "Dock")
// waits 20 m from a floating ball; each change brings it onto the ball, and the ball hears it enter in the
// very next step, through the step's own overlap test.
TEST_F(ColliderTest, ALongSettledStaticColliderMovedByGameCodeIsWhereItWentAtTheNextStep) {
    struct Case {
        const char* what;
        std::function<void(GameObject& dock, GameObject& gate, GameObject& mooring)> move;
    };
    const std::vector<Case> cases = {
        {"its own object moved",
         [](GameObject&, GameObject& gate, GameObject&) {
             gate.SetPosition({0, 0, 0});
         }},
        {"its parent moved",
         [](GameObject& dock, GameObject&, GameObject&) {
             dock.SetPosition({-10, 0, 0});
         }},
        {"its parent turned",
         [](GameObject& dock, GameObject&, GameObject&) {
             dock.SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
         }},
        {"its parent mirrored by its scale",
         [](GameObject& dock, GameObject&, GameObject&) {
             dock.SetLocalScale({-1, 1, 1});
         }},
        {"it went under another parent",
         [](GameObject&, GameObject& gate, GameObject& mooring) { gate.SetParent(&mooring); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder::Sink() = std::make_shared<HeardLog>();
        // The dock 10 m out, the gate 10 m beyond it; the ball at the origin; the mooring 10 m the other way.
        Load(Json::array(
            {Object("Dock", {10, 0, 0}, Json::array(),
                    Json::array({Object("Gate", {10, 0, 0}, Json::array({Box({2, 2, 2}, true)}))})),
             Object("Mooring", {-10, 0, 0}),
             Object("Ball", {0, 0, 0}, Json::array({Body({{"useGravity", false}}), Sphere(0.5f), Rec()}))}));
        Steps(200);
        ASSERT_TRUE(HeardBy("Ball", "Enter").empty()) << "the gate is far away";
        const int64_t before = engine->clock().physicsSteps;
        c.move(Find("/Dock"), Find("/Dock/Gate"), Find("/Mooring"));
        Steps(1);
        const auto enters = HeardBy("Ball", "Enter");
        ASSERT_EQ(enters.size(), 1u);
        EXPECT_EQ(enters[0].step, before + 1) << "in the first step after the change";
        EXPECT_EQ(enters[0].other, "Gate");
    }
}

}  // namespace
}  // namespace qs::test::physics
