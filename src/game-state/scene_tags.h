#pragma once
// The tags the game's scenes give their objects (GameObject::tag) and the game's code looks for: the one
// list of them, read by the gameplay, the harbour generator and the layout test (the engine layer names
// none of them). Spelt as the scenes spell them.

namespace qs::tags {

inline constexpr char kPlayer[] = "Player";            // a player ship; the HUD's map centres on the one on
inline constexpr char kPort[] = "Port";                // a port's area: its first child (the marker) shows
                                                       // while the ship is inside
inline constexpr char kJobs[] = "Jobs";                // a port's job point: the job list opens
inline constexpr char kParking[] = "Parking";          // a berth: held inside, the ship docks
inline constexpr char kAutoParking[] = "AutoParking";  // on a berth's approach: auto-docking is offered
inline constexpr char kFuel[] = "Fuel";                // a fuel dock: the refill panel opens
inline constexpr char kTraffic[] = "Traffic";          // a traffic lane: its first child (a warning light)
                                                       // shows while the ship is inside
inline constexpr char kBoundry[] = "Boundry";          // shallow water along a shore: a warning shows
inline constexpr char kHurdle[] = "Hurdle";            // in a parking level, what the ship must not touch

}  // namespace qs::tags
