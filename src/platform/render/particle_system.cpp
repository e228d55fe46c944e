/*
 * Stores particles as births in a queue and works out what each looks like from its age when
 * asked. Update first retires expired births from the front of m_alive, then turns elapsed game
 * time into credit and spends a whole credit on each birth, appended at the back while the budget
 * allows. Particles reads the live range, from m_head to the end, without changing it.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"
#include "platform/scene/game_object.h"

namespace qs {

namespace {
constexpr int kMaxBirthsPerUpdate = 1000;  // a long hitch emits at most this many at once
}  // namespace

void ParticleSystem::Describe(ClassBuilder<ParticleSystem>& c) {
    c.Field("maxParticles", &ParticleSystem::maxParticles);
    c.Field("emissionRate", &ParticleSystem::emissionRate);
    c.Field("lifetime", &ParticleSystem::lifetime);
    c.Field("startSpeed", &ParticleSystem::startSpeed);
    c.Field("direction", &ParticleSystem::direction);
    c.Field("spread", &ParticleSystem::spread);
    c.Field("acceleration", &ParticleSystem::acceleration);
    c.Field("startSize", &ParticleSystem::startSize);
    c.Field("endSize", &ParticleSystem::endSize);
    c.Field("color", &ParticleSystem::color);
    c.Field("opacity", &ParticleSystem::opacity);
    c.Field("playOnAwake", &ParticleSystem::playOnAwake);
    c.Field("seed", &ParticleSystem::seed);
    c.Op("Play", &ParticleSystem::Play);
    c.Op("Stop", &ParticleSystem::Stop);
    c.Op("IsPlaying", &ParticleSystem::IsPlaying);
    c.Op("ParticleCount", &ParticleSystem::ParticleCount);
}

void ParticleSystem::Awake() {
    // Seeding happens here and not in Play, so stopping and playing again carries the random
    // sequence on. The unsigned arithmetic wraps; seed 0 gives state 1.
    m_random = static_cast<uint32_t>(seed) * 2654435761u + 1u;
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::Play() {
    if (!m_playing) {
        m_playing = true;
        // A restart owes nothing from before the stop, while Play on a running emitter keeps the
        // fraction already earned.
        m_emitCredit = 0.0;
    }
}

void ParticleSystem::Stop() {
    m_playing = false;
}

std::vector<ParticleSystem::Particle> ParticleSystem::Particles() const {
    std::vector<Particle> out;
    if (m_head >= m_alive.size()) {
        return out;
    }
    const double now = engine().clock().gameTime;
    // The floor keeps the division by life defined for a zero or negative lifetime. Retire and
    // RetireSome use the same floor and have to agree with it.
    const double life = std::max(lifetime, 1e-3f);
    out.reserve(m_alive.size() - m_head);
    for (std::size_t i = m_head; i < m_alive.size(); ++i) {
        const Birth& b = m_alive[i];
        // A birth can outlive its lifetime until the next Update retires it; the clamp holds its
        // age at 1 until then.
        const auto t = static_cast<float>(std::clamp(now - b.time, 0.0, life));
        Particle p;
        p.position =
            b.placed ? b.position + b.velocity * t + 0.5f * acceleration * t * t : gameObject().Position();
        p.age = static_cast<float>(t / life);
        p.size = startSize + (endSize - startSize) * p.age;
        out.push_back(p);
    }
    return out;
}

void ParticleSystem::RetireSome(double now) {
    const double life = std::max(lifetime, 1e-3f);
    // Births are appended in time order and share one lifetime, so the first one still alive ends
    // the search.
    while (m_head < m_alive.size() && now - m_alive[m_head].time >= life) {
        ++m_head;
    }
    if (m_head == m_alive.size()) {
        m_alive.clear();
        m_head = 0;
    } else if (m_head > 64 && m_head * 2 > m_alive.size()) {
        // Waiting until the dead are over 64 and over half the vector keeps moves rare: with 65
        // dead of 129, 64 entries shift.
        m_alive.erase(m_alive.begin(), m_alive.begin() + static_cast<std::ptrdiff_t>(m_head));
        m_head = 0;
    }
}

void ParticleSystem::SkipLaunch() {
    // One step for each of the two next() calls in LaunchVelocity. A draw added there needs a step
    // here, or the sequence would depend on which births were placed.
    m_random = m_random * 1664525u + 1013904223u;
    m_random = m_random * 1664525u + 1013904223u;
}

glm::vec3 ParticleSystem::LaunchVelocity(const glm::quat& rotation) {
    // A cheap deterministic generator: the same seed gives the same plume on every run.
    const auto next = [this] {
        m_random = m_random * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result runs from 0 up to, but not
        // including, 1.
        return static_cast<float>(m_random >> 8) / static_cast<float>(1u << 24);
    };
    glm::vec3 axis = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0, 1, 0);
    // A helper nearly parallel to the axis would make the cross product vanish and leave nothing
    // to normalize, so steep axes take x instead.
    const glm::vec3 helper = std::fabs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(axis, helper));
    const glm::vec3 v = glm::cross(axis, u);
    const float cone = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    // The square root stops launches bunching around the axis: with a spread of 15, a draw of 0.25
    // tilts by 7.5 degrees.
    const float tilt = cone * std::sqrt(next());
    const float around = 6.2831853f * next();
    const glm::vec3 local =
        axis * std::cos(tilt) + (u * std::cos(around) + v * std::sin(around)) * std::sin(tilt);
    return rotation * local * startSpeed;
}

void ParticleSystem::Update() {
    const Engine& game = engine();
    const Clock& clock = game.clock();
    const double now = clock.gameTime;
    // Comes before the m_playing test so that particles still expire after Stop, and before the
    // births so that freed places count in the budget.
    Retire(now);
    if (!m_playing) {
        return;
    }
    // At 20 a second, a step of 0.125 s adds 2.5: two births now and 0.5 carried over. A negative
    // rate adds nothing.
    m_emitCredit = std::min(m_emitCredit + std::max(emissionRate, 0.0f) * clock.deltaTime,
                            static_cast<double>(kMaxBirthsPerUpdate));
    if (m_emitCredit < 1.0) {
        return;  // most frames: no particle is due yet
    }
    const int budget = std::clamp(maxParticles, 0, kMaxBudget);
    const bool place = game.ParticlesPlaced();
    bool posed = false;
    glm::vec3 origin(0.0f);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    while (m_emitCredit >= 1.0) {
        m_emitCredit -= 1.0;
        if (ParticleCount() >= budget) {
            // At the budget: this particle is not owed later, so a full emitter does not burst when one goes.
            continue;
        }
        Birth birth;
        birth.time = now;
        if (place) {
            if (!posed) {
                origin = gameObject().Position();
                rotation = gameObject().Rotation();
                posed = true;
            }
            birth.position = origin;
            birth.velocity = LaunchVelocity(rotation);
            birth.placed = true;
        } else {
            SkipLaunch();
        }
        m_alive.push_back(birth);
        ++m_born;
    }
}

}  // namespace qs
