/*
 * Hands out catalogue records from one set of rows shared by the whole program: those last put in
 * use, or the built-in ones when there are none. Rows makes that choice at each call and the
 * getters go through it, so a newly loaded catalogue shows in the next request but not in lists
 * already given out. Ports are numbered from 1, and a number outside the list gives an empty list,
 * an empty name or the default accent.
 */
#include "game-state/data_provider.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace qs {

namespace {

// The rows read from a catalogue file, or null while the built-in ones serve.
std::shared_ptr<const Catalogue>& LoadedRows() {
    // Returned by reference, so UseCatalogue can assign to this same pointer. It starts null,
    // which selects the built-in rows.
    static std::shared_ptr<const Catalogue> rows;
    return rows;
}

// The built-in rows, read on first use. Tests hold the built-in text to the game's file, and the file to
// the rules, so this reading does not fail; if it did, the lists would be empty and a start without a file
// of its own would say why (LoadCatalogueFile).
struct BuiltIn {
    Catalogue rows;
    std::string error;
};

const BuiltIn& BuiltInRows() {
    // The lambda runs once, at the first call, and both the rows and any error are kept for the
    // rest of the run.
    static const BuiltIn builtIn = [] {
        BuiltIn b;
        ParseCatalogue(BuiltInCatalogueText(), "the built-in catalogue", &b.rows, &b.error);
        return b;
    }();
    return builtIn;
}

template <class Item>
std::vector<std::shared_ptr<Item>> Fresh(const std::vector<Item>& rows) {
    // Each record is a new copy, so a caller can change a job or a ship without altering the
    // catalogue or a list from another call.
    std::vector<std::shared_ptr<Item>> list;
    list.reserve(rows.size());
    for (const Item& row : rows) {
        list.push_back(std::make_shared<Item>(row));
    }
    return list;
}

const Catalogue::Port* PortRows(int port) {
    const auto& ports = DataProvider::Rows().Ports;
    // The test for less than 1 comes before the cast, which would turn a negative number into a
    // huge unsigned one. Port 1 is index 0; with 8 ports, 0 and 9 both give null.
    if (port < 1 || static_cast<std::size_t>(port) > ports.size()) {
        return nullptr;
    }
    return &ports[static_cast<std::size_t>(port - 1)];
}

}  // namespace

// The reference leads into the catalogue now in use. Do not keep it across UseCatalogue, which may
// release the loaded rows.
const Catalogue& DataProvider::Rows() {
    if (const auto& loaded = LoadedRows()) {
        return *loaded;
    }
    return BuiltInRows().rows;
}

// Null goes back to the built-in rows.
void DataProvider::UseCatalogue(std::shared_ptr<const Catalogue> rows) {
    LoadedRows() = std::move(rows);
}

bool DataProvider::LoadCatalogueFile(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    // Only a file known to be absent falls back to the built-in rows. If the lookup itself fails,
    // `ec` is set and the code goes on to try opening the file.
    if (!std::filesystem::exists(file, ec) && !ec) {
        if (!BuiltInRows().error.empty()) {
            *error = "no " + file.string() + ", and " + BuiltInRows().error;
            return false;
        }
        // Drops rows from an earlier load too, so they do not outlast a file that is no longer
        // there.
        UseCatalogue(nullptr);
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "cannot read " + file.string();
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto rows = std::make_shared<Catalogue>();
    // On a parse failure the new rows are dropped and the ones in use before stay in use.
    if (!ParseCatalogue(buffer.str(), file.string(), rows.get(), error)) {
        return false;
    }
    UseCatalogue(std::move(rows));
    return true;
}

VehicleList DataProvider::GetVehiclesDataList() {
    return Fresh(Rows().Ships);
}

LevelList DataProvider::GetParkingLevelsDataList() {
    return Fresh(Rows().Levels);
}

CargoJobList DataProvider::GetCargoJobsDataList(int port) {
    const Catalogue::Port* rows = PortRows(port);
    return rows != nullptr ? Fresh(rows->Cargo) : CargoJobList{};
}

PassengerJobList DataProvider::GetPassengerJobsDataList(int port) {
    const Catalogue::Port* rows = PortRows(port);
    return rows != nullptr ? Fresh(rows->Passengers) : PassengerJobList{};
}

std::string DataProvider::GetPortName(int port) {
    const Catalogue::Port* rows = PortRows(port);
    return rows != nullptr ? rows->Name : std::string();
}

glm::vec3 DataProvider::GetPortAccent(int port) {
    const Catalogue::Port* rows = PortRows(port);
    // A freshly made Port supplies the default, so the colour is written in one place, its
    // declaration.
    return rows != nullptr ? rows->Accent : Catalogue::Port{}.Accent;
}

// The reverse of GetPortName: the first port with exactly this name, or 0, which is no port's
// number.
int DataProvider::GetPortNumber(const std::string& name) {
    const auto& ports = Rows().Ports;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (ports[i].Name == name) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// These fixed-number forms add no checks of their own: if the catalogue has fewer ports, they
// return an empty list.
CargoJobList DataProvider::GetPort1CargoJobsDataList() {
    return GetCargoJobsDataList(1);
}
CargoJobList DataProvider::GetPort2CargoJobsDataList() {
    return GetCargoJobsDataList(2);
}
CargoJobList DataProvider::GetPort3CargoJobsDataList() {
    return GetCargoJobsDataList(3);
}
CargoJobList DataProvider::GetPort4CargoJobsDataList() {
    return GetCargoJobsDataList(4);
}
CargoJobList DataProvider::GetPort5CargoJobsDataList() {
    return GetCargoJobsDataList(5);
}
CargoJobList DataProvider::GetPort6CargoJobsDataList() {
    return GetCargoJobsDataList(6);
}
CargoJobList DataProvider::GetPort7CargoJobsDataList() {
    return GetCargoJobsDataList(7);
}
CargoJobList DataProvider::GetPort8CargoJobsDataList() {
    return GetCargoJobsDataList(8);
}

PassengerJobList DataProvider::GetPort1PassengerJobsDataList() {
    return GetPassengerJobsDataList(1);
}
PassengerJobList DataProvider::GetPort2PassengerJobsDataList() {
    return GetPassengerJobsDataList(2);
}
PassengerJobList DataProvider::GetPort3PassengerJobsDataList() {
    return GetPassengerJobsDataList(3);
}
PassengerJobList DataProvider::GetPort4PassengerJobsDataList() {
    return GetPassengerJobsDataList(4);
}
PassengerJobList DataProvider::GetPort5PassengerJobsDataList() {
    return GetPassengerJobsDataList(5);
}
PassengerJobList DataProvider::GetPort6PassengerJobsDataList() {
    return GetPassengerJobsDataList(6);
}
PassengerJobList DataProvider::GetPort7PassengerJobsDataList() {
    return GetPassengerJobsDataList(7);
}
PassengerJobList DataProvider::GetPort8PassengerJobsDataList() {
    return GetPassengerJobsDataList(8);
}

}  // namespace qs
