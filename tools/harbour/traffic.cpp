/*
 * Builds JSON scene objects for the traffic boats and adds smoke, spray and wake to the player
 * ships. CourseOf turns a lane into four corners, and both the waypoint objects and the boats'
 * starting spots come from it, so the two agree as long as the corner order is the same for both.
 * BuildTrafficBoats makes a new root object, while AddShipEffects edits a scene whose ships are
 * already in place. Both share the emitter looks and the Emitter and Effect helpers. Components
 * refer to other objects by path strings, so the names given here are part of the wiring.
 */
#include "harbour/traffic.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "harbour/harbour_json.h"
#include "harbour/harbour_layout.h"
#include "harbour/traffic_layout.h"

namespace qs::harbour {

namespace {

// A point on the water plane; height is left out because positions made from it are written with y
// = 0.
struct Corner {
    double x, z;
};

// A lane's course: four corners, up one side and down the other, in the order a boat visits them.
std::vector<Corner> CourseOf(const Lane& lane) {
    // The longer side sets the direction of travel, and a square lane counts as running along z.
    const bool alongZ = lane.sizeZ >= lane.sizeX;
    // A lane must be longer than 80 m (twice the inset): at 80 m half is 0 and the long legs
    // vanish, and below that the two ends swap places.
    const double half = (alongZ ? lane.sizeZ : lane.sizeX) / 2.0 - kCourseEndInset;
    const double w = kCourseHalfWidth;
    if (alongZ) {
        return {{lane.x - w, lane.z - half},
                {lane.x - w, lane.z + half},
                {lane.x + w, lane.z + half},
                {lane.x + w, lane.z - half}};
    }
    // Same turning sense as the z case: both run clockwise when drawn with +x to the right and +z
    // up.
    return {{lane.x - half, lane.z + w},
            {lane.x + half, lane.z + w},
            {lane.x + half, lane.z - w},
            {lane.x - half, lane.z - w}};
}

// Used for both the course object's name and the path its boats look up, so a change here keeps
// them matched.
std::string CourseName(const Lane& lane) {
    return std::string(lane.name) + "Course";
}

// Degrees from +z toward +x, hence x as the first argument of atan2: a leg along +z gives 0, along
// +x 90, along -z 180.
double HeadingFromTo(const Corner& a, const Corner& b) {
    return std::atan2(b.x - a.x, b.z - a.z) * 180.0 / 3.14159265358979323846;
}

// Where a boat starts: `share` of the way round the course from its first corner, and the corner it
// heads for next.
struct CourseSpot {
    Corner at;
    int next;
    double heading;
};
// Measures each leg, then walks the distance off leg by leg. On a lane 1000 m long the legs are
// 920, 24, 920 and 24 m, 1888 in all; share 0.55 is 1038.4 m, which leaves 94.4 m on the third
// leg, so the boat starts about a tenth of the way down it with corner 3 next.
CourseSpot SpotOn(const std::vector<Corner>& course, double share) {
    std::vector<double> legs;
    double total = 0.0;
    for (std::size_t i = 0; i < course.size(); ++i) {
        const Corner& a = course[i];
        // The modulo closes the loop, so the last leg runs back to corner 0.
        const Corner& b = course[(i + 1) % course.size()];
        legs.push_back(std::hypot(b.x - a.x, b.z - a.z));
        total += legs.back();
    }
    // Capped below 1 so that a full share stays short of the end of the closing leg instead of
    // landing on corner 0 while still heading for it.
    double left = std::clamp(share, 0.0, 0.999) * total;
    for (std::size_t i = 0; i < course.size(); ++i) {
        const Corner& a = course[i];
        const Corner& b = course[(i + 1) % course.size()];
        if (left <= legs[i]) {
            // A leg of no length would divide zero by zero, so its start is used.
            const double t = legs[i] > 0.0 ? left / legs[i] : 0.0;
            return {{a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t},
                    static_cast<int>((i + 1) % course.size()),
                    HeadingFromTo(a, b)};
        }
        left -= legs[i];
    }
    return {course.front(), 1, HeadingFromTo(course[0], course[1])};
}

Json Named(const std::string& name) {
    Json j = Json::object();
    j["name"] = name;
    return j;
}

Json Mesh(const char* mesh, double r, double g, double b, double sx, double sy, double sz) {
    Json m = JsonComponent("MeshRenderer");
    m["mesh"] = mesh;
    m["color"] = JsonVec(r, g, b);
    m["size"] = JsonVec(sx, sy, sz);
    return m;
}

// An emitter on a child object at (x, y, z) of its carrier.
struct EmitterLook {
    double rate, lifetime, speed;
    double dx, dy, dz;  // launch direction, in the carrier's frame
    double spread;
    double ay;  // vertical drift, m/s^2
    double startSize, endSize;
    double r, g, b, opacity;
};
// These are filled by position, so a field added to or moved in EmitterLook shifts the values
// after it. Rate times lifetime gives the particles a steady stream needs: 30 for smoke, 16.8 for
// spray, 45 for wake.
constexpr EmitterLook kSmoke{10.0, 3.0, 2.5, 0.0, 1.0, -0.3, 12.0, 0.6, 0.8, 3.5, 0.35, 0.35, 0.38, 0.55};
constexpr EmitterLook kBowSpray{14.0, 1.2, 3.0, 0.0, 0.6, 0.4, 35.0, -4.0, 0.6, 1.6, 0.95, 0.97, 1.0, 0.7};
constexpr EmitterLook kWake{18.0, 2.5, 1.5, 0.0, 0.1, -1.0, 25.0, 0.0, 1.0, 4.0, 0.92, 0.95, 0.97, 0.6};

// The budget passed in is the effect's minimum, the same number its Effect component carries as
// MinimumParticles.
Json Emitter(const std::string& name, double x, double y, double z, const EmitterLook& look, int budget,
             int seed) {
    Json e = Named(name);
    e["position"] = JsonVec(x, y, z);
    Json p = JsonComponent("ParticleSystem");
    p["maxParticles"] = budget;
    p["emissionRate"] = JsonNum(look.rate);
    p["lifetime"] = JsonNum(look.lifetime);
    p["startSpeed"] = JsonNum(look.speed);
    p["direction"] = JsonVec(look.dx, look.dy, look.dz);
    p["spread"] = JsonNum(look.spread);
    p["acceleration"] = JsonVec(0.0, look.ay, 0.0);
    p["startSize"] = JsonNum(look.startSize);
    p["endSize"] = JsonNum(look.endSize);
    p["color"] = JsonVec(look.r, look.g, look.b);
    p["opacity"] = JsonNum(look.opacity);
    p["seed"] = seed;
    e["components"] = Json::array({p});
    return e;
}

// The emitters are paths relative to the object carrying the component, not the emitter objects,
// so they must match the names given to Emitter.
Json Effect(const char* type, const char* listField, Json emitters, int minimum, int maximum) {
    Json c = JsonComponent(type);
    c[listField] = std::move(emitters);
    c["MinimumParticles"] = minimum;
    c["MaximumParticles"] = maximum;
    return c;
}

// plan.lane and plan.kind index their tables unchecked. The seed and the two after it go to this
// boat's three emitters.
Json Boat(const std::string& name, const TrafficBoatPlan& plan, const std::string& coursePath, int seed) {
    const Lane& lane = kTrafficLanes[plan.lane];
    const BoatKind& kind = kBoatKinds[plan.kind];
    const std::vector<Corner> course = CourseOf(lane);
    const CourseSpot spot = SpotOn(course, plan.share);

    Json boat = Named(name);
    boat["position"] = JsonVec(spot.at.x, 0.0, spot.at.z);
    boat["rotation"] = JsonVec(0.0, spot.heading, 0.0);

    Json body = JsonComponent("Rigidbody");
    body["mass"] = JsonNum(kind.massTonnes * 1000.0);
    body["useGravity"] = false;
    body["ambient"] = true;
    body["freezePosition"] = JsonVec(0.0, 1.0, 0.0);
    body["freezeRotation"] = JsonVec(1.0, 1.0, 1.0);
    Json hull = JsonComponent("BoxCollider");
    // Puts the box's bottom at -kBoatDraft: a tug 4 m high is centred at 1 and spans -1 to 3.
    hull["center"] = JsonVec(0.0, kind.height / 2.0 - kBoatDraft, 0.0);
    hull["size"] = JsonVec(kind.beam, kind.height, kind.length);
    Json driver = JsonComponent("TrafficVehicle");
    Json points = Json::array();
    // Waypoints are listed in CourseOf's order, which is what makes spot.next a valid index for
    // curWaypoint.
    for (std::size_t i = 0; i < course.size(); ++i) {
        points.push_back(coursePath + "/Waypoint" + std::to_string(i));
    }
    driver["wayPoints"] = std::move(points);
    driver["speed"] = JsonNum(plan.speed);
    driver["curWaypoint"] = spot.next;
    // The boat's engine and speed, for its effects; the boat itself is moved by its velocity alone.
    Json engine = JsonComponent("ShipPhysics");
    engine["simulate"] = false;
    engine["autoInput"] = false;
    engine["engineOnAtStart"] = true;
    engine["length"] = JsonNum(kind.length);
    engine["beam"] = JsonNum(kind.beam);
    Json exhaust =
        Effect("VehicleExhaust", "SmokeParticle", Json::array({"./Exhaust"}), kBoatSmokeMin, kBoatSmokeMax);
    Json foam = Effect("VehicleWaterFoam", "WaterParticle", Json::array({"./BowSpray", "./Wake"}),
                       kBoatFoamMin, kBoatFoamMax);
    // The boat itself, since its ShipPhysics sits on the same object as the foam.
    foam["ShipController"] = ".";
    // The hull with its keel kBoatDraft under the water and its deck where the cabin stands.
    const double deck = kind.height - kBoatDraft;
    Json look = Mesh("hull", kind.r, kind.g, kind.b, kind.beam, kind.height, kind.length);
    look["center"] = JsonVec(0.0, deck - kind.height / 2.0, 0.0);
    boat["components"] = Json::array({body, hull, driver, engine, exhaust, foam, look});

    Json cabin = Named("Cabin");
    // Half the cabin's 2.5 m height above the deck, so it stands on it; the exhaust at deck + 3
    // comes out half a metre above the roof.
    cabin["position"] = JsonVec(0.0, deck + 1.25, -kind.length * 0.1);
    cabin["components"] = Json::array({Mesh("box", 0.9, 0.9, 0.88, kind.beam * 0.6, 2.5, kind.length * 0.3)});
    boat["children"] = Json::array({
        cabin,
        Emitter("Exhaust", 0.0, deck + 3.0, -kind.length * 0.2, kSmoke, kBoatSmokeMin, seed),
        Emitter("BowSpray", 0.0, 0.3, kind.length / 2.0, kBowSpray, kBoatFoamMin, seed + 1),
        Emitter("Wake", 0.0, 0.2, -kind.length / 2.0, kWake, kBoatFoamMin, seed + 2),
    });
    return boat;
}

}  // namespace

Json BuildTrafficBoats() {
    Json root = Named("TrafficBoats");
    Json children = Json::array();
    for (const Lane& lane : kTrafficLanes) {
        Json course = Named(CourseName(lane));
        Json points = Json::array();
        const std::vector<Corner> corners = CourseOf(lane);
        for (std::size_t i = 0; i < corners.size(); ++i) {
            Json p = Named("Waypoint" + std::to_string(i));
            p["position"] = JsonVec(corners[i].x, 0.0, corners[i].z);
            points.push_back(std::move(p));
        }
        course["children"] = std::move(points);
        children.push_back(std::move(course));
    }
    // Counts boats per lane, so names restart at Boat1 in each.
    int perLane[std::size(kTrafficLanes)] = {};
    int seed = 100;
    for (const TrafficBoatPlan& plan : kTrafficBoats) {
        const Lane& lane = kTrafficLanes[plan.lane];
        // Cuts the prefix by length without checking it, so "TrafficLaneWest" would give "West"; a
        // lane name shorter than the prefix makes substr throw.
        const std::string laneName = std::string(lane.name).substr(std::string("TrafficLane").size());
        const std::string name = laneName + "Boat" + std::to_string(++perLane[plan.lane]);
        children.push_back(Boat(name, plan, "/TrafficBoats/" + CourseName(lane), seed));
        // Steps of 10 leave room for the three seeds each boat uses.
        seed += 10;
    }
    root["children"] = std::move(children);
    return root;
}

// Call it once per scene: a second call would append another exhaust to each ship. A scene without
// PlayerShips is left unchanged.
void AddShipEffects(Json& scene) {
    Json* ships = RootNamed(scene, "PlayerShips");
    if (ships == nullptr || !ships->contains("children")) {
        return;
    }
    // Starting at 1 in steps of 10 keeps these seeds clear of the boats' range, which begins at
    // 100, for up to ten ships.
    int seed = 1;
    for (Json& ship : (*ships)["children"]) {
        const Json* physics = ComponentOn(ship, "ShipPhysics");
        if (physics == nullptr) {
            continue;
        }
        // Read before anything is added: physics points into the ship's components, and growing
        // that array can move them.
        const double length = physics->value("length", 30.0);
        const double deck = kHullHeight - kDraft;
        ship["components"].push_back(Effect("VehicleExhaust", "SmokeParticle", Json::array({"./Exhaust"}),
                                            kShipSmokeMin, kShipSmokeMax));
        ship["children"].push_back(
            Emitter("Exhaust", 0.0, deck + 5.0, -length * 0.25, kSmoke, kShipSmokeMin, seed));
        // Looked up after the exhaust has joined the children, since that push can move them and
        // leave an earlier pointer dangling. A ship without this child gets smoke but no foam.
        if (Json* water = ChildNamed(ship, "WaterParticles")) {
            // Its object is in the ship's frame at the stern; the bow spray sits a hull's length ahead.
            const FlatPose at = LocalPoseOf(*water);
            Json foam = Effect("VehicleWaterFoam", "WaterParticle", Json::array({"./BowSpray", "./Wake"}),
                               kShipFoamMin, kShipFoamMax);
            // One level up, because this component sits on the child while ShipPhysics is on the
            // ship.
            foam["ShipController"] = "..";
            (*water)["components"].push_back(std::move(foam));
            (*water)["children"] = Json::array({
                Emitter("BowSpray", 0.0, 0.2, length / 2.0 - at.z, kBowSpray, kShipFoamMin, seed + 1),
                Emitter("Wake", 0.0, 0.1, 0.0, kWake, kShipFoamMin, seed + 2),
            });
        }
        seed += 10;
    }
}

}  // namespace qs::harbour
