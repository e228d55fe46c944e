#pragma once
// The driver's commands for playing: play (enter the gameplay scene as the menu leaves it), input (hold
// throttle and steering) and place (put the player ship at an object's pose).

namespace qs {

class Driver;
class Engine;

void AddGameplayCommands(Driver& driver, Engine& engine);

}  // namespace qs
