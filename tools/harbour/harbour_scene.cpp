#include "harbour/harbour_scene.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game-state/data_provider.h"
#include "harbour/guide_paths.h"
#include "harbour/harbour_layout.h"
#include "harbour/parking_levels.h"
#include "harbour/traffic.h"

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

// ---------------------------------------------------------------- the HUD

// The HUD is the prefab assets/prefabs/GameplayHud.json, placed as /Canvas; the map's objects wire to
// these parts of it.
const std::string kHudPrefab = "GameplayHud";
const std::string kHudName = "Canvas";
const std::string kFade = "/Canvas/FadeInOut";
const std::string kThrottle = "/Canvas/PlayUI/PlayPanel/ThrottleSlider";
const std::string kParkingImage = "/Canvas/PlayUI/PlayPanel/ParkingImage";

Json HudInstance() {
    Json j = Json::object();
    j["prefab"] = kHudPrefab;
    j["name"] = kHudName;
    return j;
}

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
    Json hum = Component("AudioSource");
    hum["clip"] = "engine";
    hum["volume"] = Num(kEngineIdleVolume);
    hum["loop"] = true;
    ship.With(std::move(hum));
    Json engineSound = Component("EngineSound");
    engineSound["idleVolume"] = Num(kEngineIdleVolume);
    engineSound["fullVolume"] = Num(kEngineFullVolume);
    engineSound["idlePitch"] = Num(kEngineIdlePitch);
    engineSound["fullPitch"] = Num(kEngineFullPitch);
    ship.With(std::move(engineSound));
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
    spray.Off().At(0.0, 0.1, -length / 2.0);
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
    objects.push_back(BuildTrafficBoats());
    objects.push_back(BuildVehicleSelector(vehicles).ToJson());
    objects.push_back(BuildParkingArea(levelCount));
    objects.push_back(HudInstance());

    Json scene = Json::object();
    scene["scene"] = "GamePlay";
    scene["objects"] = std::move(objects);
    AddShipEffects(scene);
    AddGuidePaths(scene);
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
