/*
 * Sets the scene up for harbour or parking play and carries a harbour job from list to finish.
 * Awake picks the mode. After that ShowCargoJobs or ShowPassengerJobs loads a port's jobs,
 * SetCargoJob or SetPassengerJob starts one by its index, and UnlockNextJob records it. The order
 * matters: the set-up finds its route through PortName, the delayed steps find the port through
 * SelectedLevel, and the recording uses the jobs noted in HudState. Progress is kept per ship in
 * the preference store.
 */
#include "gameplay/level_manager.h"

#include <cctype>

#include "front-end/sound_manager.h"
#include "game-state/data_provider.h"
#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "gameplay/gameplay.h"
#include "gameplay/level_data.h"
#include "gameplay/parking_level_info.h"
#include "gameplay/play_ui.h"
#include "platform/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/preference_store.h"
#include "platform/tween/tween.h"

namespace qs {

namespace {
Handle<LevelManager> s_instance;

}  // namespace

void LevelManager::Describe(ClassBuilder<LevelManager>& c) {
    c.Field("FadeInOutCanvas", &LevelManager::FadeInOutCanvas);
    c.Field("FadeInOutImage", &LevelManager::FadeInOutImage);
    c.Field("ShipMainObject", &LevelManager::ShipMainObject);
    c.Field("Ships", &LevelManager::Ships);
    c.Field("JobsDataList", &LevelManager::JobsDataList);
    c.Field("Levels", &LevelManager::Levels);
    c.Field("ParkingLevels", &LevelManager::ParkingLevels);
    c.Field("LevelStartPositionInParkingMode", &LevelManager::LevelStartPositionInParkingMode);
    c.Field("PortName", &LevelManager::PortName);
    c.Field("SelectedShip", &LevelManager::SelectedShip);
    c.Field("SelectedLevel", &LevelManager::SelectedLevel);
    c.Field("IsInJob", &LevelManager::IsInJob);
    c.Op("ShowCargoJobs", &LevelManager::ShowCargoJobs);
    c.Op("ShowPassengerJobs", &LevelManager::ShowPassengerJobs);
    c.Op("SetCargoJobsDataList", &LevelManager::SetCargoJobsDataList);
    c.Op("SetPassengerJobsDataList", &LevelManager::SetPassengerJobsDataList);
    c.Op("SetCargoJob", &LevelManager::SetCargoJob);
    c.Op("SetPassengerJob", &LevelManager::SetPassengerJob);
    c.Op("SetShipForCargoJob", &LevelManager::SetShipForCargoJob);
    c.Op("ShowDummyShipWithPassengers", &LevelManager::ShowDummyShipWithPassengers);
    c.Op("UnlockNextJob", &LevelManager::UnlockNextJob);
    c.Op("FadeInOut", &LevelManager::FadeInOut);
    c.Op("DisableAllJobPoints", &LevelManager::DisableAllJobPoints);
    c.Op("EnableAllJobPoints", &LevelManager::EnableAllJobPoints);
    c.Op("SetParkingModeLevel", &LevelManager::SetParkingModeLevel);
    c.Op("SetShipOnStart", &LevelManager::SetShipOnStart);
    c.Static("Instance", [] { return LevelManager::Instance(); });
}

LevelManager* LevelManager::Instance() {
    return s_instance.Get();
}

int LevelManager::PortNumber(const std::string& portName) {
    // The cast is needed because std::isdigit is undefined for a negative char, which a non-ASCII
    // byte can be.
    if (portName.empty() || !std::isdigit(static_cast<unsigned char>(portName.back()))) {
        return 0;
    }
    return portName.back() - '0';
}

PortLevels* LevelManager::Port(int number) const {
    // Ports count from 1, entries from 0: number 3 reads entry 2. A PortNumber of 0, meaning no
    // digit, comes out here as null.
    if (number < 1 || number > static_cast<int>(Levels.size())) {
        return nullptr;
    }
    return Levels[static_cast<std::size_t>(number - 1)].Get();
}

void LevelManager::Awake() {
    s_instance = this;
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) {
        DebugLog("LevelManager: no game manager; the scene is not set up");
        return;
    }
    // The empty check also guards the clamp: with no ships its upper bound would be -1, below its
    // lower bound, which std::clamp does not allow. With five ships, a stored index of 9 becomes
    // 4.
    if (!gm->SelectedShip && !gm->ShipsDataList.empty()) {
        // The scene was entered without the menu's choice: sail the stored selection.
        const auto index = static_cast<std::size_t>(
            std::clamp(gm->SelectedShipIndex, 0, static_cast<int>(gm->ShipsDataList.size()) - 1));
        gm->SelectedShip = gm->ShipsDataList[index];
    }
    SelectedShip = gm->SelectedShip ? IndexOfNumber(gm->SelectedShip->Id) : 0;
    if (gm->IsParkingMode) {
        SetParkingModeLevel();
    } else {
        SetShipOnStart();
    }
}

void LevelManager::SetParkingModeLevel() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) {
        return;
    }
    const int id = gm->SelectedLevel ? gm->SelectedLevel->Id : 0;
    const int k = IndexOfNumber(id);
    // One index serves three lists of possibly different lengths, so it is tested against each
    // before use.
    const auto inRange = [k](const auto& list) { return k >= 0 && k < static_cast<int>(list.size()); };
    GameObject* level = inRange(ParkingLevels) ? ParkingLevels[static_cast<std::size_t>(k)].Get() : nullptr;
    GameObject* pose = inRange(LevelStartPositionInParkingMode)
                           ? LevelStartPositionInParkingMode[static_cast<std::size_t>(k)].Get()
                           : nullptr;
    if (!inRange(gm->ParkingLevelsDataList) || level == nullptr || pose == nullptr) {
        // Nothing to park in: rather than an empty scene, the harbour from the chosen port.
        DebugLog((gm->SelectedLevel
                      ? "LevelManager: parking level " + std::to_string(id) + " is not in the scene"
                      : std::string("LevelManager: no parking level chosen")) +
                 "; the ship sails the harbour instead");
        // Cleared before the fallback so that code reading the flag later sees harbour play,
        // matching what is set up.
        gm->IsParkingMode = false;
        SetShipOnStart();
        return;
    }
    level->SetActive(true);
    m_parkingStart = pose;
    m_levelInfo = level->GetComponent<ParkingLevelInfo>();
    ParkingStartTime = engine().clock().gameTime;
    ParkingStartHealth = gm->SelectedShip ? gm->SelectedShip->Health : 1.0f;
    if (SelectedShip < 0 || SelectedShip >= static_cast<int>(Ships.size())) {
        return;
    }
    if (GameObject* ship = Ships[static_cast<std::size_t>(SelectedShip)].Get()) {
        // Posed first and switched on second, so a ship that was off does not show at its old
        // place.
        PlaceAtPose(*ship, *pose);
        ship->SetActive(true);
    }
}

GameObject* LevelManager::ParkingStart() const {
    return m_parkingStart.Get();
}

ParkingLevelInfo* LevelManager::LevelInfo() const {
    return m_levelInfo.Get();
}

void LevelManager::SetShipOnStart() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || SelectedShip < 0 || SelectedShip >= static_cast<int>(Ships.size())) {
        return;
    }
    // A port index outside the ports (a hand-set value) starts at the first port.
    PortLevels* port = Port(NumberOfIndex(gm->SelectedPortIndex));
    if (port == nullptr) {
        port = Port(1);
    }
    GameObject* ship = Ships[static_cast<std::size_t>(SelectedShip)].Get();
    if (port != nullptr && ship != nullptr && port->ShipPositionOnGameStart) {
        PlaceAtPose(*ship, *port->ShipPositionOnGameStart.Get());
    }
}

void LevelManager::ShowCargoJobs(std::string portName) {
    PortName = std::move(portName);
    const int n = PortNumber(PortName);
    // PortNumber looks at the last character alone, so the name is rebuilt and compared: "Port12"
    // gives 2, "Port2" differs, and the call stops. "Port9" matches but is outside 1 to 8.
    if (PortName != "Port" + std::to_string(n) || n < 1 || n > 8) {
        return;
    }
    // Storing a cargo list changes the kind the variant holds, so PassengerJobs() gives null until
    // a passenger list is loaded.
    JobsDataList = DataProvider::GetCargoJobsDataList(n);
    SetCargoJobsDataList();
}

void LevelManager::ShowPassengerJobs(std::string portName) {
    PortName = std::move(portName);
    const int n = PortNumber(PortName);
    if (PortName != "Port" + std::to_string(n) || n < 1 || n > 8) {
        return;
    }
    JobsDataList = DataProvider::GetPassengerJobsDataList(n);
    SetPassengerJobsDataList();
}

// Lays the selected ship's stored progress over the jobs. Keys join ship name, job name and tag,
// so another ship has its own progress in the same port. Flags are turned on here but not off, and
// a job without a stored entry keeps the state it came with.
template <class List>
void LevelManager::ApplyStoredStatus(List& jobs) {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->SelectedShip || jobs.empty()) {
        return;
    }
    PreferenceStore& prefs = engine().prefs();
    const std::string& ship = gm->SelectedShip->Name;
    // A port's first job is always open.
    prefs.SetInt(ship + jobs.front()->Name + GameUtils::TAG_JOB_OPEN, 1);
    for (const auto& job : jobs) {
        const int open = prefs.GetInt(ship + job->Name + GameUtils::TAG_JOB_OPEN, 0);
        const int completed = prefs.GetInt(ship + job->Name + GameUtils::TAG_IS_COMPLETED, 0);
        if (open == 1) {
            job->IsLocked = false;
            DebugLog("Unlocked" + job->Name);
            if (completed == 1) {
                job->IsCompleted = true;
                DebugLog("Completed" + job->Name);
            }
        }
    }
}

void LevelManager::SetCargoJobsDataList() {
    if (CargoJobList* jobs = CargoJobs()) {
        ApplyStoredStatus(*jobs);
    }
    // The panel is asked for last, so its rows are filled from flags already brought up to date.
    if (PlayUI* ui = PlayUI::Instance()) {
        ui->ShowCargoJobsPanel();
    }
}

void LevelManager::SetPassengerJobsDataList() {
    if (PassengerJobList* jobs = PassengerJobs()) {
        ApplyStoredStatus(*jobs);
    }
    if (PlayUI* ui = PlayUI::Instance()) {
        ui->ShowPassengerJobsPanel();
    }
}

// Returns false before changing anything if the port is missing or j is out of range. With
// PortName "Port3" and j = 1 it switches on the second route of the third port.
bool LevelManager::BeginJobSetUp(int j) {
    const int n = PortNumber(PortName);
    PortLevels* port = Port(n);
    if (port == nullptr || j < 0 || j >= static_cast<int>(port->Levels.size())) {
        return false;
    }
    // Kept apart from PortName, which a later request for a list can replace while the delayed
    // steps still need this port.
    SelectedLevel = n;
    if (GameObject* route = port->Levels[static_cast<std::size_t>(j)].Get()) {
        route->SetActive(true);  // its LevelData becomes the current route
    }
    DisableAllJobPoints();
    FadeInOut(true, 2.0f);
    return true;
}

void LevelManager::SetCargoJob(int j) {
    if (BeginJobSetUp(j)) {
        // The fade to black takes two seconds and this call comes at three, so the ship is moved
        // behind a black screen.
        Invoke([this] { SetShipForCargoJob(); }, 3.0);
    }
}

void LevelManager::SetPassengerJob(int j) {
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->CanChangeCamera = false;
    }
    if (BeginJobSetUp(j)) {
        Invoke([this] { ShowDummyShipWithPassengers(); }, 3.0);
    }
}

// The ship is put in place before the fade back begins. IsInJob is set last, which the clock
// allows for by waiting before it first looks at the flag.
void LevelManager::SetShipForCargoJob() {
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->SetShipForJob();
    }
    FadeInOut(false, 3.0f);
    if (PlayUI* ui = PlayUI::Instance()) {
        ui->ShowJobTime();
    }
    IsInJob = true;
}

void LevelManager::ShowDummyShipWithPassengers() {
    FadeInOut(false, 3.0f);
    // The player's ship is hidden and the port's dummy takes its place as the screen clears. The
    // cockpit image goes too if camera 1 is in use; SetShipForPassengerJob reverses all this.
    SetActive(ShipMainObject, false);
    Gameplay* ship = Gameplay::Instance();
    PlayUI* ui = PlayUI::Instance();
    if (ship != nullptr && ship->CurrentCameraIndex == 1 && ui != nullptr) {
        SetActive(ui->CockpitImage, false);
    }
    if (PortLevels* port = Port(SelectedLevel)) {
        SetActive(port->DummyShipWithPassengers, true);
    }
    StartRoutine(SetShipForPassengerJob());
}

// The waits time the boarding, counted from the start of the fade back: horn at 2 s, fade to black
// from 5 to 8, swap to the player's ship at 8, fade back and clock at 9. With the three seconds
// before it, the job starts about 12 s after the choice.
Routine LevelManager::SetShipForPassengerJob() {
    co_await WaitForRealSeconds(2.0);
    if (SoundManager* sound = SoundManager::instance()) {
        sound->PlayShipHornSound();
    }
    co_await WaitForRealSeconds(3.0);
    FadeInOut(true, 3.0f);
    co_await WaitForRealSeconds(3.0);
    if (PortLevels* port = Port(SelectedLevel)) {
        SetActive(port->DummyShipWithPassengers, false);
    }
    SetActive(ShipMainObject, true);
    // Looked up after the waits rather than carried across them, since a pointer taken earlier may
    // have gone stale while the routine slept.
    Gameplay* ship = Gameplay::Instance();
    PlayUI* ui = PlayUI::Instance();
    if (ship != nullptr && ship->CurrentCameraIndex == 1 && ui != nullptr) {
        SetActive(ui->CockpitImage, true);
    }
    if (ship != nullptr) {
        ship->SetShipForJob();
    }
    co_await WaitForRealSeconds(1.0);
    FadeInOut(false, 2.0f);
    if (PlayUI* hud = PlayUI::Instance()) {
        hud->ShowJobTime();
    }
    IsInJob = true;
    if (Gameplay* s = Gameplay::Instance()) {
        s->CanChangeCamera = true;
    }
}

// Must run while HudState still holds the jobs that Choose noted for the finished run. Finishing
// the job at index 2 opens index 3; after the last job there is no next name and just the
// completion is written. The keys must match those ApplyStoredStatus reads.
void LevelManager::UnlockNextJob() {
    GameManager* gm = GameManager::Instance();
    PlayUI* ui = PlayUI::Instance();
    Gameplay* ship = Gameplay::Instance();
    if (gm == nullptr || !gm->SelectedShip || ui == nullptr) {
        return;
    }
    PreferenceStore& prefs = engine().prefs();
    const std::string& shipName = gm->SelectedShip->Name;
    const bool passengers = ship != nullptr && ship->IsPassengerShip;
    const HudState& hud = engine().Shared<HudState>();
    const std::string next = passengers ? (hud.NextPassengerJob ? hud.NextPassengerJob->Name : "")
                                        : (hud.NextCargoJob ? hud.NextCargoJob->Name : "");
    const std::string done = passengers ? (hud.SelectedPassengerJob ? hud.SelectedPassengerJob->Name : "")
                                        : (hud.SelectedCargoJob ? hud.SelectedCargoJob->Name : "");
    if (!next.empty()) {
        prefs.SetInt(shipName + next + GameUtils::TAG_JOB_OPEN, 1);
    }
    if (!done.empty()) {
        prefs.SetInt(shipName + done + GameUtils::TAG_IS_COMPLETED, 1);
    }
    if (LevelData* route = LevelData::Instance()) {
        route->gameObject().SetActive(false);
    }
    prefs.Save();
    // Once emptied, the list makes Choose turn away any job number until a port's jobs are loaded
    // again. The finished job lives on through HudState, where the reward panel reads it.
    std::visit([](auto& list) { list.clear(); }, JobsDataList);
}

void LevelManager::FadeInOut(bool fade, float fadeTime) {
    // A fade back still waiting to switch the overlay off would cut this fade short (the overlay off
    // while the screen should be going black, and its tween halted with it), so it ends here.
    StopRoutine(m_fade);
    m_fade = StartRoutine(FadeRoutine(fade, fadeTime));
}

// A fade to black ends the routine at once and leaves the overlay on, holding the black until a
// fade back. Fading back keeps the overlay on for fadeTime, as switching it off sooner would cut
// the tween from sight.
Routine LevelManager::FadeRoutine(bool fade, float fadeTime) {
    Image* image = FadeInOutImage.Get();
    if (fade) {
        SetActive(FadeInOutCanvas, true);
        if (image != nullptr) {
            TweenAlpha(*image, 1.0f, fadeTime, {Ease::Linear, false, {}});
        }
        co_return;
    }
    if (image != nullptr) {
        TweenAlpha(*image, 0.0f, fadeTime, {Ease::Linear, false, {}});
    }
    co_await WaitForSeconds(fadeTime);
    SetActive(FadeInOutCanvas, false);
}

void LevelManager::DisableAllJobPoints() {
    for (const auto& port : Levels) {
        if (PortLevels* p = port.Get()) {
            SetActive(p->JobsPoint, false);
        }
    }
}

void LevelManager::EnableAllJobPoints() {
    for (const auto& port : Levels) {
        if (PortLevels* p = port.Get()) {
            SetActive(p->JobsPoint, true);
        }
    }
}

// The ship is left where it is if the name has no port number or the port has no start pose.
void LevelManager::SetPositionToNearestPortAfterEngineFailed(GameObject& ship, const std::string& port) {
    if (PortLevels* p = Port(PortNumber(port)); p != nullptr && p->ShipPositionOnGameStart) {
        PlaceAtPose(ship, *p->ShipPositionOnGameStart.Get());
    }
}

}  // namespace qs
