#include "platform/engine.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/ads/ad_network.h"
#include "platform/memory.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_loader.h"
#include "platform/web/web_client.h"

namespace qs {

namespace {
// Engines alive, most recent last; the most recent is the one game code runs in. A stack, not a single
// "previous" link, because tests may destroy engines in any order.
std::vector<Engine*> g_engines;

// A setting of seconds within [low, high]; `fallback` (with a log line) when it is set to anything else.
double SecondsSetting(const Settings& settings, Log& log, const std::string& key, double fallback, double low,
                      double high) {
    if (!settings.Has(key)) {
        return fallback;
    }
    const std::string text = settings.Get(key);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !(value >= low && value <= high)) {
        std::ostringstream line;
        line << "Setting " << key << " must be a number of seconds from " << low << " to " << high
             << ", got \"" << Printable(text, 60) << "\"; using " << fallback;
        log.Write(line.str());
        return fallback;
    }
    return value;
}
}  // namespace

Engine::Engine(EngineOptions options, std::unique_ptr<PreferenceStore> prefs, Settings settings)
    : m_options(std::move(options)),
      m_prefs(prefs ? std::move(prefs) : PreferenceStore::OpenInMemory()),
      m_app(std::move(settings)),
      m_scheduler(std::make_unique<Scheduler>(m_clock)),
      m_world(std::make_unique<World>(*this)) {
    m_log.SetEcho(m_options.echoLog);
    RegisterPlatformComponents(m_registry);
    g_engines.push_back(this);
}

Engine::~Engine() {
    // Objects go first (their OnDestroy may still use the subsystems: colliders leave the physics world,
    // ad objects their network), then the face, the shared hubs, the ad network, physics and routines.
    m_world->UnloadSceneObjects();
    for (GameObject* r : m_world->PersistentRoots()) {
        m_world->Destroy(r);
    }
    m_world->FlushDestroyed();
    m_world.reset();
    m_face.reset();
    while (!m_shared.empty()) {
        m_shared.pop_back();
    }
    m_adNetwork.reset();
    m_web.reset();  // ends the transfers still in flight and joins the worker
    m_physics.reset();
    m_scheduler.reset();
    std::erase(g_engines, this);
}

PhysicsWorld& Engine::physics() {
    if (!m_physics) {
        m_physics = PhysicsWorld::Make(*this);
    }
    return *m_physics;
}

AdNetwork& Engine::adNetwork() {
    if (!m_adNetwork) {
        m_adNetwork = AdNetwork::Make(*this);
    }
    return *m_adNetwork;
}

WebClient& Engine::web() {
    if (!m_web) {
        const Settings& settings = m_app.settings();
        WebOptions options;
        options.caBundle = settings.Get("ca_bundle");
        options.connectTimeoutSeconds = SecondsSetting(settings, m_log, "web_connect_timeout_seconds",
                                                       options.connectTimeoutSeconds, 0.1, 120);
        options.totalTimeoutSeconds =
            SecondsSetting(settings, m_log, "web_timeout_seconds", options.totalTimeoutSeconds, 0.1, 600);
        options.waitEachFrame = m_options.webWaitsEachFrame;
        m_web = std::make_unique<WebClient>(std::move(options));
    }
    return *m_web;
}

void Engine::SetFace(std::unique_ptr<EngineFace> face) {
    m_face = std::move(face);
}

Engine* Engine::Current() {
    return g_engines.empty() ? nullptr : g_engines.back();
}

bool Engine::LoadSceneNow(const std::string& sceneName, std::string* error) {
    std::string why;
    std::filesystem::path file;
    Json scene;
    if (!SceneFileFor(m_options.assetsDir, sceneName, &file, &why) ||
        !ReadSceneFile(file, sceneName, &scene, &why)) {
        m_log.Write("Scene " + sceneName + " could not be loaded: " + why);
        m_loadFailure = SceneLoadFailure{sceneName, file, why};
        if (error) {
            *error = why;
        }
        return false;
    }
    m_world->UnloadSceneObjects();
    m_sceneName = sceneName;
    SceneLoadResult result =
        BuildScene(*m_world, m_registry, scene, file.filename().string(), m_options.assetsDir);
    if (!result.ok) {
        std::string all;
        for (const auto& e : result.errors) {
            m_log.Write("Scene " + sceneName + ": " + e);
            all += (all.empty() ? "" : "; ") + e;
        }
        m_loadFailure = SceneLoadFailure{sceneName, file, all};
        if (error) {
            *error = all;
        }
        return false;
    }
    m_loadFailure.reset();
    m_world->WakeLoaded(result.roots);
    m_world->FlushDestroyed();
    ReturnFreedMemory();  // the last scene's objects and the scene file's text
    return true;
}

std::string Engine::SceneLoadFailure::Describe() const {
    return (file.empty() ? "the scene " + scene : "the scene file " + file.string()) +
           " could not be loaded: " + reason;
}

void Engine::LoadScene(const std::string& sceneName) {
    m_pendingScene = sceneName;
}

void Engine::SetInBackground(bool background) {
    if (background == m_app.InBackground()) {
        return;
    }
    m_audio.SetPaused(background);
    m_app.SetInBackground(background);
}

void Engine::RunFixedStep() {
    const double frameDelta = m_clock.deltaTime;
    m_clock.inFixedStep = true;
    m_clock.deltaTime = Clock::kFixedStep;
    ++m_clock.physicsSteps;
    m_clock.fixedTime = Clock::ToSeconds(m_clock.physicsSteps * Clock::kFixedStepTicks);
    m_world->RunFixedUpdates();
    if (m_physics && m_face) {
        // Measured for the face's developer overlay only; nothing in the frame depends on it.
        const auto start = std::chrono::steady_clock::now();
        m_physics->Step();
        m_physicsSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } else if (m_physics) {
        m_physics->Step();
    }
    m_clock.inFixedStep = false;
    m_clock.deltaTime = frameDelta;
}

int Engine::Frame(double realSeconds, int maxFixedSteps) {
    return FrameTicks(Clock::ToTicks(realSeconds), maxFixedSteps);
}

int Engine::FrameTicks(int64_t realTicks, int maxFixedSteps) {
    realTicks = std::max<int64_t>(realTicks, 0);
    if (m_options.saveResultsEachFrame) {
        m_prefs->TakeSaveResults();
    }
    // Whatever the frame's actions save is handed over as one save at its end, a scene load's included.
    PreferenceStore::Batch frameSaves(*m_prefs);
    // 1. Input
    if (m_face) {
        m_face->Input(*this);
    }
    // 2. clocks, then starts
    m_physicsSeconds = 0.0;
    ++m_clock.frameCount;
    const double scale =
        std::isfinite(m_clock.timeScale) && m_clock.timeScale > 0.0 ? m_clock.timeScale : 0.0;
    const int64_t gameTicks =
        scale == 1.0 ? realTicks : static_cast<int64_t>(std::llround(static_cast<double>(realTicks) * scale));
    m_clock.realTicks += realTicks;
    m_clock.gameTicks += gameTicks;
    m_clock.accumulatorTicks += gameTicks;
    m_clock.unscaledDeltaTime = Clock::ToSeconds(realTicks);
    m_clock.deltaTime = Clock::ToSeconds(gameTicks);
    m_clock.realTime = Clock::ToSeconds(m_clock.realTicks);
    m_clock.gameTime = Clock::ToSeconds(m_clock.gameTicks);
    m_world->RunPendingStarts();

    // 3. FixedSteps
    int steps = 0;
    const int limit = std::min(maxFixedSteps, kMaxFixedStepsPerFrame);
    while (m_clock.timeScale > 0.0 && steps < limit && m_clock.accumulatorTicks >= Clock::kFixedStepTicks) {
        m_clock.accumulatorTicks -= Clock::kFixedStepTicks;
        RunFixedStep();
        ++steps;
    }
    // A long hitch is not caught up step by step: the game slows instead of spiralling.
    if (maxFixedSteps >= kMaxFixedStepsPerFrame &&
        m_clock.accumulatorTicks > kMaxFixedStepsPerFrame * Clock::kFixedStepTicks) {
        m_clock.accumulatorTicks %= Clock::kFixedStepTicks;
    }

    // 4. Update
    m_world->RunPendingStarts();
    m_world->RunUpdates();
    // 5. Scheduled: web answers, delayed calls and routines
    if (m_web) {
        m_web->Deliver();
    }
    m_scheduler->Tick();
    // 6. LateUpdate
    m_world->RunLateUpdates();
    // 7. Audio
    m_audio.Flush();
    // 8. Render
    if (m_face) {
        m_face->Render(*this);
    }
    // 9. EndOfFrame
    m_world->FlushDestroyed();
    if (m_pendingScene) {
        const std::string next = *m_pendingScene;
        m_pendingScene.reset();
        LoadSceneNow(next);
    }
    return steps;
}

}  // namespace qs
