#include "harbour/parking_levels.h"

#include <algorithm>
#include <cmath>

#include "game-state/scene_tags.h"
#include "harbour/harbour_marks.h"

namespace qs::harbour {

namespace {

// ---------------------------------------------------------------- the basin (world)
// The centre of the basin: out of sight of the bay. Nearer, it stood above the far shores as a slab with
// nothing under it (the cameras see 5 km); here its nearest wall is more than 5.5 km from the bay's land.
constexpr double kParkingX = 8000.0;
constexpr double kParkingZ = 0.0;
constexpr int kColumns = 5;
constexpr int kRows = 3;
constexpr double kSpacing = 300.0;  // between the levels' origins: each level has a cell of its own
constexpr double kBasinSizeX = 1700.0;
constexpr double kBasinSizeZ = 1000.0;
constexpr double kWallThickness = 40.0;
constexpr double kWallTop = 3.0;
constexpr double kWallBottom = -10.0;

// ---------------------------------------------------------------- one level, in its frame
constexpr double kQuayZ = 100.0;  // the quay wall's centre
constexpr double kQuayWidth = 120.0;
constexpr double kQuayThickness = 12.0;
constexpr double kQuayFront = kQuayZ - kQuayThickness / 2.0;
constexpr double kPierThickness = 8.0;
// The berth: marked over the inner end of the slip; its volume, 24 m off the quay, is touched by any
// ship lying in the marked berth and by none still outside the slip.
constexpr double kBerthMarkLength = 48.0;
constexpr double kBerthVolumeZ = kQuayFront - 24.0;
constexpr double kBerthVolumeDepth = 10.0;
constexpr double kBerthVolumeHeight = 8.0;
constexpr double kBerthVolumeMargin = 12.0;  // the volume is this much narrower than the slip
constexpr double kBuoySize = 2.5;            // a hurdle buoy: its width and depth
constexpr double kBuoyHeight = 6.0;
constexpr double kBreakwaterDepth = 6.0;
constexpr double kBreakwaterWest = -150.0;  // the breakwater runs from the cell's edge...
constexpr double kBreakwaterZ = -90.0;      // ...along this line
// The turning levels: the run along the breakwater, and the quarter circle from it onto the slip's line
// (wide enough for the slowest-turning ship at speed).
constexpr double kTurnRunZ = -115.0;
constexpr double kTurnRadius = 45.0;
constexpr int kTurnSteps = 6;

struct Colour {
    double r, g, b;
};
constexpr Colour kWater{0.12, 0.32, 0.5};
constexpr Colour kLand{0.42, 0.52, 0.3};
constexpr Colour kConcrete{0.62, 0.62, 0.6};
constexpr Colour kBerthYellow{1.0, 0.85, 0.1};
constexpr Colour kHurdleRed{0.9, 0.2, 0.12};
constexpr Colour kBreakwaterGrey{0.48, 0.46, 0.44};

struct Point {
    double x = 0.0;
    double z = 0.0;
};

double Radians(double degrees) {
    return degrees * 3.14159265358979323846 / 180.0;
}

// A level's layout in its frame.
struct Plan {
    double slipWidth = 0.0;   // clear water between the piers, or the width of an open berth
    double pierLength = 0.0;  // 0: an open berth, marked by buoys at its corners only
    Point start;
    double startHeading = 0.0;    // degrees: 0 faces +z (the quay), 90 faces +x
    std::vector<Point> buoys;     // hurdle buoys
    double breakwaterEast = 0.0;  // the breakwater's east end; 0: none
    std::vector<Point> wayIn;     // from the start to the berth, the way the level is made to be sailed
};

// Gates of two buoys: the ship passes between them.
void Gate(Plan& p, Point centre, double width) {
    p.buoys.push_back({centre.x - width / 2.0, centre.z});
    p.buoys.push_back({centre.x + width / 2.0, centre.z});
}

double Mouth(const Plan& p) {
    return kQuayFront - p.pierLength;
}

// Level id (1 to 15). Levels 1 to 3: a straight run into a wide berth; 4 to 8: gates on the approach,
// an S-bend from an offset start; 9 to 15: from the side around a breakwater, a quarter turn into the slip.
Plan PlanLevel(int id) {
    Plan p;
    const Point berth{0.0, kBerthVolumeZ};
    if (id <= 3) {
        static constexpr double kWidths[] = {40.0, 36.0, 33.0};
        static constexpr double kPiers[] = {0.0, 24.0, 32.0};
        p.slipWidth = kWidths[id - 1];
        p.pierLength = kPiers[id - 1];
        p.start = {0.0, -60.0 - 10.0 * (id - 1)};
        if (id == 1) {
            // The open berth: buoys mark its outer corners.
            Gate(p, {0.0, kQuayFront - kBerthMarkLength}, p.slipWidth + 8.0);
        }
        p.wayIn = {p.start, berth};
        return p;
    }
    if (id <= 8) {
        const int k = id - 4;  // 0 to 4
        p.slipWidth = 30.0 - 2.0 * k;
        p.pierLength = 40.0 + 4.0 * k;
        const double side = k % 2 == 0 ? -1.0 : 1.0;  // the start lies off to alternate sides
        const double offset = k == 0 ? 0.0 : side * (25.0 + 5.0 * k);
        p.start = {offset, -80.0 - 5.0 * k};
        const Point outerGate{offset * 0.5, -40.0};
        const Point innerGate{0.0, Mouth(p) - 30.0};
        const double gateWidth = p.slipWidth + 12.0;
        if (k >= 3) {
            Gate(p, outerGate, gateWidth + 2.0);
        }
        Gate(p, innerGate, gateWidth);
        p.wayIn = {p.start, {offset, p.start.z + 20.0}};
        if (k >= 3) {
            p.wayIn.push_back(outerGate);
        }
        p.wayIn.push_back(innerGate);
        p.wayIn.push_back(berth);
        return p;
    }
    const int k = id - 9;  // 0 to 6
    p.slipWidth = 21.0 - 4.0 * k / 6.0;
    p.pierLength = 58.0 + 2.0 * k;
    p.start = {-85.0, kTurnRunZ};
    p.startHeading = 90.0;
    p.breakwaterEast = -45.0 + 20.0 * k / 6.0;  // its end creeps toward the slip's line
    // A gate on the run along the breakwater, and a funnel of buoys at the slip's mouth.
    const double gate = k < 3 ? 12.0 : 11.0;
    p.buoys.push_back({-65.0, kTurnRunZ - gate});
    p.buoys.push_back({-65.0, kTurnRunZ + gate});
    Gate(p, {0.0, Mouth(p) - 12.0}, p.slipWidth + 6.0);
    // Along the run, a quarter circle round the breakwater's end onto the slip's line, and in.
    p.wayIn = {p.start};
    for (int step = 0; step <= kTurnSteps; ++step) {
        const double a = Radians(90.0 * step / kTurnSteps);
        p.wayIn.push_back(
            {-kTurnRadius + kTurnRadius * std::sin(a), kTurnRunZ + kTurnRadius - kTurnRadius * std::cos(a)});
    }
    p.wayIn.push_back(berth);
    return p;
}

// ---------------------------------------------------------------- scene JSON

double Num(double value) {
    const double rounded = std::round(value * 1000.0) / 1000.0;
    return rounded == 0.0 ? 0.0 : rounded;
}

Json Vec(double x, double y, double z) {
    return Json::array({Num(x), Num(y), Num(z)});
}

Json Rgb(const Colour& c) {
    return Vec(c.r, c.g, c.b);
}

// An object's keys in the order every object of the scene writes them.
Json Object(const std::string& name, double x, double y, double z, const std::string& tag = "",
            bool active = true) {
    Json j = Json::object();
    j["name"] = name;
    if (!tag.empty()) {
        j["tag"] = tag;
    }
    if (!active) {
        j["active"] = false;
    }
    if (Num(x) != 0.0 || Num(y) != 0.0 || Num(z) != 0.0) {
        j["position"] = Vec(x, y, z);
    }
    return j;
}

void Add(Json& parent, const char* key, Json value) {
    if (!parent.contains(key)) {
        parent[key] = Json::array();
    }
    parent[key].push_back(std::move(value));
}

Json BoxCollider(double sizeX, double sizeY, double sizeZ, bool trigger) {
    Json j = Json::object();
    j["type"] = "BoxCollider";
    if (trigger) {
        j["isTrigger"] = true;
    }
    j["size"] = Vec(sizeX, sizeY, sizeZ);
    return j;
}

Json Mesh(const char* mesh, const Colour& colour, double sizeX, double sizeY, double sizeZ) {
    Json j = Json::object();
    j["type"] = "MeshRenderer";
    j["mesh"] = mesh;
    j["color"] = Rgb(colour);
    j["size"] = Vec(sizeX, sizeY, sizeZ);
    return j;
}

// A solid block: a static collider with its look. Tagged "Hurdle" when touching it loses the level.
Json Block(const std::string& name, double x, double z, double sizeX, double sizeZ, const Colour& colour,
           bool hurdle, const char* mesh = "box", double y = (kWallTop + kWallBottom) / 2.0,
           double sizeY = kWallTop - kWallBottom) {
    Json j = Object(name, x, y, z, hurdle ? tags::kHurdle : "");
    Add(j, "components", BoxCollider(sizeX, sizeY, sizeZ, false));
    Add(j, "components", Mesh(mesh, colour, sizeX, sizeY, sizeZ));
    return j;
}

Point LevelOrigin(int index) {
    const int column = index % kColumns;
    const int row = index / kColumns;
    return {(column - (kColumns - 1) / 2.0) * kSpacing, (row - (kRows - 1) / 2.0) * kSpacing};
}

Json BuildLevel(int id) {
    const Plan p = PlanLevel(id);
    const Point o = LevelOrigin(id - 1);
    Json level = Object("ParkingLevel" + std::to_string(id), o.x, 0.0, o.z, "", false);

    Add(level, "children", Block("Quay", 0.0, kQuayZ, kQuayWidth, kQuayThickness, kConcrete, false));
    if (p.pierLength > 0.0) {
        const double pierX = p.slipWidth / 2.0 + kPierThickness / 2.0;
        const double pierZ = kQuayFront - p.pierLength / 2.0;
        Add(level, "children",
            Block("PierLeft", -pierX, pierZ, kPierThickness, p.pierLength, kConcrete, true));
        Add(level, "children",
            Block("PierRight", pierX, pierZ, kPierThickness, p.pierLength, kConcrete, true));
    }
    for (std::size_t i = 0; i < p.buoys.size(); ++i) {
        Add(level, "children",
            Block("Buoy" + std::to_string(i + 1), p.buoys[i].x, p.buoys[i].z, kBuoySize, kBuoySize,
                  kHurdleRed, true, "cylinder", 0.0, kBuoyHeight));
    }
    if (p.breakwaterEast != 0.0) {
        const double length = p.breakwaterEast - kBreakwaterWest;
        Add(level, "children",
            Block("Breakwater", kBreakwaterWest + length / 2.0, kBreakwaterZ, length, kBreakwaterDepth,
                  kBreakwaterGrey, true));
    }

    // The berth: its volume at the heart of the slip, the marking over the whole berth.
    const double volumeWidth = std::max(4.0, p.slipWidth - kBerthVolumeMargin);
    Json berth = Object("Berth", 0.0, 0.0, kBerthVolumeZ, tags::kParking);
    Add(berth, "components", BoxCollider(volumeWidth, kBerthVolumeHeight, kBerthVolumeDepth, true));
    Add(berth, "components", WaterMarker(kBerthMark));
    Json marking = Object("Marking", 0.0, 0.05, kQuayFront - kBerthMarkLength / 2.0 - kBerthVolumeZ);
    Add(marking, "components", Mesh("plane", kBerthYellow, p.slipWidth - 2.0, 1.0, kBerthMarkLength));
    Add(berth, "children", std::move(marking));
    Add(level, "children", std::move(berth));
    return level;
}

Json BuildStart(int id) {
    const Plan p = PlanLevel(id);
    const Point o = LevelOrigin(id - 1);
    Json s = Object("ParkingStart" + std::to_string(id), o.x + p.start.x, 0.0, o.z + p.start.z);
    if (Num(p.startHeading) != 0.0) {
        s["rotation"] = Vec(0.0, p.startHeading, 0.0);
    }
    return s;
}

}  // namespace

std::string ParkingLevelPath(int id) {
    return "/ParkingArea/ParkingLevel" + std::to_string(id);
}

std::string ParkingStartPath(int id) {
    return "/ParkingArea/ParkingStarts/ParkingStart" + std::to_string(id);
}

Json BuildParkingArea(int levelCount) {
    Json area = Object("ParkingArea", kParkingX, 0.0, kParkingZ);
    Json water = Object("ParkingWater", 0.0, 0.0, 0.0);
    Add(water, "components", Mesh("plane", kWater, kBasinSizeX + 200.0, 1.0, kBasinSizeZ + 200.0));
    Add(area, "children", std::move(water));

    const double t = kWallThickness;
    const double halfX = kBasinSizeX / 2.0 + t / 2.0;
    const double halfZ = kBasinSizeZ / 2.0 + t / 2.0;
    Json walls = Object("BasinWalls", 0.0, 0.0, 0.0);
    Add(walls, "children", Block("WallNorth", 0.0, halfZ, kBasinSizeX + 2.0 * t, t, kLand, false));
    Add(walls, "children", Block("WallSouth", 0.0, -halfZ, kBasinSizeX + 2.0 * t, t, kLand, false));
    Add(walls, "children", Block("WallEast", halfX, 0.0, t, kBasinSizeZ, kLand, false));
    Add(walls, "children", Block("WallWest", -halfX, 0.0, t, kBasinSizeZ, kLand, false));
    Add(area, "children", std::move(walls));

    for (int id = 1; id <= levelCount; ++id) {
        Add(area, "children", BuildLevel(id));
    }
    Json starts = Object("ParkingStarts", 0.0, 0.0, 0.0);
    for (int id = 1; id <= levelCount; ++id) {
        Add(starts, "children", BuildStart(id));
    }
    Add(area, "children", std::move(starts));
    return area;
}

std::vector<std::pair<double, double>> ParkingLevelWayIn(int id) {
    const Point o = LevelOrigin(id - 1);
    std::vector<std::pair<double, double>> out;
    for (const Point& w : PlanLevel(id).wayIn) {
        out.emplace_back(kParkingX + o.x + w.x, kParkingZ + o.z + w.z);
    }
    return out;
}

}  // namespace qs::harbour
