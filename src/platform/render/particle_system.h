#pragma once
// ParticleSystem: an emitter of small particles (exhaust smoke, foam and spray) at its object's transform.
// Headless runs simulate it as data: which particles are alive, where they were born and how they move;
// the desktop face draws them from the same data.
//
// While playing it emits `emissionRate` particles a second of game time, each living `lifetime` seconds,
// never more alive at once than `maxParticles` (the budget: at the budget it waits for the oldest to go).
// A particle leaves the emitter along its local `direction` at `startSpeed`, spread within a cone of
// `spread` degrees, and drifts with `acceleration` (world, m/s^2: smoke rises, spray falls back); it grows
// from `startSize` to `endSize` over its life. Stop ends the emission; the particles already out live on.
// Play and stop take effect at once; a budget lowered below the particles alive stops new ones until
// enough have gone.
//
// A particle's motion is a closed form of its age, so a step costs only the particles born and retired in
// it, however many are alive: the simulation stays cheap in a harbour full of emitters. Where a particle
// is born and which way it leaves are worked out only while something looks (a face draws the particles,
// or the engine's options ask: Engine::ParticlesPlaced); otherwise a birth is only its time, and
// Particles() shows such particles at the emitter. Births, lives, counts and budgets are the same either
// way.
//
// Scene file fields (defaults in brackets): "maxParticles" [50], "emissionRate" [20] per second,
// "lifetime" [2] s, "startSpeed" [1] m/s, "direction" [[0,1,0]] (local), "spread" [15] degrees,
// "acceleration" [[0,0,0]] m/s^2 (world), "startSize" [0.5] m, "endSize" [1.5] m, "color" [[1,1,1]],
// "opacity" [0.6], "playOnAwake" [false], "seed" [1].

#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/component.h"

namespace qs {

class ParticleSystem : public ComponentOf<ParticleSystem> {
public:
    static constexpr const char* kClassName = "ParticleSystem";
    static constexpr int kMaxBudget = 10000;  // budgets above this are held to it
    static void Describe(ClassBuilder<ParticleSystem>& c);

    int maxParticles = 50;
    float emissionRate = 20.0f;
    float lifetime = 2.0f;
    float startSpeed = 1.0f;
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float spread = 15.0f;
    glm::vec3 acceleration{0.0f};
    float startSize = 0.5f;
    float endSize = 1.5f;
    glm::vec3 color{1.0f};
    float opacity = 0.6f;
    bool playOnAwake = false;
    int seed = 1;

    // One particle as it is now.
    struct Particle {
        glm::vec3 position{0.0f};  // world, metres
        float size = 0.0f;         // metres across
        float age = 0.0f;          // 0 at birth to 1 at the end of its life
    };

    void Play();
    void Stop();
    bool IsPlaying() const { return m_playing; }
    // The budget, as the effects set it.
    void SetMaxParticles(int count) { maxParticles = count; }
    int GetMaxParticles() const { return maxParticles; }
    // Particles alive now.
    int ParticleCount() const { return static_cast<int>(m_alive.size() - m_head); }
    // Every particle alive now, oldest first.
    std::vector<Particle> Particles() const;
    // Particles born since the scene started (for tests and the renderer's bookkeeping).
    int64_t BornCount() const { return m_born; }

    void Awake() override;
    void Update() override;

private:
    struct Birth {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        double time = 0.0;    // game seconds
        bool placed = false;  // position and velocity worked out (Engine::ParticlesPlaced)
    };
    // Retires the particles whose life is over; most frames none is.
    void Retire(double now) {
        if (m_head < m_alive.size() && now - m_alive[m_head].time >= std::max(lifetime, 1e-3f)) {
            RetireSome(now);
        }
    }
    void RetireSome(double now);
    // Moves the generator on as LaunchVelocity does, for a birth that is not placed.
    void SkipLaunch();
    glm::vec3 LaunchVelocity(const glm::quat& rotation);

    std::vector<Birth> m_alive;  // oldest first from m_head; compacted now and then
    std::size_t m_head = 0;
    bool m_playing = false;
    double m_emitCredit = 0.0;  // particles owed to the emission rate, waiting for a whole one
    int64_t m_born = 0;
    uint32_t m_random = 1;
};

}  // namespace qs
