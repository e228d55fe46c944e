#pragma once
// DataProvider: the catalogue of ships, parking levels and port jobs. Its rows come from the game's data
// file (assets/catalogue.json), read once at start; an assets folder without one has the catalogue built
// into the program (the same file as it was at build time). Every call builds a new list of new records
// from the rows, belonging to the caller; lists from separate calls share nothing. A record's Id is its
// place in its list plus one.
//
// The rows in use are the process's: replaced only on the main thread, before the game reads them.

#include <filesystem>
#include <memory>
#include <string>

#include "game-state/catalogue.h"
#include "game-state/catalogue_items.h"

namespace qs {

struct DataProvider {
    static VehicleList GetVehiclesDataList();     // the ships in Id order
    static LevelList GetParkingLevelsDataList();  // the parking levels in Id order

    static CargoJobList GetPort1CargoJobsDataList();
    static CargoJobList GetPort2CargoJobsDataList();
    static CargoJobList GetPort3CargoJobsDataList();
    static CargoJobList GetPort4CargoJobsDataList();
    static CargoJobList GetPort5CargoJobsDataList();
    static CargoJobList GetPort6CargoJobsDataList();
    static CargoJobList GetPort7CargoJobsDataList();
    static CargoJobList GetPort8CargoJobsDataList();
    static PassengerJobList GetPort1PassengerJobsDataList();
    static PassengerJobList GetPort2PassengerJobsDataList();
    static PassengerJobList GetPort3PassengerJobsDataList();
    static PassengerJobList GetPort4PassengerJobsDataList();
    static PassengerJobList GetPort5PassengerJobsDataList();
    static PassengerJobList GetPort6PassengerJobsDataList();
    static PassengerJobList GetPort7PassengerJobsDataList();
    static PassengerJobList GetPort8PassengerJobsDataList();
    // A port's jobs by its number from 1; an empty list for a number the catalogue has no port for.
    static CargoJobList GetCargoJobsDataList(int port);
    static PassengerJobList GetPassengerJobsDataList(int port);
    // How the game names and colours port `port` (from 1) wherever it shows it (see catalogue.h): "" and
    // a light grey for a number the catalogue has no port for.
    static std::string GetPortName(int port);
    static glm::vec3 GetPortAccent(int port);
    // The number of the port called `name` (a job's DestinationName); 0 when no port is.
    static int GetPortNumber(const std::string& name);

    // Reads the catalogue file `file` and builds every list from its rows from then on; a file that does
    // not exist brings back the built-in rows. A damaged file changes nothing: false, with *error naming
    // the file, the row and the field.
    static bool LoadCatalogueFile(const std::filesystem::path& file, std::string* error);
    // The rows every list is built from from now on; null brings back the built-in ones.
    static void UseCatalogue(std::shared_ptr<const Catalogue> rows);
    // The rows in use.
    static const Catalogue& Rows();
};

}  // namespace qs
