// The catalogue: the ships, the parking levels and every port's cargo and passenger jobs, as the game's
// data file (assets/catalogue.json) gives them and as the copy built into the program does. The expected
// rows are the game's tables written out here, apart from the file, so that a row changed in either shows.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game-state/data_provider.h"

namespace qs::test {
namespace {

// Where the rows come from: the game's own file, or the copy built into the program.
enum class Source { GameFile, BuiltIn };

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as Source. Without it, a failure would show a raw value where the origin
// of the rows should stand.
void PrintTo(Source source, std::ostream* out) {
    *out << (source == Source::GameFile ? "assets/catalogue.json" : "the built-in catalogue");
}

// The directory comes from a macro that the build has to define, and the file name from the
// constant shared with the provider. Both the GameFile runs and the comparison with the built-in
// text at the end take their path from here.
std::filesystem::path GameCatalogueFile() {
    return std::filesystem::path(QS_SOURCE_ASSETS) / kCatalogueFileName;
}

// Runs a test body once per Source. The catalogue in use is state shared by DataProvider's static
// functions, so the fixture selects it before the body and puts the built-in one back after. A
// body can then ask DataProvider for lists without knowing where the rows come from.
class CatalogueTest : public ::testing::TestWithParam<Source> {
protected:
    // Selects the catalogue named by the parameter. A fatal failure here makes GoogleTest skip the
    // test body, so a file that does not load is reported once, with the loader's own error, and
    // not as a row-by-row mismatch.
    void SetUp() override {
        if (GetParam() == Source::GameFile) {
            std::string error;
            ASSERT_TRUE(DataProvider::LoadCatalogueFile(GameCatalogueFile(), &error)) << error;
        } else {
            // A null catalogue selects the rows built into the program. It is set explicitly, so
            // that the case does not depend on what an earlier test left selected.
            DataProvider::UseCatalogue(nullptr);
        }
    }
    // Runs even when SetUp failed, so rows loaded from the file do not leak into a later test of
    // the same process.
    void TearDown() override { DataProvider::UseCatalogue(nullptr); }
};

// Gives the last part of the test's name, as in
// Catalogue/ShipCatalogue.FiveShipsInIdOrderWithTheirShowroomValuesAndFullTanks/GameFile.
// GoogleTest accepts just letters, digits and underscores here and wants the names distinct, so
// the path printed by PrintTo could not serve.
std::string SourceName(const ::testing::TestParamInfo<Source>& info) {
    return info.param == Source::GameFile ? "GameFile" : "BuiltIn";
}

using ShipCatalogue = CatalogueTest;
using ParkingLevelCatalogue = CatalogueTest;
using PortJobCatalogue = CatalogueTest;
using CatalogueOwnership = CatalogueTest;

// Ports are numbered 1 to kPorts in the calls and in the rows below, so arrays with one entry per
// port are indexed with port - 1.
constexpr int kPorts = 8;
// With eight ports this makes 56 rows in each table below. The end of EveryRowIsServedAsListed
// checks that count port by port.
constexpr int kJobsPerPort = 7;

// One job row as the game lists it; the row's position in its port's list gives Id and name.
struct JobRow {
    // From 1 to 8. The test that walks the rows counts them per port, so the order within a port
    // matters, while ports could stand in any order.
    int port;
    const char* destination;
    int reward;
    // The one column whose meaning depends on the table: it is compared with CargoWeight for cargo
    // rows and with TotalPassengers for passenger rows.
    int load;  // tons for cargo, heads for passengers
    int distance;
    int time;
};

// A row's place among the rows of its port is its job number: {2, "Dakar", ...} is the fourth row
// of port 2 and so describes Job2.4. Inserting or moving a row renumbers those after it in the
// same port.
constexpr JobRow kCargoRows[] = {
    {1, "Carloforte", 1000, 15, 90, 350},    {1, "Dakar", 1200, 18, 95, 350},
    {1, "Galway", 1500, 20, 200, 600},       {1, "Macapa", 2000, 25, 180, 600},
    {1, "ProvinceTown", 2500, 50, 500, 500}, {1, "Carupano", 4000, 25, 310, 700},
    {1, "Baracoa", 4500, 30, 400, 1200},     {2, "Galway", 1000, 15, 90, 350},
    {2, "Kenitra", 1200, 18, 95, 350},       {2, "ProvinceTown", 1500, 20, 200, 500},
    {2, "Dakar", 2000, 2500, 100, 600},      {2, "Baracoa", 25, 50, 300, 700},
    {2, "Carupano", 4000, 25, 250, 800},     {2, "Macapa", 4500, 30, 150, 600},
    {3, "ProvinceTown", 1000, 15, 90, 350},  {3, "Carloforte", 1200, 18, 95, 350},
    {3, "Baracoa", 1500, 20, 200, 600},      {3, "Kenitra", 2000, 25, 100, 600},
    {3, "Carupano", 2500, 50, 150, 600},     {3, "Macapa", 4000, 25, 110, 800},
    {3, "Dakar", 4500, 30, 130, 600},        {4, "Baracoa", 1000, 15, 90, 350},
    {4, "Galway", 1200, 18, 95, 350},        {4, "Carupano", 1500, 20, 100, 600},
    {4, "Carloforte", 2000, 25, 200, 600},   {4, "Macapa", 2500, 50, 220, 700},
    {4, "Kenitra", 4000, 25, 300, 800},      {4, "Dakar", 4500, 30, 270, 600},
    {5, "Carupano", 1000, 15, 90, 350},      {5, "ProvinceTown", 1200, 18, 95, 350},
    {5, "Galway", 1500, 20, 200, 600},       {5, "Macapa", 2000, 25, 220, 600},
    {5, "Carloforte", 2500, 50, 500, 500},   {5, "Dakar", 4000, 25, 310, 700},
    {5, "Kenitra", 4500, 30, 400, 600},      {6, "Macapa", 1000, 15, 110, 350},
    {6, "Baracoa", 1200, 18, 100, 350},      {6, "Dakar", 1500, 20, 200, 600},
    {6, "ProvinceTown", 2000, 25, 100, 600}, {6, "Kenitra", 2500, 50, 300, 500},
    {6, "Galway", 4000, 25, 150, 700},       {6, "Carloforte", 4500, 30, 220, 600},
    {7, "Dakar", 1000, 15, 100, 350},        {7, "Carupano", 1200, 18, 120, 350},
    {7, "Kenitra", 1500, 20, 200, 600},      {7, "Baracoa", 2000, 25, 270, 600},
    {7, "Carloforte", 2500, 50, 140, 500},   {7, "ProvinceTown", 4000, 25, 200, 800},
    {7, "Galway", 4500, 30, 100, 600},       {8, "Kenitra", 1000, 15, 100, 350},
    {8, "Macapa", 1200, 18, 120, 350},       {8, "Carloforte", 1500, 100, 200, 600},
    {8, "Galway", 2000, 25, 170, 600},       {8, "Carupano", 2500, 50, 220, 500},
    {8, "ProvinceTown", 4000, 25, 250, 700}, {8, "Baracoa", 4500, 30, 320, 600},
};

// Has the same port and destination as the cargo table at each place, but its own loads, and in
// some rows its own distance and time. Port 1's trip to ProvinceTown is 500 long with time 500 for
// cargo, and 300 long with time 700 for passengers.
constexpr JobRow kPassengerRows[] = {
    {1, "Carloforte", 1000, 500, 90, 350},     {1, "Dakar", 1200, 700, 95, 350},
    {1, "Galway", 1500, 800, 200, 600},        {1, "Macapa", 2000, 1000, 180, 600},
    {1, "ProvinceTown", 2500, 1200, 300, 700}, {1, "Carupano", 4000, 1200, 310, 800},
    {1, "Baracoa", 4500, 1500, 400, 1200},     {2, "Galway", 1000, 500, 90, 350},
    {2, "Kenitra", 1200, 700, 95, 350},        {2, "ProvinceTown", 1500, 800, 200, 600},
    {2, "Dakar", 2000, 800, 100, 600},         {2, "Baracoa", 2500, 900, 300, 700},
    {2, "Carupano", 4000, 900, 250, 800},      {2, "Macapa", 4500, 1000, 150, 600},
    {3, "ProvinceTown", 1000, 600, 90, 350},   {3, "Carloforte", 1200, 700, 95, 350},
    {3, "Baracoa", 1500, 700, 200, 600},       {3, "Kenitra", 2000, 800, 100, 600},
    {3, "Carupano", 2500, 800, 150, 700},      {3, "Macapa", 4000, 1000, 110, 800},
    {3, "Dakar", 4500, 1200, 130, 600},        {4, "Baracoa", 1000, 500, 90, 350},
    {4, "Galway", 1200, 700, 95, 350},         {4, "Carupano", 1500, 800, 100, 600},
    {4, "Carloforte", 2000, 900, 200, 600},    {4, "Macapa", 2500, 1000, 220, 700},
    {4, "Kenitra", 4000, 1200, 300, 800},      {4, "Dakar", 4500, 1500, 270, 600},
    {5, "Carupano", 1000, 500, 90, 350},       {5, "ProvinceTown", 1200, 600, 95, 350},
    {5, "Galway", 1500, 700, 200, 600},        {5, "Macapa", 2000, 800, 220, 600},
    {5, "Carloforte", 2500, 900, 300, 700},    {5, "Dakar", 4000, 1000, 310, 800},
    {5, "Kenitra", 4500, 1200, 400, 600},      {6, "Macapa", 1000, 300, 110, 350},
    {6, "Baracoa", 1200, 350, 100, 350},       {6, "Dakar", 1500, 500, 200, 600},
    {6, "ProvinceTown", 2000, 600, 100, 600},  {6, "Kenitra", 2500, 700, 300, 500},
    {6, "Galway", 4000, 900, 150, 800},        {6, "Carloforte", 4500, 1000, 220, 600},
    {7, "Dakar", 1000, 500, 100, 350},         {7, "Carupano", 1200, 700, 120, 350},
    {7, "Kenitra", 1500, 800, 200, 600},       {7, "Baracoa", 2000, 1000, 270, 600},
    {7, "Carloforte", 2500, 1000, 140, 500},   {7, "ProvinceTown", 4000, 1200, 200, 800},
    {7, "Galway", 4500, 1500, 100, 600},       {8, "Kenitra", 1000, 500, 100, 350},
    {8, "Macapa", 1200, 600, 120, 350},        {8, "Carloforte", 1500, 700, 200, 600},
    {8, "Galway", 2000, 800, 170, 600},        {8, "Carupano", 2500, 1000, 220, 500},
    {8, "ProvinceTown", 4000, 1200, 250, 800}, {8, "Baracoa", 4500, 1500, 320, 600},
};

// The eight ports' named list builders, port 1 first.
using CargoBuilder = CargoJobList (*)();
using PassengerBuilder = PassengerJobList (*)();
// Entry port - 1 is that port's own function, so the order must follow the port numbers. An entry
// left out would be filled with a null pointer, since std::array accepts fewer initialisers than
// its size, and the call through it would crash.
constexpr std::array<CargoBuilder, kPorts> kCargoBuilders = {
    &DataProvider::GetPort1CargoJobsDataList, &DataProvider::GetPort2CargoJobsDataList,
    &DataProvider::GetPort3CargoJobsDataList, &DataProvider::GetPort4CargoJobsDataList,
    &DataProvider::GetPort5CargoJobsDataList, &DataProvider::GetPort6CargoJobsDataList,
    &DataProvider::GetPort7CargoJobsDataList, &DataProvider::GetPort8CargoJobsDataList,
};
// Kept in the same order as kCargoBuilders, because the lookup test uses one index for both.
constexpr std::array<PassengerBuilder, kPorts> kPassengerBuilders = {
    &DataProvider::GetPort1PassengerJobsDataList, &DataProvider::GetPort2PassengerJobsDataList,
    &DataProvider::GetPort3PassengerJobsDataList, &DataProvider::GetPort4PassengerJobsDataList,
    &DataProvider::GetPort5PassengerJobsDataList, &DataProvider::GetPort6PassengerJobsDataList,
    &DataProvider::GetPort7PassengerJobsDataList, &DataProvider::GetPort8PassengerJobsDataList,
};

// The first port's jobs carry no port number ("Job3"); the others do ("Job5.3").
std::string JobName(int port, int position) {
    // Positions count from 1, as the jobs' Id does. Callers that hold a zero-based index add one
    // first.
    const std::string n = std::to_string(position);
    return port == 1 ? "Job" + n : "Job" + std::to_string(port) + "." + n;
}

// Searches by Name and returns a reference into the record that the list shares ownership of, so
// the reference is good while the list or another owner lives. For a list made within the same
// expression, that means reading the field before the expression ends.
template <class Item>
const Item& Find(const std::vector<std::shared_ptr<Item>>& list, const std::string& name) {
    for (const auto& item : list) {
        if (item->Name == name) {
            return *item;
        }
    }
    // An ASSERT macro returns without a value and so cannot be used in a function that returns a
    // reference. The failure is recorded here and the caller goes on with a stand-by record.
    ADD_FAILURE() << "no job named " << name;
    // Static, so that the reference handed back outlives the call. Its fields hold their defaults,
    // so a comparison in the caller may fail as well, after the message that names the absent job.
    static const Item none;
    return none;
}

// Walks the returned list beside a table written in Id order, so a ship in the wrong place shows
// as a wrong Id and Name as well as wrong values.
TEST_P(ShipCatalogue, FiveShipsInIdOrderWithTheirShowroomValuesAndFullTanks) {
    struct Row {
        const char* name;
        bool locked;
        int price;
        // Listed in the order that the initialisers below follow. All four are floats, so two of
        // them swapped in a row would still compile.
        float speed, length, torque, weight;
    };
    const Row rows[] = {
        {"Ship1", false, 0, 0.3f, 0.36f, 0.3f, 0.45f},    {"Ship2", true, 10000, 0.28f, 0.54f, 0.45f, 0.55f},
        {"Ship3", true, 14000, 0.4f, 0.47f, 0.65f, 0.6f}, {"Ship4", true, 18000, 0.42f, 0.48f, 0.75f, 0.65f},
        {"Ship5", true, 25000, 0.5f, 0.5f, 0.75f, 0.7f},
    };
    const VehicleList ships = DataProvider::GetVehiclesDataList();
    // Fatal, because the loop runs to ships.size() and indexes rows with the same counter: a sixth
    // ship would read past the end of the table.
    ASSERT_EQ(ships.size(), std::size(rows));
    for (std::size_t i = 0; i < ships.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        // Stops before the dereference on the next line, so a null entry ends the test with a
        // message and not with a crash.
        ASSERT_NE(ships[i], nullptr);
        const VehicleItem& ship = *ships[i];
        EXPECT_EQ(ship.Id, static_cast<int>(i) + 1);
        EXPECT_EQ(ship.Name, rows[i].name);
        EXPECT_EQ(ship.IsLocked, rows[i].locked);
        EXPECT_EQ(ship.Price, rows[i].price);
        // Compares to within four units in the last place, so a value that reached float by
        // another route than the literal's does not fail on rounding.
        EXPECT_FLOAT_EQ(ship.Speed, rows[i].speed);
        EXPECT_FLOAT_EQ(ship.Length, rows[i].length);
        EXPECT_FLOAT_EQ(ship.Torque, rows[i].torque);
        EXPECT_FLOAT_EQ(ship.Weight, rows[i].weight);
        // Fuel and Health have no column in the table because all five ships start with both full,
        // at 1.0.
        EXPECT_FLOAT_EQ(ship.Fuel, 1.0f);
        EXPECT_FLOAT_EQ(ship.Health, 1.0f);
    }
}

// Rewards go by bands of levels, while the time and the lock follow one rule for all fifteen, so
// the table holds just the bands.
TEST_P(ParkingLevelCatalogue, FifteenLevelsInIdOrderWithRewardsByBandAndOnlyTheFirstOpen) {
    struct Band {
        int first, last, reward;
    };
    // Both ends are included and the bands join without a gap: 1 + 3 + 4 + 7 levels make 15. A gap
    // left between bands would leave those levels unchecked without any failure.
    const Band bands[] = {{1, 1, 200}, {2, 4, 250}, {5, 8, 300}, {9, 15, 350}};
    const LevelList levels = DataProvider::GetParkingLevelsDataList();
    // Has to come before the loops, which index up to 14 without a check of their own.
    ASSERT_EQ(levels.size(), 15u);
    for (const Band& band : bands) {
        for (int id = band.first; id <= band.last; ++id) {
            SCOPED_TRACE("level " + std::to_string(id));
            // Ids start at 1 and the list at 0, so level 9, the first of the last band, is read
            // from index 8.
            const LevelItem& level = *levels[static_cast<std::size_t>(id - 1)];
            EXPECT_EQ(level.Id, id);
            EXPECT_EQ(level.Name, "Level" + std::to_string(id));
            EXPECT_EQ(level.Reward, band.reward);
            EXPECT_EQ(level.TimeSeconds, 200);
            // True for levels 2 to 15, false for level 1, which a new player can start with.
            EXPECT_EQ(level.IsLocked, id != 1);
        }
    }
}

// Checks the parts of a job that follow from its place in the list: Id, name, lock and completion.
// The values that differ by row are left to EveryRowIsServedAsListed.
TEST_P(PortJobCatalogue, EveryPortListsSevenJobsByNameWithOnlyTheFirstOpenAndNoneCompleted) {
    for (int port = 1; port <= kPorts; ++port) {
        const CargoJobList cargo = DataProvider::GetCargoJobsDataList(port);
        const PassengerJobList passengers = DataProvider::GetPassengerJobsDataList(port);
        // Fatal, since the loop below indexes both lists up to kJobsPerPort - 1. The port is
        // streamed here because the SCOPED_TRACE that names it is opened further down.
        ASSERT_EQ(cargo.size(), static_cast<std::size_t>(kJobsPerPort)) << "port " << port;
        ASSERT_EQ(passengers.size(), static_cast<std::size_t>(kJobsPerPort)) << "port " << port;
        for (int i = 0; i < kJobsPerPort; ++i) {
            SCOPED_TRACE("port " + std::to_string(port) + " row " + std::to_string(i + 1));
            const auto index = static_cast<std::size_t>(i);
            EXPECT_EQ(cargo[index]->Id, i + 1);
            EXPECT_EQ(cargo[index]->Name, JobName(port, i + 1));
            // Index 0 is the job open from the start. The other six are locked until something
            // unlocks them.
            EXPECT_EQ(cargo[index]->IsLocked, i != 0);
            EXPECT_FALSE(cargo[index]->IsCompleted);
            EXPECT_EQ(passengers[index]->Id, i + 1);
            EXPECT_EQ(passengers[index]->Name, JobName(port, i + 1));
            EXPECT_EQ(passengers[index]->IsLocked, i != 0);
            EXPECT_FALSE(passengers[index]->IsCompleted);
        }
    }
}

TEST_P(PortJobCatalogue, EachPortSailsToSevenDistinctPortsLeavingOutExactlyItsNamedOne) {
    // Used as a set, so the order of the names here carries no meaning, unlike in the array below.
    const std::set<std::string> allPorts = {"Kenitra", "Carloforte", "Galway", "ProvinceTown",
                                            "Baracoa", "Carupano",   "Macapa", "Dakar"};
    // The order matters here: entry port - 1 is the destination that the port does not offer. Port
    // 1 has no trip to Kenitra, port 2 none to Carloforte, and so on.
    const std::array<const char*, kPorts> leftOut = {"Kenitra", "Carloforte", "Galway", "ProvinceTown",
                                                     "Baracoa", "Carupano",   "Macapa", "Dakar"};
    for (int port = 1; port <= kPorts; ++port) {
        SCOPED_TRACE("port " + std::to_string(port));
        std::set<std::string> expected = allPorts;
        // Takes one name out of eight, leaving the seven that the port must offer.
        expected.erase(leftOut[static_cast<std::size_t>(port - 1)]);
        std::set<std::string> cargoDestinations;
        for (const auto& job : DataProvider::GetCargoJobsDataList(port)) {
            cargoDestinations.insert(job->DestinationName);
        }
        std::set<std::string> passengerDestinations;
        for (const auto& job : DataProvider::GetPassengerJobsDataList(port)) {
            passengerDestinations.insert(job->DestinationName);
        }
        // Seven rows into a set of seven: no destination repeats.
        EXPECT_EQ(cargoDestinations, expected);
        // A set hides repeats, so this comparison proves distinct destinations only together with
        // the seven rows that the test above requires.
        EXPECT_EQ(passengerDestinations, expected);
    }
}

// Compares the two lists with each other and not with the tables here, so a row moved in one kind
// of job alone is caught even where each list is complete by itself.
TEST_P(PortJobCatalogue, CargoAndPassengerListsShareNamesAndDestinationsRowByRow) {
    for (int port = 1; port <= kPorts; ++port) {
        const CargoJobList cargo = DataProvider::GetCargoJobsDataList(port);
        const PassengerJobList passengers = DataProvider::GetPassengerJobsDataList(port);
        // The loop runs over the cargo list's size and reads the passenger list with the same
        // index, so unequal sizes must stop the test first.
        ASSERT_EQ(cargo.size(), passengers.size());
        for (std::size_t i = 0; i < cargo.size(); ++i) {
            SCOPED_TRACE("port " + std::to_string(port) + " row " + std::to_string(i + 1));
            EXPECT_EQ(cargo[i]->Name, passengers[i]->Name);
            EXPECT_EQ(cargo[i]->DestinationName, passengers[i]->DestinationName);
        }
    }
}

// Goes from the tables to the provider: for a row, its place among its port's rows is worked out
// and the job at that place is compared column by column.
TEST_P(PortJobCatalogue, EveryRowIsServedAsListed) {
    // One counter per port, with one spare because ports start at 1. Entry 0 stays unused.
    std::array<int, kPorts + 1> cargoSeen{};
    for (const JobRow& row : kCargoRows) {
        // Incremented before use, so the first row of a port gets position 1. The row {2,
        // "Baracoa", 25, ...} is the fifth of port 2: position 5, list index 4, traced as Job2.5.
        const int position = ++cargoSeen[static_cast<std::size_t>(row.port)];
        SCOPED_TRACE("cargo " + JobName(row.port, position));
        const CargoJobList list = DataProvider::GetCargoJobsDataList(row.port);
        // Guards the index on the next line for positions 1 to 7. The tables must therefore not
        // give a port more than seven rows.
        ASSERT_EQ(list.size(), static_cast<std::size_t>(kJobsPerPort));
        const CargoJobItem& job = *list[static_cast<std::size_t>(position - 1)];
        EXPECT_EQ(job.DestinationName, row.destination);
        EXPECT_EQ(job.JobReward, row.reward);
        EXPECT_EQ(job.CargoWeight, row.load);
        EXPECT_EQ(job.TotalDistance, row.distance);
        EXPECT_EQ(job.JobTime, row.time);
    }
    std::array<int, kPorts + 1> passengerSeen{};
    // The same walk with its own counters, since the two tables number their rows separately.
    for (const JobRow& row : kPassengerRows) {
        const int position = ++passengerSeen[static_cast<std::size_t>(row.port)];
        SCOPED_TRACE("passenger " + JobName(row.port, position));
        const PassengerJobList list = DataProvider::GetPassengerJobsDataList(row.port);
        ASSERT_EQ(list.size(), static_cast<std::size_t>(kJobsPerPort));
        const PassengerJobItem& job = *list[static_cast<std::size_t>(position - 1)];
        EXPECT_EQ(job.DestinationName, row.destination);
        EXPECT_EQ(job.JobReward, row.reward);
        EXPECT_EQ(job.TotalPassengers, row.load);
        EXPECT_EQ(job.TotalDistance, row.distance);
        EXPECT_EQ(job.JobTime, row.time);
    }
    // A row missing from a table would merely go uncompared in the loops above. Requiring seven
    // per port turns such a gap into a failure.
    for (int port = 1; port <= kPorts; ++port) {
        EXPECT_EQ(cargoSeen[static_cast<std::size_t>(port)], kJobsPerPort) << "cargo rows of port " << port;
        EXPECT_EQ(passengerSeen[static_cast<std::size_t>(port)], kJobsPerPort)
            << "passenger rows of port " << port;
    }
}

// These values are already covered by the tables. Naming them apart makes a change to one of them
// fail under a test that says it is intended.
TEST_P(PortJobCatalogue, TheOddRowsAreKeptAsTheyAre) {
    // Rows that break the pattern of their neighbours and must not be "corrected".
    const CargoJobList port2Cargo = DataProvider::GetPort2CargoJobsDataList();
    const PassengerJobList port2Passengers = DataProvider::GetPort2PassengerJobsDataList();
    // The cargo job pays 25 where the passenger job of the same name and destination pays 2500.
    EXPECT_EQ(Find(port2Cargo, "Job2.5").JobReward, 25);
    EXPECT_EQ(Find(port2Passengers, "Job2.5").JobReward, 2500);
    // The other six cargo loads of port 2 lie between 15 and 50.
    EXPECT_EQ(Find(port2Cargo, "Job2.4").CargoWeight, 2500);
    // The third cargo job of the other seven ports carries 20. The list is a temporary here, but
    // it lives until the whole comparison has been evaluated.
    EXPECT_EQ(Find(DataProvider::GetPort8CargoJobsDataList(), "Job8.3").CargoWeight, 100);
}

// There are two ways to the same list: a function per port, and one function that takes the
// number. A sample of fields is enough to tell ports apart here, as the full rows are compared
// through the numbered call in EveryRowIsServedAsListed.
TEST_P(PortJobCatalogue, LookupByNumberServesTheNamedListsAndNothingOutsidePortsOneToEight) {
    for (int port = 1; port <= kPorts; ++port) {
        SCOPED_TRACE("port " + std::to_string(port));
        const CargoJobList named = kCargoBuilders[static_cast<std::size_t>(port - 1)]();
        const CargoJobList byNumber = DataProvider::GetCargoJobsDataList(port);
        ASSERT_EQ(named.size(), byNumber.size());
        const PassengerJobList namedPassengers = kPassengerBuilders[static_cast<std::size_t>(port - 1)]();
        const PassengerJobList passengersByNumber = DataProvider::GetPassengerJobsDataList(port);
        ASSERT_EQ(namedPassengers.size(), passengersByNumber.size());
        // Bounded by the cargo list and used for the passenger lists too, which relies on both
        // kinds having the same number of rows per port.
        for (std::size_t i = 0; i < named.size(); ++i) {
            EXPECT_EQ(named[i]->Name, byNumber[i]->Name);
            EXPECT_EQ(named[i]->JobReward, byNumber[i]->JobReward);
            EXPECT_EQ(namedPassengers[i]->Name, passengersByNumber[i]->Name);
            EXPECT_EQ(namedPassengers[i]->TotalPassengers, passengersByNumber[i]->TotalPassengers);
        }
    }
    // The two numbers just outside the range, and a negative one. An unknown port is answered with
    // an empty list, so a caller can loop over the result without a check.
    for (int port : {0, 9, -1}) {
        EXPECT_TRUE(DataProvider::GetCargoJobsDataList(port).empty()) << "port " << port;
        EXPECT_TRUE(DataProvider::GetPassengerJobsDataList(port).empty()) << "port " << port;
    }
}

// The lists hold shared pointers to records that the game changes as it runs. Two lists are taken,
// a record of the first is changed, and the second must still show the starting values.
TEST_P(CatalogueOwnership, EveryCallBuildsItsOwnRecords) {
    CargoJobList firstCargo = DataProvider::GetPort3CargoJobsDataList();
    const CargoJobList secondCargo = DataProvider::GetPort3CargoJobsDataList();
    // Index 2 is a job that starts locked and not completed, so both changes can be told from the
    // starting state. Index 0 starts open and would prove nothing for the lock.
    firstCargo[2]->IsLocked = false;
    firstCargo[2]->IsCompleted = true;
    EXPECT_TRUE(secondCargo[2]->IsLocked);
    EXPECT_FALSE(secondCargo[2]->IsCompleted);

    PassengerJobList firstPassengers = DataProvider::GetPort3PassengerJobsDataList();
    const PassengerJobList secondPassengers = DataProvider::GetPort3PassengerJobsDataList();
    firstPassengers[1]->IsLocked = false;
    EXPECT_TRUE(secondPassengers[1]->IsLocked);

    VehicleList firstShips = DataProvider::GetVehiclesDataList();
    const VehicleList secondShips = DataProvider::GetVehiclesDataList();
    // Index 3 is Ship4, which starts locked with a full tank.
    firstShips[3]->IsLocked = false;
    firstShips[3]->Fuel = 0.2f;
    EXPECT_TRUE(secondShips[3]->IsLocked);
    EXPECT_FLOAT_EQ(secondShips[3]->Fuel, 1.0f);

    LevelList firstLevels = DataProvider::GetParkingLevelsDataList();
    const LevelList secondLevels = DataProvider::GetParkingLevelsDataList();
    firstLevels[6]->IsLocked = false;
    EXPECT_TRUE(secondLevels[6]->IsLocked);
    // Both lists above were made before the change. A third call after it shows that the change
    // did not reach the rows from which new lists are built.
    EXPECT_TRUE(DataProvider::GetParkingLevelsDataList()[6]->IsLocked)
        << "a later call starts from the rows again";
}

// Shared by the four instantiations below, so a further source added here reaches all the suites.
// SourceName would need a distinct name for it.
const auto kBothSources = ::testing::Values(Source::GameFile, Source::BuiltIn);
// A TEST_P body does not run until its suite is instantiated. The four suite names are aliases of
// one fixture class, but GoogleTest goes by the name written, so each needs its own line.
INSTANTIATE_TEST_SUITE_P(Catalogue, ShipCatalogue, kBothSources, SourceName);
INSTANTIATE_TEST_SUITE_P(Catalogue, ParkingLevelCatalogue, kBothSources, SourceName);
INSTANTIATE_TEST_SUITE_P(Catalogue, PortJobCatalogue, kBothSources, SourceName);
INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueOwnership, kBothSources, SourceName);

// A plain TEST, since it compares the two sources with each other and does not need a catalogue
// selected. It compares text, so a difference in spacing alone fails it too.
TEST(BuiltInCatalogue, IsTheGamesFileAsItIsNow) {
    // A program built before the file last changed would fall back on other rows than the file's.
    std::ifstream in(GameCatalogueFile(), std::ios::binary);
    // Without this check, a file that cannot be opened would read as empty text and be reported as
    // a difference in content.
    ASSERT_TRUE(in) << GameCatalogueFile();
    std::stringstream text;
    text << in.rdbuf();
    // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both complete texts when
    // they differ.
    EXPECT_TRUE(text.str() == BuiltInCatalogueText())
        << "the built-in catalogue differs from the game's file";
}

}  // namespace
}  // namespace qs::test
