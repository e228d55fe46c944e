// Lines no QA tool should send, each answered with a clear error while the run goes on: malformed and
// oversized lines, values nested without end, objects with a great many keys, and integers at the ends
// of their range handed to the menus' operations.

#include <climits>
#include <cstdio>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// The answer to a raw line, parsed; a test failure when it is not one JSON object.
Json Answer(DriverProcess& driver, const std::string& line) {
    const Json answer = Json::parse(driver.SendLine(line), nullptr, false);
    EXPECT_TRUE(answer.is_object()) << line.substr(0, 80);
    return answer;
}

void ExpectRefused(const Json& answer, const std::string& mentions, const std::string& line) {
    EXPECT_EQ(answer.value("ok", true), false) << line.substr(0, 80) << " -> " << answer.dump();
    EXPECT_THAT(answer.value("error", std::string()), HasSubstr(mentions)) << line.substr(0, 80);
}

// One object of `count` members "k0", "k1"... holding their number.
std::string ManyMembers(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i == 0 ? "\"k" : ",\"k") + std::to_string(i) + "\":" + std::to_string(i % 10);
    }
    return text;
}

TEST(DriverHostileInputTest, EveryLineGetsAnErrorAndTheRunGoesOn) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    struct Case {
        std::string line;
        const char* mentions;
    };
    const Case cases[] = {
        {Nested(200000), "nested more than 64 levels deep"},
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
        {std::string((1 << 20) + 1, ' '), "line too long"},
        {std::string(3 << 20, '['), "line too long"},
    };
    for (const Case& c : cases) {
        const Json answer = Answer(driver, c.line);
        ExpectRefused(answer, c.mentions, c.line);
        EXPECT_LT(answer.dump().size(), 1000u) << "an error quotes a short excerpt: " << c.line.substr(0, 80);
    }
    // Nothing of it changed the game, and the run still answers.
    const Json step = driver.Send({{"cmd", "step"}, {"seconds", 0.1}});
    EXPECT_EQ(step["physics_steps"], 5);
    EXPECT_EQ(driver.Send({{"cmd", "get"}, {"ref", "GameManager.Currency"}})["value"], 100);
    EXPECT_EQ(driver.Quit(), 0);
}

// Deep values in every place a request may carry one are refused as malformed lines, before a command
// sees them; at the limit they reach the command, whose error quotes only the start of the value.
TEST(DriverHostileInputTest, NestingBeyondTheLimitIsAMalformedLineWhereverItIs) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    const std::string deep = Nested(70000);
    const std::string lines[] = {
        R"({"cmd":"set","ref":"GameManager.Currency","value":)" + deep + "}",
        R"({"cmd":"call","op":"GameManager.UpdateCurrencyStatus","args":)" + deep + "}",
        R"({"cmd":"tap","handler":"GameManager.UpdateCurrencyStatus","args":)" + deep + "}",
        R"({"cmd":"get","ref":)" + deep + "}",
        R"({"cmd":"get","ref":{"a":)" + deep + "}}",
        R"({"cmd":"get","ref":"GameManager.Currency","extra":)" + Nested(64) + "}",
    };
    for (const std::string& line : lines) {
        EXPECT_EQ(driver.SendLine(line),
                  R"({"ok":false,"error":"malformed line: nested more than 64 levels deep"})")
            << line.substr(0, 80);
    }

    // 63 levels inside the request: a well-formed line, refused by the command itself.
    const Json atLimit =
        Answer(driver, R"({"cmd":"set","ref":"GameManager.Currency","value":)" + Nested(63) + "}");
    ExpectRefused(atLimit, "GameManager.Currency: expected an integer, got [[[[", "at the limit");
    EXPECT_THAT(atLimit.value("error", std::string()), testing::EndsWith("..."));
    const Json args = Answer(
        driver, R"({"cmd":"call","op":"GameManager.UpdateCurrencyStatus","args":[)" + Nested(62) + "]}");
    ExpectRefused(args, "argument 1 of UpdateCurrencyStatus must be int, got [[[", "call at the limit");
    const Json tap = Answer(
        driver, R"({"cmd":"tap","handler":"GameManager.UpdateCurrencyStatus","args":)" + Nested(63) + "}");
    ExpectRefused(tap, "no button in the scene runs GameManager.UpdateCurrencyStatus with [[[", "tap");
    for (const Json& answer : {atLimit, args, tap}) {
        EXPECT_LT(answer.dump().size(), 400u) << answer.dump();
    }

    EXPECT_EQ(Value(driver, "GameManager.Currency"), 0);
    EXPECT_EQ(driver.Quit(), 0);
}

// A line of about a mebibyte holding ~100,000 keys is answered like any other: extra members ignored,
// a repeated key keeps its last value, and an error quotes the members in the order they came.
TEST(DriverHostileInputTest, AnObjectWithAGreatManyKeysIsAnsweredLikeAnyOther) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    const int count = 85000;
    const std::string members = ManyMembers(count);

    const std::string getLine =
        R"({"cmd":"fly",)" + members + R"(,"cmd":"get","ref":"GameManager.Currency"})";
    ASSERT_LT(getLine.size(), 1u << 20);
    EXPECT_EQ(driver.SendLine(getLine), R"({"ok":true,"value":0})");

    const Json set =
        Answer(driver, R"({"cmd":"set","ref":"GameManager.Currency","value":{)" + members + "}}");
    ExpectRefused(set, R"(expected an integer, got {"k0":0,"k1":1,"k2":2,)", "set");
    const Json call = Answer(driver, R"({"cmd":"call","op":"GameManager.UpdateCurrencyStatus","args":[{)" +
                                         ManyMembers(1000) + "}]}");
    ExpectRefused(call, R"(must be int, got {"k0":0,"k1":1,)", "call");

    EXPECT_EQ(Value(driver, "GameManager.Currency"), 0);
    EXPECT_EQ(driver.Quit(), 0);
}

// The menu on a fresh data directory: through the intro, as a player gets there.
void GoToTheMenu(DriverProcess& driver) {
    Step(driver, 1.2);
    Tap(driver, "LoadingGame.SkipIntro");
    for (int i = 0; i < 40 && Step(driver, 0.25)["scene"] != "MainMenu"; ++i) {
    }
    ASSERT_EQ(Step(driver, 0.25)["scene"], "MainMenu");
}

// Integers at the ends of their range, handed to the menus' operations or left in their fields, do
// nothing out of the ordinary: the showroom wraps, a level that does not exist selects nothing, a port
// or a ship number that names no entry leaves the gameplay scene unplaced. (Under the sanitizers any
// wrapped int ends the program, so the answers coming at all is the first check.)
TEST(DriverHostileInputTest, IntegersAtTheEndsOfTheirRangeDoNothingOutOfTheOrdinary) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    GoToTheMenu(driver);

    // The showroom's steps wrap at both ends, whatever their size and wherever the index stood.
    const auto stepShowroom = [&](int by) {
        Ok(driver,
           {{"cmd", "call"}, {"op", "MainMenu.UpdateSelectedTruckIndex"}, {"args", Json::array({by})}});
        return Value(driver, "MainMenu.SelectedShipIndex");
    };
    EXPECT_EQ(stepShowroom(1), 1);
    EXPECT_EQ(stepShowroom(INT_MAX), 0);
    EXPECT_EQ(stepShowroom(INT_MIN), 4);
    EXPECT_EQ(stepShowroom(INT_MAX), 0);

    // The arrow controls from an index left at either end of the int range.
    Tap(driver, "MainMenu.OnPlayClick");
    Ok(driver, {{"cmd", "set"}, {"ref", "MainMenu.SelectedShipIndex"}, {"value", INT_MAX}});
    Tap(driver, "MainMenu.OnShipSelectionRightArrowButtonClicked");
    EXPECT_EQ(Value(driver, "MainMenu.SelectedShipIndex"), 0);
    EXPECT_EQ(Value(driver, "GameManager.SelectedShip.Name"), "Ship1");
    Ok(driver, {{"cmd", "set"}, {"ref", "MainMenu.SelectedShipIndex"}, {"value", INT_MIN}});
    Tap(driver, "MainMenu.OnShipSelectionLeftArrowButtonClicked");
    EXPECT_EQ(Value(driver, "MainMenu.SelectedShipIndex"), 4);

    // Level numbers that name no level select nothing.
    const Json level = Value(driver, "GameManager.SelectedLevel");
    for (const int number : {INT_MIN, 0, 16, INT_MAX}) {
        Ok(driver,
           {{"cmd", "call"}, {"op", "MainMenu.OnParkingLevelButtonClick"}, {"args", Json::array({number})}});
        EXPECT_EQ(Value(driver, "GameManager.SelectedLevel"), level) << number;
    }

    // A port index and a catalogue Id at the ends of the range: the scene loads and places nothing.
    Ok(driver,
       {{"cmd", "call"}, {"op", "MainMenu.OnPortSelectionButtonClick"}, {"args", Json::array({INT_MAX})}});
    Ok(driver, {{"cmd", "set"}, {"ref", "GameManager.ShipsDataList[0].Id"}, {"value", INT_MIN}});
    EXPECT_EQ(Ok(driver, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}})["scene"], "GamePlay");
    EXPECT_EQ(Value(driver, "LevelManager.SelectedShip"), -1);
    Step(driver, 0.1);
    EXPECT_EQ(Value(driver, "GameManager.SelectedPortIndex"), INT_MAX);
    EXPECT_EQ(driver.Quit(), 0);
}

}  // namespace
}  // namespace qs::test
