/*
 * Builds the GamePlay scene and the ships' look prefabs as JSON, from the catalogue in
 * DataProvider and the layout constants. Build gathers the vehicles, the parking level count and
 * the ports' routes, and has each part of the map made, mostly as a Node tree turned into JSON at
 * the end. The finished scene then passes through the ship effects and guide path steps. Objects
 * refer to one another by path strings such as "/Port3/Jobs", put together here from the same
 * names the nodes get, so a renamed node needs its paths changed too.
 */
#include "harbour/harbour_scene.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game-state/data_provider.h"
#include "game-state/scene_tags.h"
#include "harbour/guide_paths.h"
#include "harbour/harbour_dressing.h"
#include "harbour/harbour_layout.h"
#include "harbour/harbour_marks.h"
#include "harbour/harbour_nodes.h"
#include "harbour/parking_levels.h"
#include "harbour/traffic.h"

namespace qs {

namespace harbour {
namespace {

// ---------------------------------------------------------------- the catalogue's view of the map

struct Route {
    std::string job;          // the job's name, also the route object's name
    std::string destination;  // the destination's display name
    // Goes straight into ShoreFrame, which checks no range: a 0 would quietly yield the place and
    // bearing of shore 8.
    int destinationPort = 0;  // 1 to 8
};

struct PortPlan {
    std::string name;  // the display name (DataProvider::GetPortName)
    std::vector<Route> routes;
};

// Reads the catalogue once for all ports. Entry n - 1 holds port n, and its routes keep the
// catalogue's order, which later becomes the order of the port's Levels list.
std::vector<PortPlan> PlanPorts() {
    std::vector<PortPlan> ports(kShores);
    for (int n = 1; n <= kShores; ++n) {
        ports[n - 1].name = DataProvider::GetPortName(n);
        for (const auto& job : DataProvider::GetCargoJobsDataList(n)) {
            ports[n - 1].routes.push_back(
                {job->Name, job->DestinationName, DataProvider::GetPortNumber(job->DestinationName)});
        }
    }
    return ports;
}

// Has to agree with the name BuildPort gives the port object, since the level manager, the minimap
// and the routes all find ports by this path.
std::string PortPath(int n) {
    return "/Port" + std::to_string(n);
}

// ---------------------------------------------------------------- the HUD

// The HUD is the prefab assets/prefabs/GameplayHud.json, placed as /Canvas; the map's objects wire to
// these parts of it.
const std::string kHudPrefab = "GameplayHud";
// The absolute paths below begin with this name, so it can't change without them.
const std::string kHudName = "Canvas";
const std::string kFade = "/Canvas/FadeInOut";
const std::string kThrottle = "/Canvas/PlayUI/PlayPanel/ThrottleSlider";
const std::string kParkingImage = "/Canvas/PlayUI/PlayPanel/ParkingImage";
// Relative to the HUD's root, unlike the absolute paths above, because it serves as a key under
// the prefab instance's "parts".
const std::string kMiniMap = "PlayUI/PlayPanel/MiniMapObject/MiniMapImage";  // below the HUD's root

// The HUD, with the minimap's port markers in the ports' own colours.
Json HudInstance() {
    Json markers = Json::array();
    for (int n = 1; n <= kShores; ++n) {
        const glm::vec3 accent = DataProvider::GetPortAccent(n);
        Json marker = Json::object();
        marker["target"] = PortPath(n);
        marker["color"] = Vec(accent.r, accent.g, accent.b);
        markers.push_back(std::move(marker));
    }
    Json map = Json::object();
    map["markers"] = std::move(markers);
    Json j = Json::object();
    j["prefab"] = kHudPrefab;
    j["name"] = kHudName;
    // The whole path is a single key, slashes included, not one nested level for each part of it.
    j["parts"][kMiniMap]["fields"]["MiniMap"] = std::move(map);
    return j;
}

// ---------------------------------------------------------------- the bay

Node BuildWater() {
    Node n("Water");
    n.With(Mesh("water", kWater, kWaterSize, 1.0, kWaterSize));
    return n;
}

// One block serves for all shores, given in the shore's own frame. Its centre lies half its depth
// behind z = 0, so the front face falls on the shoreline and the rest runs inland. The overrun is
// added at both ends, so that neighbouring coasts overlap at the corners instead of leaving a gap.
Node BuildLand() {
    Node land("Land");
    const double length = ShoreLength() + 2.0 * kLandOverrun;
    const Box block{0.0,    (kLandTop + kLandBottom) / 2.0, -kLandDepth / 2.0,
                    length, kLandTop - kLandBottom,         kLandDepth};
    for (int n = 1; n <= kShores; ++n) {
        Node coast =
            Solid("Coast" + std::to_string(n), ShoreFrame(n), block, {kGrass.r, kGrass.g, kGrass.b}, "shore");
        MeshOf(coast)["accent"] = Rgb({kSand.r, kSand.g, kSand.b});
        // The shore number gives each coast a seed of its own that stays the same from one build
        // to the next.
        MeshOf(coast)["seed"] = n;
        // The dressing hangs below the coast, whose origin is the centre of the block and not the
        // shoreline, so its positions count from there.
        for (Node& item : CoastDressing(n, block)) {
            coast.Add(std::move(item));
        }
        land.Add(std::move(coast));
    }
    return land;
}

Node BuildShallows() {
    Node shallows("ShallowWater");
    // Each band runs the whole shore, so that neighbouring bands overlap off the corners.
    const double length = ShoreLength();
    for (int n = 1; n <= kShores; ++n) {
        const Frame f = ShoreFrame(n);
        // The band is centred halfway between its two distances from the shore. If they were 0 and
        // 20, the centre would lie 10 out to sea and the box would be 20 deep. The parent stays at
        // the world's origin, so world coordinates can be used as they are.
        const Point at = f.ToWorld(0.0, (kShallowFrom + kShallowTo) / 2.0);
        Node band("Shallows" + std::to_string(n));
        band.Tag(tags::kBoundry).At(at.x, 0.0, at.z).Turn(f.heading);
        band.With(BoxCollider(length, 6.0, kShallowTo - kShallowFrom, true));
        band.With(Component("ShallowBand"));
        shallows.Add(std::move(band));
    }
    return shallows;
}

// Each lane is a trigger box with a light tower at its centre. The warning light is the lane's
// first child and starts switched off; the float and the post are separate children, so they stay
// visible whatever the light does.
Node BuildTraffic() {
    Node traffic("Traffic");
    for (const Lane& lane : kTrafficLanes) {
        Node n(lane.name);
        n.Tag(tags::kTraffic).At(lane.x, 0.0, lane.z);
        n.With(BoxCollider(lane.sizeX, kTrafficHeight, lane.sizeZ, true));
        Node light("WarningLight");
        light.Off()
            .At(0.0, kWarningLightHeight, 0.0)
            .With(Mesh("cylinder", kWarningRed, kWarningLightSize, kWarningLightSize, kWarningLightSize));
        MeshOf(light)["glow"] = 1.0;
        n.Add(std::move(light));
        // The tower it stands on, always there.
        const double postFrom = kTowerFloatY + kTowerFloatHeight / 2.0;
        // The post fills the gap between the top of the float and the underside of the light. With
        // a float top at 1 and a light of size 2 centred at 12, it would run from 1 to 11: 10
        // tall, centred at 6.
        const double postTo = kWarningLightHeight - kWarningLightSize / 2.0;
        n.Add(Prop("TowerFloat", "cylinder", Colour{kLaneBuoy.r, kLaneBuoy.g, kLaneBuoy.b}, 0.0, kTowerFloatY,
                   0.0, kTowerFloatSize, kTowerFloatHeight, kTowerFloatSize));
        n.Add(Prop("TowerPost", "cylinder", kWhite, 0.0, (postFrom + postTo) / 2.0, 0.0, kTowerPostSize,
                   postTo - postFrom, kTowerPostSize));
        traffic.Add(std::move(n));
    }
    return traffic;
}

// ---------------------------------------------------------------- ports and routes

Node BuildRoute(int n, const Route& route) {
    const Frame home = ShoreFrame(n);
    const Frame there = ShoreFrame(route.destinationPort);
    // The job's name is part of the path, so two jobs of the same port need different names to be
    // told apart.
    const std::string path = PortPath(n) + "/" + route.job;

    const Point start = home.ToWorld(kRouteStartX, kRouteStartZ);
    // Approach, berth and auto-docking zone are laid out in the destination's frame, while the
    // start belongs to the home port. All four are taken to world coordinates first, so that they
    // can be compared and then brought into the home frame.
    const Point approach = there.ToWorld(kApproachX, kApproachZ);
    const Point berth = there.ToWorld(kBerth.x, kBerth.z);
    const Point autoParking = there.ToWorld(kAutoParking.x, kAutoParking.z);

    Node r(route.job);
    // The whole route starts switched off, its triggers and map line with it.
    r.Off();
    Json data = Component("LevelData");
    data["IsPassengerJob"] = true;
    data["IsCargoJob"] = true;
    // These three paths must match the names of the children added below: Start, End and MapLine.
    data["JobStartPosition"] = path + "/Start";
    data["JobEndPosition"] = path + "/End";
    data["MapLine"] = path + "/MapLine";
    r.With(std::move(data));

    // The route object sits at its port's origin, so its children are placed in the port's frame.
    const Point startHere = home.ToLocal(start);
    Node startPose("Start");
    // HeadingTo gives a world heading, so the port's own heading is taken off to get the turn
    // relative to the parent. The ship thus starts with its bow towards the destination's approach
    // point.
    startPose.At(startHere.x, 0.0, startHere.z).Turn(HeadingTo(start, approach) - home.heading);
    r.Add(std::move(startPose));

    // The berth of another port, as seen from this one. With a bay radius of 1000, a point 50 out
    // from the middle of shore 5 lies 1950 out from shore 1, straight across the bay.
    const Point berthHere = home.ToLocal(berth);
    Node end("End");
    // Turn folds the difference into [-180, 180). From port 8 (heading 495) to port 1 (heading
    // 180) it is -315, which is stored as 45, before the berth's own heading is counted in.
    end.Tag(tags::kParking)
        .At(berthHere.x, 0.0, berthHere.z)
        .Turn(there.heading + kBerth.heading - home.heading);
    end.With(BoxCollider(kBerthSizeX, kBerthSizeY, kBerthSizeZ, true));
    end.With(WaterMarker(kBerthMark));
    // The column of light the HUD switches on over the running job's berth, to be found from afar.
    Json column = Component("LightColumn");
    // Only the component is disabled, not the object, so the berth's trigger and water mark don't
    // depend on the column.
    column["enabled"] = false;
    column["color"] = Rgb(kColumnGold);
    column["height"] = Num(kDestinationColumnHeight);
    end.With(std::move(column));
    r.Add(std::move(end));

    const Point autoHere = home.ToLocal(autoParking);
    Node zone("AutoParking");
    zone.Tag(tags::kAutoParking)
        .At(autoHere.x, kAutoParking.y, autoHere.z)
        .Turn(there.heading - home.heading);
    zone.With(BoxCollider(kAutoParking.sizeX, kAutoParking.sizeY, kAutoParking.sizeZ, true));
    zone.With(WaterMarker(kAutoDockMark));
    r.Add(std::move(zone));

    Json line = Component("LineRenderer");
    // These points stay in world coordinates, unlike the positions of the sibling objects, which
    // are in the port's frame.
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
    // The port node already carries the shore's position and heading. Solid applies the frame it
    // is given, so its children get this neutral one; passing f would move and turn them twice.
    const Frame local{{0.0, 0.0}, 0.0};
    const std::string path = PortPath(n);

    Node port("Port" + std::to_string(n));
    port.At(f.origin.x, 0.0, f.origin.z).Turn(f.heading);
    Json levels = Json::array();
    // Lists the same routes, under the same names, as the loop at the end that builds them.
    for (const Route& r : plan.routes) {
        levels.push_back(path + "/" + r.job);
    }
    Json portLevels = Component("PortLevels");
    portLevels["JobsPoint"] = path + "/Jobs";
    portLevels["DummyShipWithPassengers"] = path + "/DummyShipWithPassengers";
    portLevels["ShipPositionOnGameStart"] = path + "/ShipStart";
    portLevels["Levels"] = std::move(levels);
    port.With(std::move(portLevels));

    // The "Port" volume; the ship switches its first child, the marker, on and off: the lantern on the
    // berth's beacon mast (the port's dressing), which lights up while a ship is in the port.
    Node area = Volume("PortArea", tags::kPort, kPortArea);
    Node marker("Marker");
    // The marker is a child of the area, so the area's centre is taken off the beacon's x and z. A
    // beacon at x = 30 in an area centred at x = 10 would get x = 20.
    marker.Off()
        .At(kBeaconX - kPortArea.x, kLandTop + kBeaconMastHeight + kBeaconLanternSize / 2.0,
            kBeaconZ - kPortArea.z)
        .With(Mesh("cylinder", kMarkerBlue, kBeaconLanternSize, kBeaconLanternSize, kBeaconLanternSize));
    MeshOf(marker)["glow"] = 1.0;
    MeshOf(marker)["light"] = kBeaconLight;
    area.Add(std::move(marker));
    port.Add(std::move(area));

    port.Add(Solid("Pier", local, kPier, kConcrete, "pier"));
    port.Add(Solid("FuelDock", local, kFuelDock, kConcrete, "pier"));
    port.Add(Volume("FuelStation", tags::kFuel, kFuelStation).With(WaterMarker(kFuelMark)));

    Node start("ShipStart");
    start.At(kShipStart.x, 0.0, kShipStart.z).Turn(kShipStart.heading);
    port.Add(std::move(start));

    port.Add(Volume("Jobs", tags::kJobs, kJobPoint).With(WaterMarker(kJobMark)));

    Node dummy("DummyShipWithPassengers");
    dummy.Off().At(kDummyShip.x, 0.0, kDummyShip.z).Turn(kDummyShip.heading);
    dummy.With(HullMesh(1, kFerryLength, kFerryBeam, true));
    dummy.Add(FerryLook());
    Node passengers("Passengers");
    // The deck lies at hull height less draft above the water. The added 0.9 is half the crowd's
    // height of 1.8, so the crowd stands on the deck instead of sinking into it.
    passengers.At(0.0, kHullHeight - kDraft + 0.9, kFerryLength * 0.18)
        .With(Mesh("crowd", kGold, 6.0, 1.8, 14.0));
    dummy.Add(std::move(passengers));
    port.Add(std::move(dummy));
    port.Add(PortDressing(n));

    for (const Route& r : plan.routes) {
        port.Add(BuildRoute(n, r));
    }
    return port;
}

// ---------------------------------------------------------------- the player ships

std::string ShipPath(const VehicleItem& ship) {
    return "/PlayerShips/" + ship.Name;
}

// Turns a vehicle's catalogue ratings into a ship: each property is a base plus a share per rating
// point, and the beam follows from the length. `index` is the ship's place in the vehicle list and
// picks its hull and look; `passengers` picks the bridge position and sets the ship's flag.
Node BuildShip(const VehicleItem& v, int index, bool passengers) {
    const double length = kLengthBase + kLengthPerRating * v.Length;
    const double beam = length * kBeamShare;
    const double mass = kMassBase + kMassPerWeight * v.Weight;
    const std::string path = ShipPath(v);

    Node ship(v.Name);
    ship.Tag(tags::kPlayer).Off();

    Json body = Component("Rigidbody");
    body["mass"] = Num(mass);
    body["angularDamping"] = Num(kAngularDamping);
    body["friction"] = Num(kHullFriction);
    ship.With(std::move(body));
    // The hull: keel kDraft below the waterline (the object's origin floats at the surface).
    ship.With(BoxCollider(beam, kHullHeight, length, false, kHullHeight / 2.0 - kDraft));

    Json physics = Component("ShipPhysics");
    physics["maxSpeed"] = Num(kSpeedBase + kSpeedPerRating * v.Speed);
    physics["acceleration"] = Num(kAccelerationBase + kAccelerationPerTorque * v.Torque);
    physics["maxTurnRate"] = Num(kTurnRateBase + kTurnRatePerTorque * v.Torque);
    physics["asternShare"] = Num(kAsternShare);
    physics["rudderWash"] = Num(kRudderWash);
    physics["length"] = Num(length);
    physics["beam"] = Num(beam);
    physics["draft"] = Num(kDraft);
    // The keel's depth below the surface, the same level as the bottom of the hull's collider.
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
    ship.With(HullMesh(index, length, beam, passengers));

    // Paths for the rigs built further down; both loops run over kCameraRigs and number the names
    // alike, so the list's order is the rigs' order.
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
    // An impulse is mass times change of speed, so this value stands for the same change of speed
    // on a light ship as on a heavy one. A mass of 2000 and a speed of 3 would give 6000.
    gameplay["ImpluseForce"] = Num(mass * kDamageSpeed);
    gameplay["Cameras"] = std::move(cameras);
    ship.With(std::move(gameplay));

    // The wake is drawn by the 3D view from the ship's way; the spray object is what the ship switches.
    Node spray("WaterParticles");
    spray.Off().At(0.0, 0.1, -length / 2.0);
    ship.Add(std::move(spray));
    Node lights("Headlights");
    lights.Off().At(0.0, kHullHeight - kDraft + kHeadlightSize / 2.0, length / 2.0 - 2.0);  // on the deck
    lights.With(Mesh("box", {kHeadlight.r, kHeadlight.g, kHeadlight.b}, beam * 0.4, kHeadlightSize, 0.4));
    MeshOf(lights)["glow"] = 1.0;
    MeshOf(lights)["light"] = Num(kHeadlightReach);
    ship.Add(std::move(lights));
    Node look("Look");
    // Refers by name to a prefab that BuildHarbourPrefabs makes for the same index, so both must
    // walk the vehicles in the same order.
    look.Prefab(ShipLookPrefabName(index));
    ship.Add(std::move(look));

    for (std::size_t i = 0; i < std::size(kCameraRigs); ++i) {
        const Rig& rig = kCameraRigs[i];
        Node n("CameraRig" + std::to_string(i));
        // Each offset is a share of the ship's size plus a fixed extra, so one table of rigs fits
        // ships of all lengths.
        n.At(beam * rig.xPerBeam + rig.xExtra, rig.y, length * rig.zPerLength + rig.zExtra)
            .Turn(rig.yaw, rig.pitch);
        // This second At replaces the position set above, while the turn from the table stays.
        if (i == kCockpitRig) {
            // On the bridge of this kind of ship, clear of its cargo and cabins.
            n.At(0.0, passengers ? kPassengerCockpitY : kCargoCockpitY,
                 length * (passengers ? kPassengerCockpitZ : kCargoCockpitZ));
        }
        // Just the first rig starts switched on, so that a ship that is activated begins with one
        // camera.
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
            // The distance grows with the ship's length, so that a longer ship still fits the
            // view.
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
        // The size check comes first, so a vehicle beyond the end of the table is never looked up
        // there and counts as a cargo ship.
        const bool passengers = i < std::size(kCarriesPassengers) && kCarriesPassengers[i];
        ships.Add(BuildShip(*vehicles[i], static_cast<int>(i), passengers));
    }
    return ships;
}

// Keeps the order of the vehicle list, so position i in the result is the ship built with index i.
// The level manager and the vehicle selector both get this list.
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
    // Parking level ids start at 1, and both lists grow together, so entry id - 1 of each belongs
    // to the same level. With no levels, both stay empty arrays.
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
    // The same count goes to the level manager and to the parking area, so that the paths listed
    // by the one cover the levels built by the other.
    const int levelCount = static_cast<int>(DataProvider::GetParkingLevelsDataList().size());
    const std::vector<PortPlan> ports = PlanPorts();

    Json objects = Json::array();
    objects.push_back(BuildLevelManager(vehicles, levelCount).ToJson());
    objects.push_back(BuildWater().ToJson());
    objects.push_back(BuildLand().ToJson());
    objects.push_back(BuildShallows().ToJson());
    objects.push_back(BuildTraffic().ToJson());
    objects.push_back(Buoys().ToJson());
    for (int n = 1; n <= kShores; ++n) {
        objects.push_back(BuildPort(n, ports[n - 1]).ToJson());
    }
    objects.push_back(BuildShips(vehicles).ToJson());
    // This one, the parking area and the HUD already come as JSON, hence no ToJson.
    objects.push_back(BuildTrafficBoats());
    objects.push_back(BuildVehicleSelector(vehicles).ToJson());
    objects.push_back(BuildParkingArea(levelCount));
    objects.push_back(HudInstance());

    Json scene = Json::object();
    scene["scene"] = "GamePlay";
    scene["objects"] = std::move(objects);
    // Both steps take the whole scene, so they run once its objects are in place.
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

// Returns one pair of prefab name and contents for each vehicle, in catalogue order.
std::vector<std::pair<std::string, Json>> BuildHarbourPrefabs() {
    std::vector<std::pair<std::string, Json>> prefabs;
    const VehicleList vehicles = DataProvider::GetVehiclesDataList();
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        // Length, beam and the passenger flag are worked out by the same formulas as in BuildShip
        // and BuildShips. Change them together, or the look no longer fits the hull and collider.
        const double length = harbour::kLengthBase + harbour::kLengthPerRating * vehicles[i]->Length;
        const bool passengers = i < std::size(harbour::kCarriesPassengers) && harbour::kCarriesPassengers[i];
        const int index = static_cast<int>(i);
        prefabs.emplace_back(
            harbour::ShipLookPrefabName(index),
            harbour::ShipLookPrefab(index, length, length * harbour::kBeamShare, passengers));
    }
    return prefabs;
}

// A value that isn't an object, or has no "objects", counts as 0 instead of failing.
int CountSceneObjects(const Json& scene) {
    return scene.is_object() && scene.contains("objects") ? harbour::CountObjects(scene["objects"]) : 0;
}

}  // namespace qs
