// Lines no QA tool should send, each answered with a clear error while the run goes on.

#include <gtest/gtest.h>

#include "support/driver_process.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

TEST(DriverHostileInputTest, EveryLineGetsAnErrorAndTheRunGoesOn) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    struct Case {
        std::string line;
        const char* mentions;
    };
    const Case cases[] = {
        {std::string(200000, '[') + std::string(200000, ']'), "expected a JSON object"},
        {R"({"cmd":"get","ref":")" + std::string(50000, 'A') + R"(.B"})", "no component class"},
        {R"({"cmd":"get","ref":"GameManager.ShipsDataList[99999999999]"})", "an index must be"},
        {R"({"cmd":"get","ref":"GameManager..Currency"})", "bad reference"},
        {R"({"cmd":"step","seconds":1e308})", "\"seconds\""},
        {R"({"cmd":"set","ref":"GameManager.Currency","value":1e400})", "not JSON"},
        {R"({"cmd":"set","ref":"GameManager.Currency","value":4294967296})", "32-bit"},
        {R"({"cmd":"call","op":"GameManager.UpdateCurrencyStatus","args":[1e30]})", "must be int"},
        {R"({"cmd":"tap","handler":")" + std::string(1000, 'x') + R"("})", "Class.Operation"},
        {std::string("\x01\x02 garbage \xff"), "not JSON"},
        {R"({"cmd":["step"]})", "no \"cmd\""},
    };
    for (const Case& c : cases) {
        const Json answer = Json::parse(driver.SendLine(c.line), nullptr, false);
        ASSERT_FALSE(answer.is_discarded()) << c.line.substr(0, 80);
        EXPECT_EQ(answer.value("ok", true), false) << c.line.substr(0, 80);
        EXPECT_NE(answer.value("error", std::string()).find(c.mentions), std::string::npos)
            << c.line.substr(0, 80) << " -> " << answer.dump();
    }
    // Nothing of it changed the game, and the run still answers.
    const Json step = driver.Send({{"cmd", "step"}, {"seconds", 0.1}});
    EXPECT_EQ(step["physics_steps"], 5);
    EXPECT_EQ(driver.Send({{"cmd", "get"}, {"ref", "GameManager.Currency"}})["value"], 100);
    EXPECT_EQ(driver.Quit(), 0);
}

}  // namespace
}  // namespace qs::test
