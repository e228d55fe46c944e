/*
 * Adds the driver commands that enter the gameplay scene, steer, move the ship, switch the
 * autopilot and play back a recorded run. A handler checks its request, then acts on the game
 * manager, the engine or a gameplay singleton, and answers one JSON object: ok with what now
 * holds, or an error. Play and replay need the game manager, and run one frame of no length first
 * when it has not started. The other handlers work on whatever is already running, so place fails
 * until a scene has a player ship.
 */
#include "app/driver_gameplay.h"

#include <cmath>

#include "app/driver.h"
#include "app/ref_path.h"
#include "game-state/game_manager.h"
#include "gameplay/autopilot.h"
#include "gameplay/gameplay.h"
#include "gameplay/level_manager.h"
#include "gameplay/run_recorder.h"
#include "platform/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/json_text.h"

namespace qs {

namespace {

// The name the driver's held throttle and steering are filed under in the engine's virtual input.
// Input reads and writes back the same entry, which is what makes a value last from one command to
// the next.
constexpr const char* kDriverInput = "driver";

// An integer field of the request within [lo, hi]; false with *error when present and bad.
bool ReadInt(const Json& r, const char* key, int lo, int hi, std::optional<int>* out, std::string* error) {
    // A missing field is a success that leaves *out empty, so the caller can tell "not given" from
    // a value and keep the current setting.
    if (!r.contains(key)) {
        return true;
    }
    const Json& v = r[key];
    // The type is tested before the value is converted. A number written as 3.0 is not an integer
    // to the JSON library and is refused, as is true.
    if (!v.is_number_integer() || v.get<long>() < lo || v.get<long>() > hi) {
        *error = std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi);
        return false;
    }
    *out = v.get<int>();
    return true;
}

// The same contract as ReadInt for an axis value: absent succeeds with *out empty, while present
// must be finite and from -1 to 1, both ends included.
bool ReadUnit(const Json& r, const char* key, std::optional<float>* out, std::string* error) {
    if (!r.contains(key)) {
        return true;
    }
    const Json& v = r[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < -1.0 ||
        v.get<double>() > 1.0) {
        *error = std::string("\"") + key + "\" must be a number from -1 to 1";
        return false;
    }
    *out = static_cast<float>(v.get<double>());
    return true;
}

// Writes the requested choices into the game manager, then loads the gameplay scene. A field left
// out keeps what the manager already holds, so a bare play starts with the current selection.
Json Play(Engine& engine, const Json& r) {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) {
        return DriverError("there is no game manager to play with");
    }
    std::optional<int> ship, port, level;
    std::string error;
    if (!ReadInt(r, "ship", 0, 4, &ship, &error) || !ReadInt(r, "port", 0, 7, &port, &error) ||
        !ReadInt(r, "level", 1, 15, &level, &error)) {
        return DriverError(error);
    }
    std::optional<bool> parking;
    if (r.contains("mode")) {
        if (r["mode"] == "harbour") {
            parking = false;
        } else if (r["mode"] == "parking") {
            parking = true;
        } else {
            return DriverError("\"mode\" must be \"harbour\" or \"parking\"");
        }
    }
    // This comes before the selections because they index the manager's ship and level lists.
    if (!gm->HasStarted()) {
        engine.Frame(0.0);  // the game's start-up has not run yet: run it, with no time passing
    }
    if (ship) {
        // ReadInt only bounds the number to 0 to 4; the list itself may be shorter, so its size is
        // checked before indexing.
        if (static_cast<std::size_t>(*ship) >= gm->ShipsDataList.size()) {
            return DriverError("no ship " + std::to_string(*ship));
        }
        gm->SelectedShip = gm->ShipsDataList[static_cast<std::size_t>(*ship)];
    }
    if (level) {
        // Levels count from 1 and the list from 0: level 15 needs at least 15 entries and reads
        // index 14.
        if (static_cast<std::size_t>(*level - 1) >= gm->ParkingLevelsDataList.size()) {
            return DriverError("no level " + std::to_string(*level));
        }
        gm->SelectedLevel = gm->ParkingLevelsDataList[static_cast<std::size_t>(*level - 1)];
    }
    if (parking) {
        gm->IsParkingMode = *parking;
    }
    if (port) {
        gm->SelectedPortIndex = *port;
    }
    // The load comes last, so that the scene starts with every selection already in place.
    if (!engine.LoadSceneNow("GamePlay", &error)) {
        return DriverError("the gameplay scene could not be loaded: " + error);
    }
    return Json{{"ok", true}, {"scene", engine.SceneName()}};
}

// Changes only the axes named and holds the rest: throttle 1, then steer -0.5 in a second command,
// leaves both in force. The answer gives the two held values, not just those sent.
Json Input(Engine& engine, const Json& r) {
    std::optional<float> throttle, steer;
    std::string error;
    if (!ReadUnit(r, "throttle", &throttle, &error) || !ReadUnit(r, "steer", &steer, &error)) {
        return DriverError(error);
    }
    if (!throttle && !steer) {
        return DriverError("input needs \"throttle\" and/or \"steer\"");
    }
    VirtualInput& input = engine.input();
    ShipControl held = input.Provider(kDriverInput);
    if (throttle) {
        held.throttle = *throttle;
    }
    if (steer) {
        held.steer = *steer;
        // Steering is also written to the named axis, for code that reads the axis and not the
        // provider; a request without steer leaves that axis alone.
        input.SetAxis("Horizontal", *steer);
    }
    input.SetProvider(kDriverInput, held);
    return Json{{"ok", true}, {"throttle", FloatToJson(held.throttle)}, {"steer", FloatToJson(held.steer)}};
}

// Moves the player ship to the pose of the object that ref resolves to. The answer describes the
// ship after the move, not the target, with its rectangles laid out for the given screen.
Json Place(Engine& engine, const ScreenLayout& screen, const Json& r) {
    if (!r.contains("ref") || !r["ref"].is_string()) {
        return DriverError("place needs \"ref\"");
    }
    Gameplay* ship = Gameplay::Instance();
    if (ship == nullptr) {
        return DriverError("there is no player ship in the scene");
    }
    ResolvedRef ref;
    std::string error;
    if (!ResolveRef(engine.world(), r["ref"].get<std::string>(), &ref, &error)) {
        return DriverError(error);
    }
    // A ref can resolve without error and still yield no object, so this is a separate test from
    // the one above.
    if (ref.object == nullptr) {
        return DriverError(TextExcerpt(r["ref"].get<std::string>(), 200) + " names no object");
    }
    GameObject* target = ObjectOf(ref.object);
    GameObject& shipObject = ship->gameObject();
    PlaceAtPose(shipObject, *target);
    return Json{{"ok", true}, {"object", DescribeObject(&shipObject, screen)}};
}

Json AutopilotCommand(const Json& r) {
    if (!r.contains("on") || !r["on"].is_boolean()) {
        return DriverError("autopilot needs \"on\" (true or false)");
    }
    Autopilot* pilot = Autopilot::Instance();
    // Turning off succeeds even when no autopilot exists, since the wanted state already holds;
    // turning on needs one.
    if (!r["on"].get<bool>()) {
        if (pilot != nullptr) {
            pilot->TurnOff();
        }
        return Json{{"ok", true}, {"on", false}, {"state", AutopilotStateName(AutopilotState::Off)}};
    }
    if (pilot == nullptr || !pilot->TurnOn()) {
        return DriverError("no route to follow");
    }
    // The answer reads the pilot's own fields after TurnOn, so it reports the state actually
    // reached.
    return Json{{"ok", true}, {"on", pilot->IsOn}, {"state", AutopilotStateName(pilot->State)}};
}

// Finds the replay file, reads it and starts its playback. A "file" wins over "run" and "level"
// when several are given.
Json ReplayCommand(Engine& engine, const Json& r) {
    const char* usage =
        "replay needs \"file\" (a replay file), or \"level\" (1 to 15) with \"run\" (\"last\" or "
        "\"best\"), or \"run\":\"job\"";
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) {
        return DriverError("there is no game manager to play with");
    }
    if (!gm->HasStarted()) {
        engine.Frame(0.0);  // the game's start-up first, with no time passing
    }
    std::filesystem::path file;
    if (r.contains("file")) {
        if (!r["file"].is_string() || r["file"].get<std::string>().empty()) {
            return DriverError(usage);
        }
        // The job replay belongs to no level, so "job" together with "level" falls through both
        // run branches to the usage error.
        file = r["file"].get<std::string>();
    } else if (r.contains("run") && r["run"] == "job" && !r.contains("level")) {
        file = JobReplayFile(engine);
    } else if (r.contains("run") && (r["run"] == "last" || r["run"] == "best")) {
        std::optional<int> level;
        std::string error;
        if (!ReadInt(r, "level", 1, 15, &level, &error)) {
            return DriverError(error);
        }
        if (!level) {
            return DriverError(usage);
        }
        file = LevelReplayFile(engine, *level, r["run"] == "best");
    } else {
        return DriverError(usage);
    }
    // The two lookups by run give an empty path when there is nowhere to keep replays; an explicit
    // file was already refused if empty.
    if (file.empty()) {
        return DriverError("this run keeps no replay files (its saved game has no folder)");
    }
    ReplayRun run;
    std::string error;
    if (!ReadReplayFile(file, GameBuildId(engine.options().assetsDir), &run, &error)) {
        return DriverError(error);
    }
    // The answer is filled in before playback starts because StartPlayback takes the run by move,
    // after which its fields can no longer be relied on.
    Json answer{{"ok", true},
                {"file", file.string()},
                {"kind", run.kind == ReplayKind::Parking ? "parking" : "job"},
                {"ship", run.ship},
                {"won", run.won},
                {"steps", run.Steps()},
                {"seconds", run.Seconds()}};
    if (run.kind == ReplayKind::Parking) {
        answer["level"] = run.level;
    } else {
        answer["port"] = run.port;
        answer["job"] = run.job;
    }
    if (!StartPlayback(engine, std::move(run), &error, true)) {
        return DriverError(error);
    }
    // Read after StartPlayback, so that it names the scene the playback runs in.
    answer["scene"] = engine.SceneName();
    return answer;
}

}  // namespace

// The handlers keep references to the driver and the engine, so both must outlive the registered
// commands. Place asks for the screen layout at each call, so a later SetScreenSize takes effect.
void AddGameplayCommands(Driver& driver, Engine& engine) {
    driver.AddCommand("play", [&engine](const Json& r) { return Play(engine, r); });
    driver.AddCommand("input", [&engine](const Json& r) { return Input(engine, r); });
    driver.AddCommand("place",
                      [&engine, &driver](const Json& r) { return Place(engine, driver.Screen(), r); });
    driver.AddCommand("autopilot", [](const Json& r) { return AutopilotCommand(r); });
    driver.AddCommand("replay", [&engine](const Json& r) { return ReplayCommand(engine, r); });
}

}  // namespace qs
