#pragma once
// The compact description of the gameplay scene's harbour map, read by harbour_scene.cpp. Everything that
// places or sizes something in the scene is here; the catalogue (DataProvider) supplies the port names,
// job names, destinations and ship ratings.
//
// World: metres, y up, the water surface at y = 0. Heading 0 faces +z and grows toward +x.
//
// The bay is a regular octagon of open water. Shore n (1 to 8) faces the bay's centre from heading
// (n - 1) x 45 degrees, and port n sits at its middle, so ports that follow each other in the catalogue's
// numbering are neighbours on the shore (each port's first two jobs go to its two neighbours).
//
// Port frame: everything that belongs to a port is given in its own frame, with the origin at the middle
// of its shore, +z pointing out to sea (toward the bay's centre) and +x along the shore, to the right when
// looking out to sea. Every port is built the same way:
//
//            z (seaward)
//            ^
//    250     |  S                        route starts (S) and the inbound approach point (A)
//    240     |  .       A
//    135     | [Jobs]  [Auto]           job point (left), auto-parking zone (right)
//    120     |      ||                  the pier, x -7 to 7, out to z 120
//  50-60     | St   || B     [Port]      ship start (St, z 50, facing out), berth (B, z 60, facing in)
//     48     |      ||         [Fuel]   fuel station in front of the fuel dock
//      0 ----+------++-------------------> x   the shore (land behind it, shallow band just off it)
//                   0   18  40   120

#include <cstddef>

namespace qs::harbour {

// A box: centre and full sizes, metres. In a port frame unless said otherwise.
struct Box {
    double x, y, z;
    double sizeX, sizeY, sizeZ;
};

// A place on the water in a port frame: x, z and a heading in degrees within that frame.
struct Spot {
    double x, z, heading;
};

// ---------------------------------------------------------------- the bay and its coast
inline constexpr int kShores = 8;
inline constexpr double kBayInnerRadius = 950.0;  // centre to the middle of each shore
inline constexpr double kLandTop = 3.0;
inline constexpr double kLandBottom = -10.0;
inline constexpr double kLandDepth = 300.0;   // land behind each shore
inline constexpr double kLandOverrun = 60.0;  // each coast block runs this far past its corners, inland
inline constexpr double kShallowFrom = 2.0;   // the shallow band: from this far off the shore...
inline constexpr double kShallowTo = 17.0;    // ...to this far
inline constexpr double kWaterSize = 3000.0;  // the water plane's side

// ---------------------------------------------------------------- one port, in its frame
inline constexpr Box kPier{0.0, -3.5, 55.0, 14.0, 13.0, 130.0};       // from 10 m inland out to z 120
inline constexpr Box kPortArea{40.0, 0.0, 60.0, 60.0, 10.0, 110.0};   // "Port" volume around the berth
inline constexpr Spot kShipStart{-20.0, 50.0, 0.0};                   // facing out to the bay
inline constexpr Box kJobPoint{-20.0, 0.0, 135.0, 36.0, 10.0, 16.0};  // 85 m ahead of the start
inline constexpr Spot kDummyShip{-55.0, 45.0, 0.0};
inline constexpr Box kFuelDock{120.0, -3.5, 15.0, 24.0, 13.0, 30.0};
inline constexpr Box kFuelStation{120.0, 0.0, 48.0, 24.0, 8.0, 30.0};
// Inbound routes: the berth alongside the pier, facing the shore, and the zones on its approach.
inline constexpr Spot kBerth{18.0, 60.0, 180.0};
inline constexpr double kBerthSizeX = 12.0;  // the "Parking" volume: about a ship's footprint
inline constexpr double kBerthSizeY = 8.0;
inline constexpr double kBerthSizeZ = 44.0;
inline constexpr Box kAutoParking{24.0, 0.0, 130.0, 30.0, 8.0, 16.0};  // 70 m in front of the berth
inline constexpr double kApproachX = 18.0;  // the route's last turn, straight out from the berth
inline constexpr double kApproachZ = 240.0;
// Outbound routes start here, past the job point, facing the destination's approach point.
inline constexpr double kRouteStartX = -20.0;
inline constexpr double kRouteStartZ = 250.0;
inline constexpr double kMapLineHeight = 0.3;
inline constexpr double kDestinationColumnHeight = 320.0;  // metres: the light over a running job's berth

// ---------------------------------------------------------------- traffic lanes across the bay (world)
struct Lane {
    const char* name;
    double x, z;          // centre
    double sizeX, sizeZ;  // full sizes along the world axes
};
inline constexpr Lane kTrafficLanes[] = {
    {"TrafficLaneWest", -150.0, 0.0, 60.0, 1100.0},
    {"TrafficLaneNorth", 0.0, 150.0, 1100.0, 60.0},
    {"TrafficLaneEast", 300.0, -50.0, 60.0, 900.0},
};
inline constexpr double kTrafficHeight = 10.0;
// Each lane's warning light is the lamp of a light tower on its middle (the boats keep 12 m either side of
// it): a float in the water, a post, and the light on top, lit while a ship is in the lane.
inline constexpr double kWarningLightHeight = 12.0;  // the light's middle
inline constexpr double kWarningLightSize = 3.0;
inline constexpr double kTowerFloatSize = 3.0, kTowerFloatY = 0.9, kTowerFloatHeight = 3.6;
inline constexpr double kTowerPostSize = 0.6;

// ---------------------------------------------------------------- the player ships, from the catalogue
// Ratings are 0 to 1 (VehicleItem Speed, Length, Torque, Weight).
inline constexpr double kMassBase = 20000.0;       // kg
inline constexpr double kMassPerWeight = 80000.0;  // kg per unit of Weight
inline constexpr double kLengthBase = 20.0;        // m
inline constexpr double kLengthPerRating = 50.0;   // m per unit of Length
inline constexpr double kBeamShare = 0.2;          // beam = length x this
inline constexpr double kHullHeight = 6.0;         // m, keel to deck
inline constexpr double kDraft = 1.5;              // m of hull below the waterline at rest
inline constexpr double kSpeedBase = 6.0;          // m/s
inline constexpr double kSpeedPerRating = 14.0;    // m/s per unit of Speed
inline constexpr double kAccelerationBase = 0.5;   // m/s^2
inline constexpr double kAccelerationPerTorque = 1.0;
inline constexpr double kTurnRateBase = 8.0;  // degrees per second
inline constexpr double kTurnRatePerTorque = 12.0;
inline constexpr double kAngularDamping = 0.5;
// Handling near quays and in the shallows: astern gives this share of the full thrust (a ship stops in a
// berth and backs off a shore in good time), the screw's wash gives the rudder its full effect at full
// ahead with no way on (a ship with its bow on a quay still turns away under power), and the hull slides
// along what it touches (fenders, a quay's face) instead of gripping it.
inline constexpr double kAsternShare = 0.8;
inline constexpr double kRudderWash = 1.0;
inline constexpr double kHullFriction = 0.1;
inline constexpr double kDamageSpeed = 1.0;  // m/s: ImpluseForce = mass x this
// The engine's hum on every player ship (the "engine" clip): volume and pitch from idle to top speed.
inline constexpr double kEngineIdleVolume = 0.2;
inline constexpr double kEngineFullVolume = 0.55;
inline constexpr double kEngineIdlePitch = 0.8;
inline constexpr double kEngineFullPitch = 1.5;
// Which ships carry passengers, in catalogue order (the others carry cargo).
inline constexpr bool kCarriesPassengers[] = {false, true, false, true, false};

// Camera rigs on every ship, in rig order. Positions scale with the ship: local x = beam * xPerBeam + xExtra,
// z = length * zPerLength + zExtra. An orbit rig stands at the ship's origin and circles it at
// length * orbitPerLength + orbitExtra metres.
struct Rig {
    double xPerBeam, xExtra, y, zPerLength, zExtra;
    double pitch, yaw;  // degrees
    double fieldOfView;
    bool orbit;
    double orbitPerLength, orbitExtra, orbitPitch;
};
inline constexpr Rig kCameraRigs[] = {
    {0.0, 0.0, 14.0, -0.5, -35.0, 15.0, 0.0, 60.0, false, 0.0, 0.0, 0.0},  // 0 chase: behind and above
    {0.0, 0.0, 8.0, -0.25, 0.0, 5.0, 0.0, 70.0, false, 0.0, 0.0, 0.0},     // 1 cockpit: on the bridge
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 60.0, true, 1.5, 0.0, 20.0},       // 2 orbit, near
    {0.0, 0.0, 6.0, 0.5, -2.0, 5.0, 0.0, 65.0, false, 0.0, 0.0, 0.0},      // 3 bow
    {-0.5, -25.0, 8.0, 0.0, 0.0, 10.0, 90.0, 60.0, false, 0.0, 0.0,
     0.0},                                                              // 4 off the port side, looking across
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 55.0, true, 3.0, 0.0, 45.0},    // 5 orbit, high
    {0.0, 0.0, 4.0, -0.5, -8.0, 5.0, 0.0, 60.0, false, 0.0, 0.0, 0.0},  // 6 stern, low
    {0.0, 0.0, 150.0, 0.0, 0.0, 89.0, 0.0, 50.0, false, 0.0, 0.0, 0.0},  // 7 straight down
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 60.0, true, 1.0, 20.0, 8.0},     // 8 orbit, low
};
inline constexpr double kCockpitNearClip = 0.1;
inline constexpr std::size_t kCockpitRig = 1;
inline constexpr double kHeadlightReach = 70.0;  // metres of water the headlights light ahead
inline constexpr double kHeadlightSize = 0.5;    // the lamps' height on the foredeck

// The parking basin and its levels: parking_levels.h.

// ---------------------------------------------------------------- the look of the harbour
// Colours are rgb 0 to 1.
struct Tint {
    double r, g, b;
};

// Each port's own accent colour (its cranes, its sign, its marker on the minimap) is the catalogue's
// "Accent" (DataProvider::GetPortAccent), which the menu and the HUD show too.
// Walls of sheds and warehouses, in muted pastels, and the darker roofs that go with them.
inline constexpr Tint kPastels[] = {{0.93, 0.86, 0.70}, {0.74, 0.84, 0.90}, {0.93, 0.76, 0.74},
                                    {0.76, 0.88, 0.78}, {0.95, 0.90, 0.80}, {0.84, 0.80, 0.92}};
inline constexpr Tint kRoofs[] = {{0.62, 0.30, 0.24}, {0.30, 0.38, 0.48}, {0.45, 0.28, 0.30},
                                  {0.28, 0.45, 0.36}, {0.52, 0.42, 0.32}, {0.38, 0.34, 0.50}};
inline constexpr Tint kGrass{0.45, 0.66, 0.32};
inline constexpr Tint kSand{0.90, 0.82, 0.60};
inline constexpr Tint kRock{0.58, 0.56, 0.52};
inline constexpr Tint kTrees{0.24, 0.52, 0.28};
inline constexpr Tint kQuayConcrete{0.78, 0.77, 0.74};
inline constexpr Tint kBoundaryBuoy{0.90, 0.20, 0.14};
inline constexpr Tint kLaneBuoy{1.00, 0.80, 0.10};
inline constexpr Tint kPumpBoard{0.92, 0.28, 0.14};
inline constexpr Tint kHeadlight{1.00, 0.95, 0.80};

// A port's dressing, in its frame (origin mid-shore, +z out to sea, land below z 0 with its top at
// kLandTop). The quay runs along the shore around the pier; the cranes stand on it with their booms out
// over the water; sheds and warehouses stand behind it.
inline constexpr Box kQuay{30.0, -3.3, -15.0, 280.0, 13.4, 30.0};  // top 3.4 m, front face on the shore
inline constexpr double kQuayTop = 3.4;
inline constexpr double kCraneX[] = {45.0, 78.0};
inline constexpr double kCraneZ = -9.0;                                              // the crane's middle
inline constexpr double kCraneSizeX = 14.0, kCraneSizeY = 44.0, kCraneSizeZ = 58.0;  // boom along z
struct Building {
    const char* mesh;  // "shed" or "warehouse"
    double x, z, sizeX, sizeY, sizeZ;
};
inline constexpr Building kBuildings[] = {
    {"warehouse", -62.0, -62.0, 42.0, 10.0, 24.0}, {"shed", -14.0, -56.0, 18.0, 9.0, 14.0},
    {"shed", 22.0, -72.0, 16.0, 8.0, 12.0},        {"shed", 58.0, -58.0, 20.0, 10.0, 16.0},
    {"warehouse", 112.0, -66.0, 46.0, 11.0, 26.0}, {"warehouse", 156.0, -44.0, 12.0, 15.0, 12.0},
};
inline constexpr double kPierLampX = 6.0;  // lamps along the berth side of the pier
inline constexpr double kPierLampZ[] = {12.0, 36.0, 60.0, 84.0, 108.0};
inline constexpr double kLampHeight = 8.0;
// The berth's beacon at the pier head, on the berth side: a mast on the deck whose lantern is the "Port"
// volume's marker, lit while a ship is in the port.
inline constexpr double kBeaconX = 5.5, kBeaconZ = 117.0;
inline constexpr double kBeaconMastHeight = 10.0;  // above the deck
inline constexpr double kBeaconMastSize = 0.5;
inline constexpr double kBeaconLanternSize = 1.8;
inline constexpr double kBeaconLight = 30.0;  // metres of water and pier its lantern lights
inline constexpr Box kPortSign{-28.0, 0.0, -7.0, 14.0, 9.0, 0.5};  // on the quay, facing the sea
inline constexpr Box kFuelPump{120.0, 0.0, 26.0, 3.4, 7.5, 0.3};   // on the fuel dock's end
inline constexpr Box kFuelTank{138.0, 0.0, -22.0, 9.0, 7.0, 9.0};  // behind the fuel dock
// Along every shore: hills and trees behind the ports, buoys marking the shallows.
inline constexpr int kHillsPerShore = 5;
inline constexpr int kTreesPerShore = 14;
inline constexpr double kShallowBuoyOffshore = 21.0;  // metres off the shore, just outside the band
inline constexpr double kShallowBuoySpacing = 110.0;
inline constexpr double kLaneBuoySpacing = 100.0;
inline constexpr double kBuoySizeX = 2.2, kBuoySizeY = 3.6;  // the buoy's float sits in the water
inline constexpr double kBuoyY = 0.9;

// The ships' looks, in the ship's frame (the waterline at y 0, the deck at kHullHeight - kDraft). Each
// ship has its own colour: its hull on cargo ships, its funnel and stripes on passenger ships.
inline constexpr Tint kShipColours[] = {
    {0.16, 0.32, 0.58}, {0.16, 0.42, 0.78}, {0.18, 0.52, 0.36}, {0.82, 0.20, 0.18}, {0.86, 0.44, 0.12}};
inline constexpr Tint kPassengerHullColour{0.95, 0.95, 0.93};
inline constexpr Tint kSuperstructureWhite{0.96, 0.96, 0.94};
inline constexpr double kWaterlineShare = kDraft / kHullHeight;  // of the hull's height, painted antifouling
// Cargo ships: the bridge aft, then the container stacks forward to near the bow.
inline constexpr double kBridgeFrom = -0.44, kBridgeTo = -0.31;  // shares of the length from amidships
inline constexpr double kBridgeHeight = 7.0;
inline constexpr double kFunnelAt = -0.47, kFunnelLength = 0.06, kFunnelHeight = 5.0;
inline constexpr double kContainersFrom = -0.28, kContainersTo = 0.30, kContainerTiers = 2;
// Passenger ships: decks of cabins along most of the hull, a funnel on top.
inline constexpr double kDecksFrom = -0.40, kDecksTo = 0.27, kDecksHeight = 8.4;
inline constexpr double kPassengerFunnelAt = -0.18, kPassengerFunnelHeight = 4.5;
// Where the cockpit camera stands: on the bridge, looking ahead over the bow.
inline constexpr double kCargoCockpitZ = -0.30, kCargoCockpitY = 4.5 + 8.5;
inline constexpr double kPassengerCockpitZ = 0.20, kPassengerCockpitY = 4.5 + 6.6;
// The dummy passenger ship of the boarding scene: a ferry with its passengers on deck.
inline constexpr double kFerryBeam = 9.0, kFerryLength = 45.0;

}  // namespace qs::harbour
