// Finding a component on an object by its type: by class description for described classes (a class and
// the classes derived from it), by dynamic_cast for any other base, never a component queued for
// destruction; and the remembered lookup following the component it found out of the world.

#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// A described class with a described class derived from it (through ComponentOf<Derived, Base>), and an
// interface that is no component at all, as the touch controls' PointerReceiver is.
class Hull : public ComponentOf<Hull> {
public:
    static constexpr const char* kClassName = "Hull";
    static void Describe(ClassBuilder<Hull>& c) { c.Field("length", &Hull::length); }
    float length = 20.0f;
};

class Horn {
public:
    virtual ~Horn() = default;
    virtual int Blasts() const = 0;
};

class Tug : public ComponentOf<Tug, Hull>, public Horn {
public:
    static constexpr const char* kClassName = "Tug";
    static void Describe(ClassBuilder<Tug>& c) { c.Field("pull", &Tug::pull); }
    float pull = 5.0f;
    int Blasts() const override { return 2; }
};

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = MakeEngine();
        engine->registry().Register<Hull>();
        engine->registry().Register<Tug>();
        ship = engine->world().CreateObject("Ship");
    }
    std::unique_ptr<Engine> engine;
    GameObject* ship = nullptr;
};

TEST_F(LookupTest, ADescribedClassFindsItselfAndTheClassesDerivedFromIt) {
    EXPECT_EQ(ClassOf<Tug>().base, &ClassOf<Hull>());
    EXPECT_EQ(ClassOf<Hull>().base, nullptr);

    auto* text = ship->AddComponent<Text>();
    auto* tug = ship->AddComponent<Tug>();
    auto* hull = ship->AddComponent<Hull>();
    EXPECT_EQ(ship->GetComponent<Text>(), text);
    EXPECT_EQ(ship->GetComponent<Tug>(), tug);
    EXPECT_EQ(ship->GetComponent<Hull>(), tug) << "the first that is a Hull, derived ones included";
    EXPECT_EQ(ship->GetComponent<Image>(), nullptr);
    EXPECT_EQ(ship->GetComponent<Horn>(), tug) << "a base that is no component, by dynamic_cast";
    EXPECT_EQ(ship->GetComponent<Component>(), text);
    EXPECT_EQ(ship->GetComponent("Hull"), hull) << "by name, the class itself only";

    // A component queued for destruction is passed over at once, before it goes.
    engine->world().Destroy(tug);
    EXPECT_EQ(ship->GetComponent<Hull>(), hull);
    EXPECT_EQ(ship->GetComponent<Tug>(), nullptr);
    EXPECT_EQ(ship->GetComponent<Horn>(), nullptr);
}

TEST_F(LookupTest, AnAbstractBaseIsFoundThroughItsDescribedClasses) {
    auto* box = ship->AddComponent<BoxCollider>();
    EXPECT_EQ(ship->GetComponent<Collider>(), box);
    EXPECT_EQ(ship->GetComponent<SphereCollider>(), nullptr);
    auto* sphere = ship->AddComponent<SphereCollider>();
    EXPECT_EQ(ship->GetComponent<SphereCollider>(), sphere);
    EXPECT_EQ(ship->GetComponent<Collider>(), box);
}

TEST_F(LookupTest, ARememberedLookupLooksAgainOnlyOnceWhatItFoundHasGone) {
    Handle<Hull> cache;
    EXPECT_EQ(ship->GetComponentCached(cache), nullptr);
    auto* first = ship->AddComponent<Hull>();
    EXPECT_EQ(ship->GetComponentCached(cache), first) << "nothing was found before: it looks again";
    auto* second = ship->AddComponent<Hull>();
    EXPECT_EQ(ship->GetComponentCached(cache), first);

    engine->world().Destroy(first);
    EXPECT_EQ(ship->GetComponentCached(cache), second) << "queued for destruction: the next one";
    engine->world().FlushDestroyed();
    EXPECT_EQ(ship->GetComponentCached(cache), second);
    engine->world().Destroy(second);
    engine->world().FlushDestroyed();
    EXPECT_EQ(ship->GetComponentCached(cache), nullptr) << "gone: none left";
}

}  // namespace
}  // namespace qs::test
