#pragma once
// A recorded run: the helm the player held in every physics step of one parking attempt or one harbour
// job, with what the run needs to be sailed again (the level or job, the ship, the tank and hull it
// started with, the game's build) and what it came to (the result, the steps it took, the final pose).
// The runs are deterministic: the same helm in the same steps from the same start gives the same run,
// bit for bit, so a replay is the helm alone; poses every kKeyframeSteps steps let a ghost be drawn
// without sailing it and say where a replay that goes astray first left its run.
//
// The file (little-endian; sizes in bytes):
//   8   magic "QSREPLAY"
//   2   format version (kReplayFormatVersion)
//   1   kind: 1 parking level, 2 harbour job
//   1   result: 0 lost (a hurdle, a failed job), 1 won (the berth held, the job docked)
//   1   ship: its place in the ship list, 0 to 4
//   1   port: 0 to 7 (jobs; 0 for levels)
//   2   level Id, 1 to 15 (levels; 0 for jobs)
//   2   job: its row in the port's list, 0 to 6 (jobs; 0 for levels)
//   2+n the build id, 2+n the ship's name, 2+n the level's or job's name: each a length then UTF-8
//       (at most 128 bytes each)
//   4   tank at the start, float 0 to 1      4   hull at the start, float 0 to 1
//   4   steps N: physics steps of 0.02 s from the run's start to its result, 1 to kMaxReplaySteps
//   28  the final pose: position x, y, z, rotation w, x, y, z (floats)
//   4   R, the helm's runs, 1 to N; R times: 4 steps (at least 1), 4 throttle, 4 steer (floats -1 to 1);
//       the runs' steps add up to N
//   4   K = N / kKeyframeSteps poses; K times 28: the pose after every kKeyframeSteps steps
//   4   E, the ship's events, 0 to 2 N + 2, in step order; E times: 4 step (0 to N), 1 kind (1 held by the
//       game, 2 let go, 3 placed, followed by 28 of its pose, 4 engine stopped, 5 engine started)
//   4   FNV-1a (32-bit) of every byte before it
// Nothing may follow. Any other file is refused with what is wrong with it, before anything is played.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace qs {

inline constexpr uint16_t kReplayFormatVersion = 1;
inline constexpr int kKeyframeSteps = 10;               // a pose every 0.2 s of the run
inline constexpr uint32_t kMaxReplaySteps = 4'320'000;  // a day of physics steps
inline constexpr std::size_t kMaxReplayText = 128;      // bytes of a name or the build id
inline constexpr double kReplayStepSeconds = 0.02;

enum class ReplayKind : uint8_t { Parking = 1, Job = 2 };

struct ReplayPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const ReplayPose& o) const;  // bit for bit
};

struct ReplayHelm {
    float throttle = 0.0f;
    float steer = 0.0f;
};

// What the game did to the ship before a step, beside the helm: held it (a panel's offer, an empty tank),
// let it go, placed it (a tow), stopped or started its engine (an empty tank, a failed hull, a refill, a
// rescue). A run played back does them at the same steps, whatever the frames.
enum class ReplayEventKind : uint8_t {
    Held = 1,
    Released = 2,
    Placed = 3,
    EngineStopped = 4,
    EngineStarted = 5
};

struct ReplayEvent {
    uint32_t step = 0;
    ReplayEventKind kind = ReplayEventKind::Held;
    ReplayPose pose;  // Placed
};

struct ReplayRun {
    ReplayKind kind = ReplayKind::Parking;
    bool won = false;
    int ship = 0;   // place in the ship list
    int port = 0;   // jobs
    int level = 0;  // levels: Id
    int job = 0;    // jobs: row in the port's list
    std::string buildId;
    std::string shipName;
    std::string name;  // the level's or the job's
    float startFuel = 1.0f;
    float startHull = 1.0f;
    ReplayPose finalPose;
    std::vector<ReplayHelm> helm;       // one a step; its size is the run's steps
    std::vector<ReplayPose> keyframes;  // after kKeyframeSteps, 2 x kKeyframeSteps, ... steps
    std::vector<ReplayEvent> events;    // in step order

    uint32_t Steps() const { return static_cast<uint32_t>(helm.size()); }
    double Seconds() const { return Steps() * kReplayStepSeconds; }
};

// The file's bytes.
std::vector<uint8_t> EncodeReplay(const ReplayRun& run);
// A run from a file's bytes; false with *error saying what is wrong (not a replay, another format,
// truncated, damaged, sizes beyond the limits). The build id is not checked here.
bool DecodeReplay(const std::vector<uint8_t>& bytes, ReplayRun* run, std::string* error);

// Reads and decodes a file, refusing one made by another build of the game (expectedBuild, unless
// empty) and one larger than any run could make. *error names the file.
bool ReadReplayFile(const std::filesystem::path& file, const std::string& expectedBuild, ReplayRun* run,
                    std::string* error);

// The running game's build id: its version, the id of the sources and compiler it was built from
// (BuildSourceId, made by the build) and a hash of the scene the runs are sailed in, so a replay made by
// another build, whose physics or layouts may differ, is refused.
std::string GameBuildId(const std::filesystem::path& assetsDir);
std::string_view BuildSourceId();

// "won in 34.56 s at (x, y, z) heading H": the line --verify prints and the driver answers.
std::string DescribeReplayResult(bool won, double seconds, const ReplayPose& pose);

}  // namespace qs
