#pragma once
// The harbour's traffic and ship effects, read by traffic.cpp: the traffic boats on their courses in the
// lanes of harbour_layout.h, and the exhaust and foam emitters of every player ship and traffic boat.

namespace qs::harbour {

// ---------------------------------------------------------------- courses
// Each lane carries one closed course: up one side of the lane and back down the other, this far either
// side of the lane's middle line, turning this far short of the lane's ends.
inline constexpr double kCourseHalfWidth = 12.0;
inline constexpr double kCourseEndInset = 40.0;

// A boat on a lane's course: where it starts (the share of the course's length from its first waypoint),
// how fast it goes, and its look.
struct TrafficBoatPlan {
    int lane;      // index into kTrafficLanes
    double share;  // 0 to 1 round the course
    double speed;  // m/s
    int kind;      // index into kBoatKinds
};
inline constexpr TrafficBoatPlan kTrafficBoats[] = {
    {0, 0.05, 8.0, 0},  {0, 0.55, 11.0, 1},  // the west lane
    {1, 0.15, 11.5, 1}, {1, 0.65, 7.5, 2},   // the north lane
    {2, 0.25, 10.5, 2}, {2, 0.75, 8.5, 0},   // the east lane
};

struct BoatKind {
    const char* name;
    double length, beam, height;  // the hull, metres
    double r, g, b;               // its colour
    double massTonnes;
};
inline constexpr BoatKind kBoatKinds[] = {
    {"Tug", 20.0, 7.0, 4.0, 0.85, 0.35, 0.12, 60.0},
    {"Ferry", 30.0, 8.0, 5.0, 0.95, 0.95, 0.92, 90.0},
    {"Trawler", 22.0, 6.0, 4.0, 0.2, 0.35, 0.65, 50.0},
};
inline constexpr double kBoatDraft = 1.0;  // its hull's bottom under the water

// ---------------------------------------------------------------- emitters
// Particle budgets, low speed and above 10 m/s.
inline constexpr int kShipSmokeMin = 12;
inline constexpr int kShipSmokeMax = 36;
inline constexpr int kShipFoamMin = 20;
inline constexpr int kShipFoamMax = 60;
inline constexpr int kBoatSmokeMin = 8;
inline constexpr int kBoatSmokeMax = 24;
inline constexpr int kBoatFoamMin = 12;
inline constexpr int kBoatFoamMax = 36;

}  // namespace qs::harbour
