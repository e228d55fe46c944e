// Traffic boats on their courses and the ship effects, through whole frames: a boat's waypoints, its
// velocity and heading; the exhaust and foam emitters following the engine and the speed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "ambience/traffic_vehicle.h"
#include "ambience/vehicle_effects.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/scene/world.h"
#include "platform/ship/ship_physics.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Scenes with a boat on a three-point course, or a ship with particle emitters, are built as JSON,
// loaded into a new engine and advanced by whole frames. The driver turns its waypoint index into
// a velocity on the body, and the effects turn the ship's engine flag and forward speed into
// emitter state; the tests read both ends. Boat tests often need several frames, because reaching
// a waypoint, resetting the course and steering afresh each take one.
constexpr double kFrame = 1.0 / 60.0;  // shorter than a physics step: the first frame runs none

// Gives only a name and a position; callers add components and children to the returned object.
Json At(const std::string& name, glm::vec3 p) {
    return {{"name", name}, {"position", {p.x, p.y, p.z}}};
}

// A boat as the harbour has them: an ambient body held at its height and upright, driven by its course.
Json BoatObject(glm::vec3 position, int curWaypoint, float speed = 8.0f) {
    // The locked height makes the body drop the vertical part of a velocity it is given, so it can
    // differ from the velocity the driver stores.
    Json body = {{"type", "Rigidbody"},
                 {"ambient", true},
                 {"useGravity", false},
                 {"freezePosition", {0, 1, 0}},
                 {"freezeRotation", {1, 1, 1}}};
    // The index runs from 0 to 2 while the boat is heading for a waypoint; 3 means the last one
    // has been reached and the course is due for a reset.
    Json driver = {{"type", "TrafficVehicle"},
                   {"wayPoints", {"/Course/W0", "/Course/W1", "/Course/W2"}},
                   {"speed", speed},
                   {"curWaypoint", curWaypoint}};
    Json boat = At("Boat", position);
    boat["components"] = Json::array({body, {{"type", "BoxCollider"}, {"size", {4, 2, 10}}}, driver});
    return boat;
}

Json Course() {
    Json course = At("Course", {0, 0, 0});
    // The parent sits at the origin, so these local positions are also world positions. The legs
    // W0 to W1 and W1 to W2 are 100 m, and the way home from W2 to W0 is the 141 m diagonal.
    course["children"] = Json::array({At("W0", {0, 0, 100}), At("W1", {100, 0, 100}), At("W2", {100, 0, 0})});
    return course;
}

class TrafficTest : public ::testing::Test {
protected:
    void Load(const Json& objects) {
        WriteScene(assets.path(), "Traffic", objects);
        engine = MakeEngine({.assetsDir = assets.path()});
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Traffic", &error)) << error;
    }
    GameObject& Object(const std::string& path) { return *engine->world().FindByPath(path); }
    // Looked up afresh on every call, so it follows the scene last loaded; a reference kept by a
    // test does not survive another Load.
    TrafficVehicle& Driver() { return *Object("/Boat").GetComponent<TrafficVehicle>(); }
    Rigidbody& Body() { return *Object("/Boat").GetComponent<Rigidbody>(); }

    // Declared first so that it is destroyed last, after the engine that was given its path.
    TempDir assets;
    std::unique_ptr<Engine> engine;
};

// ---------------------------------------------------------------- TrafficVehicle

TEST_F(TrafficTest, AWaypointCountsAsReachedOnlyNearerThanOneMetreInThreeDimensions) {
    struct Case {
        glm::vec3 offset;  // of the boat from waypoint W0
        bool reached;
    };
    // The limit is strict: exactly 1 m is not reached. The last two cases need the height: (0.5,
    // -0.7, 0.4) is 0.95 m away, while (0.6, -0.6, 0.6) is 1.04 m away though only 0.85 m on the
    // flat.
    for (const Case c :
         {Case{{0.9f, 0, 0}, true}, Case{{0, 0, -0.999f}, true}, Case{{1.0f, 0, 0}, false},
          Case{{0, 0, -1.0f}, false}, Case{{0.5f, -0.7f, 0.4f}, true}, Case{{0.6f, -0.6f, 0.6f}, false}}) {
        SCOPED_TRACE(std::to_string(c.offset.x) + " " + std::to_string(c.offset.y) + " " +
                     std::to_string(c.offset.z));
        Load(Json::array({Course(), BoatObject(glm::vec3(0, 0, 100) + c.offset, 0)}));
        engine->Frame(kFrame);
        EXPECT_EQ(Driver().curWaypoint, c.reached ? 1 : 0);
        if (c.reached) {
            // The body was at rest, so a zero velocity shows that the driver did not steer in this
            // frame.
            EXPECT_EQ(Body().Velocity(), glm::vec3(0.0f))
                << "on the frame it is reached, the boat keeps its velocity";
            const auto lines = engine->log().Take();
            EXPECT_NE(std::find(lines.begin(), lines.end(), "Boat waypoint 1"), lines.end())
                << "the new index goes to the log";
        } else {
            // Straight at the waypoint at full speed, the height locked.
            const glm::vec3 toward = glm::normalize(-c.offset) * 8.0f;
            // In the last case the driver stores about (-4.6, 4.6, -4.6) and the body keeps (-4.6,
            // 0, -4.6). The horizontal part is not scaled back up to 8.
            EXPECT_LT(glm::distance(Body().Velocity(), glm::vec3(toward.x, 0, toward.z)), 1e-4f);
            EXPECT_LT(glm::distance(Driver().velocity, toward), 1e-4f);
        }
    }
}

TEST_F(TrafficTest, PastTheLastWaypointOneFrameResetsTheCourseAndTheNextSteersForTheFirst) {
    // Half a metre from W2 with W2 as the current waypoint, so the first frame already counts it
    // as reached.
    Load(Json::array({Course(), BoatObject({100, 0, 0.5f}, 2)}));
    Rigidbody& body = Body();
    // Set by hand because the driver has not steered yet. The same value turning up in the driver
    // two frames later shows that it was kept from the body.
    body.SetVelocity({0, 0, -8});
    engine->Frame(kFrame);
    EXPECT_EQ(Driver().curWaypoint, 3) << "the last one reached";
    EXPECT_EQ(body.Velocity(), glm::vec3(0, 0, -8));

    engine->Frame(kFrame);
    EXPECT_EQ(Driver().curWaypoint, 0) << "only the index is reset";
    EXPECT_EQ(Driver().velocity, glm::vec3(0, 0, -8)) << "the stored velocity is given again";

    engine->Frame(kFrame);
    EXPECT_EQ(Driver().curWaypoint, 0);
    // Measured from where the boat is now, since it went on drifting south during the two frames
    // without steering. The way to W0 is nearly diagonal, so the velocity is about (-5.7, 0, 5.7).
    const glm::vec3 toFirst = glm::vec3(0, 0, 100) - Object("/Boat").Position();
    EXPECT_LT(glm::distance(body.Velocity(), glm::normalize(toFirst) * 8.0f), 1e-3f);
    EXPECT_LT(glm::distance(Object("/Boat").Forward(), glm::normalize(toFirst)), 1e-4f)
        << "turned at once to face it";
    EXPECT_NEAR((Object("/Boat").Rotation() * glm::vec3(0, 1, 0)).y, 1.0f, 1e-6f) << "upright";
}

TEST_F(TrafficTest, ABoatSailsItsClosedCourseRoundAndRoundAtItsSpeed) {
    Load(Json::array({Course(), BoatObject({0, 0, 0}, 0, 10.0f)}));
    // From the start 100 m to W0, then W1 and W2 100 m each: back to W0 after 30 s at 10 m/s, and after a
    // lap of 341 m (the diagonal home included) again after 64 s.
    int laps = 0;
    // A lap is counted when the index falls from another value to 0, so starting at 0 adds none.
    int previous = 0;
    float nearest[3] = {1e9f, 1e9f, 1e9f};
    // 70 s lies between the second reset at about 64 s and a third at about 98 s, which makes the
    // expected count exactly 2.
    for (int frame = 0; frame < 60 * 70; ++frame) {
        engine->Frame(kFrame);
        const int now = Driver().curWaypoint;
        laps += (previous != 0 && now == 0) ? 1 : 0;
        previous = now;
        for (int w = 0; w < 3; ++w) {
            const glm::vec3 p = Object("/Course/W" + std::to_string(w)).Position();
            nearest[w] = std::min(nearest[w], glm::distance(Object("/Boat").Position(), p));
        }
        const float speed = glm::length(Body().Velocity());
        // Checked on every frame, so the speed must also hold while a waypoint is reached and the
        // course reset. The assert ends the test at the first bad frame instead of reporting
        // thousands.
        ASSERT_NEAR(speed, 10.0f, 1e-3f) << "frame " << frame;
    }
    EXPECT_EQ(laps, 2);
    for (float d : nearest) {
        // A physics step moves the boat 0.2 m, too little to jump across the one-metre circle
        // around a waypoint.
        EXPECT_LT(d, 1.0f) << "every waypoint is passed within a metre";
    }
}

TEST_F(TrafficTest, AWaypointThatNamesNothingIsPassedOver) {
    Load(Json::array({Course(), BoatObject({0, 0, 0}, 1)}));
    engine->world().Destroy(&Object("/Course/W1"));
    engine->Frame(kFrame);  // gone at the end of this frame, in which the boat still heads for it
    // Puts the index on the destroyed entry whatever the frame before did with it.
    Driver().curWaypoint = 1;
    engine->Frame(kFrame);
    EXPECT_EQ(Driver().curWaypoint, 2);
    // Passing over the missing entry had a frame to itself; the velocity toward W2 is checked one
    // frame later.
    engine->Frame(kFrame);
    const glm::vec3 toW2 = glm::normalize(glm::vec3(100, 0, 0) - Object("/Boat").Position());
    EXPECT_LT(glm::distance(Body().Velocity(), toW2 * 8.0f), 1e-4f) << "on toward W2";
}

// ---------------------------------------------------------------- VehicleExhaust and VehicleWaterFoam

Json Emitter(const std::string& name, int budget) {
    // Callers pass a budget of 1, which is none of the limits the effects use, so any limit read
    // later must have been written by an effect.
    Json e = At(name, {0, 2, 0});
    e["components"] = Json::array(
        {{{"type", "ParticleSystem"}, {"maxParticles", budget}, {"emissionRate", 50}, {"lifetime", 3}}});
    return e;
}

// A ship moved by its velocity (no buoyancy), with its engine flag, and both effects.
Json EffectShip(bool engineOn) {
    Json ship = At("Ship", {0, 0, 0});
    // The exhaust sits on the ship itself, so its emitter path starts from there. Its limits
    // differ from the foam's, which shows that each effect applies its own.
    ship["components"] = Json::array({
        {{"type", "Rigidbody"}, {"ambient", true}},
        {{"type", "ShipPhysics"}, {"simulate", false}, {"autoInput", false}, {"engineOnAtStart", engineOn}},
        {{"type", "VehicleExhaust"},
         {"SmokeParticle", {"./Smoke"}},
         {"MinimumParticles", 5},
         {"MaximumParticles", 30}},
    });
    // The foam sits on a child, so it reaches the ship as its parent and the emitters as its
    // siblings.
    Json foam = At("Foam", {0, 0, -5});
    foam["components"] = Json::array({{{"type", "VehicleWaterFoam"},
                                       {"WaterParticle", {"../Spray", "../Wake"}},
                                       {"ShipController", ".."},
                                       {"MinimumParticles", 8},
                                       {"MaximumParticles", 40}}});
    ship["children"] = Json::array({Emitter("Smoke", 1), Emitter("Spray", 1), Emitter("Wake", 1), foam});
    return ship;
}

class EffectsTest : public TrafficTest {
protected:
    // Inside the fixture this name hides the free function that builds an emitter's JSON;
    // EffectShip stands outside and still gets the free one.
    ParticleSystem& Emitter(const char* name) {
        return *Object(std::string("/Ship/") + name).GetComponent<ParticleSystem>();
    }
    ShipPhysics& Ship() { return *Object("/Ship").GetComponent<ShipPhysics>(); }
};

TEST_F(EffectsTest, TheBudgetIsTheLargeOneOnlyAboveTenMetresASecondAheadOrAstern) {
    struct Case {
        float speed;  // along the bow
        bool large;
    };
    for (const Case c : {Case{0.0f, false}, Case{9.99f, false}, Case{10.0f, false}, Case{10.5f, true},
                         Case{-10.0f, false}, Case{-10.5f, true}}) {
        SCOPED_TRACE(c.speed);
        Load(Json::array({EffectShip(true)}));
        // The first frame runs no physics step, so the effects see exactly this speed and the
        // cases at 10.0 stay right on the limit.
        Object("/Ship").GetComponent<Rigidbody>()->SetVelocity({0, 0, c.speed});
        engine->Frame(kFrame);
        EXPECT_EQ(Emitter("Smoke").GetMaxParticles(), c.large ? 30 : 5);
        EXPECT_EQ(Emitter("Spray").GetMaxParticles(), c.large ? 40 : 8);
        EXPECT_EQ(Emitter("Wake").GetMaxParticles(), c.large ? 40 : 8);
        // Sideways speed is no speed ahead.
        Object("/Ship").GetComponent<Rigidbody>()->SetVelocity({c.speed * 3.0f, 0, 0});
        // At 10.5 the sideways speed is 31.5 m/s, yet the budget must fall back from 30 to 5: only
        // the part along the bow counts.
        engine->Frame(kFrame);
        EXPECT_EQ(Emitter("Smoke").GetMaxParticles(), 5);
    }
}

TEST_F(EffectsTest, StoppingTheEngineStopsEveryEmitterThatFrameAndStartingItStartsThemAgain) {
    Load(Json::array({EffectShip(false)}));
    engine->Frame(kFrame);
    for (const char* e : {"Smoke", "Spray", "Wake"}) {
        EXPECT_FALSE(Emitter(e).IsPlaying()) << e << " with the engine off";
    }
    Ship().StartEngine();
    engine->Frame(kFrame);
    for (const char* e : {"Smoke", "Spray", "Wake"}) {
        EXPECT_TRUE(Emitter(e).IsPlaying()) << e;
    }
    // Shorter than the 3 s particle life, so nothing emitted here has died when the engine stops.
    StepSeconds(*engine, 1.0);
    const int out = Emitter("Smoke").ParticleCount();
    // With nothing out, the later check that particles outlive the stop would say nothing.
    ASSERT_GT(out, 0);

    Ship().StopEngine();
    engine->Frame(kFrame);
    for (const char* e : {"Smoke", "Spray", "Wake"}) {
        EXPECT_FALSE(Emitter(e).IsPlaying()) << e << " stopped at the end of the frame";
    }
    EXPECT_EQ(Emitter("Smoke").ParticleCount(), out) << "what is out lives on";
    // Longer than the 3 s life, so even the youngest particle is gone, and a stopped emitter adds
    // no new ones.
    StepSeconds(*engine, 3.5);
    EXPECT_EQ(Emitter("Smoke").ParticleCount(), 0) << "and dies at the end of its life";
}

TEST_F(EffectsTest, WithTheShipComponentGoneTheEffectsDoNothing) {
    Load(Json::array({EffectShip(true)}));
    engine->Frame(kFrame);
    ASSERT_TRUE(Emitter("Smoke").IsPlaying());
    // Removes only the ship component; the object, its body and its emitters stay. The next frame
    // lets the removal take effect before the emitters are changed by hand.
    engine->world().Destroy(&Ship());
    engine->Frame(kFrame);
    // 77 is neither of the exhaust's limits, and a working foam effect would start the wake again,
    // so either change being undone would reveal an effect still at work.
    Emitter("Smoke").SetMaxParticles(77);
    Emitter("Wake").Stop();
    engine->Frame(kFrame);
    EXPECT_TRUE(Emitter("Smoke").IsPlaying()) << "left as it was";
    EXPECT_EQ(Emitter("Smoke").GetMaxParticles(), 77);
    EXPECT_FALSE(Emitter("Wake").IsPlaying()) << "not started again either";
}

}  // namespace
}  // namespace qs::test
