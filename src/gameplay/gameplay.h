#pragma once
// Gameplay: the controller on each player ship. It turns what the ship touches into game events (ports,
// job points, fuel stations, traffic, shallow water, auto-parking zones, berths, hurdles, hard contacts)
// and owns the ship-state operations the panels call: freeze and release, engine start and stop, place
// at a job's start, dock at its end, tow to the nearest port, cycle the cameras.
//
// Frozen: linear velocity zero, throttle slider 0, all six axes of the body locked.
// Released: every axis lock cleared.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

namespace qs {

class Gameplay : public ComponentOf<Gameplay> {
public:
    static constexpr const char* kClassName = "Gameplay";
    static void Describe(ClassBuilder<Gameplay>& c);
    static Gameplay* Instance();

    static constexpr int kBerthStepsBeforeFill = 200;  // steps in a berth before the indicator fills
    static constexpr int kBerthStepsToComplete = 211;  // consecutive steps in a berth that complete it

    Handle<GameObject> WaterParticles;  // switched on 3 s after the scene starts
    Handle<GameObject> Headlights;
    Handle<Slider> ThrottleSlider;            // set to 0 whenever the ship is stopped
    Handle<Image> ParkingImage;               // the berth progress indicator (fill 0 to 1)
    bool IsPassengerShip = false;             // true: passenger jobs; false: cargo jobs
    bool IsEngineFailed = false;              // the hull gave out; cleared by a rescue
    float ImpluseForce = 0.0f;                // contact impulse (N*s) above which a contact damages the hull
    std::vector<Handle<GameObject>> Cameras;  // the camera rigs 0 to 8; rig 1 is the cockpit view
    int CurrentCameraIndex = 0;
    bool CanChangeCamera = true;

    void StopShipSpeed();
    void ResumeShipSpeed();
    void ResumeShipWithWait();
    void StartShipEngine();
    void StopShipEngine();
    void SetShipForJob();
    void AutoParking();
    void ParkShip();
    // The ship start pose of the nearest port (the first listed of equal distances); null without ports.
    GameObject* GetNearestPort() const;
    void SetShipToNearestPosition();
    void ChangeCamera();
    void DeactiveHand();
    void EnableWaterParticles();

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerStay(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;
    void OnCollisionEnter(const Contact& contact) override;
    void OnCollisionStay(const Contact& contact) override;

    int ParkingStayTime = 0;  // physics steps spent in a berth since the last reset
    bool IsParked = false;    // the current berth has completed
};

}  // namespace qs
