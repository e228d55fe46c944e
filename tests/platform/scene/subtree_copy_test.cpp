// CopySubtree: a copy holds the same objects, components and field values as its source, its references
// inside the subtree point at the copy's own parts and those outside keep their target, and nothing of
// it wakes until it is shown.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scene/probe_component.h"
#include "platform/scene/subtree_copy.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// A plain record rather than a component: it has no identity in the world and is reached only
// through the fields of Hold, by value, through a shared pointer and in a list.
struct Crate {
    static constexpr const char* kTypeName = "Crate";
    static void Describe(RecordBuilder<Crate>& r) {
        r.Field("count", &Crate::count);
        r.Field("mark", &Crate::mark);
    }
    int count = 0;
    std::string mark;
};

// The numbers matter because the scene stores the enumeration as an integer: "sea": 2 below loads
// as Storm.
enum class Sea : int { Calm = 0, Rough = 1, Storm = 2 };

// The field kinds Probe lacks: records, a shared record, a list of records, an enumeration, a variant.
class Hold : public ComponentOf<Hold> {
public:
    static constexpr const char* kClassName = "Hold";
    // These names are the keys in the scene's JSON and in Picture's "fields". Picture sees only
    // what is described here, so a member left out would drop out of the comparison unnoticed.
    static void Describe(ClassBuilder<Hold>& c) {
        c.Field("crate", &Hold::crate);
        c.Field("shared", &Hold::shared);
        c.Field("stack", &Hold::stack);
        c.Field("sea", &Hold::sea);
        c.Field("either", &Hold::either);
        c.Field("lid", &Hold::lid);
    }
    Crate crate;
    std::shared_ptr<Crate> shared;
    std::vector<Crate> stack;
    Sea sea = Sea::Calm;
    // Starts as the int 0, which is the value the copy is expected to show whatever the source
    // holds.
    std::variant<int, std::string> either = 0;
    Handle<Probe> lid;
};

class SubtreeCopyTest : public ::testing::Test {
protected:
    // The sink is static and so shared between tests; each test puts in a fresh journal before the
    // load creates its probes. Both classes must be registered before the load too, because the
    // scene names them by type.
    void SetUp() override {
        Probe::Sink() = std::make_shared<Journal>();
        engine = MakeEngine({.assetsDir = assets.path()});
        engine->registry().Register<Probe>();
        engine->registry().Register<Hold>();
        // The template lies active under an inactive holder, as a calendar's day template does, and
        // refers inside itself, to an object outside it and to itself.
        const Json probe = {{"type", "Probe"},
                            {"label", "crane"},
                            {"count", 7},
                            {"speed", 2.5},
                            {"flag", true},
                            {"offset", {1.0, -2.0, 3.5}},
                            {"other", "./Lid"},
                            {"peer", "./Lid"},
                            {"peers", {"./Lid", "/Outside", "."}},
                            {"data", {{"any", {1, "two"}}}}};
        // "either" is left out here and set by hand after the load. "./Lid" names an object, while
        // the field wants a Probe, so it resolves to the Probe on that object.
        const Json hold = {{"type", "Hold"},
                           {"crate", {{"count", 3}, {"mark", "fragile"}}},
                           {"shared", {{"count", 9}, {"mark", "shared"}}},
                           {"stack", {{{"count", 1}, {"mark", "a"}}, {{"count", 2}, {"mark", "b"}}}},
                           {"sea", 2},
                           {"lid", "./Lid"}};
        // Inactive, with a disabled component that refers outside the subtree: states a copy could
        // easily reset to their defaults.
        const Json lid = {{"name", "Lid"},
                          {"tag", "Cover"},
                          {"active", false},
                          {"position", {0.0, 4.0, 0.0}},
                          {"components", {{{"type", "Probe"}, {"enabled", false}, {"other", "/Outside"}}}}};
        // Its Hold has no values, so the copy also meets a null shared record and an empty list.
        const Json base = {{"name", "Base"}, {"components", {{{"type", "Probe"}}, {{"type", "Hold"}}}}};
        const Json templ = {{"name", "Template"},          {"tag", "Crate"},
                            {"position", {1.0, 2.0, 3.0}}, {"rotation", {10.0, 20.0, 30.0}},
                            {"scale", {2.0, 0.5, 1.0}},    {"components", {probe, hold}},
                            {"children", {lid, base}}};
        // Shelf already has a child, which gives the check that a copy is placed last something to
        // come after.
        WriteScene(assets.path(), "Yard",
                   Json::array({Json{{"name", "Holder"}, {"active", false}, {"children", {templ}}},
                                Json{{"name", "Outside"}, {"components", {{{"type", "Probe"}}}}},
                                Json{{"name", "Shelf"}, {"children", {{{"name", "First"}}}}}}));
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Yard", &error)) << error;
        source = engine->world().FindByPath("/Holder/Template");
        shelf = engine->world().FindByPath("/Shelf");
        ASSERT_NE(source, nullptr);
        // Different from the default 0, so the test can tell a variant that was copied from one
        // that was not.
        static_cast<Hold*>(source->GetComponent("Hold"))->either = std::string("set by hand");
    }

    // Declared before the engine, so it is destroyed after it and the asset folder lasts as long
    // as the engine does.
    TempDir assets;
    std::unique_ptr<Engine> engine;
    GameObject* source = nullptr;
    GameObject* shelf = nullptr;
};

// A subtree as a list of its objects, depth first: each object's path below the root, tag, active flag,
// transform and components with every field; a reference inside the subtree as "@" and its path below the
// root, one outside by its full path.
Json Picture(GameObject& root) {
    // Climbs from the object to the root, collecting names: Lid gives "@/Lid" and the root itself
    // "@". Running out of parents means the object lies outside, told by an empty string, which no
    // inside path can be.
    auto below = [&root](const GameObject& o) {
        std::string path;
        for (const GameObject* p = &o; p != &root; p = p->parent()) {
            if (p == nullptr) {
                return std::string();  // not in the subtree
            }
            path.insert(0, "/" + p->name);
        }
        return "@" + path;
    };
    // A reference may lead to an object or a component. A component is written as its object's
    // path plus its class, so the Hold's lid reads "@/Lid#Probe". Since inside paths start at the
    // root, a source and its copy give equal text only if each refers to its own parts.
    const ObjectDescriber describe = [&](Object* o) -> Json {
        auto* object = dynamic_cast<GameObject*>(o);
        std::string suffix;
        if (object == nullptr) {
            auto* c = dynamic_cast<Component*>(o);
            object = &c->gameObject();
            suffix = "#" + c->GetClass().name;
        }
        const std::string inside = below(*object);
        return (inside.empty() ? object->Path() : inside) + suffix;
    };
    Json out = Json::array();
    std::vector<GameObject*> todo = {&root};
    while (!todo.empty()) {
        GameObject* o = todo.front();
        todo.erase(todo.begin());
        Json components = Json::array();
        for (const auto& c : o->components()) {
            // Skipped so that a source with a component waiting for destruction can equal a copy
            // that never received it.
            if (!c->IsDestroyQueued()) {
                components.push_back(
                    {{"type", c->GetClass().name},
                     {"enabled", c->enabled()},
                     {"fields", ReadJson(FieldRef{&c->GetClass().fields, c.get()}, describe)}});
            }
        }
        const glm::quat q = o->LocalRotation();
        // The root appears as "@" without its name, so the names of the two roots are not
        // compared.
        out.push_back({{"at", below(*o)},
                       {"tag", o->tag},
                       {"active", o->activeSelf()},
                       {"position", {o->LocalPosition().x, o->LocalPosition().y, o->LocalPosition().z}},
                       {"rotation", {q.w, q.x, q.y, q.z}},
                       {"scale", {o->LocalScale().x, o->LocalScale().y, o->LocalScale().z}},
                       {"components", components}});
        // Children go to the front of the list in their own order, which makes the walk depth
        // first: Template, Lid, Base. The root is therefore always entry 0.
        todo.insert(todo.begin(), o->children().begin(), o->children().end());
    }
    return out;
}

TEST_F(SubtreeCopyTest, TheCopyHoldsEverythingItsSourceHoldsAndReferencesItsOwnParts) {
    // A component on its way out is not copied.
    GameObject* base = engine->world().FindByPath("/Holder/Template/Base");
    // This only queues the probe; without a flush it is still on the object when the copy is made.
    engine->world().Destroy(base->GetComponent("Probe"));

    GameObject* copy = CopySubtree(engine->world(), *source, shelf);

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), shelf);
    EXPECT_EQ(shelf->children().back(), copy) << "after the parent's own children";
    EXPECT_FALSE(copy->activeSelf()) << "made inactive: nothing wakes until it is shown";
    Json expected = Picture(*source);
    // Only the root's flag is changed by copying; Lid stays inactive and Base active, as in the
    // source.
    expected[0]["active"] = false;
    // Index 1 is the Hold, listed after the Probe in the scene. The source holds "set by hand" at
    // this point.
    expected[0]["components"][1]["fields"]["either"] = 0;  // a variant keeps its default
    EXPECT_EQ(Picture(*copy), expected);
    ASSERT_EQ(copy->FindChild("Base")->components().size(), 1u);
    EXPECT_EQ(copy->FindChild("Base")->components()[0]->GetClass().name, "Hold");

    auto* from = static_cast<Hold*>(source->GetComponent("Hold"));
    auto* to = static_cast<Hold*>(copy->GetComponent("Hold"));
    EXPECT_NE(to->shared.get(), from->shared.get()) << "a shared record is copied, not shared";
    // Writing through one pointer and reading through the other shows that the records are
    // separate, not just the pointers.
    to->shared->count = 10;
    EXPECT_EQ(from->shared->count, 9);
    EXPECT_EQ(to->sea, Sea::Storm);
    EXPECT_EQ(to->lid.Get(), copy->FindChild("Lid")->GetComponent("Probe"));

    auto* probe = static_cast<Probe*>(copy->GetComponent("Probe"));
    EXPECT_FALSE(probe->HasWoken());
    // Shelf is active, so the copy's own flag was all that held it back, and its probe wakes
    // within this call. The source's flag is on as well, but its inactive holder keeps it asleep.
    copy->SetActive(true);
    EXPECT_TRUE(probe->HasWoken());
    EXPECT_FALSE(static_cast<Probe*>(source->GetComponent("Probe"))->HasWoken()) << "the source stays asleep";
}

TEST_F(SubtreeCopyTest, CopiesOfCopiesStayApart) {
    GameObject* first = CopySubtree(engine->world(), *source, shelf);
    GameObject* second = CopySubtree(engine->world(), *first, shelf);
    // No adjustment is needed this time: both roots are inactive and both variants already hold
    // the default.
    EXPECT_EQ(Picture(*second), Picture(*first));
    auto* a = static_cast<Probe*>(first->GetComponent("Probe"));
    auto* b = static_cast<Probe*>(second->GetComponent("Probe"));
    EXPECT_EQ(b->other.Get(), second->FindChild("Lid")) << "not the first copy's part";
    // Entry 2 of "peers" is "." in the scene, the object that carries the probe.
    EXPECT_EQ(b->peers[2].Get(), b) << "a reference to itself is to the new copy";
    EXPECT_EQ(a->peers[1].Get(), b->peers[1].Get()) << "both keep the object outside";
}

}  // namespace
}  // namespace qs::test
