/*
 * Holds ParseBoundedJson to the results of Json::parse for texts within a depth limit, and to a
 * distinct error with an untouched output for texts that are too deep or malformed. Nested builds
 * the bracket towers that probe the limit from both sides. The last test covers the excerpts,
 * which shorten a text or a dumped value to a number of bytes.
 */
#include "platform/reflect/json_text.h"

#include <string>

#include <gtest/gtest.h>

namespace qs {
namespace {

// The depth counts the brackets on each side of `inner`: Nested(2, "1") gives [[1]].
std::string Nested(std::size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// The same value as Json::parse, member order and number types included.
TEST(ParseBoundedJsonTest, GivesWhatTheLibraryParserGives) {
    const std::string texts[] = {
        R"({"cmd":"set","ref":"GameManager.Currency","value":250})",
        R"({"b":1,"a":2,"b":3})",  // a repeated key keeps its first place and its last value
        R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,"k11":11,)"
        R"("k12":12,"k13":13,"k14":14,"k15":15,"k16":16,"k3":"again","k17":17,"k0":[]})",
        R"([1,-1,18446744073709551615,-9223372036854775808,1.5,1e300,2.0,0,-0])",
        R"({"s":"\u00e9\ud83d\ude00\n\"","t":true,"f":false,"n":null,"e":{},"a":[]})",
        R"(  {"x":[{"y":[{"z":{}}]}]}  )",
        R"("just a string")",
        "7",
        Nested(64),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Json parsed;
        ASSERT_EQ(ParseBoundedJson(text, 64, &parsed), JsonTextError::None);
        const Json expected = Json::parse(text);
        EXPECT_EQ(parsed, expected);
        // Equality alone would let 2 pass for 2.0, since the library compares numbers across
        // types; the dumped text tells them apart.
        EXPECT_EQ(parsed.dump(), expected.dump());
        EXPECT_EQ(parsed.type(), expected.type());
    }
}

TEST(ParseBoundedJsonTest, ManyKeysKeepTheirOrderAndTheLastRepeat) {
    std::string text = "{";
    for (int i = 0; i < 5000; ++i) {
        // Keys wrap at 4000, so k0 to k999 come twice: k0 gets 0 and later 4000, while k3999 gets
        // 3999 once. With "end" that makes 4001 members.
        text += "\"k" + std::to_string(i % 4000) + "\":" + std::to_string(i) + ",";
    }
    // Each pass leaves a comma behind it, so a last member without one has to close the object.
    text += "\"end\":true}";
    Json parsed;
    ASSERT_EQ(ParseBoundedJson(text, 8, &parsed), JsonTextError::None);
    ASSERT_EQ(parsed.size(), 4001u);
    EXPECT_EQ(parsed.begin().key(), "k0");
    EXPECT_EQ(parsed["k0"], 4000);
    EXPECT_EQ(parsed["k3999"], 3999);
    EXPECT_EQ(parsed.items().begin().key(), "k0");
    EXPECT_EQ(parsed.get_ref<const Json::object_t&>().back().first, "end");
    EXPECT_EQ(parsed, Json::parse(text));
}

TEST(ParseBoundedJsonTest, RefusesTooDeepAndNotJsonAndLeavesTheOutputAlone) {
    struct Case {
        std::string text;
        JsonTextError error;
    };
    // All run with a limit of 64. An object counts as a level too, so the one around Nested(64)
    // makes 65.
    const Case cases[] = {
        {Nested(65), JsonTextError::TooDeep},
        {R"({"a":)" + Nested(64) + "}", JsonTextError::TooDeep},
        {Nested(200000), JsonTextError::TooDeep},
        {std::string(200000, '{'), JsonTextError::NotJson},  // a key is wanted after the first brace
        {R"({"v":)" + std::string(100000, '[') + "1", JsonTextError::TooDeep},  // deep before broken
        {"", JsonTextError::NotJson},
        {"not json", JsonTextError::NotJson},
        {R"({"cmd":"log"}{"cmd":"log"})", JsonTextError::NotJson},
        {R"({"seconds":NaN})", JsonTextError::NotJson},
        {R"({"v":1e999})", JsonTextError::NotJson},
        {"{\"s\":\"\xff\"}", JsonTextError::NotJson},
        {R"([1,2)", JsonTextError::NotJson},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // A value no case could parse to, so a write on the error path shows.
        Json out = "untouched";
        EXPECT_EQ(ParseBoundedJson(c.text, 64, &out), c.error);
        EXPECT_EQ(out, "untouched");
    }
}

TEST(ExcerptTest, ShortTextsWholeLongOnesCutAtACharacter) {
    EXPECT_EQ(TextExcerpt("GameManager.Currency", 120), "GameManager.Currency");
    EXPECT_EQ(TextExcerpt(std::string(121, 'x'), 120), std::string(120, 'x') + "...");
    // "é" is two bytes: a cut through it backs up to before it.
    EXPECT_EQ(TextExcerpt("abc\xc3\xa9xyz", 4), "abc...");
    // The é is bytes four and five: a limit of 5 keeps it whole, 4 falls inside it.
    EXPECT_EQ(TextExcerpt("abc\xc3\xa9xyz", 5), "abc\xc3\xa9...");
    EXPECT_EQ(JsonExcerpt(Json::array({1, 2, 3})), "[1,2,3]");
    const std::string big = JsonExcerpt(Json(std::string(1 << 20, 'a')), 50);
    // The limit covers the kept text only: 50 bytes, the opening quote among them, and then three
    // dots.
    EXPECT_EQ(big.size(), 53u);
    EXPECT_EQ(big.substr(0, 2), "\"a");
}

}  // namespace
}  // namespace qs
