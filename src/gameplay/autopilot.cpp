#include "gameplay/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>

#include "ambience/traffic_vehicle.h"
#include "game-state/game_manager.h"
#include "gameplay/gameplay.h"
#include "gameplay/level_data.h"
#include "gameplay/level_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/ship/ship_physics.h"
#include "platform/ui/developer_readouts.h"

namespace qs {

namespace {

Handle<Autopilot> s_instance;

constexpr float kPi = 3.14159265f;

// Steering: the heading error (radians) to full rudder, and the damping of the turning rate.
constexpr float kSteerGain = 2.2f;
constexpr float kSteerDamping = 1.4f;
// Speed: the throttle added per m/s short of the wanted speed.
constexpr float kSpeedGain = 0.6f;
// Braking as a share of the ship's acceleration ahead: what is planned with, well inside what it can do.
constexpr float kBrakingShare = 0.3f;
// Speeds through the berth's approach, m/s: the last stretch is sailed at a crawl.
constexpr float kCrawl = 1.2f;
constexpr float kHoldDistance = 4.0f;  // metres from the berth's centre: from here on it holds
constexpr float kAsternTop = 3.0f;     // m/s: the most it plans for a way sailed stern first
constexpr float kCurveShare = 0.6f;    // of the ship's full turning rate, planned with round a bend
// Traffic: how far ahead it looks (s), in steps of (s), how often it looks again (s of game time), and
// the room kept between the hulls (m, beyond circles round each hull's corners).
constexpr float kTrafficHorizon = 40.0f;
constexpr float kTrafficSample = 0.5f;
constexpr double kTrafficEvery = 0.25;
constexpr float kTrafficRoom = 20.0f;
constexpr float kTrafficRange = 700.0f;  // boats farther than this are not considered
constexpr double kGiveWayHold = 2.0;     // seconds a slow-down is kept before speeding up again
// The speeds it weighs against the traffic, as shares of the planned speed (fastest first); full ahead is
// weighed too when none of them keeps clear.
constexpr float kTrafficShares[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f};

glm::vec2 Xz(const glm::vec3& v) {
    return {v.x, v.z};
}

float Cross(const glm::vec2& a, const glm::vec2& b) {
    return a.x * b.y - a.y * b.x;
}

// Heading in radians of a flat direction: 0 along +z, growing toward +x.
float HeadingOf(const glm::vec2& d) {
    return std::atan2(d.x, d.y);
}

float Wrap(float angle) {
    while (angle > kPi) {
        angle -= 2.0f * kPi;
    }
    while (angle < -kPi) {
        angle += 2.0f * kPi;
    }
    return angle;
}

// The throttle that keeps `wanted` m/s against the drag at a top speed of `maxSpeed`, plus the correction
// for the difference, as the helm gives it.
float ThrottleFor(float wanted, float speed, float maxSpeed) {
    const float share = wanted / maxSpeed;
    const float keep = 0.95f * share * std::fabs(share) + 0.05f * share;
    return keep + kSpeedGain * (wanted - speed);
}

// The ship's way along its bow over the traffic horizon when the helm holds `wanted`: its thrust (less
// astern) against the drag along the keel, as the ship model has them, in steps of kTrafficSample.
// distance[i] is how far it has gone after i steps.
template <std::size_t N>
void SpeedProfile(const ShipPhysics& ship, float speed, float wanted, std::array<float, N>& distance) {
    const float maxSpeed = std::max(ship.maxSpeed, 1.0f);
    const float accel = std::max(ship.acceleration, 0.01f);
    const float astern = std::clamp(ship.asternShare, 0.0f, 1.0f);
    float v = speed;
    float gone = 0.0f;
    distance[0] = 0.0f;
    constexpr int kSub = 5;
    constexpr float dt = kTrafficSample / kSub;
    for (std::size_t i = 1; i < N; ++i) {
        for (int k = 0; k < kSub; ++k) {
            const float t = std::clamp(ThrottleFor(wanted, v, maxSpeed), -1.0f, 1.0f);
            const float thrust = t >= 0.0f ? t * accel : t * accel * astern;
            const float s = v / maxSpeed;
            const float drag = accel * (0.95f * s * std::fabs(s) + 0.05f * s);
            v += (thrust - drag) * dt;
            gone += v * dt;
        }
        distance[i] = gone;
    }
}

}  // namespace

void GuidePath::Describe(ClassBuilder<GuidePath>& c) {
    c.Field("points", &GuidePath::points);
    c.Field("berth", &GuidePath::berth);
    c.Field("astern", &GuidePath::astern);
    c.Field("holdLeadingEnd", &GuidePath::holdLeadingEnd);
}

void Autopilot::Describe(ClassBuilder<Autopilot>& c) {
    c.Field("IsOn", &Autopilot::IsOn);
    c.Field("State", &Autopilot::State);
    c.Field("Leg", &Autopilot::Leg);
    c.Field("DistanceToBerth", &Autopilot::DistanceToBerth);
    c.Field("TargetSpeed", &Autopilot::TargetSpeed);
    c.Field("Throttle", &Autopilot::Throttle);
    c.Field("Steer", &Autopilot::Steer);
    c.Field("Following", &Autopilot::Following);
    c.Field("Reason", &Autopilot::Reason);
    c.Op("TurnOn", &Autopilot::TurnOn);
    c.Op("TurnOff", &Autopilot::TurnOff);
    c.Static("Instance", [] { return Autopilot::Instance(); });
}

Autopilot* Autopilot::Instance() {
    return s_instance.Get();
}

void Autopilot::Awake() {
    s_instance = this;
    engine().Shared<DeveloperReadouts>().Collect.Connect(
        *this, [this](std::vector<std::string>& lines) { AddReadout(lines); });
}

void Autopilot::AddReadout(std::vector<std::string>& lines) const {
    if (!IsOn) {
        lines.push_back("Autopilot: off");
        return;
    }
    char text[256];
    std::snprintf(
        text, sizeof text, "Autopilot: %s on %s, leg %d, %.0f m to the berth, %.1f m/s, helm %.2f / %.2f",
        AutopilotStateName(State), Following.c_str(), Leg, DistanceToBerth, TargetSpeed, Throttle, Steer);
    lines.push_back(text);
}

void Autopilot::OnDisable() {
    if (IsOn) {
        Release(AutopilotState::Off);
    }
}

GuidePath* Autopilot::CurrentPath() const {
    GameManager* gm = GameManager::Instance();
    LevelManager* levels = LevelManager::Instance();
    if (gm == nullptr || levels == nullptr) {
        return nullptr;
    }
    GameObject* holder = nullptr;
    if (gm->IsParkingMode) {
        const int k = gm->SelectedLevel ? gm->SelectedLevel->Id - 1 : -1;
        if (gm->IsGameEnded || k < 0 || k >= static_cast<int>(levels->ParkingLevels.size())) {
            return nullptr;
        }
        holder = levels->ParkingLevels[static_cast<std::size_t>(k)].Get();
    } else if (LevelData* route = LevelData::Instance()) {
        holder = &route->gameObject();
    }
    if (holder == nullptr || !holder->activeInHierarchy()) {
        return nullptr;
    }
    GameObject* object = holder->FindChild("GuidePath");
    GuidePath* path = object != nullptr ? object->GetComponent<GuidePath>() : nullptr;
    if (path == nullptr || !path->IsActiveAndEnabled() || path->points.size() < 2) {
        return nullptr;
    }
    return path;
}

bool Autopilot::TurnOn() {
    GuidePath* path = CurrentPath();
    if (path == nullptr || Gameplay::Instance() == nullptr) {
        return false;
    }
    m_path = path;
    Following = path->gameObject().Path();
    m_boats.clear();
    world().ForEachObject([this](GameObject& o) {
        if (o.GetComponent<TrafficVehicle>() == nullptr) {
            return;
        }
        Boat b;
        b.driver = o.GetComponent<TrafficVehicle>();
        if (auto* box = o.GetComponent<BoxCollider>()) {
            b.radius = 0.5f * std::hypot(box->size.x, box->size.z);  // round its corners
        }
        m_boats.push_back(b);
    });
    IsOn = true;
    Leg = 0;
    State = AutopilotState::Sailing;
    Reason.clear();
    m_givingWaySince = -1.0;
    m_trafficLimit = -1.0f;
    m_trafficCheckedAt = -1.0;
    m_liningUp = false;
    m_lineUps = 0;
    m_lastUpdate = -1.0;
    m_bestToGo = std::numeric_limits<float>::infinity();
    m_withoutHeadway = 0.0;
    m_heldFor = 0.0;
    Update();  // it takes the helm at once, and its state says at once how it goes about the berth
    return true;
}

void Autopilot::TurnOff() {
    Release(AutopilotState::Off);
}

void Autopilot::Release(AutopilotState state) {
    if (IsOn) {
        engine().input().ClearProvider(kInputName);
        engine().input().SetAxis("Horizontal", 0.0f);
    }
    IsOn = false;
    State = state;
    Throttle = 0.0f;
    Steer = 0.0f;
    TargetSpeed = 0.0f;
    m_path = nullptr;
}

void Autopilot::GiveUp(const std::string& why) {
    const std::string berth =
        m_path && m_path->berth ? m_path->berth->Path() : (m_path ? m_path->gameObject().Path() : "");
    Release(AutopilotState::CannotReach);
    Reason = why;
    DebugLog("Autopilot: cannot reach the berth " + berth + ": " + why + "; the helm is the player's again");
}

bool Autopilot::LineUpAgain(const char* why) {
    if (m_lineUps >= kMaxLineUps) {
        GiveUp(std::string(why) + ", and it has lined up with the berth " + std::to_string(kMaxLineUps) +
               " times without getting in");
        return false;
    }
    ++m_lineUps;
    m_liningUp = true;
    m_heldFor = 0.0;
    m_bestToGo = std::numeric_limits<float>::infinity();
    m_withoutHeadway = 0.0;
    return true;
}

void Autopilot::WatchHeadway(float metric, double dt, bool counts) {
    if (metric < m_bestToGo - 1.0f) {
        m_bestToGo = metric;
        m_withoutHeadway = 0.0;
        return;
    }
    if (!counts) {
        return;
    }
    m_withoutHeadway += dt;
    if (m_withoutHeadway > kStallSeconds) {
        char why[96];
        std::snprintf(why, sizeof why, "no headway toward it for %.0f s", kStallSeconds);
        GiveUp(why);
    }
}

void Autopilot::Drive(float throttle, float steer) {
    Throttle = std::clamp(throttle, -1.0f, 1.0f);
    Steer = std::clamp(steer, -1.0f, 1.0f);
    engine().input().SetProvider(kInputName, ShipControl{Throttle, Steer});
    engine().input().SetAxis("Horizontal", Steer);
}

glm::vec2 Autopilot::PathPoint(float along) const {
    const GuidePath* path = m_path.Get();
    if (path == nullptr || path->points.empty()) {
        return glm::vec2(0.0f);
    }
    const auto& pts = path->points;
    float left = std::max(along, 0.0f);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const glm::vec2 a = Xz(pts[i]);
        const glm::vec2 b = Xz(pts[i + 1]);
        const float len = glm::distance(a, b);
        if (left <= len || i + 2 == pts.size()) {
            return a + (b - a) * (std::min(left, len) / std::max(len, 1e-3f));
        }
        left -= len;
    }
    return Xz(pts.back());
}

float Autopilot::TrafficSpeed(float along, glm::vec2 offset, float speed, float planned, float shipRadius) {
    const ShipPhysics* ship = Gameplay::Instance()->gameObject().GetComponent<ShipPhysics>();
    if (ship == nullptr) {
        return planned;
    }
    const glm::vec2 here = PathPoint(along) + offset;
    constexpr int kSamples = static_cast<int>(kTrafficHorizon / kTrafficSample) + 1;
    // Each boat's course ahead, as its driver will sail it: straight at its speed to each waypoint in turn.
    std::vector<std::pair<float, std::array<glm::vec2, kSamples>>> courses;
    for (const Boat& b : m_boats) {
        const TrafficVehicle* boat = b.driver.Get();
        if (boat == nullptr || !boat->IsActiveAndEnabled() || boat->wayPoints.empty()) {
            continue;
        }
        glm::vec2 q = Xz(boat->gameObject().Position());
        if (glm::distance(q, here) > kTrafficRange) {
            continue;
        }
        std::array<glm::vec2, kSamples> at{};
        int next = std::clamp(boat->curWaypoint, 0, static_cast<int>(boat->wayPoints.size()) - 1);
        for (int i = 0; i < kSamples; ++i) {
            at[static_cast<std::size_t>(i)] = q;
            float step = boat->speed * kTrafficSample;
            for (int guard = 0; guard < 4 && step > 0.0f; ++guard) {
                const GameObject* w = boat->wayPoints[static_cast<std::size_t>(next)].Get();
                if (w == nullptr) {
                    break;
                }
                const glm::vec2 to = Xz(w->Position()) - q;
                const float d = glm::length(to);
                if (d > step) {
                    q += to / d * step;
                    step = 0.0f;
                } else {
                    q += to;
                    step -= d;
                    next = (next + 1) % static_cast<int>(boat->wayPoints.size());
                }
            }
        }
        courses.emplace_back(b.radius, at);
    }
    if (courses.empty()) {
        return planned;
    }
    // The nearest the hulls come over the horizon with the helm holding `wanted`: the ship along its path
    // (its present offset from the path fading out over the first ten seconds), each boat along its course.
    std::array<float, kSamples> gone{};
    const auto clearance = [&](float wanted) {
        SpeedProfile(*ship, speed, wanted, gone);
        float nearest = 1e9f;
        for (int i = 0; i < kSamples; ++i) {
            const float t = static_cast<float>(i) * kTrafficSample;
            const glm::vec2 p = PathPoint(along + gone[static_cast<std::size_t>(i)]) +
                                offset * std::max(0.0f, 1.0f - t / 10.0f);
            for (const auto& [radius, at] : courses) {
                nearest = std::min(nearest,
                                   glm::distance(p, at[static_cast<std::size_t>(i)]) - radius - shipRadius);
            }
        }
        return nearest;
    };
    // The fastest speed up to the planned one that keeps clear; failing that, full ahead when it keeps
    // clear (out of a boat's way rather than stopped in it); failing that, whichever keeps the most room.
    float best = planned;
    float bestRoom = -1e9f;
    for (float share : kTrafficShares) {
        const float candidate = planned * share;
        const float room = clearance(candidate);
        if (room >= kTrafficRoom) {
            return candidate;
        }
        if (room > bestRoom) {
            bestRoom = room;
            best = candidate;
        }
    }
    const float full = std::max(ship->maxSpeed, planned);
    if (full > planned) {
        const float room = clearance(full);
        if (room >= kTrafficRoom || room > bestRoom) {
            return full;
        }
    }
    return best;
}

void Autopilot::Update() {
    if (!IsOn) {
        return;
    }
    GuidePath* path = m_path.Get();
    Gameplay* controller = Gameplay::Instance();
    GameManager* gm = GameManager::Instance();
    if (path == nullptr || !path->IsActiveAndEnabled() || controller == nullptr || path->points.size() < 2) {
        Release(AutopilotState::Arrived);
        return;
    }
    if (controller->IsParked || (gm != nullptr && gm->IsGameEnded)) {
        // The berth has completed: the docking sequence or the level's end takes it from here.
        Release(AutopilotState::Arrived);
        return;
    }
    GameObject& shipObject = controller->gameObject();
    const ShipPhysics* ship = shipObject.GetComponent<ShipPhysics>();
    const Rigidbody* body = shipObject.GetComponent<Rigidbody>();
    if (ship == nullptr || body == nullptr) {
        Release(AutopilotState::Off);
        return;
    }
    const std::vector<glm::vec3>& pts = path->points;
    const int n = static_cast<int>(pts.size());
    const glm::vec2 pos = Xz(shipObject.Position());
    // A way sailed stern first is steered as if the stern were the bow: its heading and its way.
    const bool astern = path->astern;
    const glm::vec2 fwd = astern ? -Xz(shipObject.Forward()) : Xz(shipObject.Forward());
    const float heading = HeadingOf(fwd);
    const float speed = astern ? -ship->ForwardSpeed() : ship->ForwardSpeed();
    const float yawRate = body->AngularVelocity().y;  // radians per second, + turns the heading up
    const float length = std::max(ship->length, 5.0f);
    const float maxSpeed = astern ? kAsternTop : std::max(ship->maxSpeed, 1.0f);
    const float brake = std::max(ship->acceleration, 0.05f) * kBrakingShare;
    const float turnRate = std::max(ship->maxTurnRate, 1.0f) * kPi / 180.0f;  // radians per second

    // Progress: the leg whose end the ship has not passed yet.
    Leg = std::clamp(Leg, 0, n - 2);
    const auto along = [&](int leg) {
        const glm::vec2 a = Xz(pts[static_cast<std::size_t>(leg)]);
        const glm::vec2 b = Xz(pts[static_cast<std::size_t>(leg + 1)]);
        const glm::vec2 d = b - a;
        const float len = std::max(glm::length(d), 1e-3f);
        return std::pair<float, float>{glm::dot(pos - a, d / len), len};
    };
    // A leg of no length (two points in one place) is passed at once.
    while (Leg < n - 2 && along(Leg).first >= along(Leg).second - 1e-2f) {
        ++Leg;
    }
    const auto [done, legLength] = along(Leg);
    const glm::vec2 legStart = Xz(pts[static_cast<std::size_t>(Leg)]);
    const glm::vec2 legEnd = Xz(pts[static_cast<std::size_t>(Leg + 1)]);
    const glm::vec2 legDir = (legEnd - legStart) / legLength;
    float remaining = legLength - done;
    for (int i = Leg + 1; i < n - 1; ++i) {
        remaining +=
            glm::distance(Xz(pts[static_cast<std::size_t>(i)]), Xz(pts[static_cast<std::size_t>(i + 1)]));
    }
    if (path->holdLeadingEnd) {
        remaining -= 0.5f * length;  // the leading end, half a length ahead of the centre, is held there
    }
    DistanceToBerth = std::max(remaining, 0.0f);

    const double now = engine().clock().gameTime;
    const double dt = m_lastUpdate >= 0.0 && now > m_lastUpdate ? now - m_lastUpdate : 0.0;
    m_lastUpdate = now;
    // Held by the game (a job point, a docking offer, the refill): no time of its own to account for.
    const bool unheld = body->freezePosition.x < 0.5f && body->freezePosition.z < 0.5f;
    const bool lastLeg = Leg == n - 2;
    if (lastLeg && !m_liningUp && !astern) {
        // Close to the berth but in no way to come into it: well off its line for the room left, or
        // facing away from it.
        const float lateral = std::fabs(Cross(legDir, pos - legStart));
        const float room = std::min(std::max(3.0f * length, 90.0f), legLength);
        const bool offLine =
            lateral > std::max(6.0f, 0.5f * ship->beam) && lateral > 0.4f * std::max(remaining, 0.0f);
        const bool facingAway = glm::dot(fwd, legDir) < -0.2f;
        if (remaining < room && (offLine || facingAway) && !LineUpAgain("it lies off the berth's line")) {
            return;
        }
    }
    if (m_liningUp) {
        // Out along the berth's line, kept parallel to it (so clear of the quay beside it), ahead or astern
        // as the ship points, until there is room to come in along it.
        const float room = std::min(std::max(4.0f * length, 120.0f), legLength);
        if (remaining >= room) {
            m_liningUp = false;
            m_bestToGo = std::numeric_limits<float>::infinity();
            m_withoutHeadway = 0.0;
        } else {
            const glm::vec2 out = -legDir;
            const float gentle =
                std::min(0.5f * maxSpeed, std::max(std::sqrt(2.0f * brake * (room - remaining)), kCrawl));
            float throttle = 0.0f;
            float steer = 0.0f;
            if (glm::dot(fwd, out) >= 0.0f) {
                TargetSpeed = gentle;
                throttle = ThrottleFor(gentle, speed, maxSpeed);
                steer = kSteerGain * Wrap(HeadingOf(out) - heading) - kSteerDamping * yawRate;
            } else {
                // Astern the helm answers the other way round: the stern is steered out along the line.
                TargetSpeed = -std::min(gentle, 3.0f);
                throttle = ThrottleFor(TargetSpeed, speed, maxSpeed);
                steer =
                    -(0.5f * kSteerGain * Wrap(HeadingOf(out) - HeadingOf(-fwd)) - kSteerDamping * yawRate);
            }
            State = AutopilotState::LiningUp;
            Drive(throttle, steer);
            WatchHeadway(room - remaining, dt, unheld);
            return;
        }
    }

    // Where to steer: a point ahead along the path, nearer as the ship slows; on the last leg close to the
    // berth, along the leg itself with the ship's offset from it taken out.
    const float lookAhead = std::clamp(0.6f * length + 2.5f * std::fabs(speed), 25.0f, 90.0f);
    glm::vec2 aim;
    if (lastLeg && remaining < lookAhead) {
        const float offset = Cross(legDir, pos - legStart);  // + when the ship lies to the leg's left
        const float correction = std::atan2(offset, std::max(lookAhead, 20.0f));
        aim = pos +
              glm::vec2(std::sin(HeadingOf(legDir) + correction), std::cos(HeadingOf(legDir) + correction));
    } else {
        float s = std::max(done, 0.0f) + lookAhead;
        int leg = Leg;
        for (;;) {
            const glm::vec2 a = Xz(pts[static_cast<std::size_t>(leg)]);
            const glm::vec2 b = Xz(pts[static_cast<std::size_t>(leg + 1)]);
            const float len = glm::distance(a, b);
            if (s <= len || leg == n - 2) {
                aim = a + (b - a) * (std::min(s, len) / std::max(len, 1e-3f));
                break;
            }
            s -= len;
            ++leg;
        }
    }
    const glm::vec2 toAim = aim - pos;
    const float error = glm::length(toAim) > 1e-3f ? Wrap(HeadingOf(toAim) - heading) : 0.0f;
    float steer = kSteerGain * error - kSteerDamping * yawRate;

    // How fast: the ship's top speed, less for each turn ahead and for the berth, so that it can always
    // brake in time; a crawl over the last stretch.
    float wanted = maxSpeed;
    float toCorner = legLength - done;
    for (int i = Leg + 1; i < n - 1; ++i) {
        const glm::vec2 a = Xz(pts[static_cast<std::size_t>(i - 1)]);
        const glm::vec2 b = Xz(pts[static_cast<std::size_t>(i)]);
        const glm::vec2 c = Xz(pts[static_cast<std::size_t>(i + 1)]);
        const float turn = std::fabs(Wrap(HeadingOf(c - b) - HeadingOf(b - a)));
        float cornerSpeed = maxSpeed * std::clamp(1.0f - turn / kPi * 1.3f, 0.35f, 1.0f);
        // A bend drawn as many short legs (an arc) is as tight as its turn over their length: no faster
        // than a share of the ship's turning rate carries it round.
        const float arc = 0.5f * (glm::distance(a, b) + glm::distance(b, c));
        if (turn > 1e-3f) {
            const float curveSpeed = kCurveShare * turnRate * arc / turn;
            cornerSpeed = std::min(cornerSpeed, std::max(curveSpeed, 2.0f * kCrawl));
        }
        wanted =
            std::min(wanted, std::sqrt(cornerSpeed * cornerSpeed + 2.0f * brake * std::max(toCorner, 0.0f)));
        toCorner += glm::distance(b, c);
    }
    const float stopRoom = std::max(remaining - kHoldDistance, 0.0f);
    wanted = std::min(wanted, std::max(std::sqrt(2.0f * brake * stopRoom), kCrawl));
    // Far off the line (a turn not yet made), go gently until the bow points the right way.
    if (std::fabs(error) > 0.6f) {
        wanted = std::min(wanted, std::max(0.5f * maxSpeed, 4.0f));
    }

    AutopilotState state = remaining < 3.0f * length ? AutopilotState::Approaching : AutopilotState::Sailing;
    // Traffic: a slower speed that keeps clear is kept a little while before speeding up again.
    if (!m_boats.empty() && (m_trafficCheckedAt < 0.0 || now - m_trafficCheckedAt >= kTrafficEvery - 1e-9 ||
                             now < m_trafficCheckedAt)) {
        // A few times a second: the hull's reach round its corners, and where it is on the path.
        m_trafficCheckedAt = now;
        const float shipRadius = 0.5f * std::hypot(length, std::max(ship->beam, 1.0f));
        float travelled = std::max(done, 0.0f);
        for (int i = 0; i < Leg; ++i) {
            travelled +=
                glm::distance(Xz(pts[static_cast<std::size_t>(i)]), Xz(pts[static_cast<std::size_t>(i + 1)]));
        }
        const glm::vec2 offset = pos - PathPoint(travelled);
        const float limit = TrafficSpeed(travelled, offset, speed, wanted, shipRadius);
        if (std::fabs(limit - wanted) > 0.01f) {
            m_trafficLimit = limit;
            m_givingWaySince = now;
        } else if (m_givingWaySince >= 0.0 && now - m_givingWaySince > kGiveWayHold) {
            m_trafficLimit = -1.0f;
            m_givingWaySince = -1.0;
        }
    }
    if (m_trafficLimit >= 0.0f && std::fabs(m_trafficLimit - wanted) > 0.01f) {
        state = m_trafficLimit < wanted ? AutopilotState::GivingWay : AutopilotState::ClearingWay;
        wanted = m_trafficLimit;
    }

    float throttle;
    if (lastLeg && remaining < kHoldDistance) {
        // In the berth: hold the ship on its centre.
        state = AutopilotState::Holding;
        wanted = 0.0f;
        throttle = 0.12f * remaining - 0.8f * speed;
        // Little way means little rudder: keep it straight along the leg.
        steer = kSteerGain * Wrap(HeadingOf(legDir) - heading) - kSteerDamping * yawRate;
        // A berth that does not complete while held on it is not where the ship is: line up again.
        m_heldFor += unheld ? dt : 0.0;
        if (m_heldFor > kHoldLimit && !LineUpAgain("held on it, the berth did not complete")) {
            return;
        }
    } else {
        m_heldFor = 0.0;
        // What it takes to keep `wanted` against the drag, and a correction for the difference.
        throttle = ThrottleFor(wanted, speed, maxSpeed);
    }
    TargetSpeed = astern ? -wanted : wanted;
    State = state;
    // Astern the helm answers the other way round, and more strongly with the screw's wash on the rudder.
    Drive(astern ? -throttle : throttle, astern ? -0.5f * steer : steer);
    WatchHeadway(remaining, dt,
                 unheld && state != AutopilotState::Holding && state != AutopilotState::GivingWay);
}

}  // namespace qs
