#pragma once
// The plain records of the game's fixed catalogue: ships, cargo and passenger jobs, parking levels.
// Records are shared by reference (a list entry and the game manager's selection are the same record),
// so lists hold shared pointers; every DataProvider call makes new ones.

#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/type_info.h"

namespace qs {

// One ship.
struct VehicleItem {
    static constexpr const char* kTypeName = "VehicleItem";
    static void Describe(RecordBuilder<VehicleItem>& r);

    int Id = 0;             // 1 to 5: position in the list plus one
    std::string Name;       // "Ship1" to "Ship5": prefix of the ship's preference keys
    bool IsLocked = false;  // true until the ship is owned
    int Price = 0;          // coins in the showroom
    float Speed = 0.0f;     // rating 0 to 1 (shown times 100)
    float Length = 0.0f;    // rating 0 to 1 (shown times 1000)
    float Torque = 0.0f;    // rating 0 to 1, carried only
    float Weight = 0.0f;    // rating 0 to 1 (shown times 100)
    float Fuel = 0.0f;      // fraction of a full tank
    float Health = 0.0f;    // hull health fraction

    VehicleItem() = default;
    VehicleItem(int id, std::string name, bool isLocked, int price, float speed, float length, float torque,
                float weight, float fuel, float health)
        : Id(id),
          Name(std::move(name)),
          IsLocked(isLocked),
          Price(price),
          Speed(speed),
          Length(length),
          Torque(torque),
          Weight(weight),
          Fuel(fuel),
          Health(health) {}
};

// One cargo job.
struct CargoJobItem {
    static constexpr const char* kTypeName = "CargoJobItem";
    static void Describe(RecordBuilder<CargoJobItem>& r);

    int Id = 0;                   // 1 to 7: position in the port's list plus one
    std::string Name;             // job name, part of the job's preference keys
    std::string DestinationName;  // display name of the port where the job ends
    int JobReward = 0;            // coins paid on completion
    int CargoWeight = 0;          // tons, shown followed by "T"
    int TotalDistance = 0;        // nautical miles, shown followed by "NM"
    int JobTime = 0;              // seconds allowed
    bool IsCompleted = false;     // the selected ship has completed it
    bool IsLocked = false;        // not open for the selected ship

    CargoJobItem() = default;
    CargoJobItem(int id, std::string name, std::string destinationName, int jobReward, int cargoWeight,
                 int totalDistance, int jobTime, bool isCompleted, bool isLocked)
        : Id(id),
          Name(std::move(name)),
          DestinationName(std::move(destinationName)),
          JobReward(jobReward),
          CargoWeight(cargoWeight),
          TotalDistance(totalDistance),
          JobTime(jobTime),
          IsCompleted(isCompleted),
          IsLocked(isLocked) {}
};

// One passenger job: a cargo job's shape with a head count in place of the load.
struct PassengerJobItem {
    static constexpr const char* kTypeName = "PassengerJobItem";
    static void Describe(RecordBuilder<PassengerJobItem>& r);

    int Id = 0;
    std::string Name;
    std::string DestinationName;
    int JobReward = 0;
    int TotalPassengers = 0;  // shown as a bare number
    int TotalDistance = 0;
    int JobTime = 0;
    bool IsCompleted = false;
    bool IsLocked = false;

    PassengerJobItem() = default;
    PassengerJobItem(int id, std::string name, std::string destinationName, int jobReward,
                     int totalPassengers, int totalDistance, int jobTime, bool isCompleted, bool isLocked)
        : Id(id),
          Name(std::move(name)),
          DestinationName(std::move(destinationName)),
          JobReward(jobReward),
          TotalPassengers(totalPassengers),
          TotalDistance(totalDistance),
          JobTime(jobTime),
          IsCompleted(isCompleted),
          IsLocked(isLocked) {}
};

// One parking level.
struct LevelItem {
    static constexpr const char* kTypeName = "LevelItem";
    static void Describe(RecordBuilder<LevelItem>& r);

    int Id = 0;             // 1 to 15
    std::string Name;       // "Level1" to "Level15": prefix of the level's lock key
    bool IsLocked = false;  // true until the level is opened
    int Reward = 0;         // coins paid on completion
    int TimeSeconds = 0;    // 200 for every level, carried only

    LevelItem() = default;
    LevelItem(int id, std::string name, bool isLocked, int reward, int timeSeconds)
        : Id(id), Name(std::move(name)), IsLocked(isLocked), Reward(reward), TimeSeconds(timeSeconds) {}
};

using VehicleList = std::vector<std::shared_ptr<VehicleItem>>;
using CargoJobList = std::vector<std::shared_ptr<CargoJobItem>>;
using PassengerJobList = std::vector<std::shared_ptr<PassengerJobItem>>;
using LevelList = std::vector<std::shared_ptr<LevelItem>>;

}  // namespace qs
