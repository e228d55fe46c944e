#pragma once
// Engine: one running game. It owns the world of scene objects, the clocks, the scheduler, the
// preference store, audio, the app services and the scene catalogue, and runs the frame.
//
// The frame, in order (Frame()):
//   1. clocks advance: real time by the frame, game time by the frame times the time scale
//   2. Start for components enabled since the last frame
//   3. fixed steps of 0.02 s of game time while the accumulator holds one (none at time scale 0, at most
//      kMaxFixedStepsPerFrame): FixedUpdate, then the fixed-step hooks (physics, trigger and contact
//      callbacks)
//   4. Start again for anything switched on during the fixed steps, then Update
//   5. delayed calls and routines that are due
//   6. LateUpdate
//   7. audio asked for this frame starts; render (desktop face only)
//   8. end of frame: deferred destruction, then a queued scene load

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
#include "platform/scene/component_registry.h"
#include "platform/scene/world.h"
#include "platform/time/clock.h"
#include "platform/time/scheduler.h"

namespace qs {

class PreferenceStore;

struct EngineOptions {
    std::filesystem::path assetsDir;  // holds scenes/, audio/, textures/
    bool echoLog = true;              // copy debug lines to stderr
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

    // Loads a scene at once (start-up, tests): unloads the current scene's objects, builds the new one
    // and wakes it. Returns false with the reasons logged and in *error.
    bool LoadSceneNow(const std::string& sceneName, std::string* error = nullptr);
    // Queues a scene load for the end of the current frame; the last request of a frame wins.
    void LoadScene(const std::string& sceneName);
    const std::string& SceneName() const { return m_sceneName; }
    bool SceneLoadPending() const { return m_pendingScene.has_value(); }

    // Runs one frame of realSeconds. At most maxFixedSteps fixed steps run in it (fewer than
    // kMaxFixedStepsPerFrame leaves the rest of the accumulator for the next frame). Returns the steps run.
    int Frame(double realSeconds, int maxFixedSteps = kMaxFixedStepsPerFrame);

    // Called after FixedUpdate in every fixed step (the physics world registers here).
    void AddFixedStepHook(std::function<void()> hook) { m_fixedStepHooks.push_back(std::move(hook)); }
    void SetRenderHook(std::function<void()> hook) { m_renderHook = std::move(hook); }

private:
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
    std::unique_ptr<World> m_world;
    std::string m_sceneName;
    std::optional<std::string> m_pendingScene;
    std::vector<std::function<void()>> m_fixedStepHooks;
    std::function<void()> m_renderHook;
};

}  // namespace qs
