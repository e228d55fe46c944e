/*
 * Exercises the preference store from outside, comparing what the getters and pending maps report
 * with what ReadSaved gives back and what a separate SQLite connection or a raw byte read finds in
 * the file. A first group runs the same semantics against an in-memory and a file-backed store;
 * the rest work on a file in a temporary directory of their own. Later groups make saves fail, put
 * unreadable files where the store belongs, or kill a saving process, then reopen and compare. Log
 * lines collected by the fixture are part of the outcome: the quiet paths must add none, the
 * failing ones an exact count. Many checks depend on closing one store or connection before the
 * next step looks at the file.
 */
#include "platform/prefs/preference_store.h"

#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/prefs/data_dir.h"

namespace qs {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Owns one directory for the length of a test. mkdtemp replaces the six X's in the buffer it is
// given, so the pattern has to be a writable string, and the finished name is copied to m_path
// only when the directory was really made.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "qs-prefs-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~TempDir() {
        // The error_code form reports trouble without throwing; an exception leaving a destructor
        // would end the whole test program.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Reads in binary so bytes compare exactly. A file that cannot be opened gives an empty string, so
// a missing file shows up as a mismatch against non-empty expected bytes.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // Any earlier content is dropped, and empty `bytes` still create a file of length zero. The
    // stream closes as the function returns, so a store opened next sees all the bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
    fs::path result = path;
    // `+=` appends to the file name itself, giving "prefs.sqlite-wal"; `/` would have named a
    // child of a directory.
    result += suffix;
    return result;
}

// The path a log line names right after `marker`, up to the next space or comma.
fs::path PathAfter(const std::string& line, const std::string& marker) {
    // For "moved it to /tmp/d/prefs.sqlite.corrupt-20261222T101500 and started" with the marker
    // "moved it to ", the result stops before " and". This needs a path free of spaces and commas.
    // A missing marker gives an empty path, which the callers' name checks then reject.
    const size_t start = line.find(marker);
    if (start == std::string::npos) {
        return {};
    }
    const size_t begin = start + marker.size();
    const size_t end = line.find_first_of(" ,", begin);
    return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// Whether `name` is "prefs.sqlite.corrupt-YYYYmmddTHHMMSS", possibly followed by "-<number>".
bool IsCorruptName(const std::string& name) {
    // Empty text counts as no digits, so a name ending in a bare "-" is refused.
    auto digits = [](std::string_view text) {
        return !text.empty() &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string prefix = std::string(kPreferencesFileName) + ".corrupt-";
    // With a start position of 0, rfind can match nowhere but at the beginning, which makes this a
    // starts-with test.
    if (name.rfind(prefix, 0) != 0) {
        return false;
    }
    const std::string_view stamp = std::string_view(name).substr(prefix.size());
    // Eight date digits, a 'T' and six time digits make 15 characters. The length is tested first
    // because the index and the later substr need that many to be there.
    if (stamp.size() < 15 || !digits(stamp.substr(0, 8)) || stamp[8] != 'T' || !digits(stamp.substr(9, 6))) {
        return false;
    }
    const std::string_view rest = stamp.substr(15);
    return rest.empty() || (rest[0] == '-' && digits(rest.substr(1)));
}

// Deterministic noise, so a failing case can be reproduced byte for byte.
std::string NoiseBytes(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        // Unsigned arithmetic wraps by definition, so one seed gives the same sequence on every
        // run. The byte is taken from the top of the state because the low bits of such a
        // generator repeat after short cycles.
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// Equality where floats must match bit for bit (so NaN equals the same NaN and -0.0 differs from 0.0).
bool SameValue(const PrefValue& a, const PrefValue& b) {
    // Tested first because std::get<float>(b) below throws when `b` holds another type.
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* f = std::get_if<float>(&a)) {
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
}

::testing::AssertionResult SameMaps(const PrefMap& actual, const PrefMap& expected) {
    // Equal sizes plus every expected key being found proves that the key sets match, so no second
    // pass over `actual` is needed to spot extra keys.
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << "holds " << actual.size() << " keys, expected " << expected.size();
    }
    for (const auto& [key, value] : expected) {
        const auto it = actual.find(key);
        if (it == actual.end()) {
            return ::testing::AssertionFailure() << "lacks key '" << key << "'";
        }
        if (!SameValue(it->second, value)) {
            return ::testing::AssertionFailure() << "differs at key '" << key << "'";
        }
    }
    return ::testing::AssertionSuccess();
}

// Runs SQL on the file through a connection of its own, as another tool would.
void ExecOnFile(const fs::path& file, const char* sql) {
    // A failing ASSERT in here leaves this function and not the calling test, which carries on
    // with the failure recorded.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // The message stays null when the statement succeeds, and a std::string must not be built from
    // null. It is copied before sqlite3_free, and the connection is closed before the result is
    // asserted, so a failing statement does not leave the file open.
    const std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// GoogleTest builds a new fixture for each test, so directory and log start empty. The log
// callback captures `this`, so a store must be gone before the fixture is; stores local to a test
// body are, and the one held by StoreSemanticsTest is a derived-class member, destroyed before
// m_dir and m_log.
class StoreFileTest : public ::testing::Test {
protected:
    fs::path StoreFile() const { return m_dir.Path() / kPreferencesFileName; }

    std::unique_ptr<PreferenceStore> OpenStore() {
        std::string error;
        auto store = PreferenceStore::Open(
            StoreFile(), [this](const std::string& line) { m_log.push_back(line); }, &error);
        // An ASSERT cannot be used in a function that returns a value, so a failed open is
        // recorded here and null is returned. Tests therefore follow with their own ASSERT_NE
        // before using the store.
        EXPECT_NE(store, nullptr) << error;
        return store;
    }

    TempDir m_dir;
    std::vector<std::string> m_log;
};

// ---------------------------------------------------------------- Semantics shared by both kinds of store

enum class Backing { InMemory, File };
// GoogleTest finds this overload through the namespace of Backing, and a failure then shows the
// word instead of a raw value.
void PrintTo(Backing backing, std::ostream* os) {
    *os << (backing == Backing::InMemory ? "InMemory" : "File");
}

// Runs each test body below once per Backing, so a behaviour stated here is one the two kinds of
// store must share.
class StoreSemanticsTest : public StoreFileTest, public ::testing::WithParamInterface<Backing> {
protected:
    void SetUp() override {
        // OpenInMemory is given no callback, so the empty-log check in TearDown has substance for
        // the file backing alone.
        m_store = GetParam() == Backing::InMemory ? PreferenceStore::OpenInMemory() : OpenStore();
        ASSERT_NE(m_store, nullptr);
    }
    // None of the steps in this suite, sandbox and batches included, may produce a log line.
    void TearDown() override { EXPECT_THAT(m_log, IsEmpty()); }

    std::unique_ptr<PreferenceStore> m_store;
};

// With no default passed, the answers are 0, 0.0 and the empty string. The closing HasKey shows
// that asking for a key does not create it.
TEST_P(StoreSemanticsTest, AbsentKeysGiveTheDefault) {
    EXPECT_EQ(m_store->GetInt("missing"), 0);
    EXPECT_EQ(m_store->GetInt("missing", -7), -7);
    EXPECT_EQ(m_store->GetFloat("missing"), 0.0f);
    EXPECT_EQ(m_store->GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(m_store->GetString("missing"), "");
    EXPECT_EQ(m_store->GetString("missing", "harbour"), "harbour");
    EXPECT_FALSE(m_store->HasKey("missing"));
}

// Three keys read through three getters make nine reads: the three with the matching type give the
// stored value, the other six the default. There is no conversion, so the string "12" does not
// read as the integer 12, nor the integer 12 as a float.
TEST_P(StoreSemanticsTest, KeyOfAnotherTypeGivesTheDefault) {
    m_store->SetInt("asInt", 12);
    m_store->SetFloat("asFloat", 1.5f);
    m_store->SetString("asString", "12");
    for (const char* key : {"asInt", "asFloat", "asString"}) {
        SCOPED_TRACE(key);
        // Compared as a std::string, because == on the bare pointers would compare addresses.
        const std::string name = key;
        EXPECT_EQ(m_store->GetInt(key, -1), name == "asInt" ? 12 : -1);
        EXPECT_EQ(m_store->GetFloat(key, -1.0f), name == "asFloat" ? 1.5f : -1.0f);
        EXPECT_EQ(m_store->GetString(key, "none"), name == "asString" ? "12" : "none");
    }
}

TEST_P(StoreSemanticsTest, KeysAreCaseSensitive) {
    m_store->SetInt("Volume", 3);
    m_store->SetInt("volume", 4);
    // Saving first carries the distinction through to the saved state: if keys were matched
    // without regard to case there, one entry would replace the other and the count would be 1.
    ASSERT_TRUE(m_store->SaveAndWait());
    EXPECT_EQ(m_store->GetInt("Volume"), 3);
    EXPECT_EQ(m_store->GetInt("volume"), 4);
    EXPECT_FALSE(m_store->HasKey("VOLUME"));
    EXPECT_EQ(m_store->ReadSaved().size(), 2u);
}

// Follows three views of the same data: the getters and All() change at the write, Pending() holds
// what has not been saved, and ReadSaved() moves at the save alone.
TEST_P(StoreSemanticsTest, WritesAreVisibleAtOnceAndSavedOnlyBySave) {
    m_store->SetInt("hull", 7);
    m_store->SetFloat("fuel", 0.25f);
    m_store->SetString("name", "Tug One");

    const PrefMap written = {{"hull", 7}, {"fuel", 0.25f}, {"name", std::string("Tug One")}};
    EXPECT_EQ(m_store->GetInt("hull"), 7);
    EXPECT_EQ(m_store->GetFloat("fuel"), 0.25f);
    EXPECT_EQ(m_store->GetString("name"), "Tug One");
    EXPECT_TRUE(SameMaps(m_store->All(), written));
    EXPECT_TRUE(SameMaps(m_store->Pending(), written));
    EXPECT_TRUE(m_store->HasPendingChanges());
    // The written values are visible through the getters by now, so an empty result shows that
    // ReadSaved reports the saved state and not the live view.
    EXPECT_THAT(m_store->ReadSaved(), IsEmpty());

    ASSERT_TRUE(m_store->SaveAndWait());
    EXPECT_TRUE(SameMaps(m_store->ReadSaved(), written));
    EXPECT_THAT(m_store->Pending(), IsEmpty());
    EXPECT_FALSE(m_store->HasPendingChanges());

    // A later write is pending on its own and leaves the saved state alone until the next save.
    m_store->SetInt("hull", 8);
    EXPECT_EQ(m_store->GetInt("hull"), 8);
    EXPECT_TRUE(SameMaps(m_store->Pending(), {{"hull", 8}}));
    EXPECT_TRUE(SameMaps(m_store->ReadSaved(), written));
}

// The saves asked for while batches are alive are made once, as the outermost one ends; writes stay
// visible at once; keys written with no save asked for stay pending; SaveAndWait writes everything.
TEST_P(StoreSemanticsTest, BatchesHoldTheirSavesUntilTheOutermostEnds) {
    {
        // A Batch works by scope: its constructor opens it and its destructor ends it, so the
        // braces in this test decide when the held save is made.
        PreferenceStore::Batch action(*m_store);
        m_store->SetInt("Ship2IsLocked", 0);
        m_store->Save();
        {
            PreferenceStore::Batch step(*m_store);
            m_store->SetInt("Curreny", 90);
            m_store->Save();
        }
        EXPECT_EQ(m_store->GetInt("Curreny"), 90);
        EXPECT_THAT(m_store->ReadSaved(), IsEmpty()) << "an inner batch's end saves nothing";
        EXPECT_TRUE(SameMaps(m_store->Pending(), {{"Ship2IsLocked", 0}, {"Curreny", 90}}));
    }
    // No wait comes between the end of the batch and this read, so ReadSaved has to reflect a save
    // that was just asked for, even though the file store writes in the background.
    EXPECT_TRUE(SameMaps(m_store->ReadSaved(), {{"Ship2IsLocked", 0}, {"Curreny", 90}}));
    EXPECT_THAT(m_store->Pending(), IsEmpty());

    {
        PreferenceStore::Batch marker(*m_store);
        m_store->SetInt("TutorialSkipped", 1);
    }
    EXPECT_TRUE(SameMaps(m_store->Pending(), {{"TutorialSkipped", 1}})) << "no save was asked for";

    // Stays open to the end of the test, so the SaveAndWait below is called inside a batch and has
    // to write regardless. It also picks up TutorialSkipped, left pending by the batch before.
    PreferenceStore::Batch quitting(*m_store);
    m_store->SetInt("Curreny", 80);
    m_store->Save();
    ASSERT_TRUE(m_store->SaveAndWait());
    EXPECT_TRUE(
        SameMaps(m_store->ReadSaved(), {{"Ship2IsLocked", 0}, {"Curreny", 80}, {"TutorialSkipped", 1}}));
    EXPECT_THAT(m_store->Pending(), IsEmpty());
}

// A sandbox (a watched replay): its writes and deletes are seen, nothing of them reaches the file however
// it saves, and closing it gives back the view as it was, with what was pending then saved by the next
// save; quitting inside one saves what was held outside it.
TEST_P(StoreSemanticsTest, ASandboxIsSeenNeverSavedAndGoneWhenClosed) {
    m_store->SetInt("Curreny", 300);
    m_store->SetInt("Level2IsLocked", 0);
    ASSERT_TRUE(m_store->SaveAndWait());
    m_store->SetFloat("Ship1Fuel", 0.5f);  // pending as the sandbox opens

    // From here on the keys change in three ways: Curreny is overwritten, Level2IsLocked is
    // deleted, and Ship1Fuel, already pending at 0.5, is written as 0.4. Closing has to undo each
    // of them.
    m_store->OpenSandbox();
    EXPECT_TRUE(m_store->InSandbox());
    m_store->SetInt("Curreny", 500);
    m_store->DeleteKey("Level2IsLocked");
    m_store->SetFloat("Ship1Fuel", 0.4f);
    {
        // A save held by a batch and the direct one after it are both tried, since either route
        // might reach the file.
        PreferenceStore::Batch win(*m_store);
        m_store->SetInt("Level3IsLocked", 0);
        m_store->Save();
    }
    m_store->Save();
    EXPECT_EQ(m_store->GetInt("Curreny"), 500);
    EXPECT_FALSE(m_store->HasKey("Level2IsLocked"));
    EXPECT_TRUE(SameMaps(m_store->ReadSaved(), {{"Curreny", 300}, {"Level2IsLocked", 0}}))
        << "nothing written in the sandbox is in the file";

    m_store->CloseSandbox();
    EXPECT_FALSE(m_store->InSandbox());
    EXPECT_EQ(m_store->GetInt("Curreny"), 300);
    // The default of 1 tells a restored 0 from a key that is still missing; with the usual default
    // of 0 the two would look alike.
    EXPECT_EQ(m_store->GetInt("Level2IsLocked", 1), 0);
    EXPECT_FALSE(m_store->HasKey("Level3IsLocked"));
    // The pending value is the 0.5 from before the sandbox, not the 0.4 written in it, and
    // Level3IsLocked has left no trace.
    EXPECT_TRUE(SameMaps(m_store->Pending(), {{"Ship1Fuel", 0.5f}}));
    m_store->Save();
    EXPECT_TRUE(
        SameMaps(m_store->ReadSaved(), {{"Curreny", 300}, {"Level2IsLocked", 0}, {"Ship1Fuel", 0.5f}}));

    m_store->OpenSandbox();
    m_store->SetInt("Curreny", 999);
    // Called inside the sandbox, SaveAndWait closes it as well: the 999 is dropped, and both the
    // view and the saved state hold 300 afterwards.
    ASSERT_TRUE(m_store->SaveAndWait());
    EXPECT_FALSE(m_store->InSandbox());
    EXPECT_EQ(m_store->GetInt("Curreny"), 300);
    EXPECT_EQ(m_store->ReadSaved().at("Curreny"), PrefValue(300));
}

// A key has one value of one type. After the string is written the integer is gone from the view
// at once, and after the save the saved state holds a single entry, the string.
TEST_P(StoreSemanticsTest, OverwritingCanChangeTheType) {
    m_store->SetInt("camera", 2);
    ASSERT_TRUE(m_store->SaveAndWait());
    m_store->SetString("camera", "chase");
    EXPECT_EQ(m_store->GetInt("camera", -1), -1);
    EXPECT_EQ(m_store->GetString("camera"), "chase");
    ASSERT_TRUE(m_store->SaveAndWait());
    EXPECT_TRUE(SameMaps(m_store->ReadSaved(), {{"camera", std::string("chase")}}));
}

// The store does not compare a write with what is already saved: setting 0.5 over a saved 0.5 is
// still listed as a change and cleared by the next save.
TEST_P(StoreSemanticsTest, RewritingTheSavedValueIsStillPending) {
    m_store->SetFloat("music", 0.5f);
    ASSERT_TRUE(m_store->SaveAndWait());
    m_store->SetFloat("music", 0.5f);
    EXPECT_TRUE(SameMaps(m_store->Pending(), {{"music", 0.5f}}));
    EXPECT_TRUE(m_store->SaveAndWait());
    EXPECT_THAT(m_store->Pending(), IsEmpty());
}

// Deletes are kept in a list apart from Pending(), so Pending() is empty here while
// HasPendingChanges() is true. Code that asks whether there is something to save has to look at
// both.
TEST_P(StoreSemanticsTest, DeleteOfASavedKeyIsPendingUntilSave) {
    m_store->SetInt("keep", 1);
    m_store->SetInt("drop", 2);
    ASSERT_TRUE(m_store->SaveAndWait());

    m_store->DeleteKey("drop");
    EXPECT_FALSE(m_store->HasKey("drop"));
    EXPECT_EQ(m_store->GetInt("drop", -1), -1);
    EXPECT_TRUE(m_store->HasKey("keep"));
    EXPECT_THAT(m_store->PendingDeletes(), ElementsAre("drop"));
    EXPECT_THAT(m_store->Pending(), IsEmpty());
    EXPECT_TRUE(m_store->HasPendingChanges());
    EXPECT_TRUE(SameMaps(m_store->All(), {{"keep", 1}}));
    // The saved state still has both keys, since a delete is carried out by the save and not by
    // DeleteKey.
    EXPECT_TRUE(SameMaps(m_store->ReadSaved(), {{"keep", 1}, {"drop", 2}}));

    ASSERT_TRUE(m_store->SaveAndWait());
    EXPECT_TRUE(SameMaps(m_store->ReadSaved(), {{"keep", 1}}));
    EXPECT_THAT(m_store->PendingDeletes(), IsEmpty());
}

TEST_P(StoreSemanticsTest, WritesAndDeletesOfOneKeyCancelOut) {
    m_store->SetInt("saved", 1);
    ASSERT_TRUE(m_store->SaveAndWait());

    // Writing a deleted key cancels the delete.
    m_store->DeleteKey("saved");
    m_store->SetInt("saved", 5);
    EXPECT_THAT(m_store->PendingDeletes(), IsEmpty());
    EXPECT_TRUE(SameMaps(m_store->Pending(), {{"saved", 5}}));
    EXPECT_EQ(m_store->GetInt("saved"), 5);

    // Deleting a key that was never saved leaves nothing to do.
    m_store->SetString("scratch", "x");
    m_store->DeleteKey("scratch");
    m_store->DeleteKey("neverSeen");
    EXPECT_FALSE(m_store->HasKey("scratch"));
    EXPECT_THAT(m_store->PendingDeletes(), IsEmpty());
    EXPECT_TRUE(SameMaps(m_store->Pending(), {{"saved", 5}}));

    // Deleting a saved key drops its pending write.
    m_store->DeleteKey("saved");
    EXPECT_THAT(m_store->Pending(), IsEmpty());
    EXPECT_THAT(m_store->PendingDeletes(), ElementsAre("saved"));

    ASSERT_TRUE(m_store->SaveAndWait());
    EXPECT_THAT(m_store->ReadSaved(), IsEmpty());
    EXPECT_THAT(m_store->All(), IsEmpty());
}

// The lambda's result becomes the end of the test name, as in
// Backings/StoreSemanticsTest.KeysAreCaseSensitive/File. GoogleTest accepts letters, digits and
// underscores there and needs the names to differ.
INSTANTIATE_TEST_SUITE_P(Backings, StoreSemanticsTest, ::testing::Values(Backing::InMemory, Backing::File),
                         [](const auto& testParam) {
                             return testParam.param == Backing::InMemory ? "InMemory" : "File";
                         });

// ---------------------------------------------------------------- Durability on file

TEST_F(StoreFileTest, SavedValuesSurviveAReopenExactly) {
    // A NaN with extra mantissa bits set, so a store that gave back some standard NaN in its place
    // would be caught by the bitwise comparison.
    const float quietNanWithPayload = std::bit_cast<float>(0x7fc01234u);
    // Picks values that tend to break on the way through a database: the ends of the integer
    // range, floats with no short decimal form, quotes that would upset SQL built by joining text,
    // an empty key and keys outside ASCII. The embedded NUL string needs its length spelled out (6
    // + 1 + 5 = 12), as the constructor would otherwise stop at the NUL.
    const PrefMap values = {
        {"int.zero", 0},
        {"int.negative", -1},
        {"int.min", std::numeric_limits<int32_t>::min()},
        {"int.max", std::numeric_limits<int32_t>::max()},
        {"float.tenth", 0.1f},
        {"float.third", 1.0f / 3.0f},
        {"float.negativeZero", -0.0f},
        {"float.smallestDenormal", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.infinity", std::numeric_limits<float>::infinity()},
        {"float.minusInfinity", -std::numeric_limits<float>::infinity()},
        {"float.nan", quietNanWithPayload},
        {"string.empty", std::string()},
        {"string.quotes", std::string("it's a \"tug\"'); DROP TABLE prefs; --")},
        {"string.unicode", std::string("Größe ⚓ 港 🚢")},
        {"string.embeddedNul", std::string("before\0after", 12)},
        {"string.long", std::string(100000, 'w')},
        {"", std::string("empty key")},
        {"key with ' quote and space", 3},
        {"ключ", 4},
    };
    {
        // Lives in a block of its own so that it is closed before the file is opened again; what
        // is read afterwards can come from nowhere but the file.
        auto store = OpenStore();
        ASSERT_NE(store, nullptr);
        for (const auto& [key, value] : values) {
            // Tries the alternatives in turn and falls through to the string, so a fourth type in
            // PrefValue would make the std::get in the last branch throw.
            if (const auto* i = std::get_if<int32_t>(&value)) {
                store->SetInt(key, *i);
            } else if (const auto* f = std::get_if<float>(&value)) {
                store->SetFloat(key, *f);
            } else {
                store->SetString(key, std::get<std::string>(value));
            }
        }
        ASSERT_TRUE(store->SaveAndWait());
        EXPECT_TRUE(SameMaps(store->ReadSaved(), values));
    }
    auto reopened = OpenStore();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(SameMaps(reopened->All(), values));
    EXPECT_EQ(std::bit_cast<uint32_t>(reopened->GetFloat("float.tenth")), std::bit_cast<uint32_t>(0.1f));
    // -0.0 == 0.0 holds for floats, so the sign bit has to be looked at directly.
    EXPECT_TRUE(std::signbit(reopened->GetFloat("float.negativeZero")));
    EXPECT_THAT(reopened->Pending(), IsEmpty());
    EXPECT_THAT(m_log, IsEmpty());
}

// What the sqlite3 tool shows of one row: "type|typeof(ival)|typeof(fval)|fval".
std::string RowAsSeen(const fs::path& file, const std::string& key) {
    // Opened read-only, so looking at a row can neither create the file nor alter it.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    std::string seen;
    // In SQL, joining text with NULL gives NULL, so ifnull keeps the whole result from vanishing
    // when fval is empty. A float kept as a REAL shows as "1|null|real|1.0"; one kept in ival
    // shows as "1|integer|null|", with nothing after the last bar.
    if (sqlite3_prepare_v2(db,
                           "SELECT type || '|' || typeof(ival) || '|' || typeof(fval) || '|' || "
                           "ifnull(fval, '') FROM prefs WHERE key = ?1",
                           -1, &stmt, nullptr) == SQLITE_OK) {
        // A length of -1 makes SQLite read up to the first NUL, so this helper does not suit keys
        // that contain one.
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // When there is no such row `seen` stays empty, which matches none of the expected strings
        // and so fails the caller's check.
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            seen = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return seen;
}

// Floats are REALs a person can read in the sqlite3 tool, except the two a REAL cannot keep; a sweep
// across the bit patterns (every sign, exponent and a spread of mantissas) reads back bit for bit.
TEST_F(StoreFileTest, FloatsAreStoredAsRealsAndReadBackBitForBit) {
    PrefMap values;
    // The counter is 64 bits wide because a 32-bit one would always satisfy the condition and the
    // loop would not end. The step is 262139, giving 16385 values, about 32 for each combination
    // of sign and exponent; being odd, it also varies the lowest mantissa bits.
    for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 0x3fffbu) {
        values.emplace("sweep." + std::to_string(bits), std::bit_cast<float>(static_cast<uint32_t>(bits)));
    }
    values.emplace("fuel", 1.0f);
    values.emplace("zero", 0.0f);
    values.emplace("negativeZero", -0.0f);
    values.emplace("nan", std::bit_cast<float>(0x7fc01234u));
    values.emplace("infinity", std::numeric_limits<float>::infinity());
    {
        // Closed at the end of the block, before RowAsSeen looks at the file through its own
        // connection.
        auto store = OpenStore();
        ASSERT_NE(store, nullptr);
        for (const auto& [key, value] : values) {
            store->SetFloat(key, std::get<float>(value));
        }
        ASSERT_TRUE(store->SaveAndWait());
    }
    EXPECT_EQ(RowAsSeen(StoreFile(), "fuel"), "1|null|real|1.0");
    EXPECT_EQ(RowAsSeen(StoreFile(), "zero"), "1|null|real|0.0");
    EXPECT_EQ(RowAsSeen(StoreFile(), "infinity"), "1|null|real|Inf");
    // SQLite turns a NaN into NULL, and a REAL column may keep a whole number as an integer, which
    // has no negative zero. These two are therefore expected as integers in ival, with fval left
    // empty.
    EXPECT_EQ(RowAsSeen(StoreFile(), "negativeZero"), "1|integer|null|");
    EXPECT_EQ(RowAsSeen(StoreFile(), "nan"), "1|integer|null|");
    auto reopened = OpenStore();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(SameMaps(reopened->All(), values));
    EXPECT_THAT(m_log, IsEmpty());
}

// A store written before floats were REALs (no fval column, every float a bit pattern) is read as it
// was and rewritten once in the current form, nothing logged and nothing moved.
TEST_F(StoreFileTest, AStoreOfTheFirstFormIsReadAndRewrittenOnce) {
    // Builds the older table by hand. Floats sit in ival as their 32-bit patterns: 1065353216 is
    // 1.0, 1056964608 is 0.5 and 2147483648, the sign bit alone, is -0.0. These same numbers under
    // type 0 would be plain integers, so the type column has to be read along with ival.
    ExecOnFile(StoreFile(),
               "PRAGMA journal_mode=WAL; "
               "CREATE TABLE prefs(key TEXT NOT NULL PRIMARY KEY, type INTEGER NOT NULL, ival INTEGER, "
               "sval TEXT, CHECK ((type = 0 AND ival BETWEEN -2147483648 AND 2147483647 AND sval IS NULL) OR "
               "(type = 1 AND ival BETWEEN 0 AND 4294967295 AND sval IS NULL) OR "
               "(type = 2 AND ival IS NULL AND sval IS NOT NULL))) STRICT; "
               "INSERT INTO prefs VALUES ('Curreny', 0, 1600, NULL), ('Ship1Fuel', 1, 1065353216, NULL), "
               "('Ship2Fuel', 1, 1056964608, NULL), ('minusZero', 1, 2147483648, NULL), "
               "('nan', 1, 2143293492, NULL), ('LastRewardTime', 2, NULL, 'then')");
    const PrefMap expected = {{"Curreny", 1600},
                              {"Ship1Fuel", 1.0f},
                              {"Ship2Fuel", 0.5f},
                              {"minusZero", -0.0f},
                              {"nan", std::bit_cast<float>(2143293492u)},
                              {"LastRewardTime", std::string("then")}};
    {
        auto store = OpenStore();
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(SameMaps(store->All(), expected));
        EXPECT_THAT(store->Pending(), IsEmpty());
        // No save has been asked for, so the rewriting has to be part of the open itself.
        EXPECT_TRUE(SameMaps(store->ReadSaved(), expected)) << "already rewritten when the open returns";
    }
    // The row held its value in ival before; finding it in fval shows that the file was changed,
    // not just converted while reading.
    EXPECT_EQ(RowAsSeen(StoreFile(), "Ship1Fuel"), "1|null|real|1.0");
    EXPECT_EQ(RowAsSeen(StoreFile(), "minusZero"), "1|integer|null|");
    auto reopened = OpenStore();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(SameMaps(reopened->All(), expected));
    EXPECT_THAT(m_log, IsEmpty());
    // Reading the older form must not be mistaken for damage, which would have left a moved file
    // in this directory.
    for (const auto& entry : fs::directory_iterator(m_dir.Path())) {
        EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr("corrupt")));
    }
}

// Closing a store does not save. The reopened view has 1 and not 10 for "saved", has
// "deletedAfterSave" back with its 2, and knows nothing of "unsaved".
TEST_F(StoreFileTest, ChangesNotSavedAreLostOnReopen) {
    {
        auto store = OpenStore();
        ASSERT_NE(store, nullptr);
        store->SetInt("saved", 1);
        store->SetInt("deletedAfterSave", 2);
        ASSERT_TRUE(store->SaveAndWait());
        store->SetInt("unsaved", 3);
        store->SetInt("saved", 10);
        store->DeleteKey("deletedAfterSave");
    }
    auto reopened = OpenStore();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(SameMaps(reopened->All(), {{"saved", 1}, {"deletedAfterSave", 2}}));
}

// SQLite treats a file of length zero as a database with nothing in it. The store has to fill it
// in where it is, without taking it for damage and moving it aside.
TEST_F(StoreFileTest, ExistingEmptyFileIsInitialisedInPlace) {
    WriteBytes(StoreFile(), "");
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    store->SetInt("a", 1);
    ASSERT_TRUE(store->SaveAndWait());
    EXPECT_TRUE(SameMaps(store->ReadSaved(), {{"a", 1}}));
    EXPECT_THAT(m_log, IsEmpty());
    for (const auto& entry : fs::directory_iterator(m_dir.Path())) {
        EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr("corrupt")));
    }
}

TEST_F(StoreFileTest, SaveWithNothingPendingDoesNotTouchTheFile) {
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    store->SetInt("a", 1);
    ASSERT_TRUE(store->SaveAndWait());

    // Another connection holds the write lock: any real write would have to wait for it and fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write to do so.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(store->SaveAndWait());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_THAT(m_log, IsEmpty());
}

// A save never waits on the disk: while another connection holds the file's write lock, saves return at
// once with their changes visible; each is one transaction, and those that queued behind the lock land
// together, whole and in order (the later value of a key wins), as soon as it goes.
TEST_F(StoreFileTest, SavesReturnAtOnceWhileTheDiskIsBusyAndLandInOrderOnceItIsFree) {
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    store->SetInt("coins", 100);
    // Saved before the lock is taken, so the three saves below start from a file that already
    // holds a value for "coins".
    ASSERT_TRUE(store->SaveAndWait());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Three saves queue up: coins 350; then fuel 0.5 with coins 600; then fuel deleted with ship
    // "Tug". Applied in this order they leave coins at 600 and no fuel. Any other order would
    // show, since a delete landing before the write would leave fuel behind.
    store->SetInt("coins", 350);
    store->Save();
    store->SetFloat("fuel", 0.5f);
    store->SetInt("coins", 600);
    store->Save();
    store->DeleteKey("fuel");
    store->SetString("ship", "Tug");
    store->Save();
    // Each call has returned though nothing could be written: the lock is still held here.
    EXPECT_EQ(store->GetInt("coins"), 600);
    EXPECT_EQ(store->GetString("ship"), "Tug");
    // Waiting for a lock does not count as a failure, so the error text stays empty.
    EXPECT_EQ(store->SaveError(), "");
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // The saves are written in the background, so the pending lists are checked after this wait
    // and not before.
    EXPECT_TRUE(store->WaitForSaves());
    EXPECT_TRUE(SameMaps(store->ReadSaved(), {{"coins", 600}, {"ship", std::string("Tug")}}));
    EXPECT_THAT(store->Pending(), IsEmpty());
    EXPECT_THAT(store->PendingDeletes(), IsEmpty());
    EXPECT_THAT(m_log, IsEmpty());
}

TEST_F(StoreFileTest, ReadSavedOfAVanishedFileLogsAndGivesNothing) {
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    store->SetInt("a", 1);
    ASSERT_TRUE(store->SaveAndWait());
    // On POSIX systems, removing the name leaves an already open file readable through its handle.
    // That ReadSaved then finds nothing shows that it goes by the path.
    fs::remove(StoreFile());

    EXPECT_THAT(store->ReadSaved(), IsEmpty());
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_THAT(m_log[0], HasSubstr("Could not read saved preferences from " + StoreFile().string()));
    EXPECT_EQ(store->GetInt("a"), 1);  // the in-memory view is unaffected
}

// The refusing trigger stands in for a failing disk: it fails the save part-way through its transaction.
struct SaveFailureCase {
    // Also used as the end of the test name, so it is limited to letters, digits and underscores
    // and must differ between cases.
    const char* name;
    // The trigger has to be named `refuse`, since the test drops it by that name, and its message
    // has to contain "refused by the disk", which is looked for in the log.
    const char* trigger;
};

void PrintTo(const SaveFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveFailureTest : public StoreFileTest, public ::testing::WithParamInterface<SaveFailureCase> {};

// Saves three writes and one delete against a trigger that refuses one of them. The whole set has
// to stay pending and the file has to stay as it was; once the trigger is gone, the same set goes
// through without being written again by the caller.
TEST_P(SaveFailureTest, KeepsEveryChangePendingAndWritesNothing) {
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    store->SetInt("a", 1);
    store->SetInt("old", 2);
    ASSERT_TRUE(store->SaveAndWait());
    const PrefMap savedBefore = store->ReadSaved();

    // Triggers are part of the schema in the file, so one made through another connection also
    // applies to the connection the store already has open.
    ExecOnFile(StoreFile(), GetParam().trigger);
    store->SetInt("a", 10);
    store->SetFloat("b", 0.5f);
    store->SetString("c", "third");
    store->DeleteKey("old");
    const PrefMap pendingBefore = store->Pending();
    const PrefMap viewBefore = store->All();

    EXPECT_FALSE(store->SaveAndWait());
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_THAT(m_log[0], HasSubstr(StoreFile().string()));
    EXPECT_THAT(m_log[0], HasSubstr("refused by the disk"));
    EXPECT_TRUE(SameMaps(store->Pending(), pendingBefore));
    EXPECT_THAT(store->PendingDeletes(), ElementsAre("old"));
    EXPECT_TRUE(SameMaps(store->All(), viewBefore));
    // In the LastWriteRefused case, other rows may already have been inserted when 'c' is refused.
    // Finding the earlier state unchanged shows that they were rolled back with it.
    EXPECT_TRUE(SameMaps(store->ReadSaved(), savedBefore));

    ExecOnFile(StoreFile(), "DROP TRIGGER refuse");
    // Nothing is set between the two saves, so what lands here is exactly what the failed save
    // kept. The success adds no log line, which the last check confirms.
    EXPECT_TRUE(store->SaveAndWait());
    EXPECT_TRUE(SameMaps(store->ReadSaved(), viewBefore));
    EXPECT_THAT(store->Pending(), IsEmpty());
    EXPECT_EQ(m_log.size(), 1u);
}

// A run of failing saves is one log line and a flag that stays up until a save gets through; the next
// run of failures is a line again.
TEST_F(StoreFileTest, FailingSavesLogOncePerRunAndRaiseTheFlagUntilOneGetsThrough) {
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    // Refuses any insert into the table, whatever the key.
    const char* refuse =
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk full'); END";
    EXPECT_EQ(store->SaveError(), "");

    ExecOnFile(StoreFile(), refuse);
    // One key is rewritten three times, so there is one change pending however often the save
    // fails, which is why the log says "kept 1 change pending".
    for (int i = 1; i <= 3; ++i) {
        store->SetInt("fuel.ticks", i);
        EXPECT_FALSE(store->SaveAndWait());
    }
    EXPECT_THAT(store->SaveError(), HasSubstr("disk full"));
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_THAT(m_log[0], HasSubstr("kept 1 change pending"));

    ExecOnFile(StoreFile(), "DROP TRIGGER refuse");
    store->SetInt("fuel.ticks", 4);
    EXPECT_TRUE(store->SaveAndWait());
    EXPECT_EQ(store->SaveError(), "");
    EXPECT_TRUE(SameMaps(store->ReadSaved(), {{"fuel.ticks", 4}}));

    ExecOnFile(StoreFile(), refuse);
    store->SetInt("fuel.ticks", 5);
    EXPECT_FALSE(store->SaveAndWait());
    // The save that got through in between ended the first run; without it this failure would have
    // stayed silent like the second and third above.
    EXPECT_EQ(m_log.size(), 2u) << "a new run of failures is said again";
    EXPECT_NE(store->SaveError(), "");
}

// The WAL is checkpointed by the store's worker: with each checkpoint let finish before the next save
// (as the game's pace of saves lets it), the log is reused from its start and stays near the threshold
// however many saves there are, and every save is in the file.
TEST_F(StoreFileTest, CheckpointsOffTheSavingThreadKeepTheLogNearItsThreshold) {
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    const std::string page(4000, 'p');  // a page of the log, or near enough, per save
    for (int i = 0; i < 3000; ++i) {
        // The number at the end makes each value different, and because the key stays the same the
        // data itself does not grow; any growth comes from the log.
        store->SetString("route", page + std::to_string(i));
        ASSERT_TRUE(store->SaveAndWait());
        store->WaitForCheckpoints();
    }
    // One checkpoint would not show much; a second means the log filled up again after the first
    // and was folded in again.
    EXPECT_GE(store->CheckpointsDone(), 2);
    // An ordinary checkpoint does not shorten the log file, so its size records the most it ever
    // held. The bound below is 1100 * 4120 = 4,532,000 bytes, far under what 3000 unchecked saves
    // would leave.
    const auto wal = fs::file_size(WithSuffix(StoreFile(), "-wal"));
    EXPECT_LT(wal, 1100u * 4120u) << "3000 saves without a checkpoint would have left about 12 MB";
    EXPECT_EQ(store->ReadSaved().at("route"), PrefValue(page + "2999"));
    EXPECT_THAT(m_log, IsEmpty());
}

// The first case refuses one key and lets the other inserts through, so it stops a save that may
// be partly done. The second lets all the inserts through and refuses the delete.
INSTANTIATE_TEST_SUITE_P(
    Failures, SaveFailureTest,
    ::testing::Values(SaveFailureCase{"LastWriteRefused",
                                      "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN "
                                      "NEW.key = 'c' BEGIN SELECT RAISE(ABORT, 'refused by "
                                      "the disk'); END"},
                      SaveFailureCase{"DeleteRefused",
                                      "CREATE TRIGGER refuse BEFORE DELETE ON prefs BEGIN SELECT "
                                      "RAISE(ABORT, 'refused by the disk'); END"}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

// ---------------------------------------------------------------- Unusable locations

TEST_F(StoreFileTest, UncreatableStoreReportsAClearError) {
    // A plain file standing where a directory is expected gives a second way for creation to fail,
    // and its content is compared at the end to show that it was left alone.
    WriteBytes(m_dir.Path() / "plain-file", "not a directory");
    const fs::path cases[] = {
        m_dir.Path() / "no-such-dir" / kPreferencesFileName,
        m_dir.Path() / "plain-file" / kPreferencesFileName,
    };
    for (const fs::path& file : cases) {
        SCOPED_TRACE(file.string());
        std::vector<std::string> log;
        std::string error;
        auto store = PreferenceStore::Open(
            file, [&log](const std::string& line) { log.push_back(line); }, &error);
        EXPECT_EQ(store, nullptr);
        EXPECT_THAT(error, HasSubstr("Cannot create preferences file " + file.string()));
        EXPECT_THAT(log, IsEmpty());
        // For the second case the parent is a regular file; exists() answers false for a path that
        // runs through one instead of throwing.
        EXPECT_FALSE(fs::exists(file.parent_path() / kPreferencesFileName));
        // The empty `{}` stands for the log callback, so an open that fails must cope with having
        // neither a callback nor a place for the error.
        EXPECT_EQ(PreferenceStore::Open(file, {}, nullptr), nullptr);  // no error out-parameter is fine too
    }
    EXPECT_EQ(ReadBytes(m_dir.Path() / "plain-file"), "not a directory");
}

// ---------------------------------------------------------------- Unreadable files

// Makes one kind of unreadable store file at the given path.
struct UnreadableCase {
    const char* name;
    // A plain function pointer, to which lambdas without captures convert. Each maker returns
    // void, which lets it use ASSERT, and has to leave something at the given path.
    void (*make)(const fs::path& file);
};

void MakeDatabase(const fs::path& file, const char* sql) {
    // Opening a path that does not exist makes SQLite create the database, so no file needs to be
    // there beforehand.
    ExecOnFile(file, sql);
}

// A real store, big enough to span many pages, closed cleanly so all of it is in the one file.
void MakeBigStore(const fs::path& file) {
    auto store = PreferenceStore::Open(file, {}, nullptr);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 300; ++i) {
        // 300 values of 300 characters are 90,000 bytes of text, comfortably above the 16 * 4096 =
        // 65,536 checked below.
        store->SetString("route." + std::to_string(i), std::string(300, static_cast<char>('a' + i % 26)));
    }
    ASSERT_TRUE(store->SaveAndWait());
    // Closing the last connection folds the WAL into the main file and removes it. The cases that
    // cut or overwrite the main file need this, or part of the data would still be in the "-wal".
    store.reset();
    ASSERT_FALSE(fs::exists(WithSuffix(file, "-wal")));
    ASSERT_GT(fs::file_size(file), 16u * 4096u);
}

// Overwrites the first page of the key index with noise: every row still reads, but the next save would
// trip over the index, so only `PRAGMA quick_check` can tell.
void MakeStoreWithDamagedIndex(const fs::path& file) {
    MakeBigStore(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // A TEXT primary key has an index of its own, listed in sqlite_schema with its first page. If
    // there were none, the subquery would give NULL, read as 0, and the assertion on rootPage
    // would stop the case.
    sqlite3_prepare_v2(
        db,
        "SELECT (SELECT rootpage FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'prefs'), "
        "(SELECT page_size FROM pragma_page_size)",
        -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const int64_t rootPage = sqlite3_column_int64(stmt, 0);
    const int64_t pageSize = sqlite3_column_int64(stmt, 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // Page 1 holds the file header and the schema; noise there would make a different kind of
    // damage from the one wanted here.
    ASSERT_GT(rootPage, 1);

    std::string bytes = ReadBytes(file);
    // SQLite counts pages from 1, hence the subtraction: with 4096-byte pages, page 3 starts at
    // byte 8192. The noise is exactly one page long, so the file keeps its size and the other
    // pages their places.
    bytes.replace(static_cast<size_t>((rootPage - 1) * pageSize), static_cast<size_t>(pageSize),
                  NoiseBytes(static_cast<size_t>(pageSize), 5));
    WriteBytes(file, bytes);
}

// Goes from files that are no database, through databases that hold something other than a store,
// to real stores that were damaged. The tests expect the same treatment for each, so a new kind
// needs just an entry here.
const UnreadableCase kUnreadableCases[] = {
    {"GarbageBytes", [](const fs::path& file) { WriteBytes(file, NoiseBytes(8192, 7)); }},
    {"PlainText", [](const fs::path& file) { WriteBytes(file, "volume=0.8\nfullscreen=1\n"); }},
    {"SqliteHeaderThenGarbage",
     [](const fs::path& file) {
         // The length of 16 takes in the NUL that belongs to the header; without it the string
         // would end before the NUL. With 4080 bytes of noise the file is 4096 bytes long.
         WriteBytes(file, std::string("SQLite format 3\0", 16) + NoiseBytes(4080, 11));
     }},
    {"DatabaseWithoutPrefsTable",
     [](const fs::path& file) {
         // A healthy database that belongs to something else. Its content must survive under the
         // new name and not be mixed with preferences.
         MakeDatabase(file,
                      "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)");
     }},
    {"PrefsTableWithOtherColumns",
     [](const fs::path& file) {
         MakeDatabase(file,
                      "CREATE TABLE prefs(name TEXT, value TEXT); INSERT INTO prefs VALUES('volume', '1')");
     }},
    {"PrefsIsAView",
     [](const fs::path& file) {
         // Offers the right name and column names, so a look at the columns alone would accept it,
         // but SQLite does not allow plain inserts into a view.
         MakeDatabase(file,
                      "CREATE TABLE t(key TEXT, type INTEGER, ival INTEGER, sval TEXT); "
                      "CREATE VIEW prefs AS SELECT * FROM t");
     }},
    {"PrefsRowOfUnknownType",
     [](const fs::path& file) {
         // The table is made without a CHECK, which lets in a row whose type is none of the three
         // the store knows, so the value has to be caught on reading.
         MakeDatabase(file,
                      "CREATE TABLE prefs(key TEXT NOT NULL PRIMARY KEY, type INTEGER NOT NULL, "
                      "ival INTEGER, sval TEXT); INSERT INTO prefs VALUES('volume', 9, 1, NULL)");
     }},
    {"PrefsIntOutOfRange",
     [](const fs::path& file) {
         // 4294967296 is 2 to the power 32: cut down to 32 bits it would become 0 and look like a
         // proper value, so the range has to be tested before narrowing.
         MakeDatabase(file,
                      "CREATE TABLE prefs(key TEXT NOT NULL PRIMARY KEY, type INTEGER NOT NULL, "
                      "ival INTEGER, sval TEXT); INSERT INTO prefs VALUES('volume', 0, 4294967296, NULL)");
     }},
    {"OtherDatabaseWithUncheckpointedWal",
     [](const fs::path& file) {
         // Closing a reader of this pair must not fold the WAL into the file it moves aside.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
         // Without this setting the close below would checkpoint and delete the "-wal", and the
         // case would have no companion file to offer.
         sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
         const int rc = sqlite3_exec(db,
                                     "PRAGMA journal_mode=WAL; CREATE TABLE scores(name TEXT); "
                                     "INSERT INTO scores VALUES('a')",
                                     nullptr, nullptr, nullptr);
         sqlite3_close(db);
         ASSERT_EQ(rc, SQLITE_OK);
         ASSERT_GT(fs::file_size(WithSuffix(file, "-wal")), 0u);
     }},
    {"StoreWithDamagedIndex", MakeStoreWithDamagedIndex},
    {"StoreCutInHalf",
     [](const fs::path& file) {
         MakeBigStore(file);
         // The first page survives, so the file still opens as a database while the pages it
         // refers to in its second half are gone.
         fs::resize_file(file, fs::file_size(file) / 2);
     }},
    {"StoreCutInsideItsHeader",
     [](const fs::path& file) {
         MakeBigStore(file);
         // An SQLite header is 100 bytes long, so at 60 the file starts like a database and ends
         // before its header does.
         fs::resize_file(file, 60);
     }},
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableFileTest : public StoreFileTest, public ::testing::WithParamInterface<UnreadableCase> {
protected:
    // The files in the data dir whose names mark them as moved aside.
    std::vector<fs::path> MovedAside() const {
        // Companions ending in "-wal" and "-shm" are left out so that the count is one per moved
        // store. The list is sorted because a directory is read in no particular order.
        std::vector<fs::path> moved;
        for (const auto& entry : fs::directory_iterator(m_dir.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal") &&
                !name.ends_with("-shm")) {
                moved.push_back(entry.path());
            }
        }
        std::sort(moved.begin(), moved.end());
        return moved;
    }
};

TEST_P(UnreadableFileTest, IsMovedAsideIntactAndTheStoreStartsOnDefaults) {
    GetParam().make(StoreFile());
    ASSERT_TRUE(fs::exists(StoreFile()));
    // Taken before the store opens, since opening replaces the file at this path.
    const std::string original = ReadBytes(StoreFile());
    const fs::path wal = WithSuffix(StoreFile(), "-wal");
    // An optional keeps "there was no WAL" apart from "there was an empty one", so the check below
    // can demand that a moved WAL exists exactly when there was one.
    const std::optional<std::string> originalWal =
        fs::exists(wal) ? std::optional<std::string>(ReadBytes(wal)) : std::nullopt;

    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    EXPECT_THAT(store->All(), IsEmpty());

    const std::vector<fs::path> moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(IsCorruptName(moved[0].filename().string())) << moved[0];
    EXPECT_EQ(ReadBytes(moved[0]), original);
    EXPECT_EQ(fs::exists(WithSuffix(moved[0], "-wal")), originalWal.has_value());
    if (originalWal) {
        EXPECT_EQ(ReadBytes(WithSuffix(moved[0], "-wal")), *originalWal);
    }
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_THAT(m_log[0], HasSubstr("Preferences file " + StoreFile().string() + " was unreadable"));
    // The space after the path makes it match in full; otherwise a name that goes on with "-2"
    // would pass too.
    EXPECT_THAT(m_log[0], HasSubstr("moved it to " + moved[0].string() + " "));
    EXPECT_THAT(m_log[0], ::testing::EndsWith(" and started on defaults"));

    // The fresh store is a working one.
    store->SetInt("fresh", 1);
    ASSERT_TRUE(store->SaveAndWait());
    // Closed before reopening, so the second open works on the new file alone. It must neither log
    // nor move anything, which the last two counts check.
    store.reset();
    auto reopened = OpenStore();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(SameMaps(reopened->All(), {{"fresh", 1}}));
    EXPECT_EQ(m_log.size(), 1u);
    EXPECT_EQ(MovedAside().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableFileTest, ::testing::ValuesIn(kUnreadableCases),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

TEST_F(StoreFileTest, UnreadableFileTakesItsCompanionsAlong) {
    // SQLite rebuilds a "-shm" (its scratch index of the WAL) whenever it reads a file that starts like a
    // database, so only for a file that does not is the "-shm" guaranteed byte for byte.
    struct Case {
        const char* name;
        std::string mainBytes;
        // Whether the "-shm" must arrive with its bytes unchanged or merely has to exist under the
        // new name.
        bool shmKept;
    };
    const Case cases[] = {
        {"Garbage", NoiseBytes(4096, 1), true},
        {"SqliteHeaderThenGarbage", std::string("SQLite format 3\0", 16) + NoiseBytes(8176, 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rounds share one fixture and one directory, and the second writes over the fresh
        // store left by the first. Clearing the log keeps the count of one line true for each
        // round.
        m_log.clear();
        // The files get different seeds and lengths, so two of them swapped during the move would
        // be noticed.
        const std::string walBytes = NoiseBytes(1000, 2);
        const std::string shmBytes = NoiseBytes(500, 3);
        WriteBytes(StoreFile(), c.mainBytes);
        WriteBytes(WithSuffix(StoreFile(), "-wal"), walBytes);
        WriteBytes(WithSuffix(StoreFile(), "-shm"), shmBytes);

        auto store = OpenStore();
        ASSERT_NE(store, nullptr);
        ASSERT_EQ(m_log.size(), 1u);
        const fs::path moved = PathAfter(m_log[0], "moved it to ");
        ASSERT_TRUE(IsCorruptName(moved.filename().string())) << m_log[0];
        EXPECT_EQ(ReadBytes(moved), c.mainBytes);
        EXPECT_EQ(ReadBytes(WithSuffix(moved, "-wal")), walBytes);
        EXPECT_TRUE(fs::exists(WithSuffix(moved, "-shm")));
        if (c.shmKept) {
            EXPECT_EQ(ReadBytes(WithSuffix(moved, "-shm")), shmBytes);
        }
        // The log has to name the companions as well as the main file, so that a player can find
        // everything that was moved.
        EXPECT_THAT(m_log[0], HasSubstr(WithSuffix(moved, "-wal").string()));
        EXPECT_THAT(m_log[0], HasSubstr(WithSuffix(moved, "-shm").string()));
        EXPECT_THAT(store->All(), IsEmpty());
    }
}

// A directory at the store's path cannot be opened as a database. It has to be moved as a whole,
// so that a file can be created there and nothing inside is lost.
TEST_F(StoreFileTest, DirectoryInTheWayIsMovedAsideWithItsContents) {
    fs::create_directory(StoreFile());
    WriteBytes(StoreFile() / "keepsake.txt", "do not lose me");

    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(m_log.size(), 1u);
    const fs::path moved = PathAfter(m_log[0], "moved it to ");
    ASSERT_TRUE(IsCorruptName(moved.filename().string())) << m_log[0];
    EXPECT_EQ(ReadBytes(moved / "keepsake.txt"), "do not lose me");
    EXPECT_TRUE(fs::is_regular_file(StoreFile()));
    store->SetInt("a", 1);
    EXPECT_TRUE(store->SaveAndWait());
}

TEST_F(StoreFileTest, LeftoverWalWithoutItsStoreIsMovedAsideNotReplayed) {
    {
        // Opened and closed once so that the file and its table exist before the row is inserted
        // by hand.
        auto store = OpenStore();
        ASSERT_NE(store, nullptr);
    }
    // Commit a row through a connection that leaves its WAL behind, as a killed game would.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    // Five values, one for each column of the current table, as this insert names no columns.
    ASSERT_EQ(
        sqlite3_exec(db, "INSERT INTO prefs VALUES('ghost', 0, 1, NULL, NULL)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    const fs::path wal = WithSuffix(StoreFile(), "-wal");
    ASSERT_TRUE(fs::exists(wal));
    const std::string walBytes = ReadBytes(wal);
    fs::remove(StoreFile());  // a player "resetting" the preferences by hand

    // A WAL left next to a newly made database under the same name might be taken for its own, so
    // it has to be out of the way before the new file is created.
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("ghost"));
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_THAT(m_log[0], HasSubstr("was missing but its journal files were left behind"));
    const fs::path movedWal = PathAfter(m_log[0], "moved them to ");
    ASSERT_TRUE(movedWal.string().ends_with("-wal")) << m_log[0];
    // The last four characters, "-wal", are cut off so that the rest can be checked as an ordinary
    // moved name.
    EXPECT_TRUE(
        IsCorruptName(movedWal.filename().string().substr(0, movedWal.filename().string().size() - 4)))
        << m_log[0];
    EXPECT_EQ(ReadBytes(movedWal), walBytes);
    // The getter above covers the live view; this shows that the new file does not hold the row
    // either.
    EXPECT_TRUE(SameMaps(store->ReadSaved(), {}));
}

TEST_F(StoreFileTest, RepeatedCorruptionKeepsEveryMovedFile) {
    const std::string first = NoiseBytes(3000, 21);
    const std::string second = NoiseBytes(3000, 22);
    WriteBytes(StoreFile(), first);
    // The store returned here is a temporary and is closed at the end of the statement, before its
    // file is overwritten.
    ASSERT_NE(OpenStore(), nullptr);
    WriteBytes(StoreFile(), second);
    ASSERT_NE(OpenStore(), nullptr);

    ASSERT_EQ(m_log.size(), 2u);
    std::vector<std::string> contents;
    for (const auto& entry : fs::directory_iterator(m_dir.Path())) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            contents.push_back(ReadBytes(entry.path()));
        }
    }
    // Both opens may fall within the same second and so get the same time stamp, and a second move
    // must not replace the first file. Each file with ".corrupt-" in its name is counted, so a
    // stray companion would fail this as well.
    EXPECT_THAT(contents, ::testing::UnorderedElementsAre(first, second));
}

TEST(CorruptFileNameTest, StampsTheLocalTimeAndCountsUpWhileTaken) {
    TempDir dir;
    const fs::path file = dir.Path() / kPreferencesFileName;
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so 126 and 11 mean December 2026 and give
    // the stamp 20261222T101500.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 22;
    when.tm_hour = 10;
    when.tm_min = 15;
    when.tm_sec = 0;
    const fs::path base = WithSuffix(file, ".corrupt-20261222T101500");

    EXPECT_EQ(CorruptFileName(file, when), base);
    WriteBytes(base, "x");
    // Numbering starts at 2, the plain name counting as the first. CorruptFileName only works out
    // a name; the test has to create the files itself to make names taken.
    EXPECT_EQ(CorruptFileName(file, when), WithSuffix(base, "-2"));
    WriteBytes(WithSuffix(base, "-2-wal"), "x");  // a companion alone also takes the name
    EXPECT_EQ(CorruptFileName(file, when), WithSuffix(base, "-3"));
    fs::remove(base);
    // The search begins at the plain name each time, so once that is free it is given out again
    // although "-2" is still taken.
    EXPECT_EQ(CorruptFileName(file, when), base);
}

// ---------------------------------------------------------------- Kill -9 at any moment

TEST_F(StoreFileTest, KillNineDuringSavesLeavesAWholeSave) {
    // The file is kept from round to round, so each child goes on counting from what the one
    // before it had saved, and this holds the last count seen.
    int32_t previous = 0;
    for (const int savesBeforeKill : {1, 2, 7, 25, 60}) {
        SCOPED_TRACE(savesBeforeKill);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The parent has no store open at this point, as the one from the previous round was
        // closed at the end of the loop body. An SQLite connection must not be carried across a
        // fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            auto store = PreferenceStore::Open(StoreFile(), {}, nullptr);
            if (store == nullptr) {
                // _exit leaves without running destructors or the test framework's own shutdown in
                // the child. The different codes show up in the status if the child stops early.
                _exit(2);
            }
            for (int32_t n = store->GetInt("count") + 1;; ++n) {
                store->SetInt("count", n);
                // Each value is worked out from `n`, so the parent can recompute them all from
                // "count" and notice a file that mixes two saves.
                store->SetFloat("count.half", static_cast<float>(n) * 0.5f);
                store->SetString("count.text", std::to_string(n));
                // The length jumps about as n grows, from 397 at n = 1 to 131 at n = 23 (9131 -
                // 9000), so the saves differ in size and the kill can land in small and large
                // ones.
                store->SetString("count.filler", std::string(static_cast<size_t>(n) * 397 % 9000, 'f'));
                if (n % 3 == 0) {
                    store->DeleteKey("count.odd");
                } else {
                    store->SetInt("count.odd", n);
                }
                if (!store->SaveAndWait()) {
                    _exit(3);
                }
                const char tick = 1;
                // Sent after SaveAndWait has returned true, so each byte stands for a save that
                // must be found after the kill.
                if (write(fds[1], &tick, 1) != 1) {
                    _exit(4);
                }
            }
        }
        // The parent has to give up its copy of the writing end; otherwise read would wait
        // forever, instead of returning 0, if the child ended early.
        close(fds[1]);
        int ticks = 0;
        char buffer[64];
        while (ticks < savesBeforeKill) {
            // Asks for no more than the ticks still wanted, so the count ends exactly at
            // savesBeforeKill; a read may also return fewer, hence the loop.
            const ssize_t got =
                read(fds[0], buffer, std::min<size_t>(sizeof buffer, savesBeforeKill - ticks));
            if (got <= 0) {
                break;
            }
            ticks += static_cast<int>(got);
        }
        // The child goes on saving in the meantime, so this strikes at an unplanned point,
        // possibly in the middle of a transaction.
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone and its file locks with it, so the open below does
        // not meet a process that is still ending.
        waitpid(child, &status, 0);
        close(fds[0]);
        ASSERT_EQ(ticks, savesBeforeKill) << "the saving child stopped early, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        auto store = OpenStore();
        ASSERT_NE(store, nullptr);
        // Opening after a kill is ordinary recovery for SQLite, so the file must not be reported
        // or moved as unreadable.
        EXPECT_THAT(m_log, IsEmpty());
        const int32_t n = store->GetInt("count");
        // A lower bound and not an equality, because the child may finish more saves between the
        // last tick and the kill. After a round that ended at 1, the round with 2 ticks must show
        // at least 3.
        EXPECT_GE(n, previous + savesBeforeKill);
        EXPECT_EQ(store->GetFloat("count.half"), static_cast<float>(n) * 0.5f);
        EXPECT_EQ(store->GetString("count.text"), std::to_string(n));
        EXPECT_EQ(store->GetString("count.filler").size(), static_cast<size_t>(n) * 397 % 9000);
        // The key is deleted in saves whose number divides by 3 and written in the others, so
        // deletes too must belong to the same save as the rest.
        EXPECT_EQ(store->HasKey("count.odd"), n % 3 != 0);
        if (n % 3 != 0) {
            EXPECT_EQ(store->GetInt("count.odd"), n);
        }
        previous = n;
    }
}

}  // namespace
}  // namespace qs
