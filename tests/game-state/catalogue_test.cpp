// Reading a catalogue file: a small one of its own served row for row, a missing one bringing back the
// built-in rows, and every kind of damage refused with one message naming the file, the row and the
// field, leaving the rows in use as they were.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game-state/data_provider.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Two ships, two levels, two ports of two jobs each: every field of every kind of row, with values
// unlike the game's; the first port with its colour, the second without.
Json SmallCatalogue() {
    // The job numbers run from 5 to 24 without a repeat, so a value read into the wrong field or
    // taken from the wrong job shows up as a wrong number. Some ratings are written as whole
    // numbers (Weight 1, Health 0) to have that form read too. No row carries an Id, since ids are
    // expected to come from a row's place. Each call parses the text anew, so a caller may alter
    // its result freely.
    return Json::parse(R"({
      "ships": [
        {"Name": "Tug", "IsLocked": false, "Price": 0, "Speed": 0.25, "Length": 0.5, "Torque": 0.75,
         "Weight": 1, "Fuel": 0.5, "Health": 0},
        {"Name": "Barge", "IsLocked": true, "Price": 700, "Speed": 1.0, "Length": 0.1, "Torque": 0.2,
         "Weight": 0.3, "Fuel": 1.0, "Health": 1.0}
      ],
      "levels": [
        {"Name": "Quay", "IsLocked": false, "Reward": 10, "TimeSeconds": 60},
        {"Name": "Lock", "IsLocked": true, "Reward": 20, "TimeSeconds": 0}
      ],
      "ports": [
        {"Accent": [0.1, 0.5, 1],
         "cargo": [
           {"Name": "Coal", "DestinationName": "Harwich", "JobReward": 5, "CargoWeight": 6,
            "TotalDistance": 7, "JobTime": 8, "IsLocked": false},
           {"Name": "Salt", "DestinationName": "Leith", "JobReward": 9, "CargoWeight": 10,
            "TotalDistance": 11, "JobTime": 12, "IsLocked": true}],
         "passengers": [
           {"Name": "Ferry", "DestinationName": "Leith", "JobReward": 13, "TotalPassengers": 14,
            "TotalDistance": 15, "JobTime": 16, "IsLocked": true}]},
        {"cargo": [
           {"Name": "Coal", "DestinationName": "Wick", "JobReward": 17, "CargoWeight": 18,
            "TotalDistance": 19, "JobTime": 20, "IsLocked": false}],
         "passengers": [
           {"Name": "Ferry", "DestinationName": "Wick", "JobReward": 21, "TotalPassengers": 22,
            "TotalDistance": 23, "JobTime": 24, "IsLocked": false}]}
      ]
    })");
}

// The rows in use sit behind DataProvider's static calls, not in the fixture. What each test owns
// is a temporary folder and one catalogue path inside it, which stays missing until Write is
// called.
class CatalogueFileTest : public ::testing::Test {
protected:
    // Rows loaded by one test would otherwise still be in use for the next one in the same
    // process. The last test below counts on this: it expects the five built-in ships without
    // loading a catalogue first.
    void TearDown() override { DataProvider::UseCatalogue(nullptr); }

    // Replaces the whole file on each call and returns the same path every time, so a test can
    // write and load in one expression and still build the expected message from m_file.
    std::filesystem::path Write(const std::string& text) {
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the path is returned, so the loader sees all of the text.
        std::ofstream(m_file, std::ios::binary | std::ios::trunc) << text;
        return m_file;
    }

    // Must stay declared before m_file: members are initialised in order of declaration, and
    // m_file is built from this folder's path.
    TempDir m_dir;
    std::filesystem::path m_file = m_dir.path() / "catalogue.json";
};

// Looks mostly at the second row of a list, where an id or a value taken from the first row by
// mistake would differ.
TEST_F(CatalogueFileTest, AFileOfItsOwnIsServedRowForRowWithIdsByPlace) {
    std::string error;
    ASSERT_TRUE(DataProvider::LoadCatalogueFile(Write(SmallCatalogue().dump()), &error)) << error;

    const VehicleList ships = DataProvider::GetVehiclesDataList();
    // An ASSERT, not an EXPECT, because the lines below index the list and must not run if it is
    // shorter.
    ASSERT_EQ(ships.size(), 2u);
    EXPECT_EQ(ships[1]->Id, 2);
    EXPECT_EQ(ships[1]->Name, "Barge");
    EXPECT_TRUE(ships[1]->IsLocked);
    EXPECT_EQ(ships[1]->Price, 700);
    // Ratings are written in decimal and held as float, so they are compared with a tolerance for
    // rounding; 0.1, for one, has no exact binary form.
    EXPECT_FLOAT_EQ(ships[1]->Speed, 1.0f);
    EXPECT_FLOAT_EQ(ships[1]->Length, 0.1f);
    EXPECT_FLOAT_EQ(ships[1]->Torque, 0.2f);
    EXPECT_FLOAT_EQ(ships[1]->Weight, 0.3f);
    EXPECT_FLOAT_EQ(ships[0]->Weight, 1.0f) << "a whole number serves as a rating";
    // Barge has 1.0 for both Fuel and Health, which would hide a mix-up of the two. Tug's 0.5 and
    // 0 tell them apart.
    EXPECT_FLOAT_EQ(ships[0]->Fuel, 0.5f);
    EXPECT_FLOAT_EQ(ships[0]->Health, 0.0f);

    const LevelList levels = DataProvider::GetParkingLevelsDataList();
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1]->Id, 2);
    EXPECT_EQ(levels[1]->Name, "Lock");
    EXPECT_TRUE(levels[1]->IsLocked);
    EXPECT_EQ(levels[1]->Reward, 20);
    // Zero is the lowest value a whole-number field may have, and it must be read as a value, not
    // taken for a missing one.
    EXPECT_EQ(levels[1]->TimeSeconds, 0);

    // Ports are counted from 1, so this is the first entry of "ports", while the list it returns
    // is indexed from 0.
    const CargoJobList cargo = DataProvider::GetCargoJobsDataList(1);
    ASSERT_EQ(cargo.size(), 2u);
    EXPECT_EQ(cargo[1]->Id, 2);
    EXPECT_EQ(cargo[1]->Name, "Salt");
    EXPECT_EQ(cargo[1]->DestinationName, "Leith");
    EXPECT_EQ(cargo[1]->JobReward, 9);
    EXPECT_EQ(cargo[1]->CargoWeight, 10);
    EXPECT_EQ(cargo[1]->TotalDistance, 11);
    EXPECT_EQ(cargo[1]->JobTime, 12);
    EXPECT_TRUE(cargo[1]->IsLocked);
    // The file has no such field, so a job just read must start out as not completed.
    EXPECT_FALSE(cargo[1]->IsCompleted);
    // The getter with the port in its name must reach the same place as the numbered kind: 21 to
    // 24 occur only in the second port's passenger row. Its Id is 1 because ids start again in
    // each list.
    const PassengerJobList passengers = DataProvider::GetPort2PassengerJobsDataList();
    ASSERT_EQ(passengers.size(), 1u);
    EXPECT_EQ(passengers[0]->Id, 1);
    EXPECT_EQ(passengers[0]->DestinationName, "Wick");
    EXPECT_EQ(passengers[0]->JobReward, 21);
    EXPECT_EQ(passengers[0]->TotalPassengers, 22);
    EXPECT_EQ(passengers[0]->TotalDistance, 23);
    EXPECT_EQ(passengers[0]->JobTime, 24);
    EXPECT_FALSE(passengers[0]->IsLocked);
    EXPECT_FALSE(passengers[0]->IsCompleted);
    // Ports are as many as the file lists.
    EXPECT_TRUE(DataProvider::GetCargoJobsDataList(3).empty());
    EXPECT_TRUE(DataProvider::GetPort3PassengerJobsDataList().empty());

    // A port is named by the one destination its lists leave out (port 1 sends nothing to Wick), else by
    // its number (port 2 leaves out both Harwich and Leith); it has its colour, or a light grey.
    EXPECT_EQ(DataProvider::GetPortName(1), "Wick");
    // The destinations in the whole file are Harwich, Leith and Wick. Port 1's lists use Harwich
    // and Leith, leaving only Wick; port 2's use Wick alone, leaving two candidates and so no name
    // to choose.
    EXPECT_EQ(DataProvider::GetPortName(2), "Port 2");
    EXPECT_EQ(DataProvider::GetPortName(3), "");
    EXPECT_EQ(DataProvider::GetPortNumber("Wick"), 1);
    // Port numbers start at 1, which leaves 0 free to mean that no port has the name.
    EXPECT_EQ(DataProvider::GetPortNumber("Leith"), 0) << "a destination no port is called";
    EXPECT_EQ(DataProvider::GetPortAccent(1), glm::vec3(0.1f, 0.5f, 1.0f));
    // Port 2 is listed without an "Accent" and port 9 is not listed at all; both must get the same
    // fallback colour.
    EXPECT_EQ(DataProvider::GetPortAccent(2), DataProvider::GetPortAccent(9));
    EXPECT_NE(DataProvider::GetPortAccent(2), DataProvider::GetPortAccent(1));
}

TEST_F(CatalogueFileTest, TheGamesPortsAreNamedAndColouredOnceForTheMapTheMenuAndTheHud) {
    std::string error;
    // This path is never written, and a missing file counts as success, so the names below are
    // checked against the built-in rows.
    ASSERT_TRUE(DataProvider::LoadCatalogueFile(m_dir.path() / "none.json", &error)) << error;
    // In port order: port n is names[n - 1], so a change in the order of the built-in ports must
    // be made here too.
    const char* const names[] = {"Kenitra", "Carloforte", "Galway", "ProvinceTown",
                                 "Baracoa", "Carupano",   "Macapa", "Dakar"};
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(DataProvider::GetPortName(n), names[n - 1]);
        // The lookup must also work backwards, from name to number, which would fail if two ports
        // shared a name.
        EXPECT_EQ(DataProvider::GetPortNumber(names[n - 1]), n);
        // Compares each port with those before it, so every pair is checked once: none for port 1,
        // seven for port 8, 28 in all.
        for (int m = 1; m < n; ++m) {
            EXPECT_NE(DataProvider::GetPortAccent(n), DataProvider::GetPortAccent(m)) << "port " << m;
        }
    }
    // Every destination of every job is one of the eight.
    for (int n = 1; n <= 8; ++n) {
        // A misspelt destination in a built-in job would look up as 0 here, and the failure prints
        // the name.
        for (const auto& job : DataProvider::GetCargoJobsDataList(n)) {
            EXPECT_NE(DataProvider::GetPortNumber(job->DestinationName), 0) << job->DestinationName;
        }
        for (const auto& job : DataProvider::GetPassengerJobsDataList(n)) {
            EXPECT_NE(DataProvider::GetPortNumber(job->DestinationName), 0) << job->DestinationName;
        }
    }
}

// The small catalogue is loaded first so that the built-in rows have to be brought back; starting
// from them, the test would pass even if a missing file changed nothing.
TEST_F(CatalogueFileTest, NoFileBringsBackTheBuiltInRows) {
    std::string error;
    ASSERT_TRUE(DataProvider::LoadCatalogueFile(Write(SmallCatalogue().dump()), &error)) << error;
    ASSERT_EQ(DataProvider::GetVehiclesDataList().size(), 2u);
    ASSERT_TRUE(DataProvider::LoadCatalogueFile(m_dir.path() / "none.json", &error)) << error;
    const VehicleList ships = DataProvider::GetVehiclesDataList();
    ASSERT_EQ(ships.size(), 5u);
    EXPECT_EQ(ships[4]->Name, "Ship5");
    EXPECT_EQ(ships[4]->Price, 25000);
    EXPECT_EQ(DataProvider::GetParkingLevelsDataList().size(), 15u);
    // Index 2 is the third cargo job of port 8, the last of the built-in ports.
    EXPECT_EQ(DataProvider::GetPort8CargoJobsDataList()[2]->CargoWeight, 100);
}

// Each case makes one kind of damage to an otherwise good catalogue and compares the full message,
// so any change to the loader's wording has to be made here as well.
TEST_F(CatalogueFileTest, DamageIsRefusedNamingTheFileTheRowAndTheFieldAndChangesNothing) {
    struct Case {
        const char* what;
        // Edits the parsed catalogue in place, and may replace it altogether, as the first case
        // does by assigning an empty array.
        std::function<void(Json&)> damage;
        std::string message;  // after "FILE: "
    };
    // Cases go from the whole document down to single fields. A row is named by its place counted
    // from 1, so index 1 is "ship 2". Its own name follows in brackets when a value is at fault,
    // but not when a field is missing or unknown, nor when the name itself is empty. Numbers are
    // tried just past their limits: 2147483648 is one more than a signed 32-bit integer holds.
    const std::vector<Case> cases = {
        {"not an object", [](Json& j) { j = Json::array(); },
         R"(must be an object with "ships", "levels" and "ports", got [])"},
        {"a part it does not know", [](Json& j) { j["harbours"] = 1; },
         R"(unknown part "harbours" (only "ships", "levels", "ports"))"},
        {"no ships", [](Json& j) { j.erase("ships"); }, R"(no "ships" list)"},
        {"no levels", [](Json& j) { j["levels"] = Json::array(); },
         R"("levels" must be a list of at least one parking level, got [])"},
        {"ports not a list", [](Json& j) { j["ports"] = "all"; },
         R"("ports" must be a list of at least one port, got "all")"},
        {"a ship row not an object", [](Json& j) { j["ships"][1] = 7; },
         "ship 2: must be a ship row: an object with Name, IsLocked, Price, Speed, Length, Torque, Weight, "
         "Fuel, Health, got 7"},
        {"a field missing", [](Json& j) { j["ships"][1].erase("Price"); }, R"(ship 2: no "Price")"},
        {"a field it does not know", [](Json& j) { j["ships"][0]["Id"] = 1; },
         R"(ship 1: unknown field "Id" (a ship row has Name, IsLocked, Price, Speed, Length, Torque, Weight, )"
         R"(Fuel, Health))"},
        {"a price in quotes", [](Json& j) { j["ships"][1]["Price"] = "700"; },
         R"(ship 2 ("Barge"): "Price" must be a whole number from 0 to 2147483647, got "700")"},
        {"a negative price", [](Json& j) { j["ships"][1]["Price"] = -1; },
         R"(ship 2 ("Barge"): "Price" must be a whole number from 0 to 2147483647, got -1)"},
        {"a price beyond 32 bits", [](Json& j) { j["ships"][1]["Price"] = 2147483648u; },
         R"(ship 2 ("Barge"): "Price" must be a whole number from 0 to 2147483647, got 2147483648)"},
        {"a fractional price", [](Json& j) { j["ships"][1]["Price"] = 7.5; },
         R"(ship 2 ("Barge"): "Price" must be a whole number from 0 to 2147483647, got 7.5)"},
        {"a rating above 1", [](Json& j) { j["ships"][0]["Speed"] = 1.5; },
         R"(ship 1 ("Tug"): "Speed" must be a number from 0 to 1, got 1.5)"},
        {"a health below 0", [](Json& j) { j["ships"][0]["Health"] = -0.1; },
         R"(ship 1 ("Tug"): "Health" must be a number from 0 to 1, got -0.1)"},
        {"a lock that is not a flag", [](Json& j) { j["ships"][0]["IsLocked"] = 0; },
         R"(ship 1 ("Tug"): "IsLocked" must be true or false, got 0)"},
        {"an empty name", [](Json& j) { j["ships"][0]["Name"] = ""; },
         R"(ship 1: "Name" must be a name in quotes, got "")"},
        {"a ship name twice", [](Json& j) { j["ships"][1]["Name"] = "Tug"; },
         R"(ship 2 ("Tug"): "Name" is ship 1's already: names in a list must differ)"},
        {"a level's reward missing", [](Json& j) { j["levels"][1].erase("Reward"); },
         R"(parking level 2: no "Reward")"},
        {"a level's time a string", [](Json& j) { j["levels"][0]["TimeSeconds"] = "60"; },
         R"(parking level 1 ("Quay"): "TimeSeconds" must be a whole number from 0 to 2147483647, got "60")"},
        {"a port not an object", [](Json& j) { j["ports"][1] = Json::array(); },
         R"(port 2 must be an object with "cargo" and "passengers", got [])"},
        {"a port without passengers", [](Json& j) { j["ports"][1].erase("passengers"); },
         R"(port 2: no "passengers" list)"},
        {"a port with a part it does not know", [](Json& j) { j["ports"][0]["fuel"] = Json::array(); },
         R"(port 1: unknown part "fuel" (only "Accent", "cargo", "passengers"))"},
        {"a port's colour of two numbers",
         [](Json& j) {
             // Both numbers are within 0 to 1, so only the count can be the reason for refusal.
             j["ports"][0]["Accent"] = Json::array({0.1, 0.2});
         },
         R"(port 1: "Accent" must be [r, g, b], three numbers from 0 to 1, got [0.1, 0.2])"},
        {"a port's colour beyond 1",
         [](Json& j) {
             // Port 2 has no "Accent" in the small catalogue, so this assignment adds one. It has
             // the right count, and 1.5 is the only value out of range.
             j["ports"][1]["Accent"] = Json::array({0.1, 1.5, 0});
         },
         R"(port 2: "Accent" must be [r, g, b], three numbers from 0 to 1, got [0.1, 1.5, 0])"},
        {"a port's colour a name", [](Json& j) { j["ports"][1]["Accent"] = "gold"; },
         R"(port 2: "Accent" must be [r, g, b], three numbers from 0 to 1, got "gold")"},
        {"a cargo job's time missing", [](Json& j) { j["ports"][0]["cargo"][1].erase("JobTime"); },
         R"(port 1, cargo job 2: no "JobTime")"},
        {"a cargo job with a head count",
         [](Json& j) {
             Json& row = j["ports"][1]["cargo"][0];
             // With this field gone and another added, the row has both a missing and an unknown
             // field. The expected message shows that the unknown one is reported first.
             row.erase("CargoWeight");
             row["TotalPassengers"] = 3;
         },
         R"(port 2, cargo job 1: unknown field "TotalPassengers" (a cargo job row has Name, DestinationName, )"
         R"(JobReward, CargoWeight, TotalDistance, JobTime, IsLocked))"},
        {"a passenger job's head count negative",
         [](Json& j) { j["ports"][1]["passengers"][0]["TotalPassengers"] = -22; },
         R"(port 2, passenger job 1 ("Ferry"): "TotalPassengers" must be a whole number from 0 to 2147483647, )"
         R"(got -22)"},
        {"a destination that is no name",
         [](Json& j) { j["ports"][0]["cargo"][0]["DestinationName"] = nullptr; },
         R"(port 1, cargo job 1 ("Coal"): "DestinationName" must be a name in quotes, got null)"},
        {"a job name twice in a port's list", [](Json& j) { j["ports"][0]["cargo"][1]["Name"] = "Coal"; },
         R"(port 1, cargo job 2 ("Coal"): "Name" is port 1's cargo job 1's already: names in a list must differ)"},
    };
    std::string error;
    // Puts two ships in use before any damage, so that rows kept after a refusal can be told from
    // a fall back to the five built-in ones.
    ASSERT_TRUE(DataProvider::LoadCatalogueFile(Write(SmallCatalogue().dump()), &error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so damage does not pile up from one to the next.
        Json damaged = SmallCatalogue();
        c.damage(damaged);
        // Without this, a refusal that set no message would leave the previous case's text to be
        // compared.
        error.clear();
        EXPECT_FALSE(DataProvider::LoadCatalogueFile(Write(damaged.dump()), &error));
        EXPECT_EQ(error, m_file.string() + ": " + c.message);
        // The rows read before stay in use.
        const VehicleList ships = DataProvider::GetVehiclesDataList();
        ASSERT_EQ(ships.size(), 2u);
        // Several cases damage this very price, so 700 shows that nothing of the refused file was
        // taken over.
        EXPECT_EQ(ships[1]->Price, 700);
        EXPECT_EQ(DataProvider::GetCargoJobsDataList(2).size(), 1u);
    }
}

// No good catalogue is loaded first, so the built-in rows are the ones that must survive all three
// refusals.
TEST_F(CatalogueFileTest, TextThatIsNotJsonOrAFileThatCannotBeReadIsRefusedWithWhere) {
    std::string error;
    EXPECT_FALSE(
        DataProvider::LoadCatalogueFile(Write("{\n  \"ships\": [\n    {\"Name\": \"Tug\",,\n"), &error));
    EXPECT_EQ(error.rfind(m_file.string() + " is not valid JSON (line 3, column ", 0), 0u) << error;
    // An empty file is damage, unlike a missing one, which brings back the built-in rows.
    EXPECT_FALSE(DataProvider::LoadCatalogueFile(Write(""), &error));
    EXPECT_EQ(error.rfind(m_file.string() + " is not valid JSON (line 1, column 1", 0), 0u) << error;
    // A folder where the file should be.
    const std::filesystem::path folder = m_dir.path() / "folder.json";
    // The path exists but cannot be read as a file, so it must be refused and not treated as
    // missing.
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(DataProvider::LoadCatalogueFile(folder, &error));
    // Only the path is required in the message; the rest of its wording is left open.
    EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
    // Nothing was taken from any of them.
    EXPECT_EQ(DataProvider::GetVehiclesDataList().size(), 5u);
}

}  // namespace
}  // namespace qs::test
