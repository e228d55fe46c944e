/*
 * Builds the game's starting catalogue of ships, parking levels and jobs from constants. Job
 * tables hold compact rows, which one template turns into either cargo or passenger records, and a
 * getter per port picks the table. Two dispatchers map a port number from 1 to 8 to those getters.
 * Nothing is cached and no saved preferences are read, so each call returns fresh records with
 * their initial locks, and changes made to an earlier list do not show up in a new one.
 */
#include "game-state/data_provider.h"

// The catalogue's rows. Every port's job 1 starts open and jobs 2 to 7 locked; a port's cargo and
// passenger lists share job names and destinations row by row.

namespace qs {

namespace {

// One row serves both job kinds. Id, completion and lock are absent because BuildJobs derives them
// from the row's position.
struct JobRow {
    const char* name;
    const char* destination;
    int reward;
    int load;  // tons for cargo, heads for passengers
    int distance;
    int time;
};

// Item must have a constructor taking id, name, destination, reward, load, distance, time,
// completed and locked in that order, which both job records do. The parameter accepts only arrays
// of exactly seven rows. A table with fewer initialisers would still compile, but its last rows
// would have null names, from which std::string cannot be built.
template <class Item>
std::vector<std::shared_ptr<Item>> BuildJobs(const JobRow (&rows)[7]) {
    std::vector<std::shared_ptr<Item>> list;
    list.reserve(7);
    for (int i = 0; i < 7; ++i) {
        const JobRow& r = rows[i];
        // Row order decides both Id and lock. Row 0 of kCargoPort1 becomes Id 1, open, 15 tons to
        // Carloforte; row 5 becomes Id 6, locked, 25 tons to Carupano. Moving a row therefore
        // changes its number and possibly its lock.
        list.push_back(std::make_shared<Item>(i + 1, r.name, r.destination, r.reward, r.load, r.distance,
                                              r.time, false, i != 0));
    }
    return list;
}

// Port 1 names its jobs without a port prefix, while ports 2 to 8 use the form "Job2.1". The names
// are part of the preference keys, so changing one also changes the keys built from it. Each job
// table lists seven different destinations out of eight names, and the one left out differs from
// port to port; here it is Kenitra.
constexpr JobRow kCargoPort1[7] = {
    {"Job1", "Carloforte", 1000, 15, 90, 350},    {"Job2", "Dakar", 1200, 18, 95, 350},
    {"Job3", "Galway", 1500, 20, 200, 600},       {"Job4", "Macapa", 2000, 25, 180, 600},
    {"Job5", "ProvinceTown", 2500, 50, 500, 500}, {"Job6", "Carupano", 4000, 25, 310, 700},
    {"Job7", "Baracoa", 4500, 30, 400, 1200},
};

constexpr JobRow kCargoPort2[7] = {
    {"Job2.1", "Galway", 1000, 15, 90, 350},        {"Job2.2", "Kenitra", 1200, 18, 95, 350},
    {"Job2.3", "ProvinceTown", 1500, 20, 200, 500}, {"Job2.4", "Dakar", 2000, 2500, 100, 600},
    {"Job2.5", "Baracoa", 25, 50, 300, 700},        {"Job2.6", "Carupano", 4000, 25, 250, 800},
    {"Job2.7", "Macapa", 4500, 30, 150, 600},
};

constexpr JobRow kCargoPort3[7] = {
    {"Job3.1", "ProvinceTown", 1000, 15, 90, 350}, {"Job3.2", "Carloforte", 1200, 18, 95, 350},
    {"Job3.3", "Baracoa", 1500, 20, 200, 600},     {"Job3.4", "Kenitra", 2000, 25, 100, 600},
    {"Job3.5", "Carupano", 2500, 50, 150, 600},    {"Job3.6", "Macapa", 4000, 25, 110, 800},
    {"Job3.7", "Dakar", 4500, 30, 130, 600},
};

// Distances and times here equal those of kPassengerPort4 row by row, so a change to one table
// should be weighed for the other.
constexpr JobRow kCargoPort4[7] = {
    {"Job4.1", "Baracoa", 1000, 15, 90, 350},   {"Job4.2", "Galway", 1200, 18, 95, 350},
    {"Job4.3", "Carupano", 1500, 20, 100, 600}, {"Job4.4", "Carloforte", 2000, 25, 200, 600},
    {"Job4.5", "Macapa", 2500, 50, 220, 700},   {"Job4.6", "Kenitra", 4000, 25, 300, 800},
    {"Job4.7", "Dakar", 4500, 30, 270, 600},
};

constexpr JobRow kCargoPort5[7] = {
    {"Job5.1", "Carupano", 1000, 15, 90, 350},    {"Job5.2", "ProvinceTown", 1200, 18, 95, 350},
    {"Job5.3", "Galway", 1500, 20, 200, 600},     {"Job5.4", "Macapa", 2000, 25, 220, 600},
    {"Job5.5", "Carloforte", 2500, 50, 500, 500}, {"Job5.6", "Dakar", 4000, 25, 310, 700},
    {"Job5.7", "Kenitra", 4500, 30, 400, 600},
};

constexpr JobRow kCargoPort6[7] = {
    {"Job6.1", "Macapa", 1000, 15, 110, 350},     {"Job6.2", "Baracoa", 1200, 18, 100, 350},
    {"Job6.3", "Dakar", 1500, 20, 200, 600},      {"Job6.4", "ProvinceTown", 2000, 25, 100, 600},
    {"Job6.5", "Kenitra", 2500, 50, 300, 500},    {"Job6.6", "Galway", 4000, 25, 150, 700},
    {"Job6.7", "Carloforte", 4500, 30, 220, 600},
};

// Shares its distances and times with kPassengerPort7, as port 4 does with its passenger table.
constexpr JobRow kCargoPort7[7] = {
    {"Job7.1", "Dakar", 1000, 15, 100, 350},      {"Job7.2", "Carupano", 1200, 18, 120, 350},
    {"Job7.3", "Kenitra", 1500, 20, 200, 600},    {"Job7.4", "Baracoa", 2000, 25, 270, 600},
    {"Job7.5", "Carloforte", 2500, 50, 140, 500}, {"Job7.6", "ProvinceTown", 4000, 25, 200, 800},
    {"Job7.7", "Galway", 4500, 30, 100, 600},
};

constexpr JobRow kCargoPort8[7] = {
    {"Job8.1", "Kenitra", 1000, 15, 100, 350},     {"Job8.2", "Macapa", 1200, 18, 120, 350},
    {"Job8.3", "Carloforte", 1500, 100, 200, 600}, {"Job8.4", "Galway", 2000, 25, 170, 600},
    {"Job8.5", "Carupano", 2500, 50, 220, 500},    {"Job8.6", "ProvinceTown", 4000, 25, 250, 700},
    {"Job8.7", "Baracoa", 4500, 30, 320, 600},
};

// The passenger tables all use the same reward steps, from 1000 for job 1 to 4500 for job 7, and
// the head count never falls from one row to the next. Distance and time are not always those of
// the cargo table: Job5 is 300 miles in 700 seconds here, against 500 in 500 for cargo.
constexpr JobRow kPassengerPort1[7] = {
    {"Job1", "Carloforte", 1000, 500, 90, 350},     {"Job2", "Dakar", 1200, 700, 95, 350},
    {"Job3", "Galway", 1500, 800, 200, 600},        {"Job4", "Macapa", 2000, 1000, 180, 600},
    {"Job5", "ProvinceTown", 2500, 1200, 300, 700}, {"Job6", "Carupano", 4000, 1200, 310, 800},
    {"Job7", "Baracoa", 4500, 1500, 400, 1200},
};

constexpr JobRow kPassengerPort2[7] = {
    {"Job2.1", "Galway", 1000, 500, 90, 350},        {"Job2.2", "Kenitra", 1200, 700, 95, 350},
    {"Job2.3", "ProvinceTown", 1500, 800, 200, 600}, {"Job2.4", "Dakar", 2000, 800, 100, 600},
    {"Job2.5", "Baracoa", 2500, 900, 300, 700},      {"Job2.6", "Carupano", 4000, 900, 250, 800},
    {"Job2.7", "Macapa", 4500, 1000, 150, 600},
};

// Differs from the cargo table in distance and time only at Job3.5, which allows 700 seconds
// instead of 600.
constexpr JobRow kPassengerPort3[7] = {
    {"Job3.1", "ProvinceTown", 1000, 600, 90, 350}, {"Job3.2", "Carloforte", 1200, 700, 95, 350},
    {"Job3.3", "Baracoa", 1500, 700, 200, 600},     {"Job3.4", "Kenitra", 2000, 800, 100, 600},
    {"Job3.5", "Carupano", 2500, 800, 150, 700},    {"Job3.6", "Macapa", 4000, 1000, 110, 800},
    {"Job3.7", "Dakar", 4500, 1200, 130, 600},
};

constexpr JobRow kPassengerPort4[7] = {
    {"Job4.1", "Baracoa", 1000, 500, 90, 350},   {"Job4.2", "Galway", 1200, 700, 95, 350},
    {"Job4.3", "Carupano", 1500, 800, 100, 600}, {"Job4.4", "Carloforte", 2000, 900, 200, 600},
    {"Job4.5", "Macapa", 2500, 1000, 220, 700},  {"Job4.6", "Kenitra", 4000, 1200, 300, 800},
    {"Job4.7", "Dakar", 4500, 1500, 270, 600},
};

// Job5.5 and Job5.6 have other figures than their cargo rows: 300 miles in 700 seconds against 500
// in 500, and 800 seconds against 700.
constexpr JobRow kPassengerPort5[7] = {
    {"Job5.1", "Carupano", 1000, 500, 90, 350},    {"Job5.2", "ProvinceTown", 1200, 600, 95, 350},
    {"Job5.3", "Galway", 1500, 700, 200, 600},     {"Job5.4", "Macapa", 2000, 800, 220, 600},
    {"Job5.5", "Carloforte", 2500, 900, 300, 700}, {"Job5.6", "Dakar", 4000, 1000, 310, 800},
    {"Job5.7", "Kenitra", 4500, 1200, 400, 600},
};

// Only Job6.6 departs from the cargo table's distances and times, with 800 seconds instead of 700.
constexpr JobRow kPassengerPort6[7] = {
    {"Job6.1", "Macapa", 1000, 300, 110, 350},      {"Job6.2", "Baracoa", 1200, 350, 100, 350},
    {"Job6.3", "Dakar", 1500, 500, 200, 600},       {"Job6.4", "ProvinceTown", 2000, 600, 100, 600},
    {"Job6.5", "Kenitra", 2500, 700, 300, 500},     {"Job6.6", "Galway", 4000, 900, 150, 800},
    {"Job6.7", "Carloforte", 4500, 1000, 220, 600},
};

constexpr JobRow kPassengerPort7[7] = {
    {"Job7.1", "Dakar", 1000, 500, 100, 350},       {"Job7.2", "Carupano", 1200, 700, 120, 350},
    {"Job7.3", "Kenitra", 1500, 800, 200, 600},     {"Job7.4", "Baracoa", 2000, 1000, 270, 600},
    {"Job7.5", "Carloforte", 2500, 1000, 140, 500}, {"Job7.6", "ProvinceTown", 4000, 1200, 200, 800},
    {"Job7.7", "Galway", 4500, 1500, 100, 600},
};

// Only Job8.6 departs from the cargo table's distances and times, with 800 seconds instead of 700.
constexpr JobRow kPassengerPort8[7] = {
    {"Job8.1", "Kenitra", 1000, 500, 100, 350},    {"Job8.2", "Macapa", 1200, 600, 120, 350},
    {"Job8.3", "Carloforte", 1500, 700, 200, 600}, {"Job8.4", "Galway", 2000, 800, 170, 600},
    {"Job8.5", "Carupano", 2500, 1000, 220, 500},  {"Job8.6", "ProvinceTown", 4000, 1200, 250, 800},
    {"Job8.7", "Baracoa", 4500, 1500, 320, 600},
};

}  // namespace

// The arguments are positional: id, name, locked, price, speed, length, torque, weight, fuel,
// health. Four neighbouring floats are ratings, so a swap would compile unnoticed. Ship1 is the
// only one owned at the start; its 0.3, 0.36 and 0.45 appear in the showroom as speed 30, length
// 360 and weight 45. The list order must follow the ids, because the showroom selects ships by
// index.
VehicleList DataProvider::GetVehiclesDataList() {
    return {
        std::make_shared<VehicleItem>(1, "Ship1", false, 0, 0.3f, 0.36f, 0.3f, 0.45f, 1.0f, 1.0f),
        std::make_shared<VehicleItem>(2, "Ship2", true, 10000, 0.28f, 0.54f, 0.45f, 0.55f, 1.0f, 1.0f),
        std::make_shared<VehicleItem>(3, "Ship3", true, 14000, 0.4f, 0.47f, 0.65f, 0.6f, 1.0f, 1.0f),
        std::make_shared<VehicleItem>(4, "Ship4", true, 18000, 0.42f, 0.48f, 0.75f, 0.65f, 1.0f, 1.0f),
        std::make_shared<VehicleItem>(5, "Ship5", true, 25000, 0.5f, 0.5f, 0.75f, 0.7f, 1.0f, 1.0f),
    };
}

LevelList DataProvider::GetParkingLevelsDataList() {
    LevelList list;
    list.reserve(15);
    for (int id = 1; id <= 15; ++id) {
        // The tests run from the lowest id up, so each bound only needs its upper end: level 1
        // pays 200, levels 2 to 4 pay 250, 5 to 8 pay 300 and 9 to 15 pay 350. Level 6 fails the
        // first two tests and stops at the third, giving 300.
        const int reward = id == 1 ? 200 : id <= 4 ? 250 : id <= 8 ? 300 : 350;
        list.push_back(std::make_shared<LevelItem>(id, "Level" + std::to_string(id), id != 1, reward, 200));
    }
    return list;
}

// The template argument decides where a row's load goes: here into CargoWeight. Table and record
// type are paired by hand in each getter, and since cargo and passenger tables have the same type,
// the compiler would not notice a mix-up.
CargoJobList DataProvider::GetPort1CargoJobsDataList() {
    return BuildJobs<CargoJobItem>(kCargoPort1);
}
CargoJobList DataProvider::GetPort2CargoJobsDataList() {
    return BuildJobs<CargoJobItem>(kCargoPort2);
}
CargoJobList DataProvider::GetPort3CargoJobsDataList() {
    return BuildJobs<CargoJobItem>(kCargoPort3);
}
CargoJobList DataProvider::GetPort4CargoJobsDataList() {
    return BuildJobs<CargoJobItem>(kCargoPort4);
}
CargoJobList DataProvider::GetPort5CargoJobsDataList() {
    return BuildJobs<CargoJobItem>(kCargoPort5);
}
CargoJobList DataProvider::GetPort6CargoJobsDataList() {
    return BuildJobs<CargoJobItem>(kCargoPort6);
}
CargoJobList DataProvider::GetPort7CargoJobsDataList() {
    return BuildJobs<CargoJobItem>(kCargoPort7);
}
CargoJobList DataProvider::GetPort8CargoJobsDataList() {
    return BuildJobs<CargoJobItem>(kCargoPort8);
}

// As with the cargo getters, but the row's load becomes TotalPassengers; the first row gives 500
// heads.
PassengerJobList DataProvider::GetPort1PassengerJobsDataList() {
    return BuildJobs<PassengerJobItem>(kPassengerPort1);
}
PassengerJobList DataProvider::GetPort2PassengerJobsDataList() {
    return BuildJobs<PassengerJobItem>(kPassengerPort2);
}
PassengerJobList DataProvider::GetPort3PassengerJobsDataList() {
    return BuildJobs<PassengerJobItem>(kPassengerPort3);
}
PassengerJobList DataProvider::GetPort4PassengerJobsDataList() {
    return BuildJobs<PassengerJobItem>(kPassengerPort4);
}
PassengerJobList DataProvider::GetPort5PassengerJobsDataList() {
    return BuildJobs<PassengerJobItem>(kPassengerPort5);
}
PassengerJobList DataProvider::GetPort6PassengerJobsDataList() {
    return BuildJobs<PassengerJobItem>(kPassengerPort6);
}
PassengerJobList DataProvider::GetPort7PassengerJobsDataList() {
    return BuildJobs<PassengerJobItem>(kPassengerPort7);
}
PassengerJobList DataProvider::GetPort8PassengerJobsDataList() {
    return BuildJobs<PassengerJobItem>(kPassengerPort8);
}

// Ports are counted from 1, unlike list indices. Port 3 gives the seven jobs of kCargoPort3, while
// 0, 9 or a negative number gives an empty list, so callers must check the size before taking a
// job.
CargoJobList DataProvider::GetCargoJobsDataList(int port) {
    switch (port) {
        case 1:
            return GetPort1CargoJobsDataList();
        case 2:
            return GetPort2CargoJobsDataList();
        case 3:
            return GetPort3CargoJobsDataList();
        case 4:
            return GetPort4CargoJobsDataList();
        case 5:
            return GetPort5CargoJobsDataList();
        case 6:
            return GetPort6CargoJobsDataList();
        case 7:
            return GetPort7CargoJobsDataList();
        case 8:
            return GetPort8CargoJobsDataList();
        default:
            return {};
    }
}

// Follows the same numbering as GetCargoJobsDataList, so one port number selects matching lists
// from both. A new port needs a case in each switch, or it yields an empty list.
PassengerJobList DataProvider::GetPassengerJobsDataList(int port) {
    switch (port) {
        case 1:
            return GetPort1PassengerJobsDataList();
        case 2:
            return GetPort2PassengerJobsDataList();
        case 3:
            return GetPort3PassengerJobsDataList();
        case 4:
            return GetPort4PassengerJobsDataList();
        case 5:
            return GetPort5PassengerJobsDataList();
        case 6:
            return GetPort6PassengerJobsDataList();
        case 7:
            return GetPort7PassengerJobsDataList();
        case 8:
            return GetPort8PassengerJobsDataList();
        default:
            return {};
    }
}

}  // namespace qs
