// Fuzz target: the catalogue file (assets/catalogue.json), read as the game reads it at start. Promises
// checked: a file is taken whole or refused with a message naming it; a refused file leaves the rows in
// use as they were; a file taken serves as many ships, levels and ports as it lists, each row's values as
// written, with Ids by place.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game-state/data_provider.h"

namespace {

namespace fs = std::filesystem;
using qs::DataProvider;
using qs::Json;
using qs::fuzz::Expect;

template <class Item>
void ExpectJobs(const std::vector<std::shared_ptr<Item>>& jobs, const Json& rows, const char* load,
                int Item::*loadField, int port) {
    Expect(jobs.size() == rows.size(), "port " + std::to_string(port) + ": jobs lost or made up");
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Json& row = rows[i];
        const Item& job = *jobs[i];
        Expect(
            job.Id == static_cast<int>(i) + 1 && job.Name == row["Name"] &&
                job.DestinationName == row["DestinationName"] && job.JobReward == row["JobReward"] &&
                job.*loadField == row[load] && job.TotalDistance == row["TotalDistance"] &&
                job.JobTime == row["JobTime"] && job.IsLocked == row["IsLocked"] && !job.IsCompleted,
            "port " + std::to_string(port) + ": job " + std::to_string(i + 1) + " is not served as written");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = qs::fuzz::ScratchDir() / "catalogue.json";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    DataProvider::UseCatalogue(nullptr);
    const qs::Catalogue* before = &DataProvider::Rows();
    std::string error;
    if (!DataProvider::LoadCatalogueFile(file, &error)) {
        Expect(error.rfind(file.string(), 0) == 0, "a refusal that does not name the file first: " + error);
        Expect(&DataProvider::Rows() == before, "a refused file changed the rows in use");
        return 0;
    }
    // Taken: the text is a catalogue, so it is flat enough to read again as it is.
    const Json parsed = Json::parse(bytes);
    const qs::VehicleList ships = DataProvider::GetVehiclesDataList();
    Expect(ships.size() == parsed["ships"].size() && !ships.empty(), "ships lost or made up");
    for (std::size_t i = 0; i < ships.size(); ++i) {
        const Json& row = parsed["ships"][i];
        Expect(ships[i]->Id == static_cast<int>(i) + 1 && ships[i]->Name == row["Name"] &&
                   ships[i]->Price == row["Price"] && ships[i]->IsLocked == row["IsLocked"] &&
                   ships[i]->Speed == static_cast<float>(row["Speed"].get<double>()) &&
                   ships[i]->Speed >= 0.0f && ships[i]->Health <= 1.0f,
               "ship " + std::to_string(i + 1) + " is not served as written");
    }
    const qs::LevelList levels = DataProvider::GetParkingLevelsDataList();
    Expect(levels.size() == parsed["levels"].size() && !levels.empty(), "levels lost or made up");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Json& row = parsed["levels"][i];
        Expect(levels[i]->Id == static_cast<int>(i) + 1 && levels[i]->Name == row["Name"] &&
                   levels[i]->Reward == row["Reward"] && levels[i]->TimeSeconds == row["TimeSeconds"],
               "level " + std::to_string(i + 1) + " is not served as written");
    }
    const int ports = static_cast<int>(parsed["ports"].size());
    for (int port = 1; port <= ports; ++port) {
        const Json& entry = parsed["ports"][static_cast<std::size_t>(port - 1)];
        ExpectJobs(DataProvider::GetCargoJobsDataList(port), entry["cargo"], "CargoWeight",
                   &qs::CargoJobItem::CargoWeight, port);
        ExpectJobs(DataProvider::GetPassengerJobsDataList(port), entry["passengers"], "TotalPassengers",
                   &qs::PassengerJobItem::TotalPassengers, port);
    }
    Expect(DataProvider::GetCargoJobsDataList(ports + 1).empty(), "a port beyond the file's serves jobs");
    DataProvider::UseCatalogue(nullptr);
    return 0;
}
