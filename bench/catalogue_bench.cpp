// The catalogue: reading the game's catalogue file as a start does, and building the lists the game asks
// for from the rows read (the ships and levels at start, a port's jobs at each job point).

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "game-state/data_provider.h"

namespace {

const std::filesystem::path kGameCatalogue = std::filesystem::path(QS_SOURCE_ASSETS) / qs::kCatalogueFileName;

void BM_CatalogueFileRead(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        if (!qs::DataProvider::LoadCatalogueFile(kGameCatalogue, &error)) {
            state.SkipWithError(error.substr(0, 200).c_str());
            return;
        }
    }
    qs::DataProvider::UseCatalogue(nullptr);
}
BENCHMARK(BM_CatalogueFileRead)->Unit(benchmark::kMicrosecond);

// Every list once: the ships, the levels and both job lists of all eight ports.
void BM_CatalogueEveryList(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t records = qs::DataProvider::GetVehiclesDataList().size() +
                              qs::DataProvider::GetParkingLevelsDataList().size();
        for (int port = 1; port <= 8; ++port) {
            records += qs::DataProvider::GetCargoJobsDataList(port).size() +
                       qs::DataProvider::GetPassengerJobsDataList(port).size();
        }
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_CatalogueEveryList)->Unit(benchmark::kMicrosecond);

}  // namespace
