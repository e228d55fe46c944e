// A physics step in which nothing changes allocates nothing: a crate at rest on a quay inside a trigger
// zone (a contact and a trigger pair going on every step, a step listener and a FixedUpdate running).
// Counted by replacing the program's operator new, which only counts while a test asks it to.

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/physics/physics_fixture.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace qs::test::physics {
namespace {

// Counts its callbacks without allocating, and steps with the physics.
class Counter : public ComponentOf<Counter> {
public:
    static constexpr const char* kClassName = "StepCounter";
    static void Describe(ClassBuilder<Counter>&) {}
    int stays = 0;
    int fixedUpdates = 0;
    int listened = 0;
    void OnEnable() override {
        m_listener = engine().physics().AddStepListener(*this, [this](double) { ++listened; });
    }
    void OnDisable() override { engine().physics().RemoveStepListener(m_listener); }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnTriggerStay(GameObject&) override { ++stays; }

private:
    int m_listener = 0;
};

class SteadyStepTest : public PhysicsTest {};

TEST_F(SteadyStepTest, AStepInWhichNothingChangesAllocatesNothing) {
    engine->registry().Register<Counter>();
    Load(Json::array(
        {Floor(), Object("Zone", {0, 1, 0}, Json::array({Box({6, 2, 6}, true)})),
         Object("Crate", {0, 0.5f, 0},
                Json::array({Body({{"mass", 200}}), Box({1, 1, 1}), {{"type", "StepCounter"}}}))}));
    Steps(100);  // lands, settles, and every list has reached its size
    auto* counter = Find("/Crate").GetComponent<Counter>();
    const int staysBefore = counter->stays;

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 50; ++i) {
        engine->Frame(Clock::kFixedStep);
    }
    g_counting = false;

    EXPECT_EQ(counter->stays - staysBefore, 50) << "the crate stays in the zone every step";
    EXPECT_GE(counter->listened, 150);
    EXPECT_GE(counter->fixedUpdates, 150);
    EXPECT_EQ(g_allocations.load(), 0) << "allocations in 50 steady steps";
}

}  // namespace
}  // namespace qs::test::physics
