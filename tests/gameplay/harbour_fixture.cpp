// The harbour fixture's scene and the bodies of its helpers (harbour_fixture.h), compiled once for all
// the gameplay tests.

#include "gameplay/harbour_fixture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

namespace qs::test {

// Builds a small harbour scene as JSON and gives the tests short calls to enter it, drive it and
// inspect it. Small builders nest into larger ones up to HarbourObjects, while the pose and path
// functions serve both the scene and the tests, so expected values and scene data come from one
// place. SetUp writes the scenes, starts the engine and loads the managers. Enter then needs that
// GameManager: it stores the voyage's choices there before it loads the harbour. After that the
// helpers advance frames, press buttons or call the ship and UI directly, and read back state, log
// lines and sounds.
bool IsPassengerShipIndex(int index) {
    return index == 1 || index == 3;
}

namespace {

Json V3(glm::vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

// Writes the components and children arrays even when they are empty, so With can append to any
// object made here without checking for the key first.
Json Obj(const std::string& name, Json components = Json::array(), Json children = Json::array()) {
    return Json{{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}
// Takes the object by value and returns the changed copy, as Off and Tagged do, so the calls can
// be nested around Obj in a single expression. Rotations are Euler angles in degrees, the unit
// AtPose converts from.
Json At(Json object, glm::vec3 position, glm::vec3 rotation = glm::vec3(0.0f)) {
    object["position"] = V3(position);
    object["rotation"] = V3(rotation);
    return object;
}
// Only the object itself is marked inactive; its children keep their own flag, so a child built
// without Off needs nothing but its parent switched on.
Json Off(Json object) {
    object["active"] = false;
    return object;
}
Json Tagged(Json object, const std::string& tag) {
    object["tag"] = tag;
    return object;
}
Json TextC(const std::string& text = "") {
    return Json{{"type", "Text"}, {"text", text}};
}
// A cube with the same edge on each axis, marked as a trigger.
Json TriggerBox(float size) {
    return Json{{"type", "BoxCollider"}, {"size", V3(glm::vec3(size))}, {"isTrigger", true}};
}

}  // namespace

// Port n (1-based) sits at its own corner of the sea; everything of it is placed relative to this.
glm::vec3 PortOrigin(int n) {
    // The ports lie 2000 apart along x with port 2 in the middle: n = 1 gives -2000, n = 2 gives 0
    // and n = 3 gives 2000.
    return {2000.0f * static_cast<float>(n - 2), 0.0f, 0.0f};
}
// The poses of the scene, in world coordinates.
glm::vec3 PortStartPosition(int n) {
    return PortOrigin(n) + glm::vec3(0, 0, -100);
}
glm::vec3 PortStartRotation(int n) {
    // The heading depends on the port (30 degrees for port 1, 60 for port 2), so a ship put at the
    // wrong port's start differs in rotation as well as in position.
    return {0.0f, 30.0f * static_cast<float>(n), 0.0f};
}
glm::vec3 JobsPointPosition(int n) {
    return PortOrigin(n) + glm::vec3(0, 0, 100);
}
glm::vec3 RouteStartPosition(int n, int j) {
    // Here j counts from 0 while n counts from 1. The routes lie side by side, 60 apart in x: j =
    // 0 is at -180 from the port's origin and j = 3 is at 0.
    return PortOrigin(n) + glm::vec3(60.0f * static_cast<float>(j) - 180.0f, 0, -400);
}
glm::vec3 RouteStartRotation(int n, int j) {
    // Port 1 gives 10, 15, 20 degrees and so on. Angles can repeat between ports (n = 1, j = 2 and
    // n = 2, j = 0 are both 20), so the position is what tells such starts apart.
    return {0.0f, 10.0f * static_cast<float>(n) + 5.0f * j, 0.0f};
}
glm::vec3 RouteEndPosition(int n, int j) {
    // The same x as the route's start, with z going from -400 to 600, so each route runs 1000
    // straight along z.
    return PortOrigin(n) + glm::vec3(60.0f * static_cast<float>(j) - 180.0f, 0, 600);
}
glm::vec3 RouteEndRotation(int n, int j) {
    // Port 1's first route ends at 180 - 7 = 173 degrees, far from its starting heading of 10, so
    // a start pose taken for an end pose shows in the rotation too.
    return {0.0f, 180.0f - 7.0f * static_cast<float>(j + n), 0.0f};
}
glm::vec3 ParkingStartPosition(int k) {
    // k counts from 0, so the first parking start is at x = -300 and the second at -600. The z of
    // 5000 keeps them well away from the ports' poses, which reach z = 600.
    return {-300.0f * static_cast<float>(k + 1), 0.0f, 5000.0f};
}
glm::vec3 ParkingStartRotation(int k) {
    return {0.0f, 45.0f + 20.0f * static_cast<float>(k), 0.0f};
}

// These path builders must agree with the names given to Obj further down, because components
// refer to other objects by absolute path. Renaming an object means changing both.
std::string PortPath(int n) {
    return "/Port" + std::to_string(n);
}
// The index is 0-based but the name is 1-based: n = 2, j = 0 gives "/Port2/Routes/Route1".
// ShipPath shifts its index in the same way; RigPath and RowPath use theirs unchanged.
std::string RoutePath(int n, int j) {
    return PortPath(n) + "/Routes/Route" + std::to_string(j + 1);
}
std::string ShipPath(int index) {
    return "/Ships/Ship" + std::to_string(index + 1);
}
std::string RigPath(int i) {
    return "/Cameras/Rig" + std::to_string(i);
}
std::string RowPath(bool passengers, int i) {
    return std::string(passengers ? "/Hud/PassengerPanel/List/Row" : "/Hud/CargoPanel/List/Row") +
           std::to_string(i);
}

namespace {

// One row of a job list. Its JobData names the row's own children by absolute path, so the row has
// to end up under the panel and List that RowPath spells out.
Json JobRow(bool passengers, int i) {
    const std::string path = RowPath(passengers, i);
    Json row = {{"type", "JobData"},
                {"PlaceText", path + "/Place"},
                {"CoinsText", path + "/Coins"},
                {"DistanceText", path + "/Distance"},
                {"WeightText", path + "/Weight"},
                {"JobStatusText", path + "/Status"},
                {"JobButton", path},
                {"JobCompletedImage", path + "/Done"},
                {"JobLockImage", path + "/Lock"}};
    // The row's index travels as the click's argument, so pressing row 2 of the passenger list
    // calls SelectPassengerJob with 2 on the PlayUI of "/Hud".
    Json button = {{"type", "Button"},
                   {"onClick", Json::array({Json{{"target", "/Hud"},
                                                 {"component", "PlayUI"},
                                                 {"op", passengers ? "SelectPassengerJob" : "SelectCargoJob"},
                                                 {"args", Json::array({i})}}})}};
    // JobData and Button share the row object, which is why JobButton above is the bare row path.
    // The Done and Lock images start inactive.
    return Obj("Row" + std::to_string(i), Json::array({row, button}),
               Json::array({Obj("Place", Json::array({TextC()})), Obj("Coins", Json::array({TextC()})),
                            Obj("Distance", Json::array({TextC()})), Obj("Weight", Json::array({TextC()})),
                            Obj("Status", Json::array({TextC()})), Off(Obj("Done")), Off(Obj("Lock"))}));
}

// The panel starts inactive and its List rests at kListRest. The panel's own component list is
// left empty here; Hud adds the JobListPanel through With.
Json JobPanel(const std::string& name, bool passengers) {
    Json rows = Json::array();
    for (int i = 0; i < kRoutesPerPort; ++i) {
        rows.push_back(JobRow(passengers, i));
    }
    return Off(Obj(name, Json::array(), Json::array({At(Obj("List", Json::array(), rows), kListRest)})));
}

// Gives the paths in the same order as JobPanel creates the rows, so entry i of JobTextDatas is
// the row whose button sends i.
Json RowPaths(bool passengers) {
    Json out = Json::array();
    for (int i = 0; i < kRoutesPerPort; ++i) {
        out.push_back(RowPath(passengers, i));
    }
    return out;
}

// A HUD button that runs a PlayUI operation.
Json HudButton(const std::string& name, const std::string& op, Json children = Json::array()) {
    // The target is always the PlayUI on "/Hud" and the argument list is empty, so this suits only
    // operations that take no arguments; job rows build their own button.
    Json button = {
        {"type", "Button"},
        {"onClick", Json::array({Json{
                        {"target", "/Hud"}, {"component", "PlayUI"}, {"op", op}, {"args", Json::array()}}})}};
    return Obj(name, Json::array({button}), std::move(children));
}
// Starts full. The ParkingImage at the end of Hud is also a filled image but starts at 0, so it is
// written out there.
Json FillBar(const std::string& name) {
    return Obj(name, Json::array({Json{{"type", "Image"}, {"filled", true}, {"fillAmount", 1.0}}}));
}

// A panel's component, with its fields.
Json PanelC(const std::string& type, Json fields = Json::object()) {
    // The type is set last, so it wins over a "type" entry in the fields. The default is an empty
    // object rather than null, which leaves a valid component when there are no fields.
    fields["type"] = type;
    return fields;
}
// An object carrying `components` besides its own.
Json With(Json object, Json components) {
    // The parameter is this function's own copy, so its elements can be moved out. New components
    // go after the existing ones: the Sos object keeps its Button first and gets its SosNotice
    // second.
    for (Json& c : components) {
        object["components"].push_back(std::move(c));
    }
    return object;
}

// PlayUI sits on the root object, which stays active, while most panels below start inactive. Each
// path in a component's fields has to match an object in the tree returned at the end.
Json Hud() {
    Json ui = {{"type", "PlayUI"}, {"HandAnimated", "/Hud/Hand"}, {"CockpitImage", "/Hud/Cockpit"}};
    Json controls = PanelC("ShipControls", {{"Steering", "/Hud/Play/Steering"},
                                            {"Arrows", "/Hud/Play/Arrows"},
                                            {"RudderSlider", "/Hud/Play/Rudder"},
                                            {"HeadlightButtonGlow", "/Hud/Play/Lights/Glow"},
                                            {"CameraNumberText", "/Hud/CameraNumber"},
                                            {"MiniMapObject", "/Hud/Play/MiniMap"},
                                            {"MiniMapImage", "/Hud/Play/MiniMap/Image"}});
    Json gauges =
        PanelC("HudGauges", {{"FuelFillBar", "/Hud/Play/Fuel"}, {"DamageFillBar", "/Hud/Play/Hull"}});
    // Builds the controller for one kind of job. JobsRect is the List child that JobPanel places
    // at kListRest, not the panel itself, and the flag must match the one given to JobPanel or the
    // controller would point at the other panel's rows.
    auto list = [](bool passengers) {
        return PanelC("JobListPanel",
                      {{"Passengers", passengers},
                       {"JobsRect", passengers ? "/Hud/PassengerPanel/List" : "/Hud/CargoPanel/List"},
                       {"JobTextDatas", RowPaths(passengers)}});
    };
    return Obj(
        "Hud", Json::array({ui}),
        Json::array(
            {With(JobPanel("CargoPanel", false), Json::array({list(false)})),
             With(JobPanel("PassengerPanel", true), Json::array({list(true)})),
             Off(Obj("JobFail", Json::array({PanelC("JobFailedPanel")}),
                     Json::array({HudButton("Close", "OnJobPanelFailCloseClick")}))),
             Off(Obj("JobComplete",
                     Json::array({PanelC("JobRewardPanel",
                                         {{"CoinsRewardTextOnJobComplete", "/Hud/JobComplete/Reward"}})}),
                     Json::array({Obj("Reward", Json::array({TextC()})),
                                  HudButton("Double", "OnDoubleRewardButtonClick")}))),
             Off(Obj("TimeUp", Json::array({PanelC("TimeUpPanel")}))),
             Off(Obj("NoAd", Json::array({PanelC("NoAdPanel")}))),
             Off(Obj("Shallows", Json::array({PanelC("ShallowWaterNotice")}))),
             Off(Obj("CargoNote", Json::array({PanelC("JobNotice")}))),
             Off(Obj("PassengerNote", Json::array({PanelC("JobNotice", {{"Passengers", true}})}))),
             Off(Obj("Timer", Json::array({PanelC("JobTimer", {{"TimeLeft", "/Hud/Timer/Left"}})}),
                     Json::array({Obj("Left", Json::array({TextC()}))}))),
             Off(Obj("Hand")), Off(Obj("Cockpit")), Obj("CameraNumber", Json::array({TextC("1")})),
             Obj("Throttle", Json::array({Json{{"type", "Slider"}}})),
             // The in-play HUD. The scene has the wheel and the slider up and the arrows down, so that a
             // scheme that keeps them as they are shows.
             Obj("Play", Json::array({controls, gauges}),
                 Json::array({FillBar("Fuel"), FillBar("Hull"), Obj("Steering"), Off(Obj("Arrows")),
                              Obj("Rudder"), HudButton("PauseButton", "OnPauseButtonClick"),
                              HudButton("Lights", "OnHeadlightsOnOff", Json::array({Off(Obj("Glow"))})),
                              HudButton("Horn", "OnShipHornButtonClick"),
                              Off(Obj("MiniMap", Json::array(), Json::array({Off(Obj("Image"))})))})),
             Off(Obj("Pause", Json::array({PanelC("PauseMenu")}),
                     Json::array({HudButton("Resume", "OnResumeButtonClick"),
                                  HudButton("Home", "OnHomeButtonClick")}))),
             Off(Obj("Tutorial", Json::array({PanelC("HowToPlayPanel")}),
                     Json::array({HudButton("Skip", "OnSkipTutorialClick")}))),
             Off(Obj("Refill",
                     Json::array({PanelC("FuelPanel", {{"FuelRefillWithCoinsButton", "/Hud/Refill/Coins"},
                                                       {"CloseButtonOnFuelPanel", "/Hud/Refill/Close"}})}),
                     Json::array({HudButton("Coins", "FillFuelWithCoins"),
                                  HudButton("Video", "FillFuelWithVideoAd"),
                                  HudButton("Close", "CloseFuelRefillPanel")}))),
             Off(With(HudButton("Sos", "ShowShipRescuePanel"), Json::array({PanelC("SosNotice")}))),
             Off(Obj(
                 "Rescue",
                 Json::array({PanelC("RescuePanel", {{"RescueWithCoinsButton", "/Hud/Rescue/Coins"}})}),
                 Json::array({HudButton("Coins", "RescueWithCoins"), HudButton("Video", "RescueWithVideoAd"),
                              HudButton("Close", "CloseSosPanel"),
                              HudButton("Wait", "CloseEngineFailedPanel")}))),
             Off(Obj(
                 "AutoPark",
                 Json::array({PanelC("AutoDockingPanel", {{"AutoDockWithCoins", "/Hud/AutoPark/Coins"}})}),
                 Json::array({HudButton("Coins", "OnAutoParkWithCoinsButtonClick"),
                              HudButton("Video", "OnAutoParkWithVideoAdButtonClick"),
                              HudButton("Captain", "OnParkWithCaptainButtonClick"),
                              HudButton("Close", "OnAutoParkCloseClick")}))),
             Off(Obj("Won",
                     Json::array({PanelC("ParkingWonPanel",
                                         {{"CoinsRewardTextOnParkingLevelComplete", "/Hud/Won/Reward"},
                                          {"NextLevelButton", "/Hud/Won/Next"}})}),
                     Json::array({Obj("Reward", Json::array({TextC()})),
                                  HudButton("Replay", "OnParkingLevelReplayClick"),
                                  HudButton("Next", "OnParkingNextLevelClick"),
                                  HudButton("Home", "OnHomeButtonClick")}))),
             Off(Obj("Lost", Json::array({PanelC("ParkingLostPanel")}),
                     Json::array({HudButton("Replay", "OnParkingLevelReplayClick"),
                                  HudButton("Home", "OnHomeButtonClick")}))),
             Off(Obj("ParkingImage",
                     Json::array({Json{{"type", "Image"}, {"filled", true}, {"fillAmount", 0.0}}})))}));
}

// One ship, inactive in the scene. Its index is 0-based and its name 1-based, so the passenger
// indices 1 and 3 are the objects Ship2 and Ship4.
Json Ship(int index) {
    // Each ship lists the same rigs, in index order, because the cameras live under "/Cameras" and
    // not under the ship.
    Json rigs = Json::array();
    for (int i = 0; i < kRigs; ++i) {
        rigs.push_back(RigPath(i));
    }
    const std::string path = ShipPath(index);
    // Only the spray belongs to the ship itself. The throttle slider, the parking image and the
    // camera rigs are shared, so a test that switches ships finds them as the previous ship left
    // them unless the scene is reloaded.
    Json gameplay = {{"type", "Gameplay"},
                     {"WaterParticles", path + "/Spray"},
                     {"ThrottleSlider", "/Hud/Throttle"},
                     {"ParkingImage", "/Hud/ParkingImage"},
                     {"IsPassengerShip", IsPassengerShipIndex(index)},
                     {"ImpluseForce", 1.0e9},
                     {"Cameras", rigs}};
    // No gravity and the water far below: the ship lies where it is put and moves only as it is told.
    Json body = {{"type", "Rigidbody"}, {"mass", 1000.0}, {"useGravity", false}};
    Json hull = {{"type", "BoxCollider"}, {"size", V3({4, 2, 10})}};
    Json physics = {{"type", "ShipPhysics"}, {"waterLevel", -1000.0}, {"autoInput", false}};
    return Off(Obj("Ship" + std::to_string(index + 1), Json::array({body, hull, physics, gameplay}),
                   Json::array({Off(Obj("Spray"))})));
}

Json Cameras() {
    Json rigs = Json::array();
    for (int i = 0; i < kRigs; ++i) {
        Json components = Json::array();
        // Two of the rigs carry an OrbitCamera and the others have no component. kRigs must be at
        // least 7 for both to exist.
        if (i == 3 || i == 6) {
            components.push_back(Json{{"type", "OrbitCamera"}});
        }
        // Each rig is one unit higher than the one before (Rig0 at 50, Rig6 at 56), so the height
        // alone tells which rig is in use.
        Json rig = At(Obj("Rig" + std::to_string(i), components), {0, 50.0f + static_cast<float>(i), -30});
        // Rig0 is the only active rig when the scene loads.
        rigs.push_back(i == 0 ? rig : Off(rig));
    }
    return Obj("Cameras", Json::array(), rigs);
}

// A pose or berth object given in world coordinates under a parent at `origin`.
Json Local(const std::string& name, glm::vec3 world, glm::vec3 origin, glm::vec3 rotation = glm::vec3(0.0f)) {
    // A plain subtraction is enough because Port places its object at the origin with no rotation.
    // For port 3, the jobs point at world (2000, 0, 100) becomes (0, 0, 100). If ports were ever
    // rotated, the offset would have to be rotated back as well.
    return At(Obj(name), world - origin, rotation);
}

// One port with its jobs point, start pose and routes. The Routes and RouteN objects are given no
// position of their own, so the poses inside them can be taken relative to the port's origin.
Json Port(int n) {
    const glm::vec3 origin = PortOrigin(n);
    Json routes = Json::array();
    Json routePaths = Json::array();
    for (int j = 0; j < kRoutesPerPort; ++j) {
        const std::string path = RoutePath(n, j);
        routePaths.push_back(path);
        // Each route is marked as a cargo job, whichever kind of ship sails it.
        Json data = {{"type", "LevelData"},
                     {"IsCargoJob", true},
                     {"JobStartPosition", path + "/Start"},
                     {"JobEndPosition", path + "/End"},
                     {"MapLine", path + "/MapLine"}};
        // The berth shares the route's end position but not its rotation, so a ship resting at the
        // End pose is inside the 12-unit trigger while turned against it.
        Json berth = Tagged(Local("Berth", RouteEndPosition(n, j), origin), "Parking");
        berth["components"] = Json::array({TriggerBox(12.0f)});
        // The whole route starts inactive, its berth included, so the berth's trigger plays no
        // part until the route is switched on.
        routes.push_back(
            Off(Obj("Route" + std::to_string(j + 1), Json::array({data}),
                    Json::array({Local("Start", RouteStartPosition(n, j), origin, RouteStartRotation(n, j)),
                                 Local("End", RouteEndPosition(n, j), origin, RouteEndRotation(n, j)),
                                 Obj("MapLine"), berth}))));
    }
    const std::string path = PortPath(n);
    // Levels holds the route paths in index order, so entry j is Route j + 1.
    Json levels = {{"type", "PortLevels"},
                   {"JobsPoint", path + "/JobsPoint"},
                   {"DummyShipWithPassengers", path + "/Dummy"},
                   {"ShipPositionOnGameStart", path + "/Start"},
                   {"Levels", routePaths}};
    // The jobs point is a child of the port and not of Routes, so it is active while the routes
    // are still off.
    Json jobsPoint = Tagged(Local("JobsPoint", JobsPointPosition(n), origin), "Jobs");
    jobsPoint["components"] = Json::array({TriggerBox(20.0f)});
    return At(Obj("Port" + std::to_string(n), Json::array({levels}),
                  Json::array({jobsPoint, Off(Obj("Dummy")),
                               Local("Start", PortStartPosition(n), origin, PortStartRotation(n)),
                               Obj("Routes", Json::array(), routes)})),
              origin);
}

}  // namespace

// Gathers the root objects of the scene. Ships and parking levels are built together with their
// path lists, so LevelManager's arrays line up with the objects by index.
Json HarbourObjects() {
    Json ships = Json::array();
    Json shipPaths = Json::array();
    for (int i = 0; i < kShips; ++i) {
        ships.push_back(Ship(i));
        shipPaths.push_back(ShipPath(i));
    }
    Json parking = Json::array();
    Json parkingPaths = Json::array();
    Json parkingStarts = Json::array();
    for (int k = 0; k < kParkingLevels; ++k) {
        // Level and start pose are siblings: the level is inactive but its start stays active, and
        // the pose does not depend on the level being on. Both path lists are filled in the same
        // pass, so entry k of one belongs to entry k of the other.
        parking.push_back(Off(Obj("Level" + std::to_string(k + 1), Json::array(),
                                  Json::array({Tagged(Obj("Berth"), "Parking")}))));
        parking.push_back(
            At(Obj("Start" + std::to_string(k + 1)), ParkingStartPosition(k), ParkingStartRotation(k)));
        parkingPaths.push_back("/Parking/Level" + std::to_string(k + 1));
        parkingStarts.push_back("/Parking/Start" + std::to_string(k + 1));
    }
    Json ports = Json::array();
    // Ports are numbered from 1, so entry 0 of the manager's Levels is "/Port1". Only the paths
    // are collected here; the port objects are appended at the end.
    for (int n = 1; n <= kPorts; ++n) {
        ports.push_back(PortPath(n));
    }
    // The references are paths, so the manager can come first in the list although the objects it
    // names are added after it.
    Json manager = {{"type", "LevelManager"},
                    {"FadeInOutCanvas", "/Fade"},
                    {"FadeInOutImage", "/Fade/Image"},
                    {"ShipMainObject", "/Ships"},
                    {"Ships", shipPaths},
                    {"Levels", ports},
                    {"ParkingLevels", parkingPaths},
                    {"LevelStartPositionInParkingMode", parkingStarts}};
    Json objects = Json::array({
        Obj("LevelManager", Json::array({manager})),
        Hud(),
        Off(Obj(
            "Fade", Json::array(),
            Json::array({Obj("Image", Json::array({Json{
                                          {"type", "Image"}, {"color", V3({0, 0, 0})}, {"alpha", 0.0}}}))}))),
        Obj("Ships", Json::array(), ships),
        Cameras(),
        Obj("VehicleSelector", Json::array({Json{{"type", "VehicleSelector"}, {"vehicles", shipPaths}}})),
        Obj("Parking", Json::array(), parking),
        // One volume of each tag the ship reacts to, far from everything (the tests hand them to the ship).
        At(Tagged(Obj("Harbour", Json::array(), Json::array({Off(Obj("Marker")), Off(Obj("Second"))})),
                  "Port"),
           {0, -3000, 0}),
        At(Tagged(Obj("Traffic", Json::array(), Json::array({Off(Obj("Boat"))})), "Traffic"),
           {0, -3000, 100}),
        At(Tagged(Obj("Shallows"), "Boundry"), {0, -3000, 200}),
        At(Tagged(Obj("AutoPark"), "AutoParking"), {0, -3000, 300}),
        At(Tagged(Obj("FuelStation"), "Fuel"), {0, -3000, 400}),
        At(Tagged(Obj("Rock"), "Hurdle"), {0, -3000, 500}),
        At(Obj("Buoy"), {0, -3000, 600}),
        // Solids on the level of the ships, far from everything else: a wall for hard contacts and a reef
        // of hurdles.
        At(Obj("Wall", Json::array({Json{{"type", "BoxCollider"}, {"size", V3({40, 40, 2})}}})),
           {6000, 0, 0}),
        At(Tagged(Obj("Reef", Json::array({Json{{"type", "BoxCollider"}, {"size", V3({10, 10, 10})}}})),
                  "Hurdle"),
           {6000, 0, 300}),
    });
    // The ports are added as root objects, as PortPath requires ("/Port1" has no parent). The loop
    // bounds must match those of the path loop above.
    for (int n = 1; n <= kPorts; ++n) {
        objects.push_back(Port(n));
    }
    return objects;
}

// "05:49": a timer's minutes and seconds, each at least two digits.
std::string TimerText(int secondsLeft) {
    // 349 seconds gives 349 / 60 = 5 and 349 % 60 = 49, so "05:49". Two digits is a minimum: 6000
    // seconds gives "100:00". The buffer has room for the longest int.
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%02d:%02d", secondsLeft / 60, secondsLeft % 60);
    return buffer;
}

// The generic lambda serves both alternatives because their jobs have the same three members. The
// list's order is kept, and an empty list gives an empty vector.
std::vector<JobState> StatesOf(const std::variant<CargoJobList, PassengerJobList>& list) {
    std::vector<JobState> out;
    std::visit(
        [&](const auto& jobs) {
            for (const auto& job : jobs) {
                out.push_back({job->Name, job->IsLocked, job->IsCompleted});
            }
        },
        list);
    return out;
}
std::size_t SizeOf(const std::variant<CargoJobList, PassengerJobList>& list) {
    return std::visit([](const auto& jobs) { return jobs.size(); }, list);
}
// The catalogue's job names of port n (1 to 8) for one kind of ship.
std::vector<std::string> CatalogueNames(bool passengers, int port) {
    // Keeps the provider's order, so the result can be compared with a job list entry by entry.
    std::vector<std::string> out;
    if (passengers) {
        for (const auto& job : DataProvider::GetPassengerJobsDataList(port)) {
            out.push_back(job->Name);
        }
    } else {
        for (const auto& job : DataProvider::GetCargoJobsDataList(port)) {
            out.push_back(job->Name);
        }
    }
    return out;
}

void HarbourTest::SetUp() {
    // The game's persistent managers as its loading scene holds them, without the loading flow.
    std::ifstream file(GameAssetsDir() / "scenes" / "Loading.json");
    // A file that is missing or malformed makes the parser throw, which fails the test before any
    // scene is written.
    const Json loading = Json::parse(file);
    Json managers = Json::array();
    for (const Json& object : loading.at("objects")) {
        // An object without a name reads as an empty string and is passed over instead of
        // throwing.
        const std::string name = object.value("name", "");
        if (name == "GameManager" || name == "SoundManager" || name == "AdsManager") {
            managers.push_back(object);
        }
    }
    // Catches a manager that was renamed or removed in the loading scene. A fatal failure in SetUp
    // keeps the test body from running.
    ASSERT_EQ(managers.size(), 3u) << "the loading scene's managers";
    WriteScene(assets.path(), "Managers", managers);
    WriteScene(assets.path(), "Harbour", HarbourObjects());
    // The same content under a second name, so a load of "GamePlay" during a test arrives in the
    // same layout as "Harbour".
    WriteScene(assets.path(), "GamePlay", HarbourObjects());
    engine = MakeEngine({.assetsDir = assets.path()});
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Managers", &error)) << error;
    // A frame of zero length lets the managers start without moving game time forward.
    engine->Frame(0.0);  // the managers start
    ASSERT_NE(GameManager::Instance(), nullptr);
}

// Expects SetUp to have run. The ship index is 0-based and the level 1-based. A failed ASSERT here
// only leaves this function; the calling test goes on.
void HarbourTest::Enter(const Voyage& v, bool runFirstFrame) {
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    // The choices must be in place before the load, since the new scene starts from them. Both
    // lookups use at(), which throws when out of range. The level is looked up outside parking
    // mode too, so it must be 1 or more for any voyage: 0 would become a huge index.
    gm->SelectedShip = gm->ShipsDataList.at(static_cast<std::size_t>(v.ship));
    gm->SelectedPortIndex = v.port;
    gm->IsParkingMode = v.parking;
    gm->SelectedLevel = gm->ParkingLevelsDataList.at(static_cast<std::size_t>(v.level - 1));
    // Sets normal speed whatever an earlier voyage in the same test left behind, for example a
    // pause.
    engine->clock().timeScale = 1.0;
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Harbour", &error)) << error;
    if (runFirstFrame) {
        engine->Frame(0.0);
    }
    // Discards the log lines and sounds of the load, so LogLines and Played report only what
    // follows. When the first frame is left to the test, that frame's output is still to come and
    // will be reported.
    engine->log().Take();
    engine->audio().TakePlayed();
}

void HarbourTest::Run(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame; without it a quotient such as 59.9999 would be
    // cut to 59. Less than half a frame runs nothing.
    const auto frames = static_cast<long>(seconds / kFrame + 0.5);
    for (long i = 0; i < frames; ++i) {
        engine->Frame(kFrame);
    }
}

// Returns a reference, so there is no null to hand back. The EXPECT records the path in the test
// report, and the exception then stops the test before the missing object is used.
GameObject& HarbourTest::Find(const std::string& path) {
    GameObject* o = engine->world().FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    if (o == nullptr) {
        throw std::runtime_error("no object " + path);
    }
    return *o;
}

// A refused click is recorded with the button's reason but does not end the test.
void HarbourTest::Tap(const std::string& path) {
    std::string why;
    EXPECT_TRUE(Get<Button>(path).Click(&why)) << path << ": " << why;
}

// Checks without clicking. The button has to be enabled, interactable and visible; the last one
// fails a button that is itself fine but sits in a hidden panel.
bool HarbourTest::CanTap(const std::string& path) {
    const Button& button = Get<Button>(path);
    return button.enabled() && button.interactable && IsVisible(button.gameObject());
}

const std::string& HarbourTest::TextOf(const std::string& path) {
    return Get<Text>(path).text;
}

Image& HarbourTest::fade() {
    return Get<Image>("/Fade/Image");
}

// Requires position and rotation to be held on all three axes. With only some axes held, both this
// and Released are false, so neither is simply the opposite of the other.
bool HarbourTest::Frozen() {
    return body().freezePosition == glm::vec3(1.0f) && body().freezeRotation == glm::vec3(1.0f);
}

bool HarbourTest::Released() {
    return body().freezePosition == glm::vec3(0.0f) && body().freezeRotation == glm::vec3(0.0f);
}

// The answer comes from the first banner with the big banner's unit id. If there is none yet, that
// counts as not shown.
bool HarbourTest::BigBannerShown() {
    for (const BannerView* b : engine->adNetwork().Banners()) {
        if (b->UnitId() == kBigBannerUnit) {
            return b->IsShown();
        }
    }
    return false;
}

void HarbourTest::StepPhysics(int count) {
    // Counts the steps Frame reports and not the frames, so a frame that reports 0 is followed by
    // another. The loop ends only when the reports add up to count, so physics must be able to
    // step when this is called.
    for (int done = 0; done < count;) {
        done += engine->Frame(Clock::kFixedStep, 1);
    }
}

void HarbourTest::EnterJobPoint(int n) {
    // Calls the ship's handler directly with the port's trigger object. The ship is not moved and
    // no physics step is needed.
    ship().OnTriggerEnter(Find(PortPath(n) + "/JobsPoint"));
}

// Goes straight to the PlayUI operation for the current ship's kind, not through the row's button,
// so the list need not be on screen. Use Tap on a row path to test the button itself.
void HarbourTest::Select(int row) {
    if (ship().IsPassengerShip) {
        ui().SelectPassengerJob(row);
    } else {
        ui().SelectCargoJob(row);
    }
}

// Reads the preferences as saved, not the values in memory, so it shows whether a change was
// really written. A missing key and a value of another type both give -1, which a stored -1 would
// look like too.
int HarbourTest::SavedInt(const std::string& key) {
    const PrefMap saved = prefs().ReadSaved();
    const auto it = saved.find(key);
    if (it == saved.end() || !std::holds_alternative<int32_t>(it->second)) {
        return -1;
    }
    return std::get<int32_t>(it->second);
}

std::string HarbourTest::ShipName() {
    return gm().SelectedShip->Name;
}

// Takes the lines out of the log, so a second call returns only what was logged in between.
std::vector<std::string> HarbourTest::LogLines() {
    return engine->log().Take();
}

// Takes the whole list of played sounds, not just the clip asked for. To check two clips from one
// action, the second question would find the list already emptied by the first.
bool HarbourTest::Played(const std::string& clip) {
    const auto played = engine->audio().TakePlayed();
    return std::any_of(played.begin(), played.end(), [&](const PlayedSound& s) { return s.clip == clip; });
}

::testing::AssertionResult AtPose(const GameObject& object, glm::vec3 position, glm::vec3 eulerDegrees) {
    const glm::quat want(glm::radians(eulerDegrees));
    const float distance = glm::distance(object.Position(), position);
    // The absolute value is needed because q and -q describe the same rotation; without it an
    // equal pose could score -1. Equal rotations give 1.
    const float alignment = std::abs(glm::dot(object.Rotation(), want));
    // The position may be off by a thousandth of a unit. The dot product is the cosine of half the
    // angle between the rotations, so 1 - 1e-5 allows about half a degree.
    if (distance < 1e-3f && alignment > 1.0f - 1e-5f) {
        return ::testing::AssertionSuccess();
    }
    const glm::vec3 p = object.Position();
    return ::testing::AssertionFailure()
           << object.Path() << " is at (" << p.x << ", " << p.y << ", " << p.z << "), " << distance
           << " m from the pose, rotation alignment " << alignment;
}

}  // namespace qs::test
