#pragma once
// RunRecorder: records every parking attempt and every harbour job run as the helm of each physics step
// (replay_file.h), keeps the last run and the best run (the fastest win) of each level as files under
// replays/ in the data folder and the last job run as replays/job-last.qsr, plays a run back in the same
// scene (the orbit cameras free, the player's helm set aside), and sails the level's best run beside the
// player as a translucent ghost.
//
// On /Canvas/PlayUI/Replays in the HUD prefab, always active, with its banner (shown while a run plays
// back) and the ghost's look. ReplayHub (engine.Shared<ReplayHub>()) carries a run to play from whoever
// asks for it (the result panels' "Watch replay", the driver, --replay) into the next gameplay scene.
//
// A run plays back in a sandbox of the preference store (PreferenceStore::OpenSandbox), opened when it is
// asked for and closed as its scene goes: what the replay pays, drains or opens is gone with it, and the
// game manager's coins, ships and levels are put back as they were.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/hud_panel.h"
#include "gameplay/replay_file.h"
#include "platform/input/virtual_input.h"
#include "platform/signal.h"

namespace qs {

class Engine;
class GameObject;
class ShipPhysics;

// What the game manager held before a replay's sandbox opened, put back when it closes.
struct ReplaySnapshot {
    int currency = 0;
    std::vector<std::pair<float, float>> ships;  // fuel, health, in list order
    std::vector<bool> levelLocks;
    bool parkingMode = false;
    int selectedShip = -1;
    int selectedLevel = -1;
    int port = 0;
    // What the playback chose: a choice still as it left it is put back; one the player has made since
    // (the next level, from the replay's win) stands.
    std::shared_ptr<VehicleItem> playedShip;
    std::shared_ptr<LevelItem> playedLevel;
    int playedPort = 0;
};

// The outcome of a run played back.
struct PlaybackOutcome {
    bool ended = false;  // the run came to a result
    bool won = false;
    uint32_t steps = 0;    // physics steps from the start to the result
    ReplayPose pose;       // the ship's pose at the result
    bool matched = false;  // result, steps and pose as recorded, bit for bit
    std::string report;    // one line: what it came to, and where it left the recording if it did
};

struct ReplayHub {
    std::optional<ReplayRun> toPlay;  // the run the next gameplay scene plays back
    std::optional<ReplaySnapshot> snapshot;
    std::map<int, ReplayRun> lastRuns;  // this session's last run of each level, by Id
    std::optional<ReplayRun> lastJob;   // this session's last job run
    PlaybackOutcome outcome;            // of the last run played back
    Signal<> PlaybackEnded;             // a run played back came to its result
};

// The folder of the replay files: replays/ beside the saved game (none for a store with no file).
std::filesystem::path ReplayFolder(Engine& engine);
std::filesystem::path LevelReplayFile(Engine& engine, int level, bool best);
std::filesystem::path JobReplayFile(Engine& engine);

// Makes `run` the next gameplay scene's playback: opens the store's sandbox, notes what the game manager
// holds, chooses the run's ship, level or port and its tank and hull, and loads "GamePlay". False with
// *error when the run names what this game does not have.
// "GamePlay" loads at the end of the frame, or at once with loadNow (the driver).
bool StartPlayback(Engine& engine, ReplayRun run, std::string* error, bool loadNow = false);

class RunRecorder : public HudPanelOf<RunRecorder> {
public:
    static constexpr const char* kClassName = "RunRecorder";
    static void Describe(ClassBuilder<RunRecorder>& c);
    static RunRecorder* Instance();

    Handle<GameObject> Banner;  // shown while a run plays back
    Handle<Text> BannerText;    // "Replay: Level 3, Ship1"
    float GhostAlpha = 0.5f;    // how much of the ghost shows
    glm::vec3 GhostColor{0.85f, 0.97f, 1.0f};

    bool IsRecording = false;
    bool IsPlayingBack = false;
    int Steps = 0;             // physics steps of the run so far
    Handle<GameObject> Ghost;  // the best run's ship, while it sails (/Ghost; made at run time)
    // A run played back, once it has come to its result: whether the result, the steps and the pose are
    // the recording's, and one line of what it came to (and what was recorded, when it differs).
    bool PlaybackEnded = false;
    bool PlaybackMatched = false;
    std::string PlaybackReport;

    // The result panels' "Watch replay": the run that has just ended, played back in the same scene.
    void OnWatchReplayClick();
    // The run ended: won (the berth held, the job docked) or lost (a hurdle, a failed job). Kept as the
    // level's or the job's last run.
    void RunEnded(bool won);
    // After a win: whether the run just ended is faster (fewer steps) than the level's best run of this
    // build, or there is none; and keeping it as the best run, the one the ghost sails. The win keeps the
    // run that sets the level's best time.
    bool BeatsBestRun() const;
    void KeepAsBestRun();

    void Join(HudState& hud) override;
    void HudStart() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void BeginRecording(ReplayKind kind);
    void OnStep(ShipControl& helm);
    void FinishRecording(bool won);
    void FinishPlayback(bool won);
    void MakeGhost(const ReplayRun& best);
    ReplayPose ShipPose() const;

    ShipPhysics* m_ship = nullptr;
    Handle<GameObject> m_shipObject;
    ReplayRun m_run;                   // being recorded
    std::optional<ReplayRun> m_play;   // being played back
    std::optional<ReplayRun> m_ghost;  // the best run the ghost sails
    ReplayPose m_startPose;
    bool m_held = false;          // the ship held by the game, as last seen
    bool m_engine = false;        // its engine running, as last seen
    int m_placements = 0;         // the body's placings, as last seen
    std::size_t m_nextEvent = 0;  // playback: the next recorded event to do
    bool m_ended = false;
};

}  // namespace qs
