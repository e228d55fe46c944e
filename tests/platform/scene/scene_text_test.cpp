// Scene text: the reader builds what a plain JSON parse builds, keeps deep values out, and reports bad
// text; the layout every scene file is written in.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/scene/scene_text.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Holds ParseSceneText to the result of Json::parse on small texts and on the game's own files,
// then covers what a plain parse cannot judge: the depth limit, the error message, QuoteJson and
// FormatSceneText. Parsed is the way in for every text that should be accepted; on failure it
// records the parser's message and still returns, so the test goes on. The test for refused texts
// calls ParseSceneText itself, because it needs the false result and the untouched output. The
// layout test sends formatted text back through Parsed to show that a second pass changes nothing.
Json Parsed(const std::string& text) {
    Json out;
    std::string error;
    EXPECT_TRUE(ParseSceneText(text, &out, &error)) << error;
    return out;
}

TEST(SceneTextTest, ReadsWhatAPlainParseReads) {
    std::string manyKeys = "{";
    for (int i = 0; i < 3000; ++i) {
        // The modulo makes the last 500 keys repeats: k0 is written with 0 and again with 2500, so
        // 3000 entries must leave 2500 members. The final entry closes the object instead of
        // adding a comma.
        manyKeys +=
            "\"k" + std::to_string(i % 2500) + "\": " + std::to_string(i) + (i + 1 < 3000 ? ", " : "}");
    }
    const std::string texts[] = {
        R"({"name": "A", "position": [1, -2.5, 3e2], "big": 18446744073709551615, "neg": -7, "s": "\u00e9\n"})",
        R"([null, true, false, {}, [], [[{"a": [1, {"b": null}]}]]])",
        // A key written twice keeps its first place and its last value, as a plain parse does.
        R"({"a": 1, "b": 2, "a": {"c": 3}})",
        manyKeys,
        "  7  ",
    };
    for (const std::string& text : texts) {
        const Json mine = Parsed(text);
        const Json plain = Json::parse(text);
        EXPECT_EQ(mine, plain) << text.substr(0, 80);
        // Equality alone is too weak here, since the library holds 1 and 1.0 equal; the dumped
        // text tells them apart, as with 3e2, which must stay a floating number.
        EXPECT_EQ(mine.dump(), plain.dump()) << "same order and number kinds: " << text.substr(0, 80);
    }
    EXPECT_EQ(Parsed(manyKeys).size(), 2500u);
}

TEST(SceneTextTest, EveryGameFileReadsAsAPlainParseReadsIt) {
    int files = 0;
    for (const char* folder : {"scenes", "prefabs"}) {
        for (const auto& entry : std::filesystem::directory_iterator(GameAssetsDir() / folder)) {
            // Binary mode hands both parsers the bytes as stored, with no newline translation.
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(Parsed(text.str()), Json::parse(text.str())) << entry.path();
            ++files;
        }
    }
    // Guards against passing without having compared anything, as would happen with empty folders.
    EXPECT_GT(files, 3);
}

TEST(SceneTextTest, ValuesTooDeepAreLeftOutAndMarked) {
    // The outermost list is level 1; the list that would open level 513 is a mark instead.
    const int levels = 100000;
    // One list around 100000 nested ones, then a shallow object as its second element, so reading
    // has to find its place again after the part left out.
    const std::string text =
        "[" + std::string(levels, '[') + "1" + std::string(levels, ']') + ", {\"after\": [2, 3]}]";
    const Json doc = Parsed(text);
    ASSERT_EQ(doc.size(), 2u);
    const Json* at = &doc[0];
    // doc is level 1, so doc[0] is level 2. The walk adds one per list and ends at the first value
    // that is no list, which must be the mark at level 513.
    int depth = 2;
    while (at->is_array()) {
        ASSERT_EQ(at->size(), 1u);
        at = &(*at)[0];
        ++depth;
    }
    EXPECT_TRUE(at->is_discarded());
    EXPECT_EQ(depth, kMaxSceneTextDepth + 1);
    EXPECT_EQ(doc[1], Json::parse(R"({"after": [2, 3]})")) << "what follows the deep part is read";
    EXPECT_LE(QuoteJson(doc[0]).size(), 70u) << "a short quote stops early";
    EXPECT_EQ(QuoteJson(*at), "(nested too deep)");

    // Objects count the same as lists.
    std::string objects;
    for (int i = 0; i < 600; ++i) {
        objects += "{\"k\": ";
    }
    objects += "0" + std::string(600, '}');
    const Json nested = Parsed(objects);
    // Here the walk starts at the document itself, so the count starts at 1. The pointer is to
    // const, so looking up "k" cannot add it: the mark has to be stored under its key.
    at = &nested;
    depth = 1;
    while (at->is_object()) {
        at = &(*at)["k"];
        ++depth;
    }
    EXPECT_TRUE(at->is_discarded());
    EXPECT_EQ(depth, kMaxSceneTextDepth + 1);
}

TEST(SceneTextTest, TextThatIsNotJsonIsRefusedWithWhere) {
    for (const std::string text : {"{ not json", "[1, 2", "", "{\"a\": 1} trailing", "[1e999]"}) {
        // A value that none of the texts holds, so any write to the output would show.
        Json out = 5;
        std::string error;
        EXPECT_FALSE(ParseSceneText(text, &out, &error)) << text;
        EXPECT_NE(error.find("line 1, column"), std::string::npos) << error;
        EXPECT_EQ(out, Json(5)) << "nothing is written on failure";
    }
}

TEST(SceneTextTest, QuotesAreShort) {
    EXPECT_EQ(QuoteJson(Json::parse(R"({"a": [1, 2]})")), R"({"a": [1, 2]})");
    Json big = Json::array();
    for (int i = 0; i < 100000; ++i) {
        big.push_back(i);
    }
    // With a limit of 20 the result may run to 23 characters, three over the limit; the long
    // string below is held to the same bound.
    const std::string q = QuoteJson(big, 20);
    EXPECT_EQ(q.substr(0, 10), "[0, 1, 2, ");
    EXPECT_LE(q.size(), 23u);
    EXPECT_LE(QuoteJson(Json(std::string(5000, 'x')), 20).size(), 23u);
}

TEST(SceneTextTest, LayoutKeepsVectorsAndShortValuesOnOneLine) {
    const Json scene = Json::parse(R"({"scene": "S", "objects": [
      {"name": "A", "position": [1.5, 0, -2], "components": [{"type": "Text", "text": "hi", "color": [1.0, 1.0, 1.0]}],
       "children": [{"name": "B"}, {"name": "C", "rotation": [0, 90, 0]}]},
      {"name": "D", "components": [
        {"type": "LineRenderer", "points": [[1, 2, 3], [4, 5, 6]], "width": 4},
        {"type": "Probe", "label": "a label long enough that this component cannot share one line with the rest", "n": 1}]},
      {"name": "E", "components": [], "list": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30]}
    ]})");
    // Lists of numbers stay on one line at any length, and so does an object that is short enough.
    // The two children get a line each although they would fit on one. The Probe object would take
    // 113 characters before indentation, so it is opened up. Numbers keep their kind: 1.0 is not
    // shortened to 1.
    const std::string expected = R"({
  "scene": "S",
  "objects": [
    {
      "name": "A",
      "position": [1.5, 0, -2],
      "components": [{"type": "Text", "text": "hi", "color": [1.0, 1.0, 1.0]}],
      "children": [
        {"name": "B"},
        {"name": "C", "rotation": [0, 90, 0]}
      ]
    },
    {
      "name": "D",
      "components": [
        {"type": "LineRenderer", "points": [[1, 2, 3], [4, 5, 6]], "width": 4},
        {
          "type": "Probe",
          "label": "a label long enough that this component cannot share one line with the rest",
          "n": 1
        }
      ]
    },
    {
      "name": "E",
      "components": [],
      "list": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30]
    }
  ]
}
)";
    const std::string text = FormatSceneText(scene);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(FormatSceneText(Parsed(text)), text) << "the layout of a laid-out file is itself";
    // Visits each line up to its newline; the text ends with one, so the last line is checked too.
    for (std::size_t start = 0, end = 0; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = text.substr(start, end - start);
        // The number list is exempt from the width limit: with its indentation and key that line
        // is 125 characters long.
        if (line.find("\"list\"") == std::string::npos) {
            EXPECT_LE(line.size(), 110u) << line;
        }
    }
}

}  // namespace
}  // namespace qs::test
