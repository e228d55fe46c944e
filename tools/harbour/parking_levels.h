#pragma once
// The parking basin of the gameplay scene: a walled stretch of water well away from the bay, holding the
// fifteen parking levels (each switched on only while it is played) and their start poses.
//
// Level frame: each level is laid out in its own frame, origin on the water in the middle of its cell of
// the basin, +z toward its quay, no rotation. A level is a quay with a marked berth in front of it; the
// berth volume ("Parking") lies inside the slip the ship must enter, and everything the ship must not
// touch is tagged "Hurdle": the slip's piers, buoys set out as gates on the approach, and, in the later
// levels, a breakwater that makes the ship come in from the side and turn into the slip.
//
//            z
//            ^        [=========== quay ===========]        z 100 (its front at 94)
//     berth  |             |   [ Berth ]   |                 the "Parking" volume, 24 m off the quay
//     slip   |        pier |               | pier            piers (Hurdle) out from the quay front
//     gates  |          o                     o              buoys (Hurdle) on the approach
//            |  ==========breakwater====                     levels 9 to 15: blocks (Hurdle)
//     start  |  S ->             (levels 9 to 15: facing +x; before: facing the slip, +z)
//            +-------------------------------------------> x
//
// Difficulty rises level by level: an open berth, then a slip between piers that narrows from 36 m to
// 17 m and lengthens, gates that ask for an S-bend, and from level 9 a run along a breakwater and a turn of
// a quarter circle round its end into the slip.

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
// pose, through the gates and around the breakwater, to the middle of its berth. Scene data reads none of
// it; it is where a guide path for the level belongs.
std::vector<std::pair<double, double>> ParkingLevelWayIn(int id);

}  // namespace qs::harbour
