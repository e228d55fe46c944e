// The menu's PanelStack: Back shows the panel whose opening hid this one, whichever that was; with nothing
// to go back to (an overlay, no opening on note, an opener that has gone) Back only hides.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front-end/menu_panels.h"
#include "platform/scene/world.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

class PanelStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"A", "B", "P", "Q"}) {
            engine->world().CreateObject(name)->SetActive(std::string(name) == "A");
        }
    }
    GameObject& At(const char* name) { return *engine->world().FindByPath(std::string("/") + name); }
    // The names of the panels shown, in order.
    std::string Shown() {
        std::string shown;
        for (const char* name : {"A", "B", "P", "Q"}) {
            shown += At(name).activeSelf() ? name : "";
        }
        return shown;
    }

    std::unique_ptr<Engine> engine = MakeEngine();
    PanelStack stack;
};

TEST_F(PanelStackTest, BackShowsThePanelThatOpenedThisOneLast) {
    stack.Open(&At("P"), &At("A"), false);
    EXPECT_EQ(Shown(), "P");
    EXPECT_EQ(stack.Back(At("P")), &At("A"));
    EXPECT_EQ(Shown(), "A");

    // Opened again from elsewhere before going back: Back goes to the latest opener.
    stack.Open(&At("P"), &At("A"), false);
    At("B").SetActive(true);
    stack.Open(&At("P"), &At("B"), false);
    stack.Open(&At("Q"), &At("P"), false);
    EXPECT_EQ(Shown(), "Q");
    stack.Back(At("Q"));
    EXPECT_EQ(Shown(), "P");
    stack.Back(At("P"));
    EXPECT_EQ(Shown(), "B") << "the latest opener, not the first";

    // Opened twice from the same panel, it is noted once: a second Back has nothing to return to.
    stack.Open(&At("P"), &At("B"), false);
    stack.Open(&At("P"), &At("B"), false);
    stack.Back(At("P"));
    At("B").SetActive(false);
    EXPECT_EQ(stack.Back(At("P")), nullptr);
    EXPECT_EQ(Shown(), "");
}

struct NothingToReturnTo {
    const char* name;
    void (*arrange)(PanelStack& stack, World& world, GameObject& p, GameObject& a);
    const char* shownAfterBack;
};

TEST(PanelStackEdgeTest, WithNothingToReturnToBackOnlyHides) {
    const std::vector<NothingToReturnTo> cases = {
        {"an overlay leaves its opener shown",
         [](PanelStack& s, World&, GameObject& p, GameObject& a) { s.Open(&p, &a, true); }, "A"},
        {"a panel shown without an opening",
         [](PanelStack&, World&, GameObject& p, GameObject& a) {
             p.SetActive(true);
             a.SetActive(false);
         },
         ""},
        {"an opening forgotten",
         [](PanelStack& s, World&, GameObject& p, GameObject& a) {
             s.Open(&p, &a, false);
             s.Forget(p);
         },
         ""},
        {"an opener on its way out",
         [](PanelStack& s, World& w, GameObject& p, GameObject& a) {
             s.Open(&p, &a, false);
             w.Destroy(&a);
         },
         ""},
    };
    for (const NothingToReturnTo& c : cases) {
        auto engine = MakeEngine();
        GameObject& a = *engine->world().CreateObject("A");
        GameObject& p = *engine->world().CreateObject("P");
        p.SetActive(false);
        PanelStack stack;
        c.arrange(stack, engine->world(), p, a);
        EXPECT_TRUE(p.activeSelf()) << c.name;
        EXPECT_EQ(stack.Back(p), nullptr) << c.name;
        EXPECT_FALSE(p.activeSelf()) << c.name;
        EXPECT_EQ(a.activeSelf() ? "A" : "", std::string(c.shownAfterBack)) << c.name;
    }
}

}  // namespace
}  // namespace qs::test
