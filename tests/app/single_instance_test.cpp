// The persistent managers share one single-instance rule: the first to wake is the instance and is kept
// across scene loads, a later copy destroys itself as it wakes, and an instance already queued for
// destruction no longer counts, so a copy waking meanwhile takes over.

#include <functional>

#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "front-end/daily_rewards.h"
#include "front-end/sound_manager.h"
#include "game-state/game_manager.h"
#include "platform/scene/game_object.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

struct Manager {
    const char* type;
    std::function<Component*()> instance;
};

class SingleInstanceTest : public ::testing::TestWithParam<Manager> {};

TEST_P(SingleInstanceTest, FirstWinsCopiesGoAndAnInstanceOnItsWayOutIsReplaced) {
    const Manager& m = GetParam();
    TempDir assets;
    auto engine = MakeEngine({.assetsDir = assets.path()});
    WriteScene(assets.path(), "S",
               Json::array({{{"name", "First"}, {"components", Json::array({{{"type", m.type}}})}}}));
    ASSERT_TRUE(engine->LoadSceneNow("S"));
    GameObject* first = engine->world().FindByPath("/First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m.instance(), first->GetComponent(m.type));
    EXPECT_TRUE(first->IsPersistent());

    // The scene loaded again brings a copy, which goes at once; the first stays the instance.
    ASSERT_TRUE(engine->LoadSceneNow("S"));
    EXPECT_EQ(engine->world().FindByName("First").size(), 1u);
    EXPECT_EQ(m.instance(), first->GetComponent(m.type));

    // Queued for destruction: a copy that wakes in the meantime takes over.
    engine->world().Destroy(first);
    GameObject* second = engine->world().CreateObject("Second");
    Component* copy = second->AddComponent(engine->registry().Find(m.type)->make());
    EXPECT_FALSE(second->IsDestroyQueued());
    EXPECT_EQ(m.instance(), copy);
    EXPECT_TRUE(second->IsPersistent());
    engine->Frame(1.0 / 60.0);
    EXPECT_EQ(m.instance(), copy);
}

INSTANTIATE_TEST_SUITE_P(
    PersistentManagers, SingleInstanceTest,
    ::testing::Values(
        Manager{"GameManager", [] { return static_cast<Component*>(GameManager::Instance()); }},
        Manager{"SoundManager", [] { return static_cast<Component*>(SoundManager::instance()); }},
        Manager{"AdsManager", [] { return static_cast<Component*>(AdsManager::Instance()); }},
        Manager{"DailyRewards", [] { return static_cast<Component*>(DailyRewards::Instance()); }}),
    [](const ::testing::TestParamInfo<Manager>& p) { return std::string(p.param.type); });

}  // namespace
}  // namespace qs::test
