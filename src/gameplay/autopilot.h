#pragma once
// Autopilot: a helmsman for the player ship. Switched on, it sails the ship along the guide path of the
// running job (the current route's GuidePath) or of the parking level in play, and brings it to rest in
// the berth, slowing for the turns and the approach and holding it there until the berth completes. It
// steers as a player does: through a ship input provider of its own ("autopilot", throttle and rudder)
// and the "Horizontal" axis, so whichever control scheme is chosen, the ship answers it; what a player or
// the driver holds adds to it.
//
// It gives way to traffic: while a traffic boat would come too close on the present course and speed, it
// slows or stops and lets the boat pass, and when stopping would leave it in a boat's way it goes on.
//
// It turns itself off when there is nothing more to follow: the docking sequence has taken the ship, the
// parking level is over, or the route or level has gone. Its state is public for the developer overlay.
//
// Started off its path close to the berth (beside it, past it, facing away), or held beside the berth
// without its completing, it lines up again: it sails (or backs) out to the start of the path's last leg
// and comes in along it. When it makes no headway for kStallSeconds of free sailing, or has lined up
// kMaxLineUps times without getting in, it says that it cannot reach the berth (its state, Reason and a
// log line) and lets go of the helm.
//
// Scene wiring: one object with {"type": "Autopilot"} in the gameplay scene.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ambience/traffic_vehicle.h"
#include "gameplay/guide_path.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"

namespace qs {

// What the autopilot is doing; the overlay and the driver read it by name ("giving way").
enum class AutopilotState {
    Off,          // switched off, or never on
    Sailing,      // along the path
    Approaching,  // the last three ship lengths to the berth
    GivingWay,    // slower, or stopped, to let a traffic boat pass
    ClearingWay,  // full ahead, because stopping would leave the ship in a boat's course
    Holding,      // in the berth, held on its centre until it completes
    Arrived,      // switched itself off: the berth completed or the level ended
    LiningUp,     // off the berth's line close to it (beside it, facing away): out to come in on the line
    CannotReach,  // switched itself off: no headway toward the berth, or lined up again and again in vain
};
inline constexpr std::array<const char*, 9> kAutopilotStateNames = {
    "off",     "sailing",   "approaching",           "giving way", "clearing a boat's way", "holding",
    "arrived", "lining up", "cannot reach the berth"};
constexpr std::span<const char* const> EnumNames(AutopilotState) {
    return kAutopilotStateNames;
}
// The state's name as the overlay and the driver give it.
constexpr const char* AutopilotStateName(AutopilotState state) {
    return kAutopilotStateNames[static_cast<std::size_t>(state)];
}

class Autopilot : public ComponentOf<Autopilot> {
public:
    static constexpr const char* kClassName = "Autopilot";
    static constexpr const char* kInputName = "autopilot";
    static void Describe(ClassBuilder<Autopilot>& c);
    static Autopilot* Instance();

    // What the overlay shows.
    bool IsOn = false;
    AutopilotState State = AutopilotState::Off;
    int Leg = 0;                   // the leg of the path being sailed (from point Leg to Leg + 1)
    float DistanceToBerth = 0.0f;  // metres along the path
    float TargetSpeed = 0.0f;      // m/s
    float Throttle = 0.0f;         // as given, -1 to 1
    float Steer = 0.0f;            // as given, -1 to 1
    std::string Following;         // the path's object
    std::string Reason;            // why it could not reach the berth ("" unless it said so)

    static constexpr double kStallSeconds = 30.0;  // game time without headway, the ship free to sail
    static constexpr double kHoldLimit = 15.0;     // game time held on the berth without its completing
    static constexpr int kMaxLineUps = 2;          // times it lines up again before it says it cannot

    // Starts following the guide path of the running job or parking level; false when there is none.
    bool TurnOn();
    void TurnOff();
    // The guide path it would follow now, or null.
    GuidePath* CurrentPath() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    // Its line in the developer overlay: state, path, leg, distance to the berth, speed and helm.
    void AddReadout(std::vector<std::string>& lines) const;

private:
    struct Boat {
        Handle<TrafficVehicle> driver;
        float radius = 10.0f;
    };
    void Release(AutopilotState state);
    void Drive(float throttle, float steer);
    // Off to line up with the berth again; false (and given up, saying why) after kMaxLineUps.
    bool LineUpAgain(const char* why);
    void GiveUp(const std::string& why);
    // Keeps the watch on headway: `metric` is what should shrink (metres still to go).
    void WatchHeadway(float metric, double dt, bool counts);
    // The speed to hold for the traffic: the fastest share of the planned speed that keeps clear of every
    // boat over the next seconds (the ship along its path from `along` metres, `offset` off it, each boat
    // along its course), else full ahead when that keeps clear, else whichever keeps the most room.
    float TrafficSpeed(float along, glm::vec2 offset, float speed, float planned, float shipRadius);
    glm::vec2 PathPoint(float along) const;

    Handle<GuidePath> m_path;
    std::vector<Boat> m_boats;
    double m_givingWaySince = -1.0;
    float m_trafficLimit = -1.0f;      // the speed held for the traffic, or -1
    double m_trafficCheckedAt = -1.0;  // game time of the last look at the traffic
    bool m_liningUp = false;           // out to the last leg's start, to come in on the berth's line
    int m_lineUps = 0;                 // times it has lined up again since it was switched on
    double m_lastUpdate = -1.0;        // game time of the last update
    float m_bestToGo = 0.0f;           // the least still to go since the watch was last reset
    double m_withoutHeadway = 0.0;     // free sailing since the least still to go last shrank
    double m_heldFor = 0.0;            // held on the berth without its completing
};

}  // namespace qs
