/*
 * Builds the harbour's scenery as trees of nodes, from the constants of the layout and a few
 * numbers per port, shore or ship. Port dressing is laid out in the port's frame, coast items in
 * their land block's frame, buoys in world coordinates and ship parts in the ship's own frame.
 * Positions are the middles of things, so a height is usually the surface below plus half the
 * item's size. Extra mesh settings are written through MeshOf before a node is moved into its
 * parent. Nothing is kept between calls, and the scatter comes from a hash, so the same arguments
 * give the same scenery.
 */
#include "harbour/harbour_dressing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "game-state/data_provider.h"

namespace qs::harbour {

namespace {

Colour C(const Tint& t) {
    return {t.r, t.g, t.b};
}

// A repeatable number in [0, 1) for a port or shore and an item: the same map every run.
double Vary(int a, int b) {
    // Unsigned arithmetic wraps, so large products are well defined. The result moves in steps of
    // 0.0001 up to 0.9999. Changing a constant here, or the arguments of a call, moves hills and
    // trees on the map.
    uint32_t h = static_cast<uint32_t>(a) * 0x9E3779B1u ^ static_cast<uint32_t>(b) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<double>(h % 10000u) / 10000.0;
}

}  // namespace

Node PortDressing(int n) {
    const glm::vec3 tint = DataProvider::GetPortAccent(n);
    const Colour accent = {tint.r, tint.g, tint.b};
    Node d("Dressing");

    // The quay along the shore, with the pier's root in it.
    Node quay("Quay");
    quay.At(kQuay.x, kQuay.y, kQuay.z)
        .With(Mesh("quay", C(kQuayConcrete), kQuay.sizeX, kQuay.sizeY, kQuay.sizeZ));
    d.Add(std::move(quay));

    // Cranes in the port's colour, booms out over the water.
    for (std::size_t i = 0; i < std::size(kCraneX); ++i) {
        Node crane = Prop("Crane" + std::to_string(i + 1), "crane", accent, kCraneX[i],
                          kQuayTop + kCraneSizeY / 2.0, kCraneZ, kCraneSizeX, kCraneSizeY, kCraneSizeZ);
        d.Add(std::move(crane));
    }

    // Sheds and warehouses in pastels behind the quay; each port paints them its own way.
    for (std::size_t i = 0; i < std::size(kBuildings); ++i) {
        const Building& b = kBuildings[i];
        // Each port shifts the paints by two, so neighbours differ and the pattern repeats every
        // three ports: the first building of ports 1 and 4 both get pastel 2. The same index picks
        // the roof, so kRoofs must be at least as long as kPastels.
        const std::size_t paint = (i + static_cast<std::size_t>(n) * 2) % std::size(kPastels);
        Node building = Prop("Building" + std::to_string(i + 1), b.mesh, C(kPastels[paint]), b.x,
                             kLandTop + b.sizeY / 2.0, b.z, b.sizeX, b.sizeY, b.sizeZ);
        MeshOf(building)["accent"] = Rgb(C(kRoofs[paint]));
        d.Add(std::move(building));
    }

    // Lamp posts along the berth side of the pier, their heads over the deck.
    for (std::size_t i = 0; i < std::size(kPierLampZ); ++i) {
        // The pier's deck is level with the land (-3.5 + 13 / 2 = 3), which is why kLandTop is the
        // foot of the lamps.
        Node lamp = Prop("Lamp" + std::to_string(i + 1), "lamp", C(kPastels[0]), kPierLampX,
                         kLandTop + kLampHeight / 2.0, kPierLampZ[i], 0.6, kLampHeight, 0.6, -90.0);
        MeshOf(lamp)["glow"] = 1.0;
        d.Add(std::move(lamp));
    }

    // The berth's beacon mast at the pier head; its lantern is the "Port" volume's marker.
    d.Add(Prop("BeaconMast", "cylinder", kWhite, kBeaconX, kLandTop + kBeaconMastHeight / 2.0, kBeaconZ,
               kBeaconMastSize, kBeaconMastHeight, kBeaconMastSize));

    // The port's sign on the quay, facing the sea; the fuel dock's pump sign and tank.
    d.Add(Prop("Sign", "sign", accent, kPortSign.x, kQuayTop + kPortSign.sizeY / 2.0, kPortSign.z,
               kPortSign.sizeX, kPortSign.sizeY, kPortSign.sizeZ));
    Node pump = Prop("FuelPump", "pump", C(kPumpBoard), kFuelPump.x, kLandTop + kFuelPump.sizeY / 2.0,
                     kFuelPump.z, kFuelPump.sizeX, kFuelPump.sizeY, kFuelPump.sizeZ);
    MeshOf(pump)["glow"] = 0.35;
    d.Add(std::move(pump));
    d.Add(Prop("FuelTank", "cylinder", kWhite, kFuelTank.x, kLandTop + kFuelTank.sizeY / 2.0, kFuelTank.z,
               kFuelTank.sizeX, kFuelTank.sizeY, kFuelTank.sizeZ));
    return d;
}

std::vector<Node> CoastDressing(int n, const Box& block) {
    std::vector<Node> items;
    const double halfLength = block.sizeX / 2.0;
    const double top = block.sizeY / 2.0;  // the land's top in the block's frame
    // The block's frame has its middle kLandDepth / 2 inland: a port-frame z is this far from it.
    const double toPort = -block.z;
    for (int i = 0; i < kHillsPerShore; ++i) {
        // One hill per equal slot, moved up to 30 m either way: on a 1000 m block the first slot's
        // middle is at -400. The offsets 20, 40 and so on added to i give each property its own
        // draw, and stay apart while there are at most 20 hills.
        const double x = -halfLength + block.sizeX * (i + 0.5) / kHillsPerShore + (Vary(n, i) - 0.5) * 60.0;
        const double sizeX = 90.0 + Vary(n, i + 20) * 80.0;
        const double sizeY = 16.0 + Vary(n, i + 40) * 22.0;
        const double sizeZ = 70.0 + Vary(n, i + 60) * 50.0;
        const double z = -215.0 - Vary(n, i + 80) * 40.0 + toPort;
        // The half metre taken off sinks the hill's foot into the land.
        Node hill = Prop("Hill" + std::to_string(i + 1), "hill", C(kGrass), x, top + sizeY / 2.0 - 0.5, z,
                         sizeX, sizeY, sizeZ, Vary(n, i + 100) * 360.0);
        MeshOf(hill)["accent"] = Rgb(C(kRock));
        // Seeds differ between shores as long as a shore has at most ten hills: shore 1 uses 10 to
        // 14, shore 2 uses 20 to 24.
        MeshOf(hill)["seed"] = n * 10 + i;
        items.push_back(std::move(hill));
    }
    for (int i = 0; i < kTreesPerShore; ++i) {
        // In a belt behind the buildings, never on them.
        double x = -halfLength + 20.0 + (block.sizeX - 40.0) * Vary(n + 50, i);
        double z = -110.0 - Vary(n + 60, i) * 80.0;
        if (x > -100.0 && x < 190.0 && z > -100.0) {
            z -= 40.0;
        }
        // The height is 1.8 times the size and the middle is 0.9 times it above the land, so a
        // tree of size 5 is 9 m tall and stands on the ground.
        const double size = 5.0 + Vary(n + 70, i) * 3.0;
        items.push_back(Prop("Tree" + std::to_string(i + 1), "tree", C(kTrees), x, top + size * 0.9,
                             z + toPort, size, size * 1.8, size));
    }
    return items;
}

Node Buoys() {
    Node all("Buoys");
    const double length = ShoreLength();
    int count = 0;
    for (int n = 1; n <= kShores; ++n) {
        const Frame f = ShoreFrame(n);
        // Rounding down makes the real gap at least the nominal spacing. A shore of 800 m gets 7
        // buoys about 114 m apart, with the middle one at x 0, where it is skipped below.
        const int buoys = static_cast<int>(length / kShallowBuoySpacing);
        for (int i = 0; i < buoys; ++i) {
            const double x = -length / 2.0 + length * (i + 0.5) / buoys;
            // Not in front of the pier or the fuel dock, where the ships come and go.
            if (std::fabs(x) < 40.0 || (x > 90.0 && x < 150.0)) {
                continue;
            }
            const Point at = f.ToWorld(x, kShallowBuoyOffshore);
            // The count goes up only for buoys that are placed and runs on into the lanes, so
            // names are unique and without gaps.
            all.Add(Prop("Buoy" + std::to_string(++count), "buoy", C(kBoundaryBuoy), at.x, kBuoyY, at.z,
                         kBuoySizeX, kBuoySizeY, kBuoySizeX));
        }
    }
    for (const Lane& lane : kTrafficLanes) {
        const bool alongZ = lane.sizeZ > lane.sizeX;
        const double run = alongZ ? lane.sizeZ : lane.sizeX;
        const double across = (alongZ ? lane.sizeX : lane.sizeZ) / 2.0;
        // One more than the number of gaps, so both ends of the lane get a buoy: 1100 m gives 12,
        // from -550 to 550. A lane must be at least kLaneBuoySpacing long, or the division by
        // buoys - 1 below would be by zero.
        const int buoys = static_cast<int>(run / kLaneBuoySpacing) + 1;
        for (int i = 0; i < buoys; ++i) {
            const double t = -run / 2.0 + run * i / (buoys - 1);
            for (double side : {-1.0, 1.0}) {
                const double x = lane.x + (alongZ ? side * across : t);
                const double z = lane.z + (alongZ ? t : side * across);
                all.Add(Prop("Buoy" + std::to_string(++count), "buoy", C(kLaneBuoy), x, kBuoyY, z, kBuoySizeX,
                             kBuoySizeY, kBuoySizeX));
            }
        }
    }
    return all;
}

Json HullMesh(int index, double length, double beam, bool passengers) {
    // The index wraps round the palette, so a sixth ship would take the first one's colour.
    // ShipLook picks by the same rule, which keeps hull and deck parts matched.
    const Colour own = C(kShipColours[static_cast<std::size_t>(index) % std::size(kShipColours)]);
    Json hull = Mesh("hull", passengers ? C(kPassengerHullColour) : own, beam, kHullHeight, length);
    // The ship's origin is at the waterline: the middle at 1.5 puts the keel at -1.5 and the deck
    // at 4.5.
    hull["center"] = Vec(0.0, kHullHeight / 2.0 - kDraft, 0.0);
    hull["waterline"] = Num(kWaterlineShare);
    hull["accent"] = Rgb(passengers ? own : kWhite);
    return hull;
}

Node ShipLook(int index, double length, double beam, bool passengers) {
    const Colour own = C(kShipColours[static_cast<std::size_t>(index) % std::size(kShipColours)]);
    const double deck = kHullHeight - kDraft;
    Node look("Look");
    if (passengers) {
        const double from = kDecksFrom * length;
        const double to = kDecksTo * length;
        Node decks = Prop("Decks", "superstructure", C(kSuperstructureWhite), 0.0, deck + kDecksHeight / 2.0,
                          (from + to) / 2.0, beam * 0.86, kDecksHeight, to - from);
        MeshOf(decks)["accent"] = Rgb(own);
        MeshOf(decks)["seed"] = index + 1;
        look.Add(std::move(decks));
        // The funnel's foot is 0.3 m below the roof of the decks, so no gap shows between them.
        Node funnel =
            Prop("Funnel", "funnel", own, 0.0, deck + kDecksHeight + kPassengerFunnelHeight / 2.0 - 0.3,
                 kPassengerFunnelAt * length, beam * 0.32, kPassengerFunnelHeight, length * 0.09);
        MeshOf(funnel)["accent"] = Rgb(kWhite);
        look.Add(std::move(funnel));
    } else {
        const double from = kBridgeFrom * length;
        const double to = kBridgeTo * length;
        Node bridge = Prop("Bridge", "bridge", C(kSuperstructureWhite), 0.0, deck + kBridgeHeight / 2.0,
                           (from + to) / 2.0, beam * 0.92, kBridgeHeight, to - from);
        MeshOf(bridge)["accent"] = Rgb(own);
        look.Add(std::move(bridge));
        // The 3 m of extra height and the 1.5 m lift cancel at the foot, which stays on the deck
        // while the top rises to 12.5, a metre above the bridge. Lengthwise it fills the space
        // from the stern to the bridge's after end.
        Node funnel = Prop("Funnel", "funnel", own, 0.0, deck + kFunnelHeight / 2.0 + 1.5, kFunnelAt * length,
                           beam * 0.26, kFunnelHeight + 3.0, length * kFunnelLength);
        MeshOf(funnel)["accent"] = Rgb(kWhite);
        look.Add(std::move(funnel));
        const double cFrom = kContainersFrom * length;
        const double cTo = kContainersTo * length;
        // Each tier is 2.6 m high, so two tiers make 5.2 m and stay below the bridge's 7 m.
        const double height = 2.6 * kContainerTiers;
        Node boxes = Prop("Containers", "containers", kWhite, 0.0, deck + height / 2.0, (cFrom + cTo) / 2.0,
                          beam * 0.84, height, cTo - cFrom);
        MeshOf(boxes)["seed"] = index * 7 + 3;
        look.Add(std::move(boxes));
    }
    return look;
}

std::string ShipLookPrefabName(int index) {
    // Names count from 1 while the index counts from 0: index 0 gives ShipLook1.
    return "ShipLook" + std::to_string(index + 1);
}

Json ShipLookPrefab(int index, double length, double beam, bool passengers) {
    return ShipLook(index, length, beam, passengers).ToJson();
}

Node FerryLook() {
    const double deck = kHullHeight - kDraft;
    Node look("Look");
    Node cabins = Prop("Cabins", "superstructure", C(kSuperstructureWhite), 0.0, deck + 2.8,
                       -kFerryLength * 0.18, kFerryBeam * 0.8, 5.6, kFerryLength * 0.42);
    MeshOf(cabins)["accent"] = Rgb(C(kShipColours[1]));
    look.Add(std::move(cabins));
    return look;
}

}  // namespace qs::harbour
