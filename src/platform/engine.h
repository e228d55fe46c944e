#pragma once
// Engine: one running game. It owns every subsystem the game reaches through the platform layer, each
// for one stated lifetime, and runs the frame.
//
// Subsystems (members unless noted; all live as long as the engine unless noted):
//   log, clocks, scheduler          made with the engine
//   preference store                given to the engine (in memory when none is given)
//   audio, app services, input      made with the engine; a windowed or rendering run installs the
//                                   SDL2_mixer backend
//   component registry, world       made with the engine; the world's objects go first when it ends
//   physics world                   made on first use (the first body or collider to wake)
//   ad network                      made on first use, with its persistent overlay object
//   web client                      made on first use (the first web request), from the settings
//                                   "ca_bundle", "web_connect_timeout_seconds" and "web_timeout_seconds";
//                                   its worker thread ends with the engine, transfers in flight with it
//   image store                     made with the engine: pictures made at run time, for the painter
//   face                            what shows the game (the desktop window); none headless
//   shared hubs                     one object of each type the game asks for with Shared<T>() (typed
//                                   signal hubs), made on first use, gone after the world's objects
//
// The frame, in named phases, in this order (Frame()):
//   1. Input        the face takes its window events and feeds the input providers
//   2. clocks advance: real time by the frame, game time by the frame times the time scale; then Start
//      for components enabled since the last frame
//   3. FixedSteps   fixed steps of 0.02 s of game time while the accumulator holds one (none at time
//                   scale 0, at most kMaxFixedStepsPerFrame): FixedUpdate, then the physics step with its
//                   trigger and contact callbacks
//   4. Update       Start for anything switched on during the fixed steps, then Update
//   5. Scheduled    web answers that have come are applied, then delayed calls and routines that are due
//   6. LateUpdate
//   7. Audio        sounds asked for in this frame start
//   8. Render       the face draws the frame
//   9. EndOfFrame   deferred destruction, then a queued scene load
// The whole frame is one PreferenceStore::Batch: the saves its actions ask for are handed to the store's
// writer as one, as the frame ends.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/app_services.h"
#include "platform/audio/audio.h"
#include "platform/input/virtual_input.h"
#include "platform/log.h"
#include "platform/render/image_store.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/world.h"
#include "platform/time/clock.h"
#include "platform/time/scheduler.h"

namespace qs {

class AdNetwork;
class PhysicsWorld;
class PreferenceStore;
class WebClient;
class Engine;

// What shows the game: the desktop face's window, renderer and widget drawing. The engine owns it and
// calls it in two phases of every frame.
class EngineFace {
public:
    virtual ~EngineFace() = default;
    // Phase 1: window and device events into the input providers (and quitting, resizing...).
    virtual void Input(Engine& engine) = 0;
    // Phase 8: draws what the world holds now.
    virtual void Render(Engine& engine) = 0;
};

struct EngineOptions {
    std::filesystem::path assetsDir;  // holds scenes/, audio/, textures/
    bool echoLog = true;              // copy debug lines to stderr
    // Frames run by a simulated clock (the driver): each frame waits for the web requests in flight
    // before its routines, so a run is repeatable. Off in real time: a frame never waits on the network.
    bool webWaitsEachFrame = false;
    // Whether each frame takes the results of the preference store's saves (never waiting for them), so
    // that a failing save shows from the next frame. Off for the driver, which waits for the saves once a
    // request, before it answers, and takes their results then: a run is repeatable.
    bool saveResultsEachFrame = true;
    // Whether particle systems work out where each particle is born and goes even when no face draws
    // them (the particles' own tests). With a face they always do; without one they keep only what the
    // game and the driver see: which particles are alive, the births and the budgets.
    bool placeParticles = false;
};

class Engine {
public:
    static constexpr int kMaxFixedStepsPerFrame = 8;

    Engine(EngineOptions options, std::unique_ptr<PreferenceStore> prefs, Settings settings);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that game code runs in (the most recently made one still alive).
    static Engine* Current();

    World& world() { return *m_world; }
    Clock& clock() { return m_clock; }
    const Clock& clock() const { return m_clock; }
    Scheduler& scheduler() { return *m_scheduler; }
    Log& log() { return m_log; }
    PreferenceStore& prefs() { return *m_prefs; }
    AudioSystem& audio() { return m_audio; }
    AppServices& app() { return m_app; }
    VirtualInput& input() { return m_input; }
    ComponentRegistry& registry() { return m_registry; }
    const EngineOptions& options() const { return m_options; }

    // The physics world, made on first use; joins the fixed steps from then on.
    PhysicsWorld& physics();
    PhysicsWorld* FindPhysics() const { return m_physics.get(); }
    // The stand-in ad network, made on first use together with its persistent overlay object.
    AdNetwork& adNetwork();
    AdNetwork* FindAdNetwork() const { return m_adNetwork.get(); }
    // Web requests over HTTPS, made on first use from the settings (see the list at the top).
    WebClient& web();
    WebClient* FindWeb() const { return m_web.get(); }
    // Pictures the game makes while it runs, shown by Image widgets as "runtime:NAME" sprites.
    ImageStore& images() { return m_images; }

    // The face that shows the game (none headless). Set before the first frame; replaces any earlier one.
    void SetFace(std::unique_ptr<EngineFace> face);
    EngineFace* face() const { return m_face.get(); }
    // Whether anything looks at where particles are: a face draws them, or the options ask.
    bool ParticlesPlaced() const { return m_face != nullptr || m_options.placeParticles; }

    // The engine's one object of type T (default-constructible), made on first use and destroyed after
    // the world's objects, in reverse order of making. For the game's typed signal hubs.
    template <class T>
    T& Shared() {
        const void* key = &SharedKey<T>;
        for (auto& entry : m_shared) {
            if (entry.key == key) {
                return *static_cast<T*>(entry.object.get());
            }
        }
        m_shared.push_back(SharedEntry{key, std::shared_ptr<void>(std::make_shared<T>())});
        return *static_cast<T*>(m_shared.back().object.get());
    }

    // Loads a scene at once (start-up, tests): unloads the current scene's objects, builds the new one
    // and wakes it. Returns false with the reasons logged and in *error; the failure is also kept (below).
    bool LoadSceneNow(const std::string& sceneName, std::string* error = nullptr);
    // A scene load that failed: the scene, its file (empty when the name itself was refused) and why.
    struct SceneLoadFailure {
        std::string scene;
        std::filesystem::path file;
        std::string reason;
        // "the scene file FILE could not be loaded: REASON" (or "the scene NAME ..." without a file).
        std::string Describe() const;
    };
    // The last load that failed, until a load succeeds; null when the last load succeeded. A face shows it
    // to the player, and a run started for one walk through the game ends on it.
    const SceneLoadFailure* LoadFailure() const { return m_loadFailure ? &*m_loadFailure : nullptr; }
    // Queues a scene load for the end of the current frame; the last request of a frame wins.
    void LoadScene(const std::string& sceneName);
    const std::string& SceneName() const { return m_sceneName; }
    bool SceneLoadPending() const { return m_pendingScene.has_value(); }

    // The app goes to the background (true) or comes back (false), as the face reports it (the driver's
    // `clock` too): the sound pauses and resumes, and AppServices::ApplicationPause is raised. A report of
    // the state already in force changes nothing.
    void SetInBackground(bool background);

    // Runs one frame of realSeconds. At most maxFixedSteps fixed steps run in it (fewer than
    // kMaxFixedStepsPerFrame leaves the rest of the accumulator for the next frame). Returns the steps run.
    int Frame(double realSeconds, int maxFixedSteps = kMaxFixedStepsPerFrame);
    // The same for a frame given in clock ticks (Clock::kTicksPerSecond), exact.
    int FrameTicks(int64_t realTicks, int maxFixedSteps = kMaxFixedStepsPerFrame);
    // Wall-clock seconds the physics steps of the current (or last) frame took, for the developer overlay
    // (measured only while there is a face to show it; 0 headless).
    double PhysicsSeconds() const { return m_physicsSeconds; }

private:
    struct SharedEntry {
        const void* key = nullptr;
        std::shared_ptr<void> object;
    };
    template <class T>
    static constexpr char SharedKey = 0;

    void RunFixedStep();

    EngineOptions m_options;
    Log m_log;
    Clock m_clock;
    std::unique_ptr<PreferenceStore> m_prefs;
    AudioSystem m_audio;
    AppServices m_app;
    VirtualInput m_input;
    ComponentRegistry m_registry;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<PhysicsWorld> m_physics;
    std::shared_ptr<AdNetwork> m_adNetwork;  // shared: ad objects watch it and turn inert when it goes
    std::unique_ptr<WebClient> m_web;
    ImageStore m_images;
    std::vector<SharedEntry> m_shared;
    std::unique_ptr<EngineFace> m_face;
    std::unique_ptr<World> m_world;  // last member: its objects go first (the destructor does so)
    std::string m_sceneName;
    std::optional<std::string> m_pendingScene;
    std::optional<SceneLoadFailure> m_loadFailure;
    double m_physicsSeconds = 0.0;
};

}  // namespace qs
