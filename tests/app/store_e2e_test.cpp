// The saved game through the real program, as a player or a QA tool meets it: floats readable in the
// sqlite3 tool and stores of the first form rewritten; a store the game may not use (no permission,
// read-only, a link to nothing); saves that start failing during a run (a full disk, a file size
// limit); an empty store file beside its journal; a store of many keys; a headless run ended by a
// signal.

#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/prefs/data_dir.h"
#include "platform/prefs/preference_store.h"
#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> DriverArgs(const fs::path& data) {
    return {"--data-dir", data.string(), "--quiet"};
}

fs::path Store(const fs::path& data) {
    return data / kPreferencesFileName;
}

fs::path Wal(const fs::path& data) {
    return data / (std::string(kPreferencesFileName) + "-wal");
}

// A saved game of 1600 coins, left by a run that quit cleanly.
void MakeSavedGame(const fs::path& data) {
    DriverProcess driver(DriverArgs(data));
    Step(driver, 0.1);
    Ok(driver, {{"cmd", "call"}, {"op", "GameManager.UpdateCurrencyStatus"}, {"args", Json::array({1500})}});
    ASSERT_EQ(driver.Quit(), 0);
}

// The coins a fresh run finds after its first frame.
Json CoinsFound(const fs::path& data) {
    DriverProcess driver(DriverArgs(data));
    Step(driver, 0.1);
    const Json coins = Value(driver, "GameManager.Currency");
    EXPECT_EQ(driver.Quit(), 0);
    return coins;
}

bool AnythingMovedAside(const fs::path& data) {
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- floats as people read them

// "typeof(ival) typeof(fval) fval" of a row, as the sqlite3 tool shows it.
std::string RowAsSeen(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    std::string seen;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "SELECT typeof(ival) || ' ' || typeof(fval) || ' ' || ifnull(fval, '') FROM prefs "
                           "WHERE key = ?1",
                           -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            seen = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return seen;
}

void ExecOnFile(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    const std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// A ship's fuel saved by the game reads as 0.75 in the sqlite3 tool; a saved game of the first form
// (floats as bit patterns) plays on with the same values and is left in the readable form.
TEST(StoreFormTest, FloatsAreReadableAndAStoreOfTheFirstFormPlaysOn) {
    TempDir tmp;
    const fs::path data = tmp.path() / "data";
    {
        DriverProcess driver(DriverArgs(data));
        Ok(driver, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
        Ok(driver, {{"cmd", "call"}, {"op", "GameManager.UpdateFuelAmount"}, {"args", Json::array({0.75})}});
        EXPECT_EQ(Ok(driver, {{"cmd", "prefs"}})["saved"]["Ship1Fuel"], 0.75);
        ASSERT_EQ(driver.Quit(), 0);
    }
    EXPECT_EQ(RowAsSeen(Store(data), "Ship1Fuel"), "null real 0.75");

    TempDir old;
    const fs::path oldData = old.path() / "data";
    fs::create_directories(oldData);
    ExecOnFile(Store(oldData),
               "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT NOT NULL PRIMARY KEY, type INTEGER NOT "
               "NULL, ival INTEGER, sval TEXT) STRICT; INSERT INTO prefs VALUES ('Curreny', 0, 1600, NULL), "
               "('GameStartCount', 0, 3, NULL), ('Ship1Fuel', 1, 1061158912, NULL)");
    {
        DriverProcess driver(DriverArgs(oldData));
        Step(driver, 0.1);
        EXPECT_EQ(Value(driver, "GameManager.Currency"), 1600);
        EXPECT_EQ(Value(driver, "GameManager.ShipsDataList[0].Fuel"), 0.75);
        EXPECT_EQ(Ok(driver, {{"cmd", "log"}})["lines"], Json::array()) << "nothing moved, nothing to say";
        ASSERT_EQ(driver.Quit(), 0);
    }
    EXPECT_EQ(RowAsSeen(Store(oldData), "Ship1Fuel"), "null real 0.75");
}

// ---------------------------------------------------------------- a store the game may not use

struct UnusableCase {
    const char* name;
    bool needsPermissions;               // the case is a missing permission
    void (*make)(const fs::path& data);  // spoils the saved game's access
    void (*mend)(const fs::path& data);  // gives it back
    const char* names;                   // the file or folder the message must name
    std::vector<const char*> mentions;   // and what it must say of it
};

void PrintTo(const UnusableCase& c, std::ostream* os) {
    *os << c.name;
}

const UnusableCase kUnusableCases[] = {
    {"StoreWithoutReadPermission",
     true,
     [](const fs::path& d) { fs::permissions(Store(d), fs::perms::owner_write); },
     [](const fs::path& d) { fs::permissions(Store(d), fs::perms::owner_read | fs::perms::owner_write); },
     "prefs.sqlite",
     {"cannot be read by this user", "Permission denied", "mode 0200", "left it as it is"}},
    {"ReadOnlyStore",
     true,
     [](const fs::path& d) {
         fs::permissions(Store(d), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
     },
     [](const fs::path& d) { fs::permissions(Store(d), fs::perms::owner_read | fs::perms::owner_write); },
     "prefs.sqlite",
     {"cannot be written by this user", "Permission denied", "mode 0444", "could not be saved"}},
    {"ReadOnlyWal",
     true,
     [](const fs::path& d) {
         std::ofstream(Wal(d)).close();  // an empty log is a valid one: what a run leaves until it ends
         fs::permissions(Wal(d), fs::perms::owner_read);
     },
     [](const fs::path& d) { fs::remove(Wal(d)); },
     "prefs.sqlite-wal",
     {"cannot be written by this user", "mode 0400"}},
    {"ReadOnlyDataDirectory",
     true,
     [](const fs::path& d) {
         fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
     },
     [](const fs::path& d) { fs::permissions(d, fs::perms::owner_all); },
     "data directory",
     {"is not writable by this user", "mode 0555"}},
    {"StoreIsALinkToNothing",
     false,
     [](const fs::path& d) {
         fs::rename(Store(d), d / "elsewhere.sqlite");
         fs::create_symlink(d / "gone" / "prefs.sqlite", Store(d));
     },
     [](const fs::path& d) {
         fs::remove(Store(d));
         fs::rename(d / "elsewhere.sqlite", Store(d));
     },
     "prefs.sqlite",
     {"is a symbolic link to", "gone/prefs.sqlite", "cannot be reached", "left the link"}},
};

class UnusableStoreTest : public ::testing::TestWithParam<UnusableCase> {};

// The start stops with exit code 1 and a message naming the file and what is missing; nothing is moved
// or changed, so once the access is given back the saved game is all there.
TEST_P(UnusableStoreTest, StopsTheStartAndMovesNothing) {
    const UnusableCase& c = GetParam();
    if (c.needsPermissions && !FilePermissionsBindChildren()) {
        GTEST_SKIP() << "this machine cannot run a child that obeys file permissions";
    }
    TempDir tmp;
    const fs::path data = tmp.path() / "data";
    MakeSavedGame(data);
    const std::string before = ReadBytes(Store(data));

    c.make(data);
    ProcessOptions options;
    options.args = {"--driver", "--data-dir", data.string()};
    options.obeyFilePermissions = true;
    const ProcessResult refused = RunToEnd(options, "{\"cmd\":\"quit\"}\n");
    c.mend(data);

    EXPECT_EQ(refused.exitCode, 1) << refused.err;
    EXPECT_EQ(refused.out, "") << "not one answer";
    EXPECT_THAT(refused.err, StartsWith("quayside: "));
    EXPECT_THAT(refused.err, HasSubstr(data.string()));
    EXPECT_THAT(refused.err, HasSubstr(c.names));
    for (const char* mention : c.mentions) {
        EXPECT_THAT(refused.err, HasSubstr(mention));
    }
    EXPECT_THAT(refused.err, Not(HasSubstr("not an SQLite database")));
    EXPECT_FALSE(AnythingMovedAside(data));
    EXPECT_EQ(ReadBytes(Store(data)), before);
    EXPECT_EQ(CoinsFound(data), 1600) << "the saved game is intact once the access is back";
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableStoreTest, ::testing::ValuesIn(kUnusableCases),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

// ---------------------------------------------------------------- saves that fail during a run

// A storage fault that can be switched on and off while the game runs.
struct StorageFault {
    const char* name;
    // Prepares the data directory before the first run; false when this machine cannot have the fault.
    std::function<bool(const fs::path& data)> prepare;
    std::function<void(pid_t game, const fs::path& data)> impose;
    std::function<void(pid_t game, const fs::path& data)> lift;
    std::function<void(const fs::path& data)> cleanUp;
};

void PrintTo(const StorageFault& f, std::ostream* os) {
    *os << f.name;
}

// A file size limit on the running game: its writes beyond it fail as a full disk's do. A game that has
// ended took its limits with it.
void SetFileSizeLimit(pid_t game, rlim_t limit) {
    const rlimit value{limit, RLIM_INFINITY};
    const int rc = ::prlimit(game, RLIMIT_FSIZE, &value, nullptr);
    ASSERT_TRUE(rc == 0 || errno == ESRCH) << std::strerror(errno);
}

// A tmpfs of 2 MiB as the data directory; filling it with a file leaves no room for the save.
fs::path Filler(const fs::path& data) {
    return data / "filler";
}

void FillTheDisk(const fs::path& data) {
    std::FILE* out = std::fopen(Filler(data).c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), out) == block.size() && std::fflush(out) == 0) {
    }
    std::fclose(out);
}

const StorageFault kFaults[] = {
    {"FileSizeLimit", [](const fs::path&) { return true; },
     [](pid_t game, const fs::path&) { SetFileSizeLimit(game, 1); },
     [](pid_t game, const fs::path&) { SetFileSizeLimit(game, RLIM_INFINITY); }, [](const fs::path&) {}},
    {"FullDisk",
     [](const fs::path& data) {
         fs::create_directories(data);
         return ::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=2m,mode=0700") == 0;
     },
     [](pid_t, const fs::path& data) { FillTheDisk(data); },
     [](pid_t, const fs::path& data) { fs::remove(Filler(data)); },
     [](const fs::path& data) { ::umount2(data.c_str(), MNT_DETACH); }},
};

class FailingSavesTest : public ::testing::TestWithParam<StorageFault> {};

// A save that fails keeps its changes pending and says so once; the next save after the fault is gone
// writes them all; a quit that still cannot save says so on stderr and exits with 1.
TEST_P(FailingSavesTest, KeepTheirChangesRetryAndAQuitThatCannotSaveSaysSo) {
    const StorageFault& fault = GetParam();
    TempDir tmp;
    const fs::path data = tmp.path() / "data";
    if (!fault.prepare(data)) {
        GTEST_SKIP() << "this machine cannot have the fault " << fault.name;
    }
    struct CleanUp {
        const StorageFault& fault;
        fs::path data;
        ~CleanUp() { fault.cleanUp(data); }
    } cleanUp{fault, data};
    MakeSavedGame(data);

    DriverProcess driver(DriverArgs(data));
    const pid_t game = driver.Process().Pid();
    Step(driver, 0.1);
    Ok(driver, {{"cmd", "log"}});
    const auto coins = [&](int change) {
        Ok(driver,
           {{"cmd", "call"}, {"op", "GameManager.UpdateCurrencyStatus"}, {"args", Json::array({change})}});
        return Ok(driver, {{"cmd", "prefs"}});
    };

    // The window's notice that the game is not being saved: shown while saves fail, with the store's
    // reason, and gone once one gets through; the game runs on meanwhile.
    const auto notice = [&] {
        const Json view = Ok(driver, {{"cmd", "get"}, {"ref", "/SaveNotice/Notice"}});
        return view["object"].value("visible", false);
    };
    EXPECT_FALSE(notice());

    fault.impose(game, data);
    const Json failing = coins(250);
    EXPECT_EQ(failing["saved"]["Curreny"], 1600);
    EXPECT_EQ(failing["pending"]["Curreny"], 1850);
    ASSERT_TRUE(failing.contains("save_error")) << failing.dump();
    Step(driver, 0.1);
    EXPECT_TRUE(notice());
    EXPECT_EQ(Ok(driver, {{"cmd", "get"}, {"ref", "SaveNotice.detail.Text.text"}})["value"],
              failing["save_error"]);
    const Json stillFailing = coins(1);
    EXPECT_EQ(stillFailing["pending"]["Curreny"], 1851);
    const Json log = Ok(driver, {{"cmd", "log"}});
    ASSERT_EQ(log["lines"].size(), 1u) << "one line for the run of failures: " << log.dump();
    EXPECT_THAT(log["lines"][0].get<std::string>(),
                HasSubstr("Could not save preferences to " + Store(data).string()));
    EXPECT_THAT(log["lines"][0].get<std::string>(), HasSubstr("kept"));

    fault.lift(game, data);
    const Json mended = coins(1);
    EXPECT_EQ(mended["saved"]["Curreny"], 1852);
    EXPECT_EQ(mended["pending"], Json::object());
    EXPECT_FALSE(mended.contains("save_error")) << mended.dump();
    Step(driver, 0.1);
    EXPECT_FALSE(notice());

    fault.impose(game, data);
    coins(-2);
    EXPECT_EQ(driver.Send({{"cmd", "quit"}}), Json({{"ok", true}}));
    EXPECT_EQ(driver.Process().Wait(), 1);
    EXPECT_THAT(driver.Process().Stderr(),
                HasSubstr("quayside: the game could not be saved to " + Store(data).string()));
    EXPECT_THAT(driver.Process().Stderr(), HasSubstr("1 change since the last save is lost"));
    fault.lift(game, data);
    EXPECT_EQ(CoinsFound(data), 1852);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailingSavesTest, ::testing::ValuesIn(kFaults),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

// ---------------------------------------------------------------- saves off the frame

// The frames hand their saves to the store's writer and never wait for it; the driver waits for the
// writer before each answer. A QA tool that kills the game right after an answer finds in the store
// everything that answer covered: a coin change made by a call, and the fuel saved at every tick of a
// step, the last one too. The same run quit cleanly says what the fuel was (runs are repeatable).
TEST(SavesOffTheFrameTest, WhatTheDriverHasAnsweredSurvivesAKill) {
    enum class End { Quit, KillAfterTheCall, KillAfterTheStep };
    TempDir tmp;
    const auto run = [&](const fs::path& data, End end) {
        DriverProcess driver(DriverArgs(data));
        Ok(driver, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
        Step(driver, 10);
        Ok(driver,
           {{"cmd", "call"}, {"op", "GameManager.UpdateCurrencyStatus"}, {"args", Json::array({250})}});
        if (end != End::KillAfterTheCall) {
            Step(driver, 10);
        }
        if (end == End::Quit) {
            const Json fuel = Value(driver, "GameManager.ShipsDataList[0].Fuel");
            EXPECT_EQ(driver.Quit(), 0);
            return fuel;
        }
        EXPECT_EQ(::kill(driver.Process().Pid(), SIGKILL), 0);
        EXPECT_EQ(driver.Process().Wait(), 128 + SIGKILL);
        return Json();
    };
    const Json fuelAtTheEnd = run(tmp.path() / "quit", End::Quit);
    ASSERT_LT(fuelAtTheEnd.get<double>(), 1.0) << "the tank has drained a while";

    for (const End end : {End::KillAfterTheCall, End::KillAfterTheStep}) {
        SCOPED_TRACE(end == End::KillAfterTheCall ? "killed after the call" : "killed after the step");
        const fs::path data = tmp.path() / (end == End::KillAfterTheCall ? "call" : "step");
        run(data, end);
        DriverProcess driver(DriverArgs(data));
        const Json saved = Ok(driver, {{"cmd", "prefs"}})["saved"];
        EXPECT_EQ(saved["Curreny"], 350) << "100 to start with, then 250";
        if (end == End::KillAfterTheStep) {
            EXPECT_EQ(saved["Ship1Fuel"], fuelAtTheEnd) << "every tick of the step, the last included";
        }
        EXPECT_EQ(Ok(driver, {{"cmd", "log"}})["lines"], Json::array()) << "the store opened as it was";
        EXPECT_EQ(driver.Quit(), 0);
    }
}

// ---------------------------------------------------------------- an empty store file beside its journal

// The moved-aside files in `data`: the store file's new name first, then its companions.
std::vector<fs::path> MovedAside(const fs::path& data) {
    std::vector<fs::path> moved;
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            moved.push_back(entry.path());
        }
    }
    std::sort(moved.begin(), moved.end());
    return moved;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A rollback journal's header (its magic, then how many pages it holds) padded to 512 bytes, then the
// pages: what SQLite leaves beside a store it was changing.
std::string RollbackJournal(uint32_t pages) {
    std::string bytes("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<char>((pages >> shift) & 0xff));
    }
    bytes.resize(512, '\0');
    bytes.append(pages * (4 + 4096 + 4), '\x5a');
    return bytes;
}

struct EmptyStoreCase {
    const char* name;
    const char* journal;  // the companion beside the empty store file, or nullptr
    bool movedAside;      // the store and its journal moved aside, with one line, or simply begun
};

void PrintTo(const EmptyStoreCase& c, std::ostream* out) {
    *out << c.name;
}

class EmptyStoreTest : public ::testing::TestWithParam<EmptyStoreCase> {};

// Until its pages are copied back into the store file, a killed game's saves are in the WAL; SQLite
// deletes a journal it finds beside an empty store file. So an empty store file beside a journal that
// holds pages is moved aside with it, one line naming both, and the game starts on defaults: the journal
// keeps its bytes, and put back beside the store file's own bytes it is the saved game again. An empty
// store file beside a journal of no page (what a kill leaves during the very first start) or alone holds
// nothing to lose and is simply begun, with no line.
TEST_P(EmptyStoreTest, BesideAJournalThatHoldsPagesIsMovedAsideWithIt) {
    const EmptyStoreCase& c = GetParam();
    TempDir tmp;
    const fs::path data = tmp.path() / "data";
    std::string storeBytes;  // before it was emptied: the page the WAL's pages go with
    std::string journalBytes;
    const std::string journalName = c.journal != nullptr ? kPreferencesFileName + std::string(c.journal) : "";
    if (c.journal != nullptr && std::string(c.journal) == "-wal") {
        DriverProcess driver(DriverArgs(data));
        Step(driver, 0.1);
        Ok(driver,
           {{"cmd", "call"}, {"op", "GameManager.UpdateCurrencyStatus"}, {"args", Json::array({1500})}});
        ASSERT_EQ(::kill(driver.Process().Pid(), SIGKILL), 0);
        ASSERT_EQ(driver.Process().Wait(), 128 + SIGKILL);
        ASSERT_TRUE(fs::exists(Wal(data)));
        storeBytes = ReadBytes(Store(data));
        journalBytes = ReadBytes(Wal(data));
    } else {
        fs::create_directories(data);
        if (c.journal != nullptr) {
            journalBytes = RollbackJournal(c.movedAside ? 1 : 0);
            WriteBytes(data / journalName, journalBytes);
        }
    }
    WriteBytes(Store(data), "");

    DriverProcess driver(DriverArgs(data));
    Step(driver, 0.1);
    EXPECT_EQ(Value(driver, "GameManager.Currency"), 100) << "started on defaults";
    const Json lines = Ok(driver, {{"cmd", "log"}})["lines"];
    EXPECT_EQ(driver.Quit(), 0);
    const std::vector<fs::path> moved = MovedAside(data);
    if (!c.movedAside) {
        EXPECT_EQ(moved, std::vector<fs::path>());
        EXPECT_EQ(lines, Json::array());
        return;
    }
    // The store file, its journal and whatever else the kill left beside it (the WAL's "-shm"), paired.
    ASSERT_GE(moved.size(), 2u);
    EXPECT_EQ(fs::file_size(moved[0]), 0u);
    for (const fs::path& companion : moved) {
        EXPECT_THAT(companion.string(), StartsWith(moved[0].string()));
    }
    const fs::path journal = moved[0].string() + c.journal;
    EXPECT_EQ(ReadBytes(journal), journalBytes) << "the journal keeps every byte";
    ASSERT_EQ(lines.size(), 1u) << lines.dump();
    const std::string line = lines[0].get<std::string>();
    EXPECT_THAT(line, HasSubstr(Store(data).string() + " was unreadable"));
    EXPECT_THAT(line, HasSubstr(moved[0].string()));
    EXPECT_THAT(line, HasSubstr(journal.string()));
    EXPECT_THAT(line, HasSubstr("started on defaults"));
    if (!storeBytes.empty()) {
        WriteBytes(moved[0], storeBytes);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(moved[0].c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        int coins = -1;
        if (sqlite3_prepare_v2(db, "SELECT ival FROM prefs WHERE key = 'Curreny'", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            coins = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        EXPECT_EQ(coins, 1600) << "the WAL held the saved game";
    }
}

INSTANTIATE_TEST_SUITE_P(Journals, EmptyStoreTest,
                         ::testing::Values(EmptyStoreCase{"AWalOfAKilledGame", "-wal", true},
                                           EmptyStoreCase{"ARollbackJournalOfAPage", "-journal", true},
                                           EmptyStoreCase{"ARollbackJournalOfNoPage", "-journal", false},
                                           EmptyStoreCase{"NoJournal", nullptr, false}),
                         [](const ::testing::TestParamInfo<EmptyStoreCase>& p) {
                             return std::string(p.param.name);
                         });

// ---------------------------------------------------------------- a store of many keys

// The prefs answer for a store of 100,000 keys comes whole: every key with its value. The answer was
// once quadratic in the keys (0.5 s for 20,000 and 12 s for 80,000 in an optimised build, none in 300 s
// for a million): the hang guard is set short enough to catch that, never as a measurement.
TEST(LargeStoreTest, ThePrefsAnswerHoldsEveryKeyOfALargeStore) {
    constexpr int kKeys = 100000;
    const auto key = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "Key%07d", i);
        return std::string(text);
    };
    TempDir tmp;
    const fs::path data = tmp.path() / "data";
    fs::create_directories(data);
    {
        std::string error;
        auto store = PreferenceStore::Open(Store(data), {}, &error);
        ASSERT_NE(store, nullptr) << error;
        for (int i = 0; i < kKeys; ++i) {
            store->SetInt(key(i), i);
        }
        ASSERT_TRUE(store->SaveAndWait());
    }
    ProcessOptions options;
    options.hangGuard = std::chrono::seconds(15);
    DriverProcess driver(DriverArgs(data), options);
    Step(driver, 0.1);
    // Read as a plain map: the test's own reading of so large an object must not be quadratic either.
    const nlohmann::json answer = nlohmann::json::parse(driver.SendLine(R"({"cmd":"prefs"})"));
    ASSERT_TRUE(answer.value("ok", false));
    const nlohmann::json& saved = answer["saved"];
    int found = 0;
    for (int i = 0; i < kKeys; ++i) {
        const auto it = saved.find(key(i));
        found += it != saved.end() && *it == i ? 1 : 0;
    }
    EXPECT_EQ(found, kKeys);
    EXPECT_EQ(saved.value("Curreny", 0), 100);
    EXPECT_EQ(answer["pending"], nlohmann::json::object());
    EXPECT_EQ(driver.Quit(), 0);
}

// ---------------------------------------------------------------- signals in a headless run

class HeadlessSignalTest : public ::testing::TestWithParam<int> {};

// Ctrl+C, SIGTERM and a closed terminal all end a headless run with its last save and exit code 0: the
// launch counter, written by the first frame and not saved by it, is in the store afterwards.
TEST_P(HeadlessSignalTest, EndsTheRunWithItsLastSave) {
    TempDir tmp;
    const fs::path data = tmp.path() / "data";
    MakeSavedGame(data);
    ProcessOptions options;
    options.args = {"--headless", "--data-dir", data.string()};
    ChildProcess headless(options);
    ASSERT_TRUE(headless.WaitForStderr("running the game headless")) << headless.Stderr();
    ASSERT_EQ(::kill(headless.Pid(), GetParam()), 0);
    EXPECT_EQ(headless.Wait(), 0) << headless.Stderr();
    EXPECT_THAT(headless.Stderr(), HasSubstr("Quayside stopped; the game is saved in " + data.string()));

    DriverProcess driver(DriverArgs(data));
    EXPECT_EQ(Ok(driver, {{"cmd", "prefs"}})["saved"]["GameStartCount"], 2);
    EXPECT_EQ(driver.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, HeadlessSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& testParam) { return std::string(sigabbrev_np(testParam.param)); });

}  // namespace
}  // namespace qs::test
