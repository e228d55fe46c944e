/*
 * Keeps a ship's helm step by step while a run is sailed, and feeds a kept helm back to the ship
 * when one is replayed. Steps is the clock of both: OnStep, hung on the ship physics, adds one
 * helm and one step at a time, and FixedUpdate files or replays the holds, placings and engine
 * changes under the same count. ReplayHub outlives the scene: StartPlayback leaves the run there
 * and loads the gameplay scene, whose HudStart takes it up. The player's own progress is set aside
 * in a sandbox before the first replay and put back by OnDestroy after the last. A level's best
 * run is also drawn as a ghost, moved in LateUpdate between its stored poses.
 */
#include "gameplay/run_recorder.h"

#include <cmath>
#include <system_error>

#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "gameplay/autopilot.h"
#include "gameplay/gameplay.h"
#include "gameplay/level_manager.h"
#include "gameplay/play_ui.h"
#include "platform/engine.h"
#include "platform/file_write.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/renderers.h"
#include "platform/scene/world.h"
#include "platform/ship/ship_physics.h"

namespace qs {

namespace {

Handle<RunRecorder> s_instance;

// One frozen axis, of position or rotation, is enough to count as held.
bool Held(const Rigidbody& body) {
    return body.freezePosition != glm::vec3(0.0f) || body.freezeRotation != glm::vec3(0.0f);
}

// Freezes or frees all axes together. The velocity is cleared only on the way into a hold; letting
// go changes the freeze alone.
void Hold(Rigidbody& body, bool held) {
    if (held) {
        body.SetVelocity(glm::vec3(0.0f));
    }
    body.SetFreeze(glm::vec3(held ? 1.0f : 0.0f), glm::vec3(held ? 1.0f : 0.0f));
}

// Compares the pointers, not the names, so two entries with equal data stay distinct. A ship
// outside the list gives -1, which CloseSandbox takes as no selection to put back.
int IndexOf(const VehicleList& ships, const std::shared_ptr<VehicleItem>& ship) {
    for (std::size_t i = 0; i < ships.size(); ++i) {
        if (ships[i] == ship) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Copies out what a replay will overwrite, so it has to run before StartPlayback sets the fuel,
// hull and selection. Ships and levels are kept by their place in the game manager's lists; the
// played ship, level and port are filled in later by StartPlayback.
void TakeSnapshot(ReplayHub& hub, const GameManager& gm) {
    ReplaySnapshot s;
    s.currency = gm.Currency;
    for (const auto& ship : gm.ShipsDataList) {
        s.ships.emplace_back(ship->Fuel, ship->Health);
    }
    for (const auto& level : gm.ParkingLevelsDataList) {
        s.levelLocks.push_back(level->IsLocked);
    }
    s.parkingMode = gm.IsParkingMode;
    s.selectedShip = IndexOf(gm.ShipsDataList, gm.SelectedShip);
    // Level Ids count from 1 and the list from 0, so Id 3 is kept as 2; -1 stands for no level
    // selected.
    s.selectedLevel = gm.SelectedLevel ? gm.SelectedLevel->Id - 1 : -1;
    s.port = gm.SelectedPortIndex;
    hub.snapshot = std::move(s);
}

// The sandbox closed: the store as it was, and the game manager's coins, ships and levels with it.
void CloseSandbox(Engine& engine) {
    ReplayHub& hub = engine.Shared<ReplayHub>();
    // Comes before the early return, so the store leaves the sandbox even when there is no
    // snapshot or game manager to restore.
    engine.prefs().CloseSandbox();
    GameManager* gm = GameManager::Instance();
    if (!hub.snapshot || gm == nullptr) {
        hub.snapshot.reset();
        return;
    }
    const ReplaySnapshot& s = *hub.snapshot;
    gm->Currency = s.currency;
    gm->IsCurrencyUpdated = true;
    for (std::size_t i = 0; i < s.ships.size() && i < gm->ShipsDataList.size(); ++i) {
        gm->ShipsDataList[i]->Fuel = s.ships[i].first;
        gm->ShipsDataList[i]->Health = s.ships[i].second;
    }
    for (std::size_t i = 0; i < s.levelLocks.size() && i < gm->ParkingLevelsDataList.size(); ++i) {
        gm->ParkingLevelsDataList[i]->IsLocked = s.levelLocks[i];
    }
    // The old selection comes back only while the replay's own choice still stands. If another
    // ship, level or port has been picked since StartPlayback noted them, that newer choice is
    // kept, and the parking mode with it.
    const bool asPlayed = gm->SelectedShip == s.playedShip && gm->SelectedLevel == s.playedLevel &&
                          gm->SelectedPortIndex == s.playedPort;
    if (asPlayed) {
        gm->IsParkingMode = s.parkingMode;
        if (s.selectedShip >= 0 && s.selectedShip < static_cast<int>(gm->ShipsDataList.size())) {
            gm->SelectedShip = gm->ShipsDataList[static_cast<std::size_t>(s.selectedShip)];
        }
        if (s.selectedLevel >= 0 && s.selectedLevel < static_cast<int>(gm->ParkingLevelsDataList.size())) {
            gm->SelectedLevel = gm->ParkingLevelsDataList[static_cast<std::size_t>(s.selectedLevel)];
        }
        gm->SelectedPortIndex = s.port;
    }
    hub.snapshot.reset();
}

// Returns false for an empty path, which the path functions below give when the store has no file.
// A failure to make the folder is not reported by itself; the error logged is the one from writing
// the file.
bool WriteRun(Engine& engine, const std::filesystem::path& file, const ReplayRun& run) {
    if (file.empty()) {
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    if (!WriteFileWhole(file, EncodeReplay(run), &error)) {
        DebugLog("Replay not kept: " + error);
        return false;
    }
    (void)engine;
    return true;
}

// Blends two rotations by a weighted sum brought back to unit length. A quaternion and its
// negative are the same rotation, so b is flipped when it points away from a. Without that,
// halfway between (1,0,0,0) and (-1,0,0,0) would be a sum of zero length, and other pairs would
// turn the long way round.
glm::quat Nlerp(const glm::quat& a, glm::quat b, float t) {
    if (glm::dot(a, b) < 0.0f) {
        b = -b;
    }
    return glm::normalize(glm::quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                    a.z + (b.z - a.z) * t));
}

}  // namespace

// The replays lie beside the preference file. A store without a file gives an empty path, which
// the functions below pass on, so nothing is written or read.
std::filesystem::path ReplayFolder(Engine& engine) {
    const std::filesystem::path& store = engine.prefs().File();
    return store.empty() ? std::filesystem::path() : store.parent_path() / "replays";
}

// Level 3 gives level3-best.qsr or level3-last.qsr. The last run is overwritten by each finished
// attempt, the best only through KeepAsBestRun.
std::filesystem::path LevelReplayFile(Engine& engine, int level, bool best) {
    const std::filesystem::path folder = ReplayFolder(engine);
    return folder.empty() ? folder
                          : folder / ("level" + std::to_string(level) + (best ? "-best.qsr" : "-last.qsr"));
}

// One file serves all jobs in all ports, so each finished job replaces the one before.
std::filesystem::path JobReplayFile(Engine& engine) {
    const std::filesystem::path folder = ReplayFolder(engine);
    return folder.empty() ? folder : folder / "job-last.qsr";
}

// Checks the run against the game's lists before it changes anything, so a refusal there leaves
// the selection and store as they were. The error pointer must not be null. With loadNow false,
// true means only that the scene was asked for; with loadNow true, a failed load is reported too.
bool StartPlayback(Engine& engine, ReplayRun run, std::string* error, bool loadNow) {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) {
        *error = "there is no game manager to play the replay with";
        return false;
    }
    if (run.ship < 0 || run.ship >= static_cast<int>(gm->ShipsDataList.size())) {
        *error = "the replay's ship " + std::to_string(run.ship + 1) + " is not one of the game's";
        return false;
    }
    if (run.kind == ReplayKind::Parking &&
        (run.level < 1 || run.level > static_cast<int>(gm->ParkingLevelsDataList.size()))) {
        *error = "the replay's level " + std::to_string(run.level) + " is not one of the game's";
        return false;
    }
    ReplayHub& hub = engine.Shared<ReplayHub>();
    // Only the first replay in a row takes the snapshot. When a replay is watched again the
    // sandbox is still open, and a second snapshot would save the replay's fuel, hull and
    // selection as if they were the player's.
    if (!engine.prefs().InSandbox()) {
        TakeSnapshot(hub, *gm);
        engine.prefs().OpenSandbox();
    }
    gm->SelectedShip = gm->ShipsDataList[static_cast<std::size_t>(run.ship)];
    gm->SelectedShip->Fuel = run.startFuel;
    gm->SelectedShip->Health = run.startHull;
    gm->IsParkingMode = run.kind == ReplayKind::Parking;
    if (run.kind == ReplayKind::Parking) {
        gm->SelectedLevel = gm->ParkingLevelsDataList[static_cast<std::size_t>(run.level - 1)];
    } else {
        gm->SelectedPortIndex = run.port;
    }
    // Noted after the selection is made, for CloseSandbox to tell whether it was changed
    // afterwards. A job leaves SelectedLevel alone, so whatever level was selected counts as the
    // played one.
    if (hub.snapshot) {
        hub.snapshot->playedShip = gm->SelectedShip;
        hub.snapshot->playedLevel = gm->SelectedLevel;
        hub.snapshot->playedPort = gm->SelectedPortIndex;
    }
    // The report must start empty: OnStep writes the first pose that differs only while nothing is
    // there.
    hub.outcome = PlaybackOutcome{};
    // Set before the load for two readers: the new scene's HudStart, which plays it, and the old
    // recorder's OnDestroy, which leaves the sandbox open while a run is waiting here.
    hub.toPlay = std::move(run);
    HideBigBanner();
    if (!loadNow) {
        engine.LoadScene("GamePlay");
        return true;
    }
    std::string why;
    if (!engine.LoadSceneNow("GamePlay", &why)) {
        *error = "the gameplay scene could not be loaded: " + why;
        return false;
    }
    return true;
}

void RunRecorder::Describe(ClassBuilder<RunRecorder>& c) {
    c.Field("Banner", &RunRecorder::Banner);
    c.Field("BannerText", &RunRecorder::BannerText);
    c.Field("GhostAlpha", &RunRecorder::GhostAlpha);
    c.Field("GhostColor", &RunRecorder::GhostColor);
    c.Field("IsRecording", &RunRecorder::IsRecording);
    c.Field("IsPlayingBack", &RunRecorder::IsPlayingBack);
    c.Field("Steps", &RunRecorder::Steps);
    c.Field("PlaybackEnded", &RunRecorder::PlaybackEnded);
    c.Field("PlaybackMatched", &RunRecorder::PlaybackMatched);
    c.Field("PlaybackReport", &RunRecorder::PlaybackReport);
    c.Op("OnWatchReplayClick", &RunRecorder::OnWatchReplayClick);
    c.Static("Instance", [] { return RunRecorder::Instance(); });
}

RunRecorder* RunRecorder::Instance() {
    return s_instance.Get();
}

void RunRecorder::Join(HudState& hud) {
    s_instance = Handle<RunRecorder>(this);
    // Step 0 of a job is this signal, not the scene's start, in recording and playback alike, so
    // both count from the same moment. When a level is being replayed the signal is ignored.
    hud.JobStarted.Connect(*this, [this] {
        if (m_play) {
            if (m_play->kind == ReplayKind::Job) {
                IsPlayingBack = true;
                Steps = 0;
            }
        } else {
            BeginRecording(ReplayKind::Job);
        }
    });
    // A job can raise more than one ending; RunEnded takes the first and drops the rest.
    hud.JobFailed.Connect(*this, [this](JobFailure) { RunEnded(false); });
    hud.JobDocked.Connect(*this, [this] { RunEnded(true); });
}

// Settles what this scene does: play the run waiting in the hub, record the selected level at
// once, or wait for JobStarted to record a job.
void RunRecorder::HudStart() {
    Gameplay* gameplay = Gameplay::Instance();
    GameManager* gm = GameManager::Instance();
    m_ship = gameplay != nullptr ? gameplay->gameObject().GetComponent<ShipPhysics>() : nullptr;
    if (m_ship == nullptr || gm == nullptr) {
        return;
    }
    m_shipObject = Handle<GameObject>(&gameplay->gameObject());
    m_ship->SetStepHelm([this](ShipControl& helm) { OnStep(helm); });
    ReplayHub& hub = engine().Shared<ReplayHub>();
    if (hub.toPlay) {
        m_play = std::move(hub.toPlay);
        // Moving from an optional leaves it engaged, so it is emptied by hand. Otherwise OnDestroy
        // would take it for a following replay and keep the sandbox open, and the next scene would
        // start a playback.
        hub.toPlay.reset();
        SetActive(Banner, true);
        SetText(BannerText,
                (m_play->kind == ReplayKind::Parking ? "Replay: level " + std::to_string(m_play->level)
                                                     : "Replay: " + m_play->name) +
                    ", " + m_play->shipName);
        if (Autopilot* pilot = Autopilot::Instance()) {
            pilot->TurnOff();
        }
        // The recorded helm steers; the player's controls only show it. The orbit camera to look round.
        m_ship->autoInput = false;
        m_ship->throttle = 0.0f;
        m_ship->steer = 0.0f;
        if (gameplay->CurrentCameraIndex < 2) {
            while (gameplay->CurrentCameraIndex < 2 && gameplay->CanChangeCamera) {
                const int before = gameplay->CurrentCameraIndex;
                gameplay->ChangeCamera();
                // Stops when a change of camera leaves the index where it was, since the loop
                // would then never reach its end.
                if (gameplay->CurrentCameraIndex == before) {
                    break;
                }
            }
        }
        // A level plays from its first step. A job only has its row chosen here, and IsPlayingBack
        // waits for JobStarted, so the steps sailed before that use up none of the recorded helm.
        if (m_play->kind == ReplayKind::Parking) {
            IsPlayingBack = true;
        } else if (LevelManager* levels = LevelManager::Instance()) {
            // The job's set-up as its row starts it; the helm plays from the ship's placing at its start.
            const std::string port = "Port" + std::to_string(m_play->port + 1);
            PlayUI* ui = PlayUI::Instance();
            if (gameplay->IsPassengerShip) {
                levels->ShowPassengerJobs(port);
                if (ui != nullptr) {
                    ui->SelectPassengerJob(m_play->job);
                }
            } else {
                levels->ShowCargoJobs(port);
                if (ui != nullptr) {
                    ui->SelectCargoJob(m_play->job);
                }
            }
        }
        // A replayed run is not recorded again and gets no ghost.
        return;
    }
    SetActive(Banner, false);
    if (gm->IsParkingMode && gm->SelectedLevel) {
        // Has to come before the ghost: the ship and level it puts in m_run are what the best run
        // is compared with, and the start pose it takes is where the ghost sets off.
        BeginRecording(ReplayKind::Parking);
        // On unless the setting is 0. Switched off at the start, no ghost is made for this scene,
        // so switching it on later shows none until the next start.
        if (engine().prefs().GetInt(GameUtils::GHOST_SHIP, 1) != 0) {
            ReplayRun best;
            std::string error;
            const std::filesystem::path file = LevelReplayFile(engine(), gm->SelectedLevel->Id, true);
            std::error_code ec;
            if (!file.empty() && std::filesystem::exists(file, ec)) {
                if (ReadReplayFile(file, GameBuildId(engine().options().assetsDir), &best, &error)) {
                    if (best.ship == m_run.ship && best.level == m_run.level) {
                        MakeGhost(best);
                    }
                } else {
                    DebugLog("No ghost: " + error);
                }
            }
        }
    }
}

// Starts a fresh run and takes the state that later steps are compared with. Without a game
// manager, a selected ship or the gameplay object it returns and no recording begins.
void RunRecorder::BeginRecording(ReplayKind kind) {
    GameManager* gm = GameManager::Instance();
    Gameplay* gameplay = Gameplay::Instance();
    if (gm == nullptr || !gm->SelectedShip || gameplay == nullptr) {
        return;
    }
    m_run = ReplayRun{};
    m_run.kind = kind;
    m_run.buildId = GameBuildId(engine().options().assetsDir);
    m_run.ship = IndexOf(gm->ShipsDataList, gm->SelectedShip);
    m_run.shipName = gm->SelectedShip->Name;
    m_run.startFuel = GameManager::ReadableLevel(gm->SelectedShip->Fuel);
    m_run.startHull = GameManager::ReadableLevel(gm->SelectedShip->Health);
    if (kind == ReplayKind::Parking) {
        m_run.level = gm->SelectedLevel->Id;
        m_run.name = gm->SelectedLevel->Name;
    } else {
        LevelManager* levels = LevelManager::Instance();
        const HudState& state = hud();
        m_run.port = gm->SelectedPortIndex;
        if (levels != nullptr) {
            const std::string& port = levels->PortName;
            // Port3 gives 3 - 1 = 2. The result is held to 0 to 7, the range the file allows; a
            // name of another form leaves the selected port index in place.
            if (port.size() > 4 && port.rfind("Port", 0) == 0) {
                m_run.port = std::max(0, std::min(7, std::atoi(port.c_str() + 4) - 1));
            }
        }
        const std::string name = state.SelectedPassengerJob ? state.SelectedPassengerJob->Name
                                 : state.SelectedCargoJob   ? state.SelectedCargoJob->Name
                                                            : std::string("job");
        const int id = state.SelectedPassengerJob ? state.SelectedPassengerJob->Id
                       : state.SelectedCargoJob   ? state.SelectedCargoJob->Id
                                                  : 1;
        // The Id counts from 1 and the row from 0, so Id 4 becomes row 3, held to the file's 0 to
        // 6. With no job selected the Id falls back to 1, row 0.
        m_run.job = std::max(0, std::min(6, id - 1));
        m_run.name = name;
    }
    // Not part of the saved run: LateUpdate uses it as the ghost's pose at step 0, which the
    // keyframes do not hold.
    m_startPose = ShipPose();
    m_ended = false;
    if (GameObject* ship = m_shipObject.Get()) {
        if (const Rigidbody* body = ship->GetComponent<Rigidbody>()) {
            // The count so far is the base line, so placings made before the recording are not
            // filed as events.
            m_placements = body->Placements();
            m_held = Held(*body);
        }
        m_engine = m_ship != nullptr && m_ship->IsEngineRunning();
    }
    IsRecording = true;
    Steps = 0;
}

// Takes the body's pose while it is simulated, because playback compares poses bit for bit and
// both sides must read the same source. The object's own pose serves otherwise, and a missing ship
// gives the default pose at the origin.
ReplayPose RunRecorder::ShipPose() const {
    ReplayPose pose;
    GameObject* ship = m_shipObject.Get();
    if (ship == nullptr) {
        return pose;
    }
    if (const Rigidbody* body = ship->GetComponent<Rigidbody>(); body != nullptr && body->IsSimulated()) {
        pose.position = body->Position();
        pose.rotation = body->Rotation();
    } else {
        pose.position = ship->Position();
        pose.rotation = ship->Rotation();
    }
    return pose;
}

// On entry Steps is the number of steps already done, and helm is the one for the step to come.
// Playback overwrites it, recording copies it, and after the run's end it passes through
// untouched.
void RunRecorder::OnStep(ShipControl& helm) {
    if (m_ended) {
        return;
    }
    const auto step = static_cast<std::size_t>(Steps);
    if (IsPlayingBack && m_play) {
        // At step 20 the ship has done twenty steps, and 20 / 10 - 1 = 1 picks the second
        // keyframe. At or past the recording's last step nothing is compared here; FinishPlayback
        // checks the final pose.
        if (step > 0 && step % kKeyframeSteps == 0) {
            const std::size_t k = step / kKeyframeSteps - 1;
            if (k < m_play->keyframes.size() && !(ShipPose() == m_play->keyframes[k]) &&
                m_play->helm.size() > step) {
                // Noted once, at the first pose that differs; the run plays on to its own end.
                if (engine().Shared<ReplayHub>().outcome.report.empty()) {
                    engine().Shared<ReplayHub>().outcome.report =
                        "left its recording after " + std::to_string(step) + " steps";
                }
            }
        }
        if (step < m_play->helm.size()) {
            helm.throttle = m_play->helm[step].throttle;
            helm.steer = m_play->helm[step].steer;
        } else {
            helm = ShipControl{};  // past the recording: hands off
        }
        m_ship->throttle = helm.throttle;  // what the helm's controls show
        m_ship->steer = helm.steer;
        // Goes on counting past the recorded helm, so a playback that ends late shows up as a
        // different number of steps.
        ++Steps;
        return;
    }
    if (!IsRecording) {
        return;
    }
    // Taken before this step's helm is added, so the pose belongs to the steps already done, the
    // same moment at which playback compares it.
    if (step > 0 && step % kKeyframeSteps == 0) {
        m_run.keyframes.push_back(ShipPose());
    }
    // One entry for each step, held helm or not: the length of this list is the run's length.
    m_run.helm.push_back(ReplayHelm{helm.throttle, helm.steer});
    ++Steps;
}

// Before each physics step: what the game did to the ship since the last one (held it, let it go, placed
// it) is noted for the coming step, or, played back, done as it was recorded, whatever the game did.
void RunRecorder::FixedUpdate() {
    GameObject* ship = m_shipObject.Get();
    Rigidbody* body = ship != nullptr ? ship->GetComponent<Rigidbody>() : nullptr;
    if (body == nullptr || m_ended) {
        return;
    }
    const auto step = static_cast<uint32_t>(Steps);
    if (IsPlayingBack && m_play) {
        // Takes every event due by now, in order, so several at one step are all done. m_nextEvent
        // only moves forward, so none is done twice.
        for (; m_nextEvent < m_play->events.size() && m_play->events[m_nextEvent].step <= step;
             ++m_nextEvent) {
            const ReplayEvent& e = m_play->events[m_nextEvent];
            if (e.kind == ReplayEventKind::Placed) {
                body->Teleport(e.pose.position, e.pose.rotation);
            } else if (e.kind == ReplayEventKind::Held || e.kind == ReplayEventKind::Released) {
                // Holds and engine changes only set the wanted state here; the ship is brought to
                // it after the loop, so the last event of a step decides.
                m_held = e.kind == ReplayEventKind::Held;
            } else {
                m_engine = e.kind == ReplayEventKind::EngineStarted;
            }
        }
        // Held or free, the engine running or not, as recorded until the recording says otherwise,
        // whenever the game would do it.
        if (Held(*body) != m_held) {
            Hold(*body, m_held);
        }
        if (m_ship->IsEngineRunning() != m_engine) {
            if (m_engine) {
                m_ship->StartEngine();
            } else {
                m_ship->StopEngine();
            }
        }
        // A run won by a docking bought at the offer: docked here, as it was.
        if (step == m_play->Steps() && m_play->won && m_play->kind == ReplayKind::Job) {
            if (Gameplay* gameplay = Gameplay::Instance()) {
                gameplay->AutoParking();
            }
        }
        return;
    }
    if (!IsRecording) {
        return;
    }
    // The body's count tells of a placing even if the pose came out the same. Several placings
    // between two steps become one event with the latest pose.
    if (body->Placements() != m_placements) {
        m_placements = body->Placements();
        m_run.events.push_back(ReplayEvent{step, ReplayEventKind::Placed, ShipPose()});
    }
    // Worked out before the two checks below, so the opening hold and engine state are both filed
    // even if neither has changed. Playback learns these states only from events.
    const bool first = step == 0 && m_run.events.empty();
    const bool held = Held(*body);
    if (held != m_held || first) {
        m_held = held;
        m_run.events.push_back(
            ReplayEvent{step, held ? ReplayEventKind::Held : ReplayEventKind::Released, {}});
    }
    const bool engine = m_ship->IsEngineRunning();
    if (engine != m_engine || first) {
        m_engine = engine;
        m_run.events.push_back(
            ReplayEvent{step, engine ? ReplayEventKind::EngineStarted : ReplayEventKind::EngineStopped, {}});
    }
}

// The first ending counts. Later ones, such as a failure after a docking, find m_ended set and
// change nothing.
void RunRecorder::RunEnded(bool won) {
    if (m_ended) {
        return;
    }
    if (IsPlayingBack) {
        FinishPlayback(won);
    } else if (IsRecording) {
        FinishRecording(won);
    }
}

void RunRecorder::FinishRecording(bool won) {
    m_ended = true;
    IsRecording = false;
    // A run that ended before its first step is dropped, since the format needs at least one; the
    // previous run in the hub and on disk stays.
    if (m_run.helm.empty()) {
        return;
    }
    m_run.won = won;
    m_run.finalPose = ShipPose();
    ReplayHub& hub = engine().Shared<ReplayHub>();
    if (m_run.kind == ReplayKind::Job) {
        WriteRun(engine(), JobReplayFile(engine()), m_run);
        // The copy in the hub is what OnWatchReplayClick plays, so the run can be watched even if
        // the file could not be written.
        hub.lastJob = m_run;
        return;
    }
    WriteRun(engine(), LevelReplayFile(engine(), m_run.level, false), m_run);
    hub.lastRuns[m_run.level] = m_run;
}

// Fewer steps win and a tie does not: against a best of 1500 steps, 1499 beats it and 1500 fails.
// A best file that is missing, unreadable, from another build or lost counts as none. Ask before
// KeepAsBestRun, because afterwards the run is measured against itself and the answer is false.
bool RunRecorder::BeatsBestRun() const {
    if (!m_ended || IsPlayingBack || !m_run.won || m_run.kind != ReplayKind::Parking) {
        return false;
    }
    const std::filesystem::path bestFile = LevelReplayFile(engine(), m_run.level, true);
    ReplayRun best;
    std::string error;
    std::error_code ec;
    const bool haveBest = !bestFile.empty() && std::filesystem::exists(bestFile, ec) &&
                          ReadReplayFile(bestFile, m_run.buildId, &best, &error) && best.won;
    return !haveBest || m_run.Steps() < best.Steps();
}

// Replaces the best file without comparing; the comparison is BeatsBestRun's.
void RunRecorder::KeepAsBestRun() {
    if (m_ended && !IsPlayingBack && m_run.won && m_run.kind == ReplayKind::Parking) {
        WriteRun(engine(), LevelReplayFile(engine(), m_run.level, true), m_run);
    }
}

// Needs m_play, which is filled wherever this code sets IsPlayingBack. A match asks for the same
// result, the same number of steps and a final pose equal bit for bit; a pose that is merely close
// does not pass.
void RunRecorder::FinishPlayback(bool won) {
    m_ended = true;
    ReplayHub& hub = engine().Shared<ReplayHub>();
    PlaybackOutcome& out = hub.outcome;
    out.ended = true;
    out.won = won;
    out.steps = static_cast<uint32_t>(Steps);
    out.pose = ShipPose();
    out.matched =
        m_play && won == m_play->won && out.steps == m_play->Steps() && out.pose == m_play->finalPose;
    const std::string sailed = DescribeReplayResult(won, out.steps * kReplayStepSeconds, out.pose);
    if (out.matched) {
        out.report = sailed;
    } else {
        // OnStep's note of where the run first strayed sits in the report, so it is saved before
        // the report is rewritten and then added at the end in brackets.
        const std::string where = out.report;
        out.report = sailed + "; recorded " +
                     DescribeReplayResult(m_play->won, m_play->Seconds(), m_play->finalPose) +
                     (where.empty() ? "" : " (" + where + ")");
        DebugLog("Replay: the run did not end as recorded: " + out.report);
    }
    PlaybackEnded = true;
    PlaybackMatched = out.matched;
    PlaybackReport = out.report;
    // Emitted last, so listeners find both the hub's outcome and this object's fields filled in.
    hub.PlaybackEnded.Emit();
}

void RunRecorder::OnWatchReplayClick() {
    GameManager* gm = GameManager::Instance();
    ReplayHub& hub = engine().Shared<ReplayHub>();
    std::optional<ReplayRun> run;
    if (m_play) {
        // Copied, not moved: OnDestroy still needs m_play to know that this scene was a replay.
        run = m_play;  // watched again
    } else if (gm != nullptr && gm->IsParkingMode && gm->SelectedLevel) {
        // Only runs kept in the hub are looked up, not the files. In parking mode a level without
        // a run ends in the message below and does not fall back to the last job.
        const auto it = hub.lastRuns.find(gm->SelectedLevel->Id);
        if (it != hub.lastRuns.end()) {
            run = it->second;
        }
    } else if (hub.lastJob) {
        run = hub.lastJob;
    }
    if (!run) {
        DebugLog("Watch replay: no run of this level or job has been recorded");
        return;
    }
    PlayClick();
    std::string error;
    if (!StartPlayback(engine(), std::move(*run), &error)) {
        DebugLog("Watch replay: " + error);
    }
}

void RunRecorder::MakeGhost(const ReplayRun& best) {
    GameObject* ship = m_shipObject.Get();
    // LateUpdate indexes the keyframes by their size less one, so a best run too short to have any
    // gets no ghost.
    if (ship == nullptr || best.keyframes.empty()) {
        return;
    }
    World& world = engine().world();
    GameObject* ghost = world.CreateObject("Ghost");
    ghost->tag = "Ghost";
    // The ship's look, every renderer of the ship and of its look's parts, see-through and tinted: no
    // body, no collider, nothing the physics or the triggers meet.
    std::function<void(const GameObject&, GameObject&)> copy = [&](const GameObject& from, GameObject& to) {
        // Renderers with a light value other than zero are left out, though their children are
        // still visited.
        if (const MeshRenderer* r = from.GetComponent<MeshRenderer>(); r != nullptr && r->light == 0.0f) {
            auto* m = to.AddComponent<MeshRenderer>();
            m->mesh = r->mesh;
            // Three parts of the ship's colour to seven of the ghost's: a channel of 1 blended
            // with 0 gives 0.3.
            m->color = glm::mix(r->color, GhostColor, 0.7f);
            // An accent with a negative x is passed on as it is, since blending could turn it
            // positive.
            m->accent = r->accent.x < 0.0f ? r->accent : glm::mix(r->accent, GhostColor, 0.7f);
            m->size = r->size;
            m->center = r->center;
            m->seed = r->seed;
            m->waterline = r->waterline;
            m->alpha = GhostAlpha;
        }
        for (GameObject* child : from.children()) {
            // A skipped child takes its whole branch with it, as the recursion does not go below
            // it.
            if (child->name == "Headlights" || child->name.rfind("CameraRig", 0) == 0 ||
                child->name == "WaterParticles" || child->name == "Exhaust") {
                continue;
            }
            GameObject* c = world.CreateObject(child->name, &to);
            c->tag = "Ghost";
            c->SetLocalPosition(child->LocalPosition());
            c->SetLocalRotation(child->LocalRotation());
            c->SetLocalScale(child->LocalScale());
            copy(*child, *c);
        }
    };
    copy(*ship, *ghost);
    // The copy starts with the root's children only, placed relative to it, so setting the root's
    // place and turn brings the whole ghost onto the ship.
    ghost->SetPosition(ship->Position());
    ghost->SetRotation(ship->Rotation());
    Ghost = Handle<GameObject>(ghost);
    m_ghost = best;
}

void RunRecorder::LateUpdate() {
    GameObject* ghost = Ghost.Get();
    if (ghost == nullptr || !m_ghost) {
        return;
    }
    // Where the best run was at this moment of its own run, between the poses either side of it.
    const double accumulated = Clock::ToSeconds(engine().clock().accumulatorTicks) / kReplayStepSeconds;
    // Adds the part of a step that has built up since the last one, held to 0 to 1, so the ghost
    // glides between physics steps.
    const double at = static_cast<double>(Steps) + std::min(std::max(accumulated, 0.0), 1.0);
    const double total = m_ghost->Steps();
    ReplayPose a;
    ReplayPose b;
    float t = 0.0f;
    if (at >= total) {
        a = b = m_ghost->finalPose;
    } else {
        // At 34.5, k is 3: a is the pose after 30 steps, b the one after 40, and t is 4.5 / 10 =
        // 0.45. In a run of 47 steps with four keyframes, 44 gives k = 4, so b is the final pose
        // and t is 4 / 7.
        const auto k = static_cast<std::size_t>(at / kKeyframeSteps);
        a = k == 0 ? m_startPose : m_ghost->keyframes[std::min(k - 1, m_ghost->keyframes.size() - 1)];
        const bool last = k >= m_ghost->keyframes.size();
        b = last ? m_ghost->finalPose : m_ghost->keyframes[k];
        const double from = static_cast<double>(k * kKeyframeSteps);
        const double to = last ? total : from + kKeyframeSteps;
        t = to > from ? static_cast<float>((at - from) / (to - from)) : 1.0f;
        t = std::min(std::max(t, 0.0f), 1.0f);
    }
    ghost->SetPosition(glm::mix(a.position, b.position, t));
    ghost->SetRotation(Nlerp(a.rotation, b.rotation, t));
    // Read every frame, so a ghost already made is hidden or shown as soon as the setting changes.
    const bool shown = engine().prefs().GetInt(GameUtils::GHOST_SHIP, 1) != 0;
    if (ghost->activeSelf() != shown) {
        ghost->SetActive(shown);
    }
}

void RunRecorder::OnDestroy() {
    if (m_ship != nullptr && m_shipObject.Get() != nullptr) {
        // The hook holds a pointer to this recorder and must not outlive it. If the ship has gone
        // first, nothing is called on it.
        m_ship->SetStepHelm(nullptr);
    }
    // Closed as the replay's scene goes, unless another replay follows it (watched again).
    if (m_play && !engine().Shared<ReplayHub>().toPlay) {
        CloseSandbox(engine());
    }
}

}  // namespace qs
