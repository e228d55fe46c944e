// The game's key and gamepad bindings (assets/input/bindings.json): they read without a problem, every
// button they press names an operation of a class the game has, and the helm keys are the ones the
// help overlay and the README list.

#include "platform/desktop/input_bindings.h"

#include <gtest/gtest.h>

#include "support/test_engine.h"

namespace qs::test {
namespace {

TEST(GameInputBindings, ReadCleanlyAndPressOperationsThatExist) {
    std::vector<std::string> problems;
    const InputBindings b = LoadBindings(GameAssetsDir(), &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    auto engine = MakeEngine();
    ASSERT_FALSE(b.presses.empty());
    for (const PressBinding& p : b.presses) {
        SCOPED_TRACE(p.help);
        EXPECT_FALSE(p.inputs.empty());
        for (const auto& [cls, op] : p.buttons) {
            const ComponentClass* c = engine->registry().Find(cls);
            ASSERT_NE(c, nullptr) << "no class " << cls;
            EXPECT_NE(c->FindOp(op), nullptr) << cls << " has no operation " << op;
        }
    }
    auto has = [](const std::vector<InputName>& list, SDL_Keycode key) {
        return Bound(list, InputName{key});
    };
    EXPECT_TRUE(has(b.steerLeft, SDLK_a) && has(b.steerLeft, SDLK_LEFT));
    EXPECT_TRUE(has(b.steerRight, SDLK_d) && has(b.steerRight, SDLK_RIGHT));
    EXPECT_TRUE(has(b.throttleUp, SDLK_w) && has(b.throttleUp, SDLK_UP));
    EXPECT_TRUE(has(b.throttleDown, SDLK_s) && has(b.throttleDown, SDLK_DOWN));
    EXPECT_TRUE(has(b.help.inputs, SDLK_F1));
    EXPECT_TRUE(has(b.developer.inputs, SDLK_F3));
}

}  // namespace
}  // namespace qs::test
