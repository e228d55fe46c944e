#include "harbour/harbour_scene.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game-state/data_provider.h"
#include "harbour/harbour_layout.h"

namespace qs {

namespace harbour {
namespace {

// ---------------------------------------------------------------- numbers and frames

constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees) {
    return degrees * kPi / 180.0;
}

// Every number in the file is rounded to the millimetre (or the thousandth of a degree), so that the text
// does not depend on the last bits of the trigonometry; -0 is written as 0.
double Num(double value) {
    const double rounded = std::round(value * 1000.0) / 1000.0;
    return rounded == 0.0 ? 0.0 : rounded;
}

// A heading folded into [-180, 180).
double Heading(double degrees) {
    double h = std::fmod(degrees + 180.0, 360.0);
    if (h < 0.0) {
        h += 360.0;
    }
    return h - 180.0;
}

Json Vec(double x, double y, double z) {
    return Json::array({Num(x), Num(y), Num(z)});
}

struct Point {
    double x = 0.0;
    double z = 0.0;
};

// The heading that faces from `from` to `to`.
double HeadingTo(const Point& from, const Point& to) {
    return std::atan2(to.x - from.x, to.z - from.z) * 180.0 / kPi;
}

// A frame on the water: its origin and the heading of its +z axis (a rotation about y, as the scene's
// "rotation" [0, heading, 0] gives it).
struct Frame {
    Point origin;
    double heading = 0.0;

    Point ToWorld(double x, double z) const {
        const double c = std::cos(Radians(heading));
        const double s = std::sin(Radians(heading));
        return {origin.x + x * c + z * s, origin.z - x * s + z * c};
    }
    Point ToLocal(const Point& world) const {
        const double c = std::cos(Radians(heading));
        const double s = std::sin(Radians(heading));
        const double dx = world.x - origin.x;
        const double dz = world.z - origin.z;
        return {dx * c - dz * s, dx * s + dz * c};
    }
};

// Shore n (1 to 8), the frame of its port: origin at the middle of the shore, +z out to sea.
Frame ShoreFrame(int n) {
    const double outward = (n - 1) * 360.0 / kShores;
    return {{kBayInnerRadius * std::sin(Radians(outward)), kBayInnerRadius * std::cos(Radians(outward))},
            outward + 180.0};
}

double ShoreLength() {
    return 2.0 * kBayInnerRadius * std::tan(kPi / kShores);
}

// ---------------------------------------------------------------- scene objects

struct Node {
    std::string name;
    std::string tag;
    bool active = true;
    double x = 0.0, y = 0.0, z = 0.0;
    double pitch = 0.0, yaw = 0.0;
    std::vector<Json> components;
    std::vector<Node> children;

    explicit Node(std::string objectName) : name(std::move(objectName)) {}
    Node& Tag(std::string value) {
        tag = std::move(value);
        return *this;
    }
    Node& Off() {
        active = false;
        return *this;
    }
    Node& At(double px, double py, double pz) {
        x = px;
        y = py;
        z = pz;
        return *this;
    }
    Node& Turn(double headingDegrees, double pitchDegrees = 0.0) {
        yaw = Heading(headingDegrees);
        pitch = pitchDegrees;
        return *this;
    }
    Node& With(Json component) {
        components.push_back(std::move(component));
        return *this;
    }
    Node& Add(Node child) {
        children.push_back(std::move(child));
        return *this;
    }

    Json ToJson() const {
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
        if (Num(pitch) != 0.0 || Num(yaw) != 0.0) {
            j["rotation"] = Vec(pitch, yaw, 0.0);
        }
        if (!components.empty()) {
            j["components"] = components;
        }
        if (!children.empty()) {
            Json kids = Json::array();
            for (const Node& c : children) {
                kids.push_back(c.ToJson());
            }
            j["children"] = std::move(kids);
        }
        return j;
    }
};

struct Colour {
    double r, g, b;
};
constexpr Colour kLand{0.42, 0.52, 0.3};
constexpr Colour kConcrete{0.62, 0.62, 0.6};
constexpr Colour kWater{0.12, 0.32, 0.5};
constexpr Colour kJobsGreen{0.2, 0.8, 0.3};
constexpr Colour kBerthYellow{1.0, 0.85, 0.1};
constexpr Colour kFuelOrange{1.0, 0.55, 0.1};
constexpr Colour kMarkerBlue{0.2, 0.5, 1.0};
constexpr Colour kWarningRed{1.0, 0.2, 0.1};
constexpr Colour kCargoHull{0.65, 0.18, 0.15};
constexpr Colour kPassengerHull{0.92, 0.92, 0.9};
constexpr Colour kWhite{1.0, 1.0, 1.0};
constexpr Colour kBlack{0.0, 0.0, 0.0};
constexpr Colour kPanel{0.05, 0.1, 0.18};
constexpr Colour kCard{0.12, 0.2, 0.3};
constexpr Colour kButton{0.1, 0.55, 0.85};
constexpr Colour kGold{1.0, 0.8, 0.2};

Json Rgb(const Colour& c) {
    return Vec(c.r, c.g, c.b);
}

Json Component(const char* type) {
    Json j = Json::object();
    j["type"] = type;
    return j;
}

Json BoxCollider(double sizeX, double sizeY, double sizeZ, bool trigger, double centerY = 0.0) {
    Json j = Component("BoxCollider");
    if (trigger) {
        j["isTrigger"] = true;
    }
    if (centerY != 0.0) {
        j["center"] = Vec(0.0, centerY, 0.0);
    }
    j["size"] = Vec(sizeX, sizeY, sizeZ);
    return j;
}

Json Mesh(const char* mesh, const Colour& colour, double sizeX, double sizeY, double sizeZ) {
    Json j = Component("MeshRenderer");
    j["mesh"] = mesh;
    j["color"] = Rgb(colour);
    j["size"] = Vec(sizeX, sizeY, sizeZ);
    return j;
}

// A solid block of land or quay: a static collider with its look, centred on the object.
Node Solid(std::string name, const Frame& frame, const Box& box, const Colour& colour) {
    const Point at = frame.ToWorld(box.x, box.z);
    Node n(std::move(name));
    n.At(at.x, box.y, at.z).Turn(frame.heading);
    n.With(BoxCollider(box.sizeX, box.sizeY, box.sizeZ, false));
    n.With(Mesh("box", colour, box.sizeX, box.sizeY, box.sizeZ));
    return n;
}

// A trigger volume given in the frame of its parent object.
Node Volume(std::string name, std::string tag, const Box& box) {
    Node n(std::move(name));
    n.Tag(std::move(tag)).At(box.x, box.y, box.z);
    n.With(BoxCollider(box.sizeX, box.sizeY, box.sizeZ, true));
    return n;
}

// A flat marking on the water over a volume (a child, just above the surface).
Node Marking(const Colour& colour, double sizeX, double sizeZ) {
    Node n("Marking");
    n.At(0.0, 0.05, 0.0).With(Mesh("plane", colour, sizeX, 1.0, sizeZ));
    return n;
}

// ---------------------------------------------------------------- the catalogue's view of the map

struct Route {
    std::string job;          // the job's name, also the route object's name
    std::string destination;  // the destination's display name
    int destinationPort = 0;  // 1 to 8
};

struct PortPlan {
    std::string name;  // the display name: the one destination the port's lists leave out
    std::vector<Route> routes;
};

std::vector<PortPlan> PlanPorts() {
    std::vector<PortPlan> ports(kShores);
    std::set<std::string> everyName;
    for (int n = 1; n <= kShores; ++n) {
        for (const auto& job : DataProvider::GetCargoJobsDataList(n)) {
            ports[n - 1].routes.push_back({job->Name, job->DestinationName, 0});
            everyName.insert(job->DestinationName);
        }
    }
    for (PortPlan& port : ports) {
        std::set<std::string> left = everyName;
        for (const Route& r : port.routes) {
            left.erase(r.destination);
        }
        if (left.size() == 1) {
            port.name = *left.begin();
        }
    }
    for (PortPlan& port : ports) {
        for (Route& r : port.routes) {
            for (int m = 1; m <= kShores; ++m) {
                if (ports[m - 1].name == r.destination) {
                    r.destinationPort = m;
                }
            }
        }
    }
    return ports;
}

std::string PortPath(int n) {
    return "/Port" + std::to_string(n);
}

// ---------------------------------------------------------------- HUD paths

const std::string kHud = "/Canvas/PlayUI";
const std::string kPlay = "/Canvas/PlayUI/PlayPanel";
const std::string kFade = "/Canvas/FadeInOut";
const std::string kThrottle = kPlay + "/ThrottleSlider";
const std::string kParkingImage = kPlay + "/ParkingImage";

// ---------------------------------------------------------------- the bay

Node BuildWater() {
    Node n("Water");
    n.With(Mesh("plane", kWater, kWaterSize, 1.0, kWaterSize));
    return n;
}

Node BuildLand() {
    Node land("Land");
    const double length = ShoreLength() + 2.0 * kLandOverrun;
    const Box block{0.0,    (kLandTop + kLandBottom) / 2.0, -kLandDepth / 2.0,
                    length, kLandTop - kLandBottom,         kLandDepth};
    for (int n = 1; n <= kShores; ++n) {
        land.Add(Solid("Coast" + std::to_string(n), ShoreFrame(n), block, kLand));
    }
    return land;
}

Node BuildShallows() {
    Node shallows("ShallowWater");
    // Each band runs the whole shore, so that neighbouring bands overlap off the corners.
    const double length = ShoreLength();
    for (int n = 1; n <= kShores; ++n) {
        const Frame f = ShoreFrame(n);
        const Point at = f.ToWorld(0.0, (kShallowFrom + kShallowTo) / 2.0);
        Node band("Shallows" + std::to_string(n));
        band.Tag("Boundry").At(at.x, 0.0, at.z).Turn(f.heading);
        band.With(BoxCollider(length, 6.0, kShallowTo - kShallowFrom, true));
        shallows.Add(std::move(band));
    }
    return shallows;
}

Node BuildTraffic() {
    Node traffic("Traffic");
    for (const Lane& lane : kTrafficLanes) {
        Node n(lane.name);
        n.Tag("Traffic").At(lane.x, 0.0, lane.z);
        n.With(BoxCollider(lane.sizeX, kTrafficHeight, lane.sizeZ, true));
        Node light("WarningLight");
        light.Off().At(0.0, kWarningLightHeight, 0.0).With(Mesh("cylinder", kWarningRed, 3.0, 3.0, 3.0));
        n.Add(std::move(light));
        traffic.Add(std::move(n));
    }
    return traffic;
}

// ---------------------------------------------------------------- ports and routes

Node BuildRoute(int n, const Route& route) {
    const Frame home = ShoreFrame(n);
    const Frame there = ShoreFrame(route.destinationPort);
    const std::string path = PortPath(n) + "/" + route.job;

    const Point start = home.ToWorld(kRouteStartX, kRouteStartZ);
    const Point approach = there.ToWorld(kApproachX, kApproachZ);
    const Point berth = there.ToWorld(kBerth.x, kBerth.z);
    const Point autoParking = there.ToWorld(kAutoParking.x, kAutoParking.z);

    Node r(route.job);
    r.Off();
    Json data = Component("LevelData");
    data["IsPassengerJob"] = true;
    data["IsCargoJob"] = true;
    data["JobStartPosition"] = path + "/Start";
    data["JobEndPosition"] = path + "/End";
    data["MapLine"] = path + "/MapLine";
    r.With(std::move(data));

    // The route object sits at its port's origin, so its children are placed in the port's frame.
    const Point startHere = home.ToLocal(start);
    Node startPose("Start");
    startPose.At(startHere.x, 0.0, startHere.z).Turn(HeadingTo(start, approach) - home.heading);
    r.Add(std::move(startPose));

    const Point berthHere = home.ToLocal(berth);
    Node end("End");
    end.Tag("Parking").At(berthHere.x, 0.0, berthHere.z).Turn(there.heading + kBerth.heading - home.heading);
    end.With(BoxCollider(kBerthSizeX, kBerthSizeY, kBerthSizeZ, true));
    end.Add(Marking(kBerthYellow, kBerthSizeX, kBerthSizeZ));
    r.Add(std::move(end));

    const Point autoHere = home.ToLocal(autoParking);
    Node zone("AutoParking");
    zone.Tag("AutoParking").At(autoHere.x, kAutoParking.y, autoHere.z).Turn(there.heading - home.heading);
    zone.With(BoxCollider(kAutoParking.sizeX, kAutoParking.sizeY, kAutoParking.sizeZ, true));
    r.Add(std::move(zone));

    Json line = Component("LineRenderer");
    line["points"] =
        Json::array({Vec(start.x, kMapLineHeight, start.z), Vec(approach.x, kMapLineHeight, approach.z),
                     Vec(berth.x, kMapLineHeight, berth.z)});
    line["color"] = Rgb(kBerthYellow);
    line["width"] = Num(4.0);
    Node mapLine("MapLine");
    mapLine.With(std::move(line));
    r.Add(std::move(mapLine));
    return r;
}

Node BuildPort(int n, const PortPlan& plan) {
    const Frame f = ShoreFrame(n);
    const Frame local{{0.0, 0.0}, 0.0};
    const std::string path = PortPath(n);

    Node port("Port" + std::to_string(n));
    port.At(f.origin.x, 0.0, f.origin.z).Turn(f.heading);
    Json levels = Json::array();
    for (const Route& r : plan.routes) {
        levels.push_back(path + "/" + r.job);
    }
    Json portLevels = Component("PortLevels");
    portLevels["JobsPoint"] = path + "/Jobs";
    portLevels["DummyShipWithPassengers"] = path + "/DummyShipWithPassengers";
    portLevels["ShipPositionOnGameStart"] = path + "/ShipStart";
    portLevels["Levels"] = std::move(levels);
    port.With(std::move(portLevels));

    // The "Port" volume; the ship switches its first child, the marker, on and off.
    Node area = Volume("PortArea", "Port", kPortArea);
    Node marker("Marker");
    marker.Off().At(0.0, kPortMarkerHeight, 0.0).With(Mesh("cylinder", kMarkerBlue, 4.0, 8.0, 4.0));
    area.Add(std::move(marker));
    port.Add(std::move(area));

    port.Add(Solid("Pier", local, kPier, kConcrete));
    port.Add(Solid("FuelDock", local, kFuelDock, kConcrete));
    Node fuel = Volume("FuelStation", "Fuel", kFuelStation);
    fuel.Add(Marking(kFuelOrange, kFuelStation.sizeX, kFuelStation.sizeZ));
    port.Add(std::move(fuel));

    Node start("ShipStart");
    start.At(kShipStart.x, 0.0, kShipStart.z).Turn(kShipStart.heading);
    port.Add(std::move(start));

    Node jobs = Volume("Jobs", "Jobs", kJobPoint);
    jobs.Add(Marking(kJobsGreen, kJobPoint.sizeX, kJobPoint.sizeZ));
    port.Add(std::move(jobs));

    Node dummy("DummyShipWithPassengers");
    dummy.Off().At(kDummyShip.x, 0.0, kDummyShip.z).Turn(kDummyShip.heading);
    dummy.With(Mesh("hull", kPassengerHull, 9.0, kHullHeight, 45.0));
    Node passengers("Passengers");
    passengers.At(0.0, kHullHeight - kDraft + 1.0, 0.0).With(Mesh("box", kGold, 6.0, 2.0, 24.0));
    dummy.Add(std::move(passengers));
    port.Add(std::move(dummy));

    for (const Route& r : plan.routes) {
        port.Add(BuildRoute(n, r));
    }
    return port;
}

// ---------------------------------------------------------------- the player ships

std::string ShipPath(const VehicleItem& ship) {
    return "/PlayerShips/" + ship.Name;
}

Node BuildShip(const VehicleItem& v, bool passengers) {
    const double length = kLengthBase + kLengthPerRating * v.Length;
    const double beam = length * kBeamShare;
    const double mass = kMassBase + kMassPerWeight * v.Weight;
    const std::string path = ShipPath(v);

    Node ship(v.Name);
    ship.Tag("Player").Off();

    Json body = Component("Rigidbody");
    body["mass"] = Num(mass);
    body["angularDamping"] = Num(kAngularDamping);
    ship.With(std::move(body));
    // The hull: keel kDraft below the waterline (the object's origin floats at the surface).
    ship.With(BoxCollider(beam, kHullHeight, length, false, kHullHeight / 2.0 - kDraft));

    Json physics = Component("ShipPhysics");
    physics["maxSpeed"] = Num(kSpeedBase + kSpeedPerRating * v.Speed);
    physics["acceleration"] = Num(kAccelerationBase + kAccelerationPerTorque * v.Torque);
    physics["maxTurnRate"] = Num(kTurnRateBase + kTurnRatePerTorque * v.Torque);
    physics["length"] = Num(length);
    physics["beam"] = Num(beam);
    physics["draft"] = Num(kDraft);
    physics["probeHeight"] = Num(-kDraft);
    physics["waterLevel"] = Num(0.0);
    ship.With(std::move(physics));
    ship.With(Mesh("hull", passengers ? kPassengerHull : kCargoHull, beam, kHullHeight, length));

    Json cameras = Json::array();
    for (std::size_t i = 0; i < std::size(kCameraRigs); ++i) {
        cameras.push_back(path + "/CameraRig" + std::to_string(i));
    }
    Json gameplay = Component("Gameplay");
    gameplay["WaterParticles"] = path + "/WaterParticles";
    gameplay["Headlights"] = path + "/Headlights";
    gameplay["ThrottleSlider"] = kThrottle;
    gameplay["ParkingImage"] = kParkingImage;
    gameplay["IsPassengerShip"] = passengers;
    gameplay["ImpluseForce"] = Num(mass * kDamageSpeed);
    gameplay["Cameras"] = std::move(cameras);
    ship.With(std::move(gameplay));

    Node spray("WaterParticles");
    spray.Off().At(0.0, 0.1, -length / 2.0).With(Mesh("plane", kWhite, beam * 1.5, 1.0, 20.0));
    ship.Add(std::move(spray));
    Node lights("Headlights");
    lights.Off().At(0.0, kHullHeight - kDraft, length / 2.0).With(Mesh("cylinder", kGold, 1.0, 1.0, 1.0));
    ship.Add(std::move(lights));

    for (std::size_t i = 0; i < std::size(kCameraRigs); ++i) {
        const Rig& rig = kCameraRigs[i];
        Node n("CameraRig" + std::to_string(i));
        n.At(beam * rig.xPerBeam + rig.xExtra, rig.y, length * rig.zPerLength + rig.zExtra)
            .Turn(rig.yaw, rig.pitch);
        if (i != 0) {
            n.Off();
        }
        Json camera = Component("Camera");
        camera["fieldOfView"] = Num(rig.fieldOfView);
        camera["nearClip"] = Num(i == 1 ? kCockpitNearClip : 0.3);
        camera["farClip"] = Num(5000.0);
        n.With(std::move(camera));
        if (rig.orbit) {
            Json orbit = Component("OrbitCamera");
            orbit["target"] = path;
            orbit["distance"] = Num(length * rig.orbitPerLength + rig.orbitExtra);
            orbit["pitch"] = Num(rig.orbitPitch);
            orbit["height"] = Num(3.0);
            n.With(std::move(orbit));
        }
        ship.Add(std::move(n));
    }
    return ship;
}

Node BuildShips(const VehicleList& vehicles) {
    Node ships("PlayerShips");
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        const bool passengers = i < std::size(kCarriesPassengers) && kCarriesPassengers[i];
        ships.Add(BuildShip(*vehicles[i], passengers));
    }
    return ships;
}

Json ShipPaths(const VehicleList& vehicles) {
    Json paths = Json::array();
    for (const auto& v : vehicles) {
        paths.push_back(ShipPath(*v));
    }
    return paths;
}

// ---------------------------------------------------------------- the parking basin

std::string ParkingLevelPath(int id) {
    return "/ParkingArea/ParkingLevel" + std::to_string(id);
}
std::string ParkingStartPath(int id) {
    return "/ParkingArea/ParkingStarts/ParkingStart" + std::to_string(id);
}

Point ParkingLevelOrigin(int index) {
    const int column = index % kParkingColumns;
    const int row = index / kParkingColumns;
    return {(column - (kParkingColumns - 1) / 2.0) * kParkingSpacing,
            (row - (kParkingRows - 1) / 2.0) * kParkingSpacing};
}

Node BuildParkingArea(int levelCount) {
    Node area("ParkingArea");
    area.At(kParkingX, 0.0, kParkingZ);
    Node water("ParkingWater");
    water.With(Mesh("plane", kWater, kParkingBasinSizeX + 200.0, 1.0, kParkingBasinSizeZ + 200.0));
    area.Add(std::move(water));

    const Frame basin{{0.0, 0.0}, 0.0};
    const double wallY = (kLandTop + kLandBottom) / 2.0;
    const double wallH = kLandTop - kLandBottom;
    const double t = kParkingWallThickness;
    const double halfX = kParkingBasinSizeX / 2.0 + t / 2.0;
    const double halfZ = kParkingBasinSizeZ / 2.0 + t / 2.0;
    Node walls("BasinWalls");
    walls.Add(Solid("WallNorth", basin, {0.0, wallY, halfZ, kParkingBasinSizeX + 2.0 * t, wallH, t}, kLand));
    walls.Add(Solid("WallSouth", basin, {0.0, wallY, -halfZ, kParkingBasinSizeX + 2.0 * t, wallH, t}, kLand));
    walls.Add(Solid("WallEast", basin, {halfX, wallY, 0.0, t, wallH, kParkingBasinSizeZ}, kLand));
    walls.Add(Solid("WallWest", basin, {-halfX, wallY, 0.0, t, wallH, kParkingBasinSizeZ}, kLand));
    area.Add(std::move(walls));

    for (int i = 0; i < levelCount; ++i) {
        const Point o = ParkingLevelOrigin(i);
        const double slip = kSlipWidthFirst - kSlipWidthStep * i;
        const double pier = kSlipPierLengthFirst + kSlipPierLengthStep * i;
        const double quayFront = kSlipQuayZ - kSlipQuayThickness / 2.0;
        const double pierX = slip / 2.0 + kSlipPierThickness / 2.0;
        const Frame here{{0.0, 0.0}, 0.0};
        Node level("ParkingLevel" + std::to_string(i + 1));
        level.Off().At(o.x, 0.0, o.z);
        level.Add(Solid("Quay", here, {0.0, wallY, kSlipQuayZ, kSlipQuayWidth, wallH, kSlipQuayThickness},
                        kConcrete));
        level.Add(Solid("PierLeft", here,
                        {-pierX, wallY, quayFront - pier / 2.0, kSlipPierThickness, wallH, pier}, kConcrete));
        level.Add(Solid("PierRight", here,
                        {pierX, wallY, quayFront - pier / 2.0, kSlipPierThickness, wallH, pier}, kConcrete));
        area.Add(std::move(level));
    }

    Node starts("ParkingStarts");
    for (int i = 0; i < levelCount; ++i) {
        const Point o = ParkingLevelOrigin(i);
        Node s("ParkingStart" + std::to_string(i + 1));
        s.At(o.x, 0.0, o.z + kParkingStartZ);
        starts.Add(std::move(s));
    }
    area.Add(std::move(starts));
    return area;
}

// ---------------------------------------------------------------- the HUD (1280 x 720 reference pixels)

Json Rect(double anchorX, double anchorY, double width, double height) {
    Json j = Component("RectTransform");
    j["anchor"] = Vec(anchorX, anchorY, 0.0);
    j["pivot"] = Vec(anchorX, anchorY, 0.0);
    j["size"] = Vec(width, height, 0.0);
    return j;
}

Json ImageOf(const Colour& colour, double alpha = 1.0, const std::string& sprite = "") {
    Json j = Component("Image");
    if (!sprite.empty()) {
        j["sprite"] = sprite;
    }
    j["color"] = Rgb(colour);
    if (alpha != 1.0) {
        j["alpha"] = Num(alpha);
    }
    return j;
}

Json FillBar(const Colour& colour, double fill) {
    Json j = ImageOf(colour);
    j["fillAmount"] = Num(fill);
    j["filled"] = true;
    return j;
}

Json TextOf(const std::string& text, double fontSize, const Colour& colour = kWhite) {
    Json j = Component("Text");
    j["text"] = text;
    j["fontSize"] = Num(fontSize);
    j["color"] = Rgb(colour);
    return j;
}

// A click that runs a PlayUI operation.
Json Run(const std::string& op, Json args = Json::array()) {
    Json a = Json::object();
    a["target"] = kHud;
    a["component"] = "PlayUI";
    a["op"] = op;
    a["args"] = std::move(args);
    return a;
}

Json ButtonOf(Json actions = Json::array()) {
    Json j = Component("Button");
    if (!actions.empty()) {
        j["onClick"] = std::move(actions);
    }
    return j;
}

// A widget: placed with its pivot at its anchor, then moved by (x, y) pixels.
Node Widget(std::string name, double anchorX, double anchorY, double width, double height, double x = 0.0,
            double y = 0.0) {
    Node n(std::move(name));
    n.At(x, y, 0.0).With(Rect(anchorX, anchorY, width, height));
    return n;
}

Node Label(std::string name, const std::string& text, double fontSize, double anchorX, double anchorY,
           double width, double height, double x = 0.0, double y = 0.0) {
    Node n = Widget(std::move(name), anchorX, anchorY, width, height, x, y);
    n.With(TextOf(text, fontSize));
    return n;
}

// A button with a caption; `actions` empty for the buttons whose operations come with later work.
Node ButtonNode(std::string name, const std::string& caption, double anchorX, double anchorY, double width,
                double height, double x, double y, Json actions = Json::array()) {
    Node n = Widget(std::move(name), anchorX, anchorY, width, height, x, y);
    n.With(ImageOf(kButton)).With(ButtonOf(std::move(actions)));
    n.Add(Label("Caption", caption, 26.0, 0.5, 0.5, width, height));
    return n;
}

// A centred panel, switched off, with a title.
Node Panel(std::string name, const std::string& title, double width = 760.0, double height = 480.0) {
    Node n = Widget(std::move(name), 0.5, 0.5, width, height);
    n.Off().With(ImageOf(kPanel, 0.92));
    n.Add(Label("Title", title, 40.0, 0.5, 1.0, width - 40.0, 70.0, 0.0, -20.0));
    return n;
}

// A banner notice near the top of the screen, switched off.
Node Notice(std::string name, const std::string& message, const Colour& colour) {
    Node n = Widget(std::move(name), 0.5, 1.0, 820.0, 80.0, 0.0, -120.0);
    n.Off().With(ImageOf(colour, 0.85));
    n.Add(Label("Message", message, 28.0, 0.5, 0.5, 800.0, 70.0));
    return n;
}

Node JobRow(int i, bool passengers, const std::string& listPath) {
    const std::string name = "Row" + std::to_string(i + 1);
    const std::string path = listPath + "/" + name;
    Node row = Widget(name, 0.0, 0.5, 190.0, 400.0, 10.0 + 200.0 * i, 0.0);
    row.With(ImageOf(kCard));
    row.With(
        ButtonOf(Json::array({Run(passengers ? "SelectPassengerJob" : "SelectCargoJob", Json::array({i}))})));
    Json data = Component("JobData");
    data["PlaceText"] = path + "/PlaceText";
    data["CoinsText"] = path + "/CoinsText";
    data["DistanceText"] = path + "/DistanceText";
    data["WeightText"] = path + "/WeightText";
    data["JobStatusText"] = path + "/JobStatusText";
    data["JobButton"] = path;
    data["JobCompletedImage"] = path + "/JobCompletedImage";
    data["JobLockImage"] = path + "/JobLockImage";
    row.With(std::move(data));
    row.Add(Label("PlaceText", "", 26.0, 0.5, 1.0, 180.0, 50.0, 0.0, -20.0));
    row.Add(Label("CoinsText", "", 24.0, 0.5, 1.0, 180.0, 40.0, 0.0, -90.0));
    row.Add(Label("DistanceText", "", 24.0, 0.5, 1.0, 180.0, 40.0, 0.0, -140.0));
    row.Add(Label("WeightText", "", 24.0, 0.5, 1.0, 180.0, 40.0, 0.0, -190.0));
    row.Add(Label("JobStatusText", "", 26.0, 0.5, 0.0, 180.0, 50.0, 0.0, 20.0));
    Node lock = Widget("JobLockImage", 0.5, 0.5, 80.0, 80.0);
    lock.Off().With(ImageOf(kWhite, 1.0, "lock"));
    row.Add(std::move(lock));
    Node done = Widget("JobCompletedImage", 1.0, 1.0, 48.0, 48.0, -8.0, -8.0);
    done.Off().With(ImageOf(kWhite, 1.0, "tick"));
    row.Add(std::move(done));
    return row;
}

Node JobSelectionPanel(const std::string& name, const std::string& title, const std::string& listName,
                       bool passengers) {
    Node panel = Widget(name, 0.5, 0.5, 1280.0, 720.0);
    panel.Off().With(ImageOf(kPanel, 0.92));
    panel.Add(Label("Title", title, 40.0, 0.5, 1.0, 1000.0, 70.0, 0.0, -30.0));
    const std::string listPath = kHud + "/" + name + "/" + listName;
    // The list's content rests at local (709.156, 0, 0) and scrolls sideways from there.
    Node list(listName);
    list.At(709.156, 0.0, 0.0);
    Json rect = Component("RectTransform");
    rect["anchor"] = Vec(0.0, 0.5, 0.0);
    rect["pivot"] = Vec(0.5, 0.5, 0.0);
    rect["size"] = Vec(1410.0, 420.0, 0.0);
    list.With(std::move(rect));
    for (int i = 0; i < 7; ++i) {
        list.Add(JobRow(i, passengers, listPath));
    }
    panel.Add(std::move(list));
    panel.Add(ButtonNode("CloseButton", "X", 1.0, 1.0, 70.0, 70.0, -20.0, -20.0,
                         Json::array({Run("OnJobSelectionCloseClick")})));
    return panel;
}

Json RowPaths(const std::string& listPath) {
    Json rows = Json::array();
    for (int i = 1; i <= 7; ++i) {
        rows.push_back(listPath + "/Row" + std::to_string(i));
    }
    return rows;
}

Node BuildPlayPanel() {
    Node play = Widget("PlayPanel", 0.5, 0.5, 1280.0, 720.0);

    Node time = Widget("TimeObject", 0.5, 1.0, 200.0, 64.0, 0.0, -16.0);
    time.Off().With(ImageOf(kPanel, 0.8));
    time.Add(Label("TimeLeft", "00:00", 40.0, 0.5, 0.5, 190.0, 60.0));
    play.Add(std::move(time));

    Node fuel = Widget("FuelBar", 0.0, 1.0, 240.0, 28.0, 20.0, -20.0);
    fuel.With(ImageOf(kPanel, 0.8));
    Node fuelFill = Widget("FuelFillBar", 0.0, 0.5, 236.0, 24.0, 2.0, 0.0);
    fuelFill.With(FillBar(kFuelOrange, 1.0));
    fuel.Add(std::move(fuelFill));
    play.Add(std::move(fuel));

    Node damage = Widget("DamageBar", 0.0, 1.0, 240.0, 28.0, 20.0, -60.0);
    damage.With(ImageOf(kPanel, 0.8));
    Node damageFill = Widget("DamageFillBar", 0.0, 0.5, 236.0, 24.0, 2.0, 0.0);
    damageFill.With(FillBar(kJobsGreen, 1.0));
    damage.Add(std::move(damageFill));
    play.Add(std::move(damage));

    Node throttle = Widget("ThrottleSlider", 1.0, 0.0, 80.0, 300.0, -40.0, 40.0);
    Json slider = Component("Slider");
    slider["value"] = Num(0.0);
    slider["minValue"] = Num(0.0);
    slider["maxValue"] = Num(1.0);
    throttle.With(std::move(slider));
    play.Add(std::move(throttle));

    Node parking = Widget("ParkingImage", 0.5, 0.5, 160.0, 160.0, 0.0, 120.0);
    parking.Off().With(FillBar(kBerthYellow, 0.0));
    play.Add(std::move(parking));

    Node camera = ButtonNode("CameraButton", "", 1.0, 1.0, 90.0, 90.0, -20.0, -20.0,
                             Json::array({Run("OnChangeCameraButtonClick")}));
    camera.children.clear();
    camera.Add(Label("CameraNumberText", "1", 32.0, 0.5, 0.5, 80.0, 80.0));
    play.Add(std::move(camera));

    Node headlights = ButtonNode("HeadlightButton", "Lights", 1.0, 1.0, 90.0, 90.0, -120.0, -20.0,
                                 Json::array({Run("OnHeadlightsOnOff")}));
    Node glow = Widget("HeadlightButtonGlow", 0.5, 0.5, 100.0, 100.0);
    glow.Off().With(ImageOf(kGold, 0.6));
    headlights.Add(std::move(glow));
    play.Add(std::move(headlights));

    play.Add(ButtonNode("PauseButton", "II", 0.0, 1.0, 70.0, 70.0, 280.0, -20.0,
                        Json::array({Run("OnPauseButtonClick")})));
    play.Add(ButtonNode("HornButton", "Horn", 1.0, 1.0, 90.0, 90.0, -220.0, -20.0,
                        Json::array({Run("OnShipHornButtonClick")})));

    Node steering = Widget("Steering", 0.0, 0.0, 260.0, 260.0, 30.0, 30.0);
    steering.Off().With(ImageOf(kWhite, 1.0, "steering"));
    play.Add(std::move(steering));
    Node arrows = Widget("Arrows", 0.0, 0.0, 300.0, 120.0, 30.0, 30.0);
    arrows.Add(ButtonNode("LeftArrow", "<", 0.0, 0.5, 120.0, 120.0, 0.0, 0.0));
    arrows.Add(ButtonNode("RightArrow", ">", 1.0, 0.5, 120.0, 120.0, 0.0, 0.0));
    play.Add(std::move(arrows));
    Node rudder = Widget("RudderSlider", 0.0, 0.0, 320.0, 60.0, 30.0, 40.0);
    Json rudderSlider = Component("Slider");
    rudderSlider["value"] = Num(0.0);
    rudderSlider["minValue"] = Num(-1.0);
    rudderSlider["maxValue"] = Num(1.0);
    rudder.Off().With(std::move(rudderSlider));
    play.Add(std::move(rudder));

    Node map = Widget("MiniMapObject", 1.0, 0.0, 220.0, 220.0, -140.0, 20.0);
    map.Off().With(ImageOf(kPanel, 0.8));
    Node mapImage = Widget("MiniMapImage", 0.5, 0.5, 210.0, 210.0);
    mapImage.Off().With(ImageOf(kWater, 1.0, "minimap"));
    map.Add(std::move(mapImage));
    play.Add(std::move(map));
    return play;
}

Node BuildHud() {
    Node canvas("Canvas");
    canvas.With(Rect(0.5, 0.5, 1280.0, 720.0));

    const std::string cargoList = kHud + "/CargoJobSelectionPanel/CargoJobsRect";
    const std::string passengerList = kHud + "/PassengersJobSelectionPanel/PassengerJobsRect";
    Node hud = Widget("PlayUI", 0.5, 0.5, 1280.0, 720.0);
    Json ui = Component("PlayUI");
    ui["CargoJobSelectionPanel"] = kHud + "/CargoJobSelectionPanel";
    ui["PassengersJobSelectionPanel"] = kHud + "/PassengersJobSelectionPanel";
    ui["PlayPanel"] = kPlay;
    ui["PausePanel"] = kHud + "/PausePanel";
    ui["JobFailPanel"] = kHud + "/JobFailPanel";
    ui["JobCompletePanel"] = kHud + "/JobCompletePanel";
    ui["JobTimeUpPanel"] = kHud + "/JobTimeUpPanel";
    ui["ParkingLevelFailPanel"] = kHud + "/ParkingLevelFailPanel";
    ui["ParkingLevelCompletePanel"] = kHud + "/ParkingLevelCompletePanel";
    ui["NoAdAvailablePanel"] = kHud + "/NoAdAvailablePanel";
    ui["TutorialPanel"] = kHud + "/TutorialPanel";
    ui["AutoParkingPanel"] = kHud + "/AutoParkingPanel";
    ui["CargoJobsRect"] = cargoList;
    ui["PassengerJobsRect"] = passengerList;
    ui["FuelRefillPanel"] = kHud + "/FuelRefillPanel";
    ui["ShallowWaterWarningNotification"] = kHud + "/ShallowWaterWarningNotification";
    ui["SosNotification"] = kHud + "/SosNotification";
    ui["CargoJobNotification"] = kHud + "/CargoJobNotification";
    ui["PassengerJobNotification"] = kHud + "/PassengerJobNotification";
    ui["SosPanel"] = kHud + "/SosPanel";
    ui["MiniMapImage"] = kPlay + "/MiniMapObject/MiniMapImage";
    ui["MiniMapObject"] = kPlay + "/MiniMapObject";
    ui["TimeObject"] = kPlay + "/TimeObject";
    ui["FuelFillBar"] = kPlay + "/FuelBar/FuelFillBar";
    ui["DamageFillBar"] = kPlay + "/DamageBar/DamageFillBar";
    ui["TimeLeft"] = kPlay + "/TimeObject/TimeLeft";
    ui["AutoDockWithCoins"] = kHud + "/AutoParkingPanel/AutoDockWithCoins";
    ui["RescueWithCoinsButton"] = kHud + "/SosPanel/RescueWithCoinsButton";
    ui["FuelRefillWithCoinsButton"] = kHud + "/FuelRefillPanel/FuelRefillWithCoinsButton";
    ui["CloseButtonOnFuelPanel"] = kHud + "/FuelRefillPanel/CloseButtonOnFuelPanel";
    ui["Steering"] = kPlay + "/Steering";
    ui["Arrows"] = kPlay + "/Arrows";
    ui["RudderSlider"] = kPlay + "/RudderSlider";
    ui["HandAnimated"] = kHud + "/HandAnimated";
    ui["CockpitImage"] = kHud + "/CockpitImage";
    ui["HeadlightButtonGlow"] = kPlay + "/HeadlightButton/HeadlightButtonGlow";
    ui["CameraNumberText"] = kPlay + "/CameraButton/CameraNumberText";
    ui["CoinsRewardTextOnJobComplete"] = kHud + "/JobCompletePanel/CoinsRewardTextOnJobComplete";
    ui["CoinsRewardTextOnParkingLevelComplete"] =
        kHud + "/ParkingLevelCompletePanel/CoinsRewardTextOnParkingLevelComplete";
    ui["CargoJobTextDatas"] = RowPaths(cargoList);
    ui["PassengerJobTextDatas"] = RowPaths(passengerList);
    hud.With(std::move(ui));

    // Drawn in order: the cockpit overlay under the in-play HUD, the panels over it.
    Node cockpit = Widget("CockpitImage", 0.5, 0.5, 1280.0, 720.0);
    cockpit.Off().With(ImageOf(kWhite, 1.0, "cockpit"));
    hud.Add(std::move(cockpit));
    hud.Add(BuildPlayPanel());
    Node hand = Widget("HandAnimated", 0.5, 0.5, 120.0, 120.0, 0.0, -120.0);
    hand.Off().With(ImageOf(kWhite, 1.0, "hand"));
    hud.Add(std::move(hand));

    hud.Add(JobSelectionPanel("CargoJobSelectionPanel", "Cargo jobs", "CargoJobsRect", false));
    hud.Add(JobSelectionPanel("PassengersJobSelectionPanel", "Passenger jobs", "PassengerJobsRect", true));
    hud.Add(Notice("CargoJobNotification",
                   "Cargo loaded: sail to the destination berth before the time runs out", kButton));
    hud.Add(Notice("PassengerJobNotification",
                   "Passengers aboard: bring them to the destination berth in time", kButton));
    hud.Add(
        Notice("ShallowWaterWarningNotification", "Shallow water! Steer back to open water", kWarningRed));
    hud.Add(Notice("SosNotification", "Engine failure! Call for a rescue", kWarningRed));

    Node complete = Panel("JobCompletePanel", "Job complete");
    complete.Add(Label("CoinsRewardTextOnJobComplete", "0", 48.0, 0.5, 0.5, 400.0, 80.0, 0.0, 40.0));
    complete.Add(ButtonNode("DoubleRewardButton", "Double it (video)", 0.5, 0.0, 320.0, 80.0, -170.0, 40.0,
                            Json::array({Run("OnDoubleRewardButtonClick")})));
    complete.Add(ButtonNode("CloseButton", "Continue", 0.5, 0.0, 260.0, 80.0, 170.0, 40.0,
                            Json::array({Run("OnJobCompleteCloseClick")})));
    hud.Add(std::move(complete));

    Node fail = Panel("JobFailPanel", "Job failed");
    fail.Add(
        Label("Message", "The hull gave out before the ship reached the berth", 28.0, 0.5, 0.5, 700.0, 80.0));
    fail.Add(ButtonNode("CloseButton", "Close", 0.5, 0.0, 260.0, 80.0, 0.0, 40.0,
                        Json::array({Run("OnJobPanelFailCloseClick")})));
    hud.Add(std::move(fail));

    Node timeUp = Panel("JobTimeUpPanel", "Time is up");
    timeUp.Add(Label("Message", "The job ran out of time", 28.0, 0.5, 0.5, 700.0, 80.0));
    timeUp.Add(ButtonNode("CloseButton", "Close", 0.5, 0.0, 260.0, 80.0, 0.0, 40.0,
                          Json::array({Run("CloseTimeUpPanel")})));
    hud.Add(std::move(timeUp));

    // Panels of the fuel, rescue and parking work: laid out, their buttons not wired yet (the pause and
    // tutorial panels' and the home buttons are).
    Node fuel = Panel("FuelRefillPanel", "Out of fuel");
    fuel.Add(ButtonNode("FuelRefillWithCoinsButton", "Refill (coins)", 0.5, 0.0, 300.0, 80.0, -170.0, 40.0));
    fuel.Add(ButtonNode("FuelRefillWithVideoButton", "Refill (video)", 0.5, 0.0, 300.0, 80.0, 170.0, 40.0));
    fuel.Add(ButtonNode("CloseButtonOnFuelPanel", "X", 1.0, 1.0, 70.0, 70.0, -20.0, -20.0));
    hud.Add(std::move(fuel));

    Node sos = Panel("SosPanel", "Rescue");
    sos.Add(ButtonNode("RescueWithCoinsButton", "Tow (coins)", 0.5, 0.0, 300.0, 80.0, -170.0, 40.0));
    sos.Add(ButtonNode("RescueWithVideoButton", "Tow (video)", 0.5, 0.0, 300.0, 80.0, 170.0, 40.0));
    sos.Add(ButtonNode("CloseButton", "X", 1.0, 1.0, 70.0, 70.0, -20.0, -20.0));
    hud.Add(std::move(sos));

    Node autoParking = Panel("AutoParkingPanel", "Automatic docking");
    autoParking.Add(ButtonNode("AutoDockWithCoins", "Dock (500 coins)", 0.5, 0.0, 300.0, 80.0, -170.0, 40.0));
    autoParking.Add(
        ButtonNode("AutoDockWithVideoButton", "Dock (video)", 0.5, 0.0, 300.0, 80.0, 170.0, 40.0));
    autoParking.Add(ButtonNode("CloseButton", "X", 1.0, 1.0, 70.0, 70.0, -20.0, -20.0));
    hud.Add(std::move(autoParking));

    Node parkingDone = Panel("ParkingLevelCompletePanel", "Level complete");
    parkingDone.Add(
        Label("CoinsRewardTextOnParkingLevelComplete", "0", 48.0, 0.5, 0.5, 400.0, 80.0, 0.0, 40.0));
    parkingDone.Add(ButtonNode("NextButton", "Next level", 0.5, 0.0, 260.0, 80.0, 170.0, 40.0));
    parkingDone.Add(ButtonNode("HomeButton", "Home", 0.5, 0.0, 260.0, 80.0, -170.0, 40.0,
                               Json::array({Run("OnHomeButtonClick")})));
    hud.Add(std::move(parkingDone));

    Node parkingFail = Panel("ParkingLevelFailPanel", "Level failed");
    parkingFail.Add(ButtonNode("RetryButton", "Retry", 0.5, 0.0, 260.0, 80.0, 170.0, 40.0));
    parkingFail.Add(ButtonNode("HomeButton", "Home", 0.5, 0.0, 260.0, 80.0, -170.0, 40.0,
                               Json::array({Run("OnHomeButtonClick")})));
    hud.Add(std::move(parkingFail));

    Node pause = Panel("PausePanel", "Paused");
    pause.Add(ButtonNode("ResumeButton", "Resume", 0.5, 0.5, 300.0, 80.0, 0.0, 40.0,
                         Json::array({Run("OnResumeButtonClick")})));
    pause.Add(ButtonNode("HomeButton", "Home", 0.5, 0.5, 300.0, 80.0, 0.0, -60.0,
                         Json::array({Run("OnHomeButtonClick")})));
    pause.Add(ButtonNode("RateButton", "Rate us", 0.5, 0.5, 300.0, 80.0, 0.0, -160.0,
                         Json::array({Run("RateUs")})));
    hud.Add(std::move(pause));

    Node tutorial = Panel("TutorialPanel", "How to play");
    tutorial.Add(
        Label("Message", "Sail into the green job point to choose a job", 28.0, 0.5, 0.5, 700.0, 80.0));
    tutorial.Add(ButtonNode("SkipButton", "Skip", 0.5, 0.0, 260.0, 80.0, 0.0, 40.0,
                            Json::array({Run("OnSkipTutorialClick")})));
    hud.Add(std::move(tutorial));

    Node noAd = Panel("NoAdAvailablePanel", "No video available", 600.0, 200.0);
    noAd.Add(Label("Message", "Please try again later", 28.0, 0.5, 0.5, 560.0, 60.0, 0.0, -20.0));
    hud.Add(std::move(noAd));

    canvas.Add(std::move(hud));

    // The full-screen fade of the level manager, over everything.
    Node fade = Widget("FadeInOut", 0.5, 0.5, 1280.0, 720.0);
    fade.Off().With(ImageOf(kBlack, 0.0));
    canvas.Add(std::move(fade));
    return canvas;
}

// ---------------------------------------------------------------- managers

Node BuildLevelManager(const VehicleList& vehicles, int levelCount) {
    Node n("LevelManager");
    Json lm = Component("LevelManager");
    lm["FadeInOutCanvas"] = kFade;
    lm["FadeInOutImage"] = kFade;
    lm["ShipMainObject"] = "/PlayerShips";
    lm["Ships"] = ShipPaths(vehicles);
    Json ports = Json::array();
    for (int p = 1; p <= kShores; ++p) {
        ports.push_back(PortPath(p));
    }
    lm["Levels"] = std::move(ports);
    Json levels = Json::array();
    Json starts = Json::array();
    for (int id = 1; id <= levelCount; ++id) {
        levels.push_back(ParkingLevelPath(id));
        starts.push_back(ParkingStartPath(id));
    }
    lm["ParkingLevels"] = std::move(levels);
    lm["LevelStartPositionInParkingMode"] = std::move(starts);
    n.With(std::move(lm));
    return n;
}

Node BuildVehicleSelector(const VehicleList& vehicles) {
    Node n("VehicleSelector");
    Json vs = Component("VehicleSelector");
    vs["vehicles"] = ShipPaths(vehicles);
    n.With(std::move(vs));
    return n;
}

Json Build() {
    const VehicleList vehicles = DataProvider::GetVehiclesDataList();
    const int levelCount = static_cast<int>(DataProvider::GetParkingLevelsDataList().size());
    const std::vector<PortPlan> ports = PlanPorts();

    Json objects = Json::array();
    objects.push_back(BuildLevelManager(vehicles, levelCount).ToJson());
    objects.push_back(BuildWater().ToJson());
    objects.push_back(BuildLand().ToJson());
    objects.push_back(BuildShallows().ToJson());
    objects.push_back(BuildTraffic().ToJson());
    for (int n = 1; n <= kShores; ++n) {
        objects.push_back(BuildPort(n, ports[n - 1]).ToJson());
    }
    objects.push_back(BuildShips(vehicles).ToJson());
    objects.push_back(BuildVehicleSelector(vehicles).ToJson());
    objects.push_back(BuildParkingArea(levelCount).ToJson());
    objects.push_back(BuildHud().ToJson());

    Json scene = Json::object();
    scene["scene"] = "GamePlay";
    scene["objects"] = std::move(objects);
    return scene;
}

// ---------------------------------------------------------------- counting

int CountObjects(const Json& list) {
    int count = 0;
    if (!list.is_array()) {
        return 0;
    }
    for (const auto& o : list) {
        ++count;
        if (o.is_object() && o.contains("children")) {
            count += CountObjects(o["children"]);
        }
    }
    return count;
}

}  // namespace
}  // namespace harbour

Json BuildHarbourScene() {
    return harbour::Build();
}

int CountSceneObjects(const Json& scene) {
    return scene.is_object() && scene.contains("objects") ? harbour::CountObjects(scene["objects"]) : 0;
}

}  // namespace qs
