// Particle systems as headless data: emission by game time, lifetimes, the budget, play and stop, the
// closed-form motion of each particle, and the same plume for the same seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "platform/render/particle_system.h"
#include "platform/scene/world.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class ParticleSystemTest : public ::testing::Test {
protected:
    // One emitter (and a second with the same settings when asked) with these fields over the defaults.
    void Load(Json fields, int copies = 1) {
        Json objects = Json::array();
        for (int i = 0; i < copies; ++i) {
            Json p = {{"type", "ParticleSystem"}, {"playOnAwake", true}};
            p.update(fields);
            objects.push_back({{"name", "E" + std::to_string(i)},
                               {"position", {10.0 * i, 5, 0}},
                               {"components", Json::array({p})}});
        }
        WriteScene(assets.path(), "Particles", objects);
        // Where particles are is the face's business: these tests look, as a face would.
        engine = MakeEngine({.assetsDir = assets.path(), .placeParticles = true});
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Particles", &error)) << error;
    }
    ParticleSystem& Emitter(int i = 0) {
        return *engine->world().FindByPath("/E" + std::to_string(i))->GetComponent<ParticleSystem>();
    }

    TempDir assets;
    std::unique_ptr<Engine> engine;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateOfGameTimeAndEachParticleLivesItsLifetime) {
    Load({{"emissionRate", 30}, {"lifetime", 2}, {"maxParticles", 1000}});
    StepSeconds(*engine, 1.0);
    EXPECT_NEAR(Emitter().BornCount(), 30, 1);
    EXPECT_EQ(Emitter().ParticleCount(), Emitter().BornCount());
    StepSeconds(*engine, 2.0);
    EXPECT_NEAR(Emitter().ParticleCount(), 60, 1) << "two seconds' worth alive, the first gone";
    EXPECT_NEAR(Emitter().BornCount(), 90, 1);

    engine->clock().timeScale = 0.0;
    const int64_t born = Emitter().BornCount();
    StepSeconds(*engine, 5.0);
    EXPECT_EQ(Emitter().BornCount(), born) << "nothing while game time stands still";
    EXPECT_NEAR(Emitter().ParticleCount(), 60, 1) << "and nothing dies";
}

TEST_F(ParticleSystemTest, NeverMoreAliveThanTheBudgetAndNoBurstWhenRoomComes) {
    Load({{"emissionRate", 50}, {"lifetime", 1}, {"maxParticles", 10}});
    int most = 0;
    for (int frame = 0; frame < 180; ++frame) {
        engine->Frame(kFrame);
        most = std::max(most, Emitter().ParticleCount());
    }
    EXPECT_EQ(most, 10);
    // At the budget, births wait for deaths: in one second no more than a budget's worth are born.
    const int64_t born = Emitter().BornCount();
    StepSeconds(*engine, 1.0);
    EXPECT_LE(Emitter().BornCount() - born, 11);

    // A budget lowered below what is alive stops births until enough have gone: a frame with a birth ends
    // within the new budget, and the count never grows above it.
    Emitter().SetMaxParticles(3);
    const int64_t before = Emitter().BornCount();
    ASSERT_GT(Emitter().ParticleCount(), 3);
    for (int frame = 0; frame < 120; ++frame) {
        const int64_t bornBefore = Emitter().BornCount();
        const int aliveBefore = Emitter().ParticleCount();
        engine->Frame(kFrame);
        if (Emitter().BornCount() > bornBefore) {
            ASSERT_LE(Emitter().ParticleCount(), 3) << "frame " << frame;
        }
        ASSERT_LE(Emitter().ParticleCount(), std::max(aliveBefore, 3)) << "frame " << frame;
    }
    EXPECT_LE(Emitter().ParticleCount(), 3);
    EXPECT_GT(Emitter().BornCount(), before) << "births go on once there is room";

    Emitter().SetMaxParticles(0);
    StepSeconds(*engine, 1.5);
    EXPECT_EQ(Emitter().ParticleCount(), 0) << "a budget of none shows none";
}

TEST_F(ParticleSystemTest, StopEndsTheEmissionAtOnceAndPlayResumesWithoutACatchUp) {
    Load({{"emissionRate", 20}, {"lifetime", 5}, {"playOnAwake", false}, {"maxParticles", 500}});
    StepSeconds(*engine, 1.0);
    EXPECT_FALSE(Emitter().IsPlaying());
    EXPECT_EQ(Emitter().BornCount(), 0);
    Emitter().Play();
    EXPECT_TRUE(Emitter().IsPlaying());
    StepSeconds(*engine, 1.0);
    const int64_t born = Emitter().BornCount();
    EXPECT_NEAR(born, 20, 1);
    Emitter().Stop();
    EXPECT_FALSE(Emitter().IsPlaying());
    StepSeconds(*engine, 2.0);
    EXPECT_EQ(Emitter().BornCount(), born);
    EXPECT_EQ(Emitter().ParticleCount(), born) << "those out live on";
    Emitter().Play();
    StepSeconds(*engine, 0.5);
    EXPECT_NEAR(Emitter().BornCount() - born, 10, 1) << "half a second's worth, not the time stopped";
}

TEST_F(ParticleSystemTest, AParticleMovesInClosedFormFromWhereAndWhenItWasBornAndGrows) {
    Load({{"emissionRate", 60},
          {"lifetime", 4},
          {"startSpeed", 3},
          {"spread", 0},
          {"direction", {1, 0, 0}},
          {"acceleration", {0, 2, 0}},
          {"startSize", 1},
          {"endSize", 3},
          {"maxParticles", 1000}});  // room for every birth of the 2 s
    engine->Frame(kFrame);
    ASSERT_EQ(Emitter().ParticleCount(), 1);
    engine->world().FindByPath("/E0")->SetPosition({100, 0, 0});  // later births come from here
    StepSeconds(*engine, 2.0 - kFrame);
    const auto particles = Emitter().Particles();
    ASSERT_FALSE(particles.empty());
    const ParticleSystem::Particle& first = particles.front();
    // Born at (0, 5, 0) at t = 1/60 s, now 2 s later... less the frame it was born in.
    const float t = 2.0f - static_cast<float>(kFrame);
    EXPECT_NEAR(first.position.x, 3.0f * t, 1e-3f);
    EXPECT_NEAR(first.position.y, 5.0f + 0.5f * 2.0f * t * t, 1e-3f);
    EXPECT_NEAR(first.age, t / 4.0f, 1e-4f);
    EXPECT_NEAR(first.size, 1.0f + 2.0f * first.age, 1e-4f);
    EXPECT_NEAR(particles.back().position.x, 100.0f, 0.1f) << "the newest from the emitter's new place";
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSamePlumeAndAnotherSeedAnother) {
    Load({{"emissionRate", 40}, {"lifetime", 3}, {"spread", 40}}, 2);
    Emitter(1).seed = Emitter(0).seed;
    StepSeconds(*engine, 1.0);
    const auto a = Emitter(0).Particles();
    const auto b = Emitter(1).Particles();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The same offsets from each emitter (to the rounding of positions 10 m apart).
        EXPECT_LT(glm::distance(a[i].position - glm::vec3(0, 5, 0), b[i].position - glm::vec3(10, 5, 0)),
                  1e-5f)
            << i;
    }

    Load({{"emissionRate", 40}, {"lifetime", 3}, {"spread", 40}}, 2);
    Emitter(1).seed = 99;
    Emitter(1).Awake();  // takes the new seed as a scene file's would be taken
    StepSeconds(*engine, 1.0);
    EXPECT_NE(Emitter(0).Particles().back().position.z, Emitter(1).Particles().back().position.z);
}

// With nothing to draw them (no face, nothing asking) particles are not placed: a birth is only its time.
// What the game and the driver see is the same frame by frame as when they are placed: the births, the
// particles alive, their ages and sizes, the budget and play and stop; and a particle not placed shows
// at the emitter.
TEST(ParticlePlacementTest, BirthsLivesAndBudgetsAreTheSameWhetherOrNotAnythingLooks) {
    TempDir assets;
    WriteScene(assets.path(), "Particles",
               Json::array({{{"name", "E"},
                             {"position", {0, 5, 0}},
                             {"components", Json::array({{{"type", "ParticleSystem"},
                                                          {"playOnAwake", true},
                                                          {"emissionRate", 45},
                                                          {"lifetime", 1.5},
                                                          {"maxParticles", 40},
                                                          {"spread", 30}}})}}}));
    std::unique_ptr<Engine> engines[2];
    ParticleSystem* emitters[2] = {};
    for (int placed = 0; placed < 2; ++placed) {
        engines[placed] = MakeEngine({.assetsDir = assets.path(), .placeParticles = placed == 1});
        std::string error;
        ASSERT_TRUE(engines[placed]->LoadSceneNow("Particles", &error)) << error;
        emitters[placed] = engines[placed]->world().FindByPath("/E")->GetComponent<ParticleSystem>();
        ASSERT_EQ(engines[placed]->ParticlesPlaced(), placed == 1);
    }
    for (int frame = 0; frame < 600; ++frame) {
        for (int placed = 0; placed < 2; ++placed) {
            ParticleSystem& e = *emitters[placed];
            GameObject& o = e.gameObject();
            o.SetPosition(o.Position() + glm::vec3(0.1f, 0, 0));  // under way
            if (frame == 150) {
                e.SetMaxParticles(12);
            } else if (frame == 300) {
                e.Stop();
            } else if (frame == 360) {
                e.SetMaxParticles(60);
                e.Play();
            }
            engines[placed]->Frame(frame % 7 == 0 ? 1.0 / 30.0 : 1.0 / 60.0);
        }
        const ParticleSystem& unplaced = *emitters[0];
        const ParticleSystem& placed = *emitters[1];
        ASSERT_EQ(unplaced.BornCount(), placed.BornCount()) << "frame " << frame;
        ASSERT_EQ(unplaced.ParticleCount(), placed.ParticleCount()) << "frame " << frame;
        const auto a = unplaced.Particles();
        const auto b = placed.Particles();
        ASSERT_EQ(a.size(), b.size()) << "frame " << frame;
        for (std::size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i].age, b[i].age) << "frame " << frame << ", particle " << i;
            ASSERT_EQ(a[i].size, b[i].size) << "frame " << frame << ", particle " << i;
            ASSERT_EQ(a[i].position, unplaced.gameObject().Position()) << "not placed: at the emitter";
        }
    }
    EXPECT_GT(emitters[1]->BornCount(), 200);
    EXPECT_NE(emitters[1]->Particles().front().position, emitters[1]->Particles().back().position)
        << "placed ones are spread along the way";
}

}  // namespace
}  // namespace qs::test
