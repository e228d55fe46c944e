#pragma once
// The parking basin of the gameplay scene: a walled stretch of water well away from the bay, holding the
// fifteen parking levels (each switched on only while it is played) and their start poses.
//
// Level frame: each level is laid out in its own frame, origin on the water in the middle of its 300 m
// cell of the basin, +z toward its quay, no rotation. Every level is a small corner of a port: a quay
// along the north of its cell (fenders, bollards, cranes, sheds, lamps), and on the water the pieces of
// its puzzle, all tagged "Hurdle": piers forming slips and channels, moored ships and barges, breakwaters,
// buoys, beaches with their shallows ("Boundry" bands, lighter water). Its berth is a box a little longer
// than the longest ship, closed at its head by a hurdle, so that a ship must stop in it; the "Parking"
// volume is the slab near that head (see parking_levels.cpp). Each level carries its title, its line of
// advice and its star times in a ParkingLevelInfo component.
//
// Difficulty rises level by level: an open berth ahead (1), a turn into a slip (2), between two moored
// ships (3), reversing in (4), alongside a quay (5), an S-bend channel (6), past an anchored ship (7), a
// turning basin (8), a slip that turns at its end (9), reversing between ships (10), a channel of buoys
// between shallows (11), a turn in a basin and alongside a breakwater (12), a narrow dock with a turn at
// its end (13), round a breakwater into a narrow slip (14), and the long way in (15).

#include <string>
#include <utility>
#include <vector>

#include "platform/reflect/type_info.h"

namespace qs::harbour {

std::string ParkingLevelPath(int id);  // "/ParkingArea/ParkingLevel" + id
std::string ParkingStartPath(int id);  // "/ParkingArea/ParkingStarts/ParkingStart" + id

// The basin, its levels 1 to levelCount and their start poses, as one scene object (the root
// "ParkingArea").
Json BuildParkingArea(int levelCount);

// The way into level `id` (1 to 15) that its layout is made around, in world x and z: from its start
// pose, round its corners, to where the ship's leading end lies held in its berth (6 m off the hurdle at
// the berth's head). Scene data reads none of
// it; it is where a guide path for the level belongs.
std::vector<std::pair<double, double>> ParkingLevelWayIn(int id);
// Whether level `id`'s way in is sailed stern first (its start faces away from the berth).
bool ParkingLevelSailedAstern(int id);

}  // namespace qs::harbour
