// The ship is never trapped: sailed into the shallows (the "Boundry" bands off every shore) at real
// shore places of the harbour, at any speed and angle, it gets out by full rudder with full ahead, or by
// full astern, within 20 s of game time; a ship sliding along a quay keeps way and comes off it when
// steered away; and the player's own report (port 2, hold right into the shallows, then hold left)
// moves. All through the driver's requests (`place`, `input`, `step`, `get`) in process; only the
// ship's way as it arrives is set by hand.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "app/driver.h"
#include "app/game_app.h"
#include "gameplay/gameplay.h"
#include "platform/physics/rigidbody.h"
#include "platform/ship/ship_physics.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

constexpr double kEscapeLimit = 20.0;  // seconds of game time
constexpr double kReaction = 1.0;      // the player keeps going this long after the warning shows

// One launch in harbour mode with ship `ship` (0 to 4) at port `port` (1 to 8), the tutorial read.
class Harbour {
public:
    Harbour(int ship, int port) {
        CommandLine cl;
        cl.dataDir = data.path();
        cl.assetsDir = GameAssetsDir();
        cl.quiet = true;
        std::string error;
        EXPECT_TRUE(app.Start(cl, "quayside", &error)) << error;
        driver = std::make_unique<Driver>(app);
        Send({{"cmd", "step"}, {"seconds", 0.1}});
        Send({{"cmd", "play"}, {"mode", "harbour"}, {"ship", ship}, {"port", port - 1}});
        Send({{"cmd", "step"}, {"seconds", 1.0}});
        Send({{"cmd", "tap"}, {"handler", "PlayUI.OnSkipTutorialClick"}});
        ship_ = Gameplay::Instance();
        EXPECT_NE(ship_, nullptr);
    }
    Json Send(const Json& request) {
        Json answer = driver->HandleLine(request.dump());
        EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    void Step(double seconds) { Send({{"cmd", "step"}, {"seconds", seconds}}); }
    void Helm(double throttle, double steer) {
        Send({{"cmd", "input"}, {"throttle", throttle}, {"steer", steer}});
    }
    bool Warned() {
        return Send({{"cmd", "get"}, {"ref", "PlayUI.ShallowWaterWarningNotification"}})["object"]["visible"];
    }
    // Steps in tenths of a second while the warning shows, up to `limit` seconds; how long it showed.
    double WhileWarned(double limit) {
        double t = 0.0;
        while (Warned() && t < limit) {
            Step(0.1);
            t += 0.1;
        }
        return t;
    }
    // Puts the ship at (x, z) of port `port`'s frame (x along the shore, z out to sea) heading `heading`
    // degrees in that frame, moving `speed` m/s along its bow.
    void Place(int port, double x, double z, double heading, double speed) {
        Engine& engine = app.engine();
        GameObject* frame = engine.world().FindByPath("/Port" + std::to_string(port));
        ASSERT_NE(frame, nullptr);
        GameObject* mark = engine.world().FindByPath("/TestStart");
        if (mark == nullptr) {
            mark = engine.world().CreateObject("TestStart");
        }
        const glm::quat turn =
            frame->Rotation() * glm::angleAxis(static_cast<float>(glm::radians(heading)), glm::vec3(0, 1, 0));
        mark->SetPosition(frame->Position() +
                          frame->Rotation() * glm::vec3(static_cast<float>(x), 0.0f, static_cast<float>(z)));
        mark->SetRotation(turn);
        Send({{"cmd", "place"}, {"ref", "/TestStart"}});
        // The way it arrives with: the one thing not done through the helm.
        body()->SetVelocity(turn * glm::vec3(0.0f, 0.0f, static_cast<float>(speed)));
    }
    // Where the ship is in port `port`'s frame: x along the shore, z out to sea.
    glm::vec3 InFrame(int port) {
        GameObject* frame = app.engine().world().FindByPath("/Port" + std::to_string(port));
        return glm::inverse(frame->Rotation()) * (ship_->gameObject().Position() - frame->Position());
    }
    ShipPhysics* physics() { return ship_->gameObject().GetComponent<ShipPhysics>(); }
    Rigidbody* body() { return ship_->gameObject().GetComponent<Rigidbody>(); }

    TempDir data;
    GameApp app;
    std::unique_ptr<Driver> driver;

private:
    Gameplay* ship_ = nullptr;
};

// The throttle that holds `speed` m/s in open water, as the ship model's drag has it.
double ThrottleFor(double speed, double maxSpeed) {
    const double s = speed / maxSpeed;
    return std::min(1.0, 0.95 * s * s + 0.05 * s);
}

// A stretch of shore, in its port's frame: the ship comes in along x by `along` (+1 or -1).
struct Shore {
    const char* name;
    int port;
    double x;
    double along;
};

struct EscapeCase {
    int ship;  // the slowest to turn (Ship1) and the longest (Ship2)
    Shore shore;
};

void PrintTo(const EscapeCase& c, std::ostream* out) {
    *out << "Ship" << c.ship + 1 << " " << c.shore.name;
}

class ShallowsEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(ShallowsEscapeTest, FullRudderAheadOrFullAsternTakesTheShipOutWithinTwentySeconds) {
    const EscapeCase c = GetParam();
    const double speeds[] = {2.0, 5.0, 10.0};
    const double angles[] = {90.0, 45.0, 20.0, 10.0};  // between the course and the shore
    double slowest = 0.0;
    for (double speed : speeds) {
        for (double angle : angles) {
            // Full rudder ahead always gets it out. Backing out does while the bow points at the shore;
            // along a shallow angle the way back runs along the band, for too long to be the way out.
            const bool backs = angle >= 45.0;
            double out[2] = {0.0, 0.0};  // full rudder ahead, full astern
            for (int way = 0; way < (backs ? 2 : 1); ++way) {
                SCOPED_TRACE(::testing::Message() << speed << " m/s at " << angle << " degrees to the shore, "
                                                  << (way == 0 ? "full rudder ahead" : "full astern"));
                Harbour h(c.ship, c.shore.port);
                const ShipPhysics* ship = h.physics();
                ASSERT_NE(ship, nullptr);
                // Coming in toward the shore (-z) and along it: the nearest corner 3 m outside the band.
                const double rad = glm::radians(angle);
                const double heading =
                    glm::degrees(std::atan2(c.shore.along * std::cos(rad), -std::sin(rad)));
                const double z = 20.0 + 0.5 * ship->length * std::sin(rad) + 0.5 * ship->beam * std::cos(rad);
                h.Place(c.shore.port, c.shore.x, z, heading, speed);
                h.Helm(ThrottleFor(speed, ship->maxSpeed), 0.0);
                double t = 0.0;
                while (!h.Warned() && t < 30.0) {
                    h.Step(0.1);
                    t += 0.1;
                }
                ASSERT_TRUE(h.Warned()) << "the ship never came into the shallows";
                h.Step(kReaction);
                ASSERT_TRUE(h.Warned());
                // Open water is to port when coming in along +x, to starboard along -x.
                if (way == 0) {
                    h.Helm(1.0, -c.shore.along);
                } else {
                    h.Helm(-1.0, 0.0);
                }
                out[way] = h.WhileWarned(kEscapeLimit + 5.0);
                EXPECT_LE(out[way], kEscapeLimit);
            }
            std::printf("Ship%d %-6s %4.1f m/s %3.0f deg: out in %5.1f s with full rudder ahead", c.ship + 1,
                        c.shore.name, speed, angle, out[0]);
            if (backs) {
                std::printf(", %5.1f s full astern", out[1]);
            }
            std::printf("\n");
            slowest = std::max(slowest, backs ? std::min(out[0], out[1]) : out[0]);
        }
    }
    std::printf("Ship%d %s: the slowest escape by the better way took %.1f s\n", c.ship + 1, c.shore.name,
                slowest);
}

// A beach between ports 2 and 3; the quay of port 5, toward its pier; and the corner where the shores of
// ports 1 and 8 meet.
INSTANTIATE_TEST_SUITE_P(
    ShorePlaces, ShallowsEscapeTest,
    ::testing::Values(EscapeCase{0, {"beach", 3, -250.0, 1.0}}, EscapeCase{0, {"quay", 5, 80.0, -1.0}},
                      EscapeCase{0, {"corner", 1, -330.0, -1.0}}, EscapeCase{1, {"beach", 3, -250.0, 1.0}},
                      EscapeCase{1, {"quay", 5, 80.0, -1.0}}, EscapeCase{1, {"corner", 1, -330.0, -1.0}}),
    [](const ::testing::TestParamInfo<EscapeCase>& p) {
        return "Ship" + std::to_string(p.param.ship + 1) + "_" + p.param.shore.name;
    });

TEST(QuaySlideTest, AShipSlidingAlongAQuayKeepsWayAndComesOffItWhenSteeredAway) {
    // Ship 1 along port 5's quay front (z 0) between its fuel dock and its pier, its near side 30 cm off
    // it, heading along -x with the bow turned `angle` into the quay, at 6 m/s and full ahead.
    struct Run {
        double along;  // metres gone along the quay
        double off;    // the ship's centre from the quay's face, metres
        double speed;  // m/s at the end
    };
    const auto sail = [](double angle, double steer, double offshore, double seconds = 6.0) {
        Harbour h(0, 5);
        const ShipPhysics* ship = h.physics();
        const double rad = glm::radians(angle);
        const double z =
            offshore + 0.5 * ship->beam * std::cos(rad) + 0.5 * ship->length * std::sin(rad) + 0.3;
        h.Place(5, 85.0, z, -90.0 - angle, 6.0);
        h.Helm(1.0, steer);
        h.Step(seconds);
        const glm::vec3 at = h.InFrame(5);
        return Run{85.0 - at.x, at.z, h.physics()->ForwardSpeed()};
    };
    const Run open = sail(0.0, 0.0, 200.0);  // the same, far out in open water
    for (double angle : {0.0, 10.0, 20.0}) {
        SCOPED_TRACE(::testing::Message() << angle << " degrees into the quay");
        const Run slid = sail(angle, 0.0, 0.0);
        // Steered away (to starboard: heading along -x, the quay is to port), for 10 s.
        const Run away = sail(angle, 1.0, 0.0, 10.0);
        // Held into the quay.
        const Run into = sail(angle, -1.0, 0.0);
        std::printf(
            "along the quay at %2.0f degrees: %.1f m in 6 s (open water %.1f m) at %.1f m/s; steered "
            "away %.1f m off it; held into it %.1f m/s\n",
            angle, slid.along, open.along, slid.speed, away.off, into.speed);
        EXPECT_GT(slid.along, 0.85 * open.along) << "it slides on, it does not stick";
        EXPECT_GT(slid.speed, 0.85 * open.speed);
        EXPECT_LT(slid.off, 12.0) << "along the quay, not bounced off it";
        EXPECT_GT(away.off, 25.0) << "off the quay";
        EXPECT_GT(away.speed, 0.8 * open.speed);
        EXPECT_GT(into.speed, 0.25 * open.speed) << "grinding on rather than stopping dead";
    }
}

TEST(PortTwoShallowsTest, ThePlayersOwnRunGetsOut) {
    // Port 2, full ahead, hold right until the warning shows (the ship turns against its pier and into
    // the shore beside it); then hold left with full ahead, or go full astern.
    for (const bool astern : {false, true}) {
        SCOPED_TRACE(astern ? "full astern" : "held left, full ahead");
        Harbour h(0, 2);
        h.Helm(1.0, 1.0);
        double t = 0.0;
        while (!h.Warned() && t < 120.0) {
            h.Step(0.5);
            t += 0.5;
        }
        ASSERT_TRUE(h.Warned()) << "the shallows were never reached";
        const glm::vec3 there = h.InFrame(2);
        h.Helm(astern ? -1.0 : 1.0, astern ? 0.0 : -1.0);
        h.Step(5.0);
        EXPECT_GT(glm::distance(there, h.InFrame(2)), 3.0f) << "the ship moves at once";
        const double out = 5.0 + h.WhileWarned(30.0);
        std::printf("port 2, %s: out of the shallows in %.1f s\n", astern ? "full astern" : "held left", out);
        EXPECT_LT(out, astern ? kEscapeLimit : 30.0);
    }
}

}  // namespace
}  // namespace qs::test
