#pragma once
// The driver's commands for playing: play (enter the gameplay scene as the menu leaves it), input (hold
// throttle and steering), place (put the player ship at an object's pose) and autopilot (sail the running
// job or parking level to its berth).

namespace qs {

class Driver;
class Engine;

void AddGameplayCommands(Driver& driver, Engine& engine);

}  // namespace qs
