#include "harbour/guide_paths.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game-state/scene_tags.h"
#include "harbour/harbour_json.h"
#include "harbour/parking_levels.h"

namespace qs::harbour {

namespace {

// A berth is entered along its own axis: the path lines the ship up this far out and comes straight in.
constexpr double kRouteTurnOut = 260.0;   // metres in front of a route's berth: the last turn
constexpr double kRouteLinedUp = 150.0;   // ...and where the ship is lined up for the run in
constexpr double kParkingLinedUp = 70.0;  // in front of a parking level's berth
constexpr double kPathHeight = 0.0;

struct Point {
    double x, z;
};

Point Ahead(const FlatPose& pose, double metres) {
    const double r = pose.heading * 3.14159265358979323846 / 180.0;
    return {pose.x + std::sin(r) * metres, pose.z + std::cos(r) * metres};
}

Json GuidePathObject(const std::vector<Point>& points, const std::string& berthPath) {
    Json path = Json::array();
    for (const Point& p : points) {
        path.push_back(JsonVec(p.x, kPathHeight, p.z));
    }
    Json c = JsonComponent("GuidePath");
    c["points"] = std::move(path);
    c["berth"] = berthPath;
    Json object = Json::object();
    object["name"] = "GuidePath";
    object["components"] = Json::array({c});
    return object;
}

void AddChild(Json& object, Json child) {
    if (!object.contains("children")) {
        object["children"] = Json::array();
    }
    object["children"].push_back(std::move(child));
}

// A route: from its start, out to the last turn in front of the berth, lined up, into the berth. The
// berth ("End") faces the shore; its back looks out to sea.
void AddRoutePaths(Json& port, const std::string& portPath) {
    const FlatPose portPose = LocalPoseOf(port);
    if (!port.contains("children")) {
        return;
    }
    for (Json& route : port["children"]) {
        if (ComponentOn(route, "LevelData") == nullptr) {
            continue;
        }
        const FlatPose routePose = portPose.Then(LocalPoseOf(route));
        const Json* start = ChildNamed(route, "Start");
        const Json* end = ChildNamed(route, "End");
        if (start == nullptr || end == nullptr) {
            continue;
        }
        const FlatPose from = routePose.Then(LocalPoseOf(*start));
        const FlatPose berth = routePose.Then(LocalPoseOf(*end));
        const std::vector<Point> points = {
            {from.x, from.z}, Ahead(berth, -kRouteTurnOut), Ahead(berth, -kRouteLinedUp), {berth.x, berth.z}};
        AddChild(route, GuidePathObject(points, portPath + "/" + route.value("name", "") + "/End"));
    }
}

// The first object tagged "Parking" at or below `object`, with its pose in the frame above `object`.
struct Found {
    Json* object = nullptr;
    FlatPose pose;
    std::string path;
    FlatPose parent;  // the pose of the frame above it
};
std::optional<Found> FindBerth(Json& object, const FlatPose& above, const std::string& path) {
    const FlatPose here = above.Then(LocalPoseOf(object));
    if (object.value("tag", "") == tags::kParking) {
        return Found{&object, here, path, above};
    }
    if (object.contains("children")) {
        for (Json& c : object["children"]) {
            if (auto f = FindBerth(c, here, path + "/" + c.value("name", ""))) {
                return f;
            }
        }
    }
    return std::nullopt;
}

// The object at an absolute path of the scene, with its world pose.
std::optional<Found> FindByPath(Json& scene, const std::string& path) {
    if (path.size() < 2 || path[0] != '/') {
        return std::nullopt;
    }
    std::vector<std::string> names;
    std::size_t from = 1;
    while (from <= path.size()) {
        const std::size_t slash = path.find('/', from);
        names.push_back(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos) {
            break;
        }
        from = slash + 1;
    }
    Json* object = RootNamed(scene, names[0]);
    FlatPose pose;
    for (std::size_t i = 0; object != nullptr; ++i) {
        const FlatPose parent = pose;
        pose = pose.Then(LocalPoseOf(*object));
        if (i + 1 == names.size()) {
            return Found{object, pose, path, parent};
        }
        object = ChildNamed(*object, names[i + 1]);
    }
    return std::nullopt;
}

// A parking level: the way in its layout is made around (through its gates and round its breakwater,
// lined up with the berth for the run in); a level without one, from its start pose to a point lined up
// in front of its berth, then in. The berth's forward axis points the way the ship lies in it, so the
// ship comes in from behind it.
void AddParkingPaths(Json& scene) {
    Json* managerObject = RootNamed(scene, "LevelManager");
    const Json* manager = managerObject != nullptr ? ComponentOn(*managerObject, "LevelManager") : nullptr;
    if (manager == nullptr || !manager->contains("ParkingLevels") ||
        !manager->contains("LevelStartPositionInParkingMode")) {
        return;
    }
    const Json levels = (*manager)["ParkingLevels"];
    const Json starts = (*manager)["LevelStartPositionInParkingMode"];
    for (std::size_t i = 0; i < levels.size() && i < starts.size(); ++i) {
        auto level = FindByPath(scene, levels[i].get<std::string>());
        auto start = FindByPath(scene, starts[i].get<std::string>());
        if (!level || !start) {
            continue;
        }
        const auto berth = FindBerth(*level->object, level->parent, level->path);
        if (!berth) {
            continue;  // a level without a berth has nothing to guide to
        }
        const FlatPose& b = berth->pose;
        std::vector<Point> points;
        for (const auto& [x, z] : ParkingLevelWayIn(static_cast<int>(i) + 1)) {
            points.push_back({x, z});
        }
        if (points.size() < 2) {
            points = {{start->pose.x, start->pose.z}, Ahead(b, -kParkingLinedUp), {b.x, b.z}};
        }
        Json guide = GuidePathObject(points, berth->path);
        // A parking berth is closed at its head: the path ends where the leading end is held.
        guide["components"][0]["holdLeadingEnd"] = true;
        if (ParkingLevelSailedAstern(static_cast<int>(i) + 1)) {
            guide["components"][0]["astern"] = true;
        }
        AddChild(*level->object, std::move(guide));
    }
}

}  // namespace

void AddGuidePaths(Json& scene) {
    for (int n = 1;; ++n) {
        Json* port = RootNamed(scene, "Port" + std::to_string(n));
        if (port == nullptr) {
            break;
        }
        AddRoutePaths(*port, "/Port" + std::to_string(n));
    }
    AddParkingPaths(scene);
    Json autopilot = Json::object();
    autopilot["name"] = "Autopilot";
    autopilot["components"] = Json::array({JsonComponent("Autopilot")});
    scene["objects"].push_back(std::move(autopilot));
}

}  // namespace qs::harbour
