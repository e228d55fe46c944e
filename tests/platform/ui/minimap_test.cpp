// The minimap's pinned place, frame by frame: nothing shown with nothing pinned; within the map's range a
// mark on the place itself; beyond it a mark on the rim, turned to point at it, for places all round; and
// the pin let go when the place goes. Read through its marks' local poses, as the layout places them.

#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/ui/minimap.h"
#include "platform/ui/widget_fixture.h"

namespace qs::test {
namespace {

class MiniMapPinTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = MakeEngine();
        ship = engine->world().CreateObject("Ship");
        ship->tag = "Hero";
        ship->SetPosition({100.0f, 0.0f, 200.0f});
        GameObject* o = MakeWidget(*engine, nullptr, "Map", {0.5f, 0.5f}, {200.0f, 200.0f});
        map = o->AddComponent<MiniMap>();
        map->targetTag = "Hero";
        map->range = 400.0f;
        pin = MakeWidget(*engine, o, "Pin", {0.5f, 0.5f}, {20.0f, 20.0f});
        rim = MakeWidget(*engine, o, "Rim", {0.5f, 0.5f}, {20.0f, 20.0f});
        pin->SetActive(false);
        rim->SetActive(false);
        map->pinMark = pin;
        map->rimMark = rim;
        place = engine->world().CreateObject("Place");
    }
    void Frame() { engine->Frame(1.0 / 60.0); }

    std::unique_ptr<Engine> engine;
    GameObject* ship = nullptr;
    MiniMap* map = nullptr;
    GameObject* pin = nullptr;
    GameObject* rim = nullptr;
    GameObject* place = nullptr;
};

TEST_F(MiniMapPinTest, OnThePlaceWithinRangeOnTheRimPointingAtItBeyond) {
    Frame();
    EXPECT_FALSE(pin->activeSelf());
    EXPECT_FALSE(rim->activeSelf());

    // The disc's radius is 90 reference pixels for 400 m; places beyond 0.88 of it stand on the rim.
    const float disc = 90.0f;
    const float rimAt = disc * MiniMap::kRimShare;
    struct Case {
        const char* what;
        glm::vec3 from;  // the place from the ship, metres
        bool beyond;
        float bearing;  // clockwise from north
    };
    const Case cases[] = {
        {"east, in range", {200.0f, 0.0f, 0.0f}, false, 90.0f},
        {"south, in range", {0.0f, 0.0f, -300.0f}, false, 180.0f},
        {"north-east, beyond", {1000.0f, 0.0f, 1000.0f}, true, 45.0f},
        {"south-east, beyond", {700.0f, 0.0f, -700.0f}, true, 135.0f},
        {"south-west, beyond", {-500.0f, 0.0f, -866.0f}, true, 210.0f},
        {"west by north, just beyond", {-360.0f, 0.0f, 20.0f}, true, 273.18f},
        {"north, far beyond", {0.0f, 0.0f, 5000.0f}, true, 0.0f},
    };
    map->pin = place;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place->SetPosition(ship->Position() + c.from);
        Frame();
        EXPECT_EQ(map->PinBeyond(), c.beyond);
        EXPECT_NEAR(std::remainder(map->PinBearing() - c.bearing, 360.0f), 0.0f, 0.05f);
        EXPECT_EQ(pin->activeSelf(), !c.beyond);
        EXPECT_EQ(rim->activeSelf(), c.beyond);
        const glm::vec2 way = glm::normalize(glm::vec2(c.from.x, c.from.z));
        if (c.beyond) {
            EXPECT_NEAR(rim->LocalPosition().x, way.x * rimAt, 0.01f);
            EXPECT_NEAR(rim->LocalPosition().y, way.y * rimAt, 0.01f);
            // Its right side (+x) turned to point the way.
            const glm::vec3 points = rim->LocalRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
            EXPECT_NEAR(points.x, way.x, 1e-4f);
            EXPECT_NEAR(points.y, way.y, 1e-4f);
        } else {
            EXPECT_NEAR(pin->LocalPosition().x, c.from.x * disc / 400.0f, 0.01f);
            EXPECT_NEAR(pin->LocalPosition().y, c.from.z * disc / 400.0f, 0.01f);
        }
    }

    // A map with no sensible range still places its marks at real numbers; a place that goes lets go.
    map->range = std::nanf("");
    Frame();
    EXPECT_TRUE(std::isfinite(rim->LocalPosition().x) && std::isfinite(rim->LocalPosition().y));
    engine->world().Destroy(place);
    Frame();
    Frame();
    EXPECT_FALSE(pin->activeSelf());
    EXPECT_FALSE(rim->activeSelf());
    EXPECT_EQ(map->PinBearing(), 0.0f);
}

}  // namespace
}  // namespace qs::test
