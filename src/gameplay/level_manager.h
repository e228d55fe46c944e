#pragma once
// LevelManager: sets the gameplay scene up (harbour mode: the selected ship at the chosen port; parking
// mode: the chosen level and its start pose) and runs the harbour job flow: a port's job list with the
// ship's stored progress, the chosen job's set-up with fades, placement and passenger boarding, and
// recording a completed job. It owns the full-screen fade.

#include <string>
#include <variant>
#include <vector>

#include "game-state/catalogue_items.h"
#include "gameplay/port_levels.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

namespace qs {

class ParkingLevelInfo;

class LevelManager : public ComponentOf<LevelManager> {
public:
    static constexpr const char* kClassName = "LevelManager";
    static void Describe(ClassBuilder<LevelManager>& c);
    static LevelManager* Instance();

    Handle<GameObject> FadeInOutCanvas;     // full-screen overlay, on while black or fading
    Handle<Image> FadeInOutImage;           // its image; alpha 0 clear, 1 black
    Handle<GameObject> ShipMainObject;      // the player's ship, hidden during passenger boarding
    std::vector<Handle<GameObject>> Ships;  // entry Id - 1 is the ship of catalogue Id
    std::variant<CargoJobList, PassengerJobList> JobsDataList;        // the port's jobs last shown
    std::vector<Handle<PortLevels>> Levels;                           // entry n - 1 is the port "Port" + n
    std::vector<Handle<GameObject>> ParkingLevels;                    // entry Id - 1 is level Id
    std::vector<Handle<GameObject>> LevelStartPositionInParkingMode;  // the ship's start pose per level
    std::string PortName;   // the port whose list was last asked for
    int SelectedShip = 0;   // index into Ships
    int SelectedLevel = 0;  // the port (1 to 8) of the job being set up or run
    bool IsInJob = false;   // a job runs

    void ShowCargoJobs(std::string portName);
    void ShowPassengerJobs(std::string portName);
    void SetCargoJobsDataList();
    void SetPassengerJobsDataList();
    void SetCargoJob(int j);
    void SetPassengerJob(int j);
    void SetShipForCargoJob();
    void ShowDummyShipWithPassengers();
    void UnlockNextJob();
    // Fades the screen to black (fade true) or back (false) over fadeTime seconds. A new fade takes over
    // from a fade back still under way: that one no longer switches the overlay off at its end.
    void FadeInOut(bool fade, float fadeTime);
    void DisableAllJobPoints();
    void EnableAllJobPoints();
    void SetPositionToNearestPortAfterEngineFailed(GameObject& ship, const std::string& port);
    void SetParkingModeLevel();
    void SetShipOnStart();

    // The port number of a port name: its last character as a digit ("Port3" gives 3); 0 if none.
    static int PortNumber(const std::string& portName);
    // The start pose of the parking level set up when the scene woke; null in the harbour mode.
    GameObject* ParkingStart() const;
    // The parking level in play's title, advice and star times; null outside a parking level.
    ParkingLevelInfo* LevelInfo() const;
    // When the parking level in play began (game seconds) and the hull the ship began it with.
    double ParkingStartTime = 0.0;
    float ParkingStartHealth = 1.0f;

    void Awake() override;

    // Plain views of the job list for callers that know which kind they hold.
    CargoJobList* CargoJobs() { return std::get_if<CargoJobList>(&JobsDataList); }
    PassengerJobList* PassengerJobs() { return std::get_if<PassengerJobList>(&JobsDataList); }

private:
    Routine FadeRoutine(bool fade, float fadeTime);
    Routine SetShipForPassengerJob();
    PortLevels* Port(int number) const;
    // The job's route object j of the current port switched on, job points off, fade to black.
    bool BeginJobSetUp(int j);
    template <class List>
    void ApplyStoredStatus(List& jobs);

    RoutineHandle m_fade;               // the last fade started
    Handle<GameObject> m_parkingStart;  // the parking level's start pose, once that level is set up
    Handle<ParkingLevelInfo> m_levelInfo;
};

}  // namespace qs
