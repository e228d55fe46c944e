// The game's key and gamepad bindings (assets/input/bindings.json): they read without a problem, every
// button they press names an operation of a class the game has, and the helm keys are the ones the
// help overlay and the README list.

#include "platform/desktop/input_bindings.h"

#include <fstream>
#include <sstream>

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

// The help overlay names the keyboard's and the gamepad's way of doing each thing, and the README's table
// of controls has the same rows, so neither can drift from the bindings the game reads.
TEST(GameInputBindings, TheHelpOverlayAndTheReadmeListKeysAndGamepadAlike) {
    std::vector<std::string> problems;
    const InputBindings b = LoadBindings(GameAssetsDir(), &problems);
    const std::vector<HelpLine> lines = b.HelpLines();
    ASSERT_FALSE(lines.empty());
    std::ifstream in(GameAssetsDir().parent_path() / "README.md");
    ASSERT_TRUE(in) << "no README beside the assets";
    std::stringstream readme;
    readme << in.rdbuf();
    auto cell = [](std::string text) {
        for (std::size_t at; (at = text.find(",  ")) != std::string::npos;) {
            text.replace(at, 3, ", ");
        }
        return text.empty() ? std::string("-") : text;
    };
    int withPad = 0;
    for (const HelpLine& line : lines) {
        SCOPED_TRACE(line.action);
        EXPECT_FALSE(line.keys.empty());
        withPad += line.pad.empty() ? 0 : 1;
        const std::string row = "| " + cell(line.keys) + " | " + cell(line.pad) + " | " + line.action + " |";
        EXPECT_NE(readme.str().find(row), std::string::npos) << "the README has no row " << row;
    }
    // Steering, throttle, horn, lights, camera, pause and help all have a gamepad way; only the developer
    // overlay and fullscreen are for the keyboard alone.
    EXPECT_EQ(withPad, static_cast<int>(lines.size()) - 2);
    auto padOf = [&](const std::string& action) {
        for (const HelpLine& line : lines) {
            if (line.action.rfind(action, 0) == 0) {
                return line.pad;
            }
        }
        return std::string("(no line)");
    };
    EXPECT_EQ(padOf("Steer"), "Left stick,  D-pad");
    EXPECT_EQ(padOf("Throttle"), "RT / LT,  D-pad");
    EXPECT_EQ(padOf("Horn"), "A");
}

}  // namespace
}  // namespace qs::test
