#include "harbour/parking_levels.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "game-state/data_provider.h"
#include "game-state/scene_tags.h"
#include "harbour/harbour_dressing.h"
#include "harbour/harbour_layout.h"
#include "harbour/harbour_marks.h"
#include "harbour/harbour_nodes.h"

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
constexpr double kCellHalf = kSpacing / 2.0;
constexpr double kBasinSizeX = 1700.0;
constexpr double kBasinSizeZ = 1000.0;
constexpr double kWallThickness = 40.0;
constexpr double kWallTop = 3.0;
constexpr double kWallBottom = -10.0;

// ---------------------------------------------------------------- one level, in its frame
// The quay along the north of every cell: its face (with fenders) at kQuayFront, the land behind it
// to the cell's edge.
constexpr double kQuayFront = 94.0;
constexpr double kQuayDepth = kCellHalf - kQuayFront;
constexpr double kQuayY = -3.3, kQuaySizeY = 13.4;  // top 3.4 m, as the harbour's quays
constexpr double kLandTopY = 3.4;
// A berth: a box a little longer than the longest ship of the fleet (47 m) and a little wider than the
// widest (9.4 m), closed at its head by a hurdle (the quay, a moored ship, a breakwater) 2 m beyond it.
// Its volume ("Parking") is the slab 3 to 9 m off that hurdle: a ship lies in it only with its leading
// end within those metres of the head, and so with its whole hull in the box; passing through, it
// meets the hurdle.
constexpr double kBerthLength = 54.0;
constexpr double kBerthWidth = 15.0;
constexpr double kSideBerthWidth = 16.0;               // alongside a quay: a little more room off its face
constexpr double kBerthHeadGap = 2.0;                  // from the box's head to the hurdle
constexpr double kVolumeNear = 3.0, kVolumeFar = 9.0;  // the volume, metres off the hurdle
constexpr double kVolumeHeight = 8.0;
constexpr double kAlongsideGap = 4.0;  // a berth alongside a quay or breakwater: the box off its face
constexpr double kHoldOff = 6.0;       // the way in holds the leading end this far off the hurdle
constexpr double kPierWidth = 8.0;
constexpr double kPierY = -3.5, kPierSizeY = 13.0;  // deck at 3 m
constexpr double kBuoySize = 2.4, kBuoyHeight = 4.0;
constexpr double kBreakwaterY = -3.5, kBreakwaterSizeY = 12.0;
constexpr double kShallowWidth = 22.0;  // the shallow band off a beach
constexpr double kFilletRadius = 32.0;  // the way in's corners are rounded this much (less on short legs)

constexpr Colour kRed{0.9, 0.18, 0.12};
constexpr Colour kGreen{0.12, 0.66, 0.3};
constexpr Colour kYellow{1.0, 0.8, 0.1};
constexpr Colour kBargeHull{0.25, 0.27, 0.3};
constexpr Colour kBreakwaterRock{0.56, 0.54, 0.5};

Colour C(const Tint& t) {
    return {t.r, t.g, t.b};
}

// A flat direction from a heading in degrees (0 along +z, 90 along +x).
Point Dir(double heading) {
    return {std::sin(Radians(heading)), std::cos(Radians(heading))};
}

Point Plus(Point a, Point d, double s) {
    return {a.x + d.x * s, a.z + d.z * s};
}

// What a level is: its berth, its hurdles and its dressing, the start and the way in, and the texts and
// star times the game reads from its scene data.
struct Piece {
    enum Kind { Pier, Ship, Barge, Buoy, Breakwater, Shore } kind;
    double x, z;     // centre
    double heading;  // of its length
    double length;   // along its heading (a ship or barge: its hull's)
    double width;    // across
    int look = 0;    // a moored ship: the fleet's ship whose look it has; a buoy: 0 red, 1 green, 2 yellow
};

struct Plan {
    std::string title;
    std::string advice;
    Point start;
    double startHeading = 0.0;  // degrees
    bool astern = false;        // the way in is sailed stern first
    Point head;                 // the middle of the hurdle face that closes the berth
    double berthHeading = 0.0;  // the way the leading end points lying in the berth
    double berthWidth = kBerthWidth;
    std::vector<Point> way;         // corners of the way in, before rounding; the berth's end is added
    double fillet = kFilletRadius;  // how much its corners are rounded
    std::vector<Piece> pieces;
    int accent = 0;                           // the port colour of its cranes
    double threeStars = 0.0, twoStars = 0.0;  // seconds of game time
};

// ---------------------------------------------------------------- building the plans

struct Fleet {
    double length[5];
    double beam[5];
    bool passengers[5];
};

const Fleet& TheFleet() {
    static const Fleet fleet = [] {
        Fleet f{};
        const auto ships = DataProvider::GetVehiclesDataList();
        for (std::size_t i = 0; i < 5; ++i) {
            const double rating = i < ships.size() ? ships[i]->Length : 0.5;
            f.length[i] = kLengthBase + kLengthPerRating * rating;
            f.beam[i] = f.length[i] * kBeamShare;
            f.passengers[i] = kCarriesPassengers[i];
        }
        return f;
    }();
    return fleet;
}

void Pier(Plan& p, double x, double zFrom, double zTo) {
    p.pieces.push_back({Piece::Pier, x, (zFrom + zTo) / 2.0, 0.0, std::fabs(zTo - zFrom), kPierWidth});
}
void PierAlongX(Plan& p, double z, double xFrom, double xTo) {
    p.pieces.push_back({Piece::Pier, (xFrom + xTo) / 2.0, z, 90.0, std::fabs(xTo - xFrom), kPierWidth});
}
// A slip of `width` clear water at x, its piers from the quay out to `mouth`.
void Slip(Plan& p, double x, double width, double mouth) {
    Pier(p, x - width / 2.0 - kPierWidth / 2.0, mouth, kQuayFront);
    Pier(p, x + width / 2.0 + kPierWidth / 2.0, mouth, kQuayFront);
}
// A moored ship of the fleet's look `look`, its centre at (x, z), its bow along `heading`.
void Moored(Plan& p, int look, double x, double z, double heading) {
    const Fleet& f = TheFleet();
    p.pieces.push_back({Piece::Ship, x, z, heading, f.length[look], f.beam[look], look});
}
// A ship moored bow in against the quay, its side at `side` (-1 west of x, +1 east) of a gap at x.
void MooredBowIn(Plan& p, int look, double gapX, double gapWidth, int side) {
    const Fleet& f = TheFleet();
    const double x = gapX + side * (gapWidth / 2.0 + f.beam[look] / 2.0);
    Moored(p, look, x, kQuayFront - 1.0 - f.length[look] / 2.0, 0.0);
}
// A ship moored alongside the quay, its centre at x.
void MooredAlongside(Plan& p, int look, double x, double heading = 90.0) {
    const Fleet& f = TheFleet();
    Moored(p, look, x, kQuayFront - 1.0 - f.beam[look] / 2.0, heading);
}
void Barge(Plan& p, double x, double z, double heading, double length = 30.0, double width = 10.0) {
    p.pieces.push_back({Piece::Barge, x, z, heading, length, width});
}
void Buoy(Plan& p, double x, double z, int colour) {
    p.pieces.push_back({Piece::Buoy, x, z, 0.0, kBuoySize, kBuoySize, colour});
}
void BreakwaterAlongX(Plan& p, double z, double xFrom, double xTo, double depth = 8.0) {
    p.pieces.push_back({Piece::Breakwater, (xFrom + xTo) / 2.0, z, 90.0, std::fabs(xTo - xFrom), depth});
}
// A beach along the cell's west (-1) or east (+1) edge, its waterline at x, with shallows off it.
void Beach(Plan& p, int side, double x) {
    const double edge = side * kCellHalf;
    const double from = std::min(x, edge), to = std::max(x, edge);
    p.pieces.push_back({Piece::Shore, (from + to) / 2.0, -kCellHalf / 2.0 + kQuayFront / 2.0 - 2.0,
                        side < 0 ? -90.0 : 90.0, kCellHalf + kQuayFront - 4.0, to - from});
}

// The berth's box: its centre, and the point where the way in holds the leading end.
// The berth object: where a ship of any length of the fleet (38 to 47 m) placed at it lies with its
// leading end inside the volume, a little nearer the head than the box's centre.
constexpr double kBerthObjectOff = 27.25;  // metres from the head
Point BerthObject(const Plan& p) {
    return Plus(p.head, Dir(p.berthHeading), -kBerthObjectOff);
}
Point HoldPoint(const Plan& p) {
    return Plus(p.head, Dir(p.berthHeading), -kHoldOff);
}

std::vector<Point> Rounded(const std::vector<Point>& given, double radius = kFilletRadius);

Plan PlanLevel(int id) {
    Plan p;
    p.accent = (id * 3) % kShores;
    switch (id) {
        case 1: {
            p.title = "First berth";
            p.advice = "Ease off early: a ship keeps her way long after the throttle";
            p.start = {0.0, -90.0};
            p.head = {0.0, kQuayFront};
            MooredAlongside(p, 0, -75.0);
            MooredAlongside(p, 2, 75.0, -90.0);
            Buoy(p, -11.0, kQuayFront - 60.0, 0);
            Buoy(p, 11.0, kQuayFront - 60.0, 1);
            p.way = {p.start};
            break;
        }
        case 2: {
            p.title = "Into the slip";
            p.advice = "Turn early and come into the slip straight";
            p.start = {-110.0, -50.0};
            p.startHeading = 90.0;
            p.head = {50.0, kQuayFront};
            Slip(p, 50.0, 30.0, 34.0);
            Barge(p, -60.0, kQuayFront - 7.0, 90.0);
            MooredAlongside(p, 3, 120.0, -90.0);
            Buoy(p, 30.0, -80.0, 2);
            p.way = {p.start, {50.0, -50.0}};
            break;
        }
        case 3: {
            p.title = "Between two ships";
            p.advice = "Line up well outside: there is no room to correct between them";
            p.start = {70.0, -100.0};
            p.startHeading = -35.0;
            p.head = {-20.0, kQuayFront};
            MooredBowIn(p, 1, -20.0, 25.0, -1);
            MooredBowIn(p, 4, -20.0, 25.0, 1);
            MooredAlongside(p, 0, 90.0, -90.0);
            Buoy(p, -36.0, 20.0, 0);
            Buoy(p, -4.0, 20.0, 1);
            p.way = {p.start, Plus(p.start, Dir(-35.0), 40.0)};
            break;
        }
        case 4: {
            p.title = "Reverse in";
            p.advice = "Reverse in: the slip is too narrow to turn";
            p.start = {0.0, 2.0};
            p.startHeading = 180.0;
            p.astern = true;
            p.head = {0.0, kQuayFront};
            Slip(p, 0.0, 22.0, -20.0);
            MooredAlongside(p, 2, -70.0);
            MooredAlongside(p, 3, 70.0, -90.0);
            Buoy(p, -14.0, -40.0, 0);
            Buoy(p, 14.0, -40.0, 1);
            p.way = {p.start};
            break;
        }
        case 5: {
            p.title = "Alongside";
            p.advice = "Come in at a shallow angle and straighten up along the quay";
            p.start = {-135.0, -10.0};
            p.startHeading = 45.0;
            p.fillet = 80.0;  // a long, gentle swing onto the quay's line
            p.berthWidth = kSideBerthWidth;
            const double lineZ =
                kQuayFront - kAlongsideGap - kSideBerthWidth / 2.0;  // centre line of the box
            // The berth's head is the stern of the ship moored ahead of it.
            const double aheadX = 40.0 + TheFleet().length[4] / 2.0;
            Moored(p, 4, aheadX, lineZ, 90.0);
            p.head = {40.0, lineZ};
            p.berthHeading = 90.0;
            Barge(p, -128.0, kQuayFront - 7.0, 90.0, 28.0, 10.0);
            Buoy(p, -20.0, 30.0, 2);
            p.way = {p.start, {-135.0 + 93.0, lineZ}};
            break;
        }
        case 6: {
            p.title = "The S-bend";
            p.advice = "Keep your speed down through the bends and stay mid-channel";
            p.start = {-60.0, -122.0};
            p.head = {-40.0, kQuayFront};
            BreakwaterAlongX(p, -40.0, -kCellHalf, 10.0);
            BreakwaterAlongX(p, 30.0, -10.0, kCellHalf);
            Slip(p, -40.0, 28.0, 54.0);
            MooredAlongside(p, 1, 60.0, -90.0);
            Barge(p, 100.0, -80.0, 0.0);
            p.way = {p.start, {-60.0, -72.0}, {42.0, -72.0}, {42.0, -5.0}, {-40.0, -5.0}};
            break;
        }
        case 7: {
            p.title = "Past the anchored ship";
            p.advice = "Keep between the buoys and the anchored ship, then swing into the slip";
            p.start = {-95.0, -122.0};
            p.head = {45.0, kQuayFront};
            Slip(p, 45.0, 27.0, 44.0);
            Moored(p, 3, -25.0, 10.0, 90.0);
            for (int i = 0; i < 5; ++i) {
                Buoy(p, -70.0 + 22.0 * i, -44.0, i % 2 == 0 ? 0 : 2);
            }
            Beach(p, -1, -138.0);
            Barge(p, 110.0, kQuayFront - 7.0, 90.0);
            p.way = {p.start, {-95.0, -20.0}, {45.0, -20.0}};
            break;
        }
        case 8: {
            p.title = "Turning basin";
            p.advice = "Slow right down in the basin and swing her round";
            p.start = {0.0, -125.0};
            BreakwaterAlongX(p, -60.0, -kCellHalf, -18.0);
            BreakwaterAlongX(p, -60.0, 18.0, kCellHalf);
            p.head = {72.0, -56.0};
            p.berthHeading = 180.0;
            const Fleet& f = TheFleet();
            for (int side : {-1, 1}) {
                const int look = side < 0 ? 0 : 2;
                Moored(p, look, 72.0 + side * (12.5 + f.beam[look] / 2.0), -55.0 + f.length[look] / 2.0,
                       180.0);
            }
            MooredAlongside(p, 1, -60.0);
            MooredAlongside(p, 4, 40.0, -90.0);
            p.way = {p.start, {0.0, 30.0}, {0.0, 62.0}, {72.0, 62.0}};
            break;
        }
        case 9: {
            p.title = "Round the corner";
            p.advice = "The slip turns at its end: come up slowly and turn inside it";
            p.start = {-60.0, -122.0};
            // A channel north between piers, opening at its end into a pocket along the quay.
            Pier(p, -80.0, -40.0, kQuayFront);
            Pier(p, -40.0, -40.0, 40.0);
            PierAlongX(p, 40.0, -44.0, 104.0);
            Pier(p, 104.0, 40.0, kQuayFront);
            const double aheadX = 50.0 + TheFleet().length[2] / 2.0;
            Moored(p, 2, aheadX, 70.0, 90.0);
            p.head = {50.0, 70.0};
            p.berthHeading = 90.0;
            p.berthWidth = kSideBerthWidth;
            Buoy(p, -71.0, -60.0, 0);
            Buoy(p, -49.0, -60.0, 1);
            p.way = {p.start, {-60.0, 70.0}};
            break;
        }
        case 10: {
            p.title = "Back between the ships";
            p.advice = "Reverse in slowly: small rudder, and let her settle";
            p.start = {20.0, -34.0};
            p.startHeading = 180.0;
            p.astern = true;
            p.head = {20.0, kQuayFront};
            MooredBowIn(p, 3, 20.0, 23.0, -1);
            MooredBowIn(p, 1, 20.0, 23.0, 1);
            MooredAlongside(p, 0, -80.0);
            Buoy(p, 2.0, -10.0, 0);
            Buoy(p, 38.0, -10.0, 1);
            Beach(p, 1, 135.0);
            p.way = {p.start};
            break;
        }
        case 11: {
            p.title = "Channel of buoys";
            p.advice = "Follow the buoys: the shallows lie close outside them";
            p.start = {-80.0, -125.0};
            p.head = {30.0, kQuayFront};
            Slip(p, 30.0, 25.0, 50.0);
            p.way = {p.start, {-80.0, -75.0}, {30.0, -5.0}};
            Beach(p, -1, -130.0);
            Beach(p, 1, 128.0);
            MooredAlongside(p, 2, -60.0);
            break;
        }
        case 12: {
            p.title = "Swing and lay alongside";
            p.advice = "Turn in the basin, then lay her along the breakwater";
            p.start = {60.0, -125.0};
            p.fillet = 45.0;
            BreakwaterAlongX(p, -80.0, -kCellHalf, 38.0);
            BreakwaterAlongX(p, -80.0, 82.0, kCellHalf);
            // The swing onto the line carries a long ship's bow toward the breakwater: a wider gap.
            const double lineZ = -76.0 + 2.0 * kAlongsideGap + kSideBerthWidth / 2.0;
            const double aheadX = -128.0 - TheFleet().length[0] / 2.0;
            Moored(p, 0, aheadX, lineZ, -90.0);
            p.head = {-128.0, lineZ};
            p.berthHeading = -90.0;
            p.berthWidth = kSideBerthWidth;
            MooredAlongside(p, 3, -40.0);
            MooredAlongside(p, 1, 105.0, -90.0);
            p.way = {p.start, {60.0, 30.0}, {0.0, 30.0}, {0.0, lineZ}};
            break;
        }
        case 13: {
            p.title = "Narrow dock";
            p.advice = "A tight channel and a turn at its end: go dead slow";
            p.start = {66.0, -122.0};
            Pier(p, 88.0, -40.0, kQuayFront);
            Pier(p, 48.0, -40.0, 36.0);
            PierAlongX(p, 36.0, -104.0, 52.0);
            Pier(p, -104.0, 40.0, kQuayFront);
            const double aheadX = -50.0 - TheFleet().length[4] / 2.0;
            Moored(p, 4, aheadX, 70.0, -90.0);
            p.head = {-50.0, 70.0};
            p.berthHeading = -90.0;
            p.berthWidth = kSideBerthWidth;
            Buoy(p, 55.0, -60.0, 0);
            Buoy(p, 77.0, -60.0, 1);
            Barge(p, -30.0, -20.0, 90.0);
            p.way = {p.start, {66.0, 70.0}};
            break;
        }
        case 14: {
            p.title = "Behind the breakwater";
            p.advice = "Run along the breakwater, round its end and into the slip";
            p.start = {-120.0, -110.0};
            p.startHeading = 90.0;
            p.head = {0.0, kQuayFront};
            BreakwaterAlongX(p, -80.0, -kCellHalf, -40.0);
            Slip(p, 0.0, 21.0, 36.0);
            Buoy(p, -11.0, 20.0, 0);
            Buoy(p, 11.0, 20.0, 1);
            Buoy(p, -80.0, -128.0, 1);
            MooredAlongside(p, 1, -70.0);
            MooredAlongside(p, 2, 70.0, -90.0);
            Barge(p, 90.0, -40.0, 0.0);
            p.way = {p.start, {0.0, -110.0}};
            break;
        }
        default: {
            p.title = "The long way in";
            p.advice = "Through the buoys, up the channel, and turn at its end";
            p.start = {-110.0, -125.0};
            // Up a channel north at x -20 into a pocket turning east, approached through buoys.
            Pier(p, -40.0, 0.0, kQuayFront);
            Pier(p, 0.0, 0.0, 40.0);
            PierAlongX(p, 40.0, -4.0, 116.0);
            Pier(p, 116.0, 40.0, kQuayFront);
            const double aheadX = 60.0 + TheFleet().length[1] / 2.0;
            Moored(p, 1, aheadX, 70.0, 90.0);
            p.head = {60.0, 70.0};
            p.berthHeading = 90.0;
            p.berthWidth = kSideBerthWidth;
            Beach(p, -1, -138.0);
            p.way = {p.start, {-110.0, -80.0}, {-20.0, -30.0}, {-20.0, 70.0}};
            break;
        }
    }
    if (!p.astern) {
        // Lined up for the run in: a ship length and more straight out of the berth.
        constexpr double kLinedUp = kBerthLength + 36.0;
        const Point hold = HoldPoint(p);
        const Point last = p.way.back();
        if (std::hypot(hold.x - last.x, hold.z - last.z) > kLinedUp + 5.0) {
            p.way.push_back(Plus(hold, Dir(p.berthHeading), -kLinedUp));
        }
    }
    p.way.push_back(HoldPoint(p));
    // Buoys along both sides of the way in, for the levels that lay a channel of them: from a little
    // way out of the start to the slip or channel they lead to.
    if (id == 11 || id == 15) {
        const std::vector<Point> way = Rounded(p.way, p.fillet);
        const double half = 21.0, spacing = 26.0;
        const double stopZ = id == 11 ? 20.0 : -12.0;
        double along = 0.0, next = 35.0;
        for (std::size_t i = 1; i < way.size(); ++i) {
            const Point a = way[i - 1], b = way[i];
            const double len = std::hypot(b.x - a.x, b.z - a.z);
            const Point d{(b.x - a.x) / len, (b.z - a.z) / len};
            while (next <= along + len) {
                const Point at = Plus(a, d, next - along);
                if (at.z > stopZ) {
                    return p;
                }
                Buoy(p, at.x - d.z * half, at.z + d.x * half, 1);
                Buoy(p, at.x + d.z * half, at.z - d.x * half, 0);
                next += spacing;
            }
            along += len;
        }
    }
    return p;
}

// The way in without its straight-through points, and with its corners rounded: each corner becomes
// an arc tangent to both legs (tighter where a leg is short).
std::vector<Point> Rounded(const std::vector<Point>& given, double radius) {
    std::vector<Point> way;
    for (const Point& q : given) {
        if (way.size() >= 2) {
            const Point a = way[way.size() - 2], b = way.back();
            const double cross = (b.x - a.x) * (q.z - b.z) - (b.z - a.z) * (q.x - b.x);
            const double dot = (b.x - a.x) * (q.x - b.x) + (b.z - a.z) * (q.z - b.z);
            if (std::fabs(cross) < 1e-6 * (1.0 + std::fabs(dot)) && dot > 0.0) {
                way.back() = q;  // straight on: the point in between adds nothing
                continue;
            }
        }
        way.push_back(q);
    }
    if (way.size() < 3) {
        return way;
    }
    std::vector<Point> out{way.front()};
    for (std::size_t i = 1; i + 1 < way.size(); ++i) {
        const Point a = way[i - 1], b = way[i], c = way[i + 1];
        const double l1 = std::hypot(b.x - a.x, b.z - a.z), l2 = std::hypot(c.x - b.x, c.z - b.z);
        const Point d1{(b.x - a.x) / l1, (b.z - a.z) / l1}, d2{(c.x - b.x) / l2, (c.z - b.z) / l2};
        // Signed turn in the (x, z) plane: positive counter-clockwise from x toward z.
        const double turn = std::atan2(d1.x * d2.z - d1.z * d2.x, d1.x * d2.x + d1.z * d2.z);
        double r = radius;
        double t = r * std::tan(std::fabs(turn) / 2.0);
        const double room = std::min(l1 * (i == 1 ? 0.8 : 0.5), l2 * (i + 2 == way.size() ? 0.45 : 0.5));
        if (t > room) {
            t = room;
            r = t / std::tan(std::fabs(turn) / 2.0);
        }
        const Point from = Plus(b, d1, -t);
        const Point n = turn > 0.0 ? Point{-d1.z, d1.x} : Point{d1.z, -d1.x};  // toward the inside
        const Point centre = Plus(from, n, r);
        const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(turn) / Radians(7.5))));
        const double a0 = std::atan2(from.z - centre.z, from.x - centre.x);
        for (int k = 0; k <= steps; ++k) {
            const double angle = a0 + turn * k / steps;
            const Point q{centre.x + r * std::cos(angle), centre.z + r * std::sin(angle)};
            if (std::hypot(q.x - out.back().x, q.z - out.back().z) > 0.5) {  // arcs that meet share a point
                out.push_back(q);
            }
        }
    }
    out.push_back(way.back());
    // No stub legs: a point a few metres from the one before it (where a short leg meets an arc) goes.
    std::vector<Point> kept{out.front()};
    for (std::size_t i = 1; i < out.size(); ++i) {
        const bool last = i + 1 == out.size();
        if (std::hypot(out[i].x - kept.back().x, out[i].z - kept.back().z) < 4.0 && !last) {
            continue;
        }
        if (last && kept.size() > 1 && std::hypot(out[i].x - kept.back().x, out[i].z - kept.back().z) < 4.0) {
            kept.back() = out[i];
            continue;
        }
        kept.push_back(out[i]);
    }
    return kept;
}

// ---------------------------------------------------------------- scene objects

Json HurdleBox(double sizeX, double sizeY, double sizeZ, double centreY = 0.0) {
    return BoxCollider(sizeX, sizeY, sizeZ, false, centreY);
}

Node PieceNode(const Piece& piece, int index, int ofItsKind) {
    const std::string n = std::to_string(ofItsKind);
    switch (piece.kind) {
        case Piece::Pier: {
            Node pier("Pier" + n);
            pier.Tag(tags::kHurdle).At(piece.x, kPierY, piece.z).Turn(piece.heading);
            pier.With(HurdleBox(piece.width, kPierSizeY, piece.length));
            pier.With(Mesh("pier", C(kQuayConcrete), piece.width, kPierSizeY, piece.length));
            return pier;
        }
        case Piece::Ship: {
            Node ship("MooredShip" + n);
            ship.Tag(tags::kHurdle).At(piece.x, 0.0, piece.z).Turn(piece.heading);
            ship.With(HurdleBox(piece.width, kHullHeight, piece.length, kHullHeight / 2.0 - kDraft));
            ship.With(HullMesh(piece.look, piece.length, piece.width, TheFleet().passengers[piece.look]));
            ship.Add(Node("Look").Prefab(ShipLookPrefabName(piece.look)));
            return ship;
        }
        case Piece::Barge: {
            Node barge("Barge" + n);
            barge.Tag(tags::kHurdle).At(piece.x, 0.0, piece.z).Turn(piece.heading);
            barge.With(HurdleBox(piece.width, 4.0, piece.length, 0.8));
            Json hull = Mesh("box", kBargeHull, piece.width, 4.0, piece.length);
            hull["center"] = Vec(0.0, 0.8, 0.0);
            barge.With(std::move(hull));
            Node load = Prop("Containers", "containers", kWhite, 0.0, 2.8 + 2.6, 0.0, piece.width * 0.8, 5.2,
                             piece.length * 0.7);
            MeshOf(load)["seed"] = index * 5 + 1;
            barge.Add(std::move(load));
            return barge;
        }
        case Piece::Buoy: {
            static constexpr Colour kColours[] = {kRed, kGreen, kYellow};
            Node buoy("Buoy" + n);
            buoy.Tag(tags::kHurdle).At(piece.x, 0.0, piece.z);
            buoy.With(HurdleBox(kBuoySize, kBuoyHeight, kBuoySize, 0.5));
            Json look = Mesh("buoy", kColours[piece.look % 3], kBuoySize, kBuoyHeight, kBuoySize);
            look["center"] = Vec(0.0, 0.8, 0.0);
            buoy.With(std::move(look));
            return buoy;
        }
        case Piece::Breakwater: {
            Node wall("Breakwater" + n);
            wall.Tag(tags::kHurdle).At(piece.x, kBreakwaterY, piece.z).Turn(piece.heading);
            wall.With(HurdleBox(piece.width, kBreakwaterSizeY, piece.length));
            Json rock = Mesh("quay", kBreakwaterRock, piece.width, kBreakwaterSizeY, piece.length);
            wall.With(std::move(rock));
            // Lamps along its top, every 40 m.
            for (double s = -piece.length / 2.0 + 20.0; s < piece.length / 2.0; s += 40.0) {
                Node lamp =
                    Prop("Lamp" + std::to_string(static_cast<int>(s + 1000.0)), "lamp", C(kPastels[0]), 0.0,
                         kBreakwaterSizeY / 2.0 + kLampHeight / 2.0, s, 0.6, kLampHeight, 0.6);
                MeshOf(lamp)["glow"] = 1.0;
                wall.Add(std::move(lamp));
            }
            return wall;
        }
        case Piece::Shore:
        default: {
            // Land with its beach toward the level; the shallows off it are their own object.
            Node shore("Shore" + n);
            shore.Tag(tags::kHurdle)
                .At(piece.x, (kWallTop + kWallBottom) / 2.0, piece.z)
                .Turn(piece.heading + 180.0);
            shore.With(HurdleBox(piece.length, kWallTop - kWallBottom, piece.width));
            Json land = Mesh("shore", C(kGrass), piece.length, kWallTop - kWallBottom, piece.width);
            land["accent"] = Rgb(C(kSand));
            land["seed"] = index + 40;
            shore.With(std::move(land));
            for (int t = 0; t < 5; ++t) {
                const double size = 5.0 + t % 3;
                shore.Add(Prop(
                    "Tree" + std::to_string(t + 1), "tree", C(kTrees), -piece.length / 2.0 + 25.0 + 45.0 * t,
                    (kWallTop - kWallBottom) / 2.0 + size * 0.9, -piece.width / 4.0, size, size * 1.8, size));
            }
            return shore;
        }
    }
}

// The quay along the north of the cell, and what stands on it: cranes, sheds and warehouses, lamps.
void AddQuay(Node& level, const Plan& p) {
    Node quay("Quay");
    quay.Tag(tags::kHurdle).At(0.0, kQuayY, kQuayFront + kQuayDepth / 2.0).Turn(180.0);
    quay.With(HurdleBox(2.0 * kCellHalf, kQuaySizeY, kQuayDepth));
    quay.With(Mesh("quay", C(kQuayConcrete), 2.0 * kCellHalf, kQuaySizeY, kQuayDepth));
    level.Add(std::move(quay));

    Node dressing("Dressing");
    const glm::vec3 tint = DataProvider::GetPortAccent(p.accent % kShores + 1);  // a port's colours
    const Colour accent{tint.r, tint.g, tint.b};
    // Cranes on the quay's edge, booms out over the water, clear of the berth's head.
    int cranes = 0;
    for (double x : {-110.0, -40.0, 40.0, 110.0}) {
        if (std::fabs(x - p.head.x) < 30.0 && p.head.z > kQuayFront - 1.0) {
            continue;
        }
        if (cranes == 2) {
            break;
        }
        ++cranes;
        dressing.Add(Prop("Crane" + std::to_string(cranes), "crane", accent, x, kLandTopY + kCraneSizeY / 2.0,
                          kQuayFront + 14.0, kCraneSizeX, kCraneSizeY, kCraneSizeZ, 180.0));
    }
    // Sheds and warehouses behind the quay.
    for (std::size_t i = 0; i < 5; ++i) {
        const std::size_t paint = (i + static_cast<std::size_t>(p.accent) * 2) % std::size(kPastels);
        const bool big = (i + static_cast<std::size_t>(p.accent)) % 2 == 0;
        const double x = -120.0 + 60.0 * static_cast<double>(i) + (big ? 0.0 : 8.0);
        const double sizeX = big ? 40.0 : 20.0, sizeY = big ? 10.0 : 8.0, sizeZ = big ? 22.0 : 14.0;
        Node b = Prop("Building" + std::to_string(i + 1), big ? "warehouse" : "shed", C(kPastels[paint]), x,
                      kLandTopY + sizeY / 2.0, kQuayFront + 40.0, sizeX, sizeY, sizeZ, 180.0);
        MeshOf(b)["accent"] = Rgb(C(kRoofs[paint]));
        dressing.Add(std::move(b));
    }
    // Lamps along the quay's edge; the ones at the berth's head light it.
    for (int i = 0; i < 7; ++i) {
        Node lamp = Prop("Lamp" + std::to_string(i + 1), "lamp", C(kPastels[0]), -135.0 + 45.0 * i,
                         kLandTopY + kLampHeight / 2.0, kQuayFront + 3.0, 0.6, kLampHeight, 0.6, 180.0);
        MeshOf(lamp)["glow"] = 1.0;
        dressing.Add(std::move(lamp));
    }
    dressing.Add(Prop("Sign", "sign", accent, p.head.x > 0.0 ? -70.0 : 70.0, kLandTopY + 4.5,
                      kQuayFront + 8.0, 14.0, 9.0, 0.5, 180.0));
    level.Add(std::move(dressing));
}

Node BerthNode(const Plan& p) {
    const Point at = BerthObject(p);
    Node berth("Berth");
    berth.Tag(tags::kParking).At(at.x, 0.0, at.z).Turn(p.berthHeading);
    // The volume: the slab near the head, a little narrower than the box.
    const double volumeDepth = kVolumeFar - kVolumeNear;
    Json volume = BoxCollider(p.berthWidth - 4.0, kVolumeHeight, volumeDepth, true);
    volume["center"] = Vec(0.0, 0.0, kBerthObjectOff - (kVolumeNear + kVolumeFar) / 2.0);
    berth.With(std::move(volume));
    // The mark: the whole box, green, filling as the ship holds it.
    Json mark = WaterMarker(kBerthMark);
    mark["size"] = Vec(p.berthWidth, 0.0, kBerthLength);
    mark["center"] = Vec(0.0, 0.0, kBerthObjectOff - kBerthHeadGap - kBerthLength / 2.0);
    berth.With(std::move(mark));
    return berth;
}

Json LevelInfo(const Plan& p) {
    Json info = Component("ParkingLevelInfo");
    info["Title"] = p.title;
    info["Advice"] = p.advice;
    info["ThreeStarSeconds"] = Num(p.threeStars);
    info["TwoStarSeconds"] = Num(p.twoStars);
    info["ThreeStarHullLoss"] = 0.0;
    info["TwoStarHullLoss"] = 0.05;
    return info;
}

double WayLength(const std::vector<Point>& way) {
    double length = 0.0;
    for (std::size_t i = 1; i < way.size(); ++i) {
        length += std::hypot(way[i].x - way[i - 1].x, way[i].z - way[i - 1].z);
    }
    return length;
}

Point LevelOrigin(int index) {
    const int column = index % kColumns;
    const int row = index / kColumns;
    return {(column - (kColumns - 1) / 2.0) * kSpacing, (row - (kRows - 1) / 2.0) * kSpacing};
}

Plan FinishedPlan(int id) {
    Plan p = PlanLevel(id);
    // Star times: three for a clean run at a steady eight or nine knots (half that astern), turns and
    // the stop included; two for a careful one.
    const double length = WayLength(Rounded(p.way, p.fillet));
    const double pace = p.astern ? 2.4 : 4.5;  // m/s over the whole way, stops and turns included
    p.threeStars = std::round(length / pace + 6.0);
    p.twoStars = std::round(p.threeStars * 1.5 + 10.0);
    return p;
}

Node BuildLevel(int id) {
    const Plan p = FinishedPlan(id);
    const Point o = LevelOrigin(id - 1);
    Node level("ParkingLevel" + std::to_string(id));
    level.Off().At(o.x, 0.0, o.z);
    level.With(LevelInfo(p));
    AddQuay(level, p);
    int index = 0;
    int ofKind[Piece::Shore + 1] = {};
    for (const Piece& piece : p.pieces) {
        level.Add(PieceNode(piece, ++index, ++ofKind[piece.kind]));
        if (piece.kind == Piece::Shore) {
            // The shallows off the beach: lighter water, and the shallow-water warning.
            const double side = piece.heading < 0.0 ? 1.0 : -1.0;  // toward the level's middle
            const double x = piece.x + side * (piece.width / 2.0 + kShallowWidth / 2.0 - 2.0);
            Node band("Shallows" + std::to_string(index));
            band.Tag(tags::kBoundry).At(x, 0.0, piece.z);
            band.With(BoxCollider(kShallowWidth, 6.0, piece.length, true));
            band.With(Component("ShallowBand"));
            level.Add(std::move(band));
        }
    }
    level.Add(BerthNode(p));
    return level;
}

Node BuildStart(int id) {
    const Plan p = PlanLevel(id);
    const Point o = LevelOrigin(id - 1);
    Node s("ParkingStart" + std::to_string(id));
    s.At(o.x + p.start.x, 0.0, o.z + p.start.z).Turn(p.startHeading);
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
    Node area("ParkingArea");
    area.At(kParkingX, 0.0, kParkingZ);
    Node water("ParkingWater");
    water.With(Mesh("water", kWater, kBasinSizeX + 200.0, 1.0, kBasinSizeZ + 200.0));
    area.Add(std::move(water));

    const double t = kWallThickness;
    const double halfX = kBasinSizeX / 2.0 + t / 2.0;
    const double halfZ = kBasinSizeZ / 2.0 + t / 2.0;
    const double y = (kWallTop + kWallBottom) / 2.0, h = kWallTop - kWallBottom;
    Node walls("BasinWalls");
    walls.Add(Solid("WallNorth", Frame{}, {0.0, y, halfZ, kBasinSizeX + 2.0 * t, h, t}, kLand));
    walls.Add(Solid("WallSouth", Frame{}, {0.0, y, -halfZ, kBasinSizeX + 2.0 * t, h, t}, kLand));
    walls.Add(Solid("WallEast", Frame{}, {halfX, y, 0.0, t, h, kBasinSizeZ}, kLand));
    walls.Add(Solid("WallWest", Frame{}, {-halfX, y, 0.0, t, h, kBasinSizeZ}, kLand));
    area.Add(std::move(walls));

    for (int id = 1; id <= levelCount; ++id) {
        area.Add(BuildLevel(id));
    }
    Node starts("ParkingStarts");
    for (int id = 1; id <= levelCount; ++id) {
        starts.Add(BuildStart(id));
    }
    area.Add(std::move(starts));
    return area.ToJson();
}

std::vector<std::pair<double, double>> ParkingLevelWayIn(int id) {
    const Point o = LevelOrigin(id - 1);
    std::vector<std::pair<double, double>> out;
    for (const Point& w : Rounded(PlanLevel(id).way, PlanLevel(id).fillet)) {
        out.emplace_back(kParkingX + o.x + w.x, kParkingZ + o.z + w.z);
    }
    return out;
}

bool ParkingLevelSailedAstern(int id) {
    return PlanLevel(id).astern;
}

}  // namespace qs::harbour
