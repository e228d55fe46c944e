// The catalogue file through the real program: the game's scenes with a catalogue of other rows serve
// those rows to the showroom's list and the job point's; the same scenes with no catalogue file serve the
// game's own rows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

namespace fs = std::filesystem;

// An assets folder holding everything of the game's but its catalogue (links to the game's own).
fs::path AssetsWithoutCatalogue(const fs::path& folder) {
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(GameAssetsDir())) {
        if (entry.path().filename() != "catalogue.json") {
            fs::create_symlink(entry.path(), folder / entry.path().filename());
        }
    }
    return folder;
}

Json GameCatalogue() {
    std::ifstream in(GameAssetsDir() / "catalogue.json");
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

// The first cargo job of port 1 as the level manager lists it at the job point.
Json FirstCargoJobOfPortOne(DriverProcess& driver) {
    Ok(driver, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    Step(driver, 0.5);
    Ok(driver, {{"cmd", "place"}, {"ref", "/Port1/Jobs"}});
    Step(driver, 1.0);
    return Value(driver, "LevelManager.JobsDataList[0]");
}

TEST(CatalogueE2eTest, TheGameServesTheRowsOfTheCatalogueInItsAssetsFolder) {
    TempDir temp;
    const fs::path assets = AssetsWithoutCatalogue(temp.path() / "assets");
    Json catalogue = GameCatalogue();
    catalogue["ships"][1]["Price"] = 12345;
    catalogue["ports"][0]["cargo"][0]["JobReward"] = 4321;
    catalogue["ports"][0]["cargo"][0]["DestinationName"] = "Harwich";
    std::ofstream(assets / "catalogue.json") << catalogue.dump(2);

    DriverProcess driver(
        {"--data-dir", (temp.path() / "data").string(), "--assets", assets.string(), "--quiet"});
    Step(driver, 0.1);
    EXPECT_EQ(Value(driver, "GameManager.ShipsDataList[1].Price"), 12345);
    EXPECT_EQ(Value(driver, "GameManager.ShipsDataList[2].Price"), 14000);
    const Json job = FirstCargoJobOfPortOne(driver);
    EXPECT_EQ(job["JobReward"], 4321);
    EXPECT_EQ(job["DestinationName"], "Harwich");
    EXPECT_EQ(job["CargoWeight"], 15);
    EXPECT_EQ(driver.Quit(), 0);
}

TEST(CatalogueE2eTest, AnAssetsFolderWithoutACatalogueHasTheGamesOwn) {
    TempDir temp;
    const fs::path assets = AssetsWithoutCatalogue(temp.path() / "assets");
    DriverProcess driver(
        {"--data-dir", (temp.path() / "data").string(), "--assets", assets.string(), "--quiet"});
    Step(driver, 0.1);
    EXPECT_EQ(Value(driver, "GameManager.ShipsDataList[1]"),
              Json::parse(R"({"Id":2,"Name":"Ship2","IsLocked":true,"Price":10000,"Speed":0.28,"Length":0.54,
                              "Torque":0.45,"Weight":0.55,"Fuel":1.0,"Health":1.0})"));
    EXPECT_EQ(Value(driver, "GameManager.ParkingLevelsDataList[14].Reward"), 350);
    EXPECT_EQ(FirstCargoJobOfPortOne(driver),
              Json::parse(R"({"Id":1,"Name":"Job1","DestinationName":"Carloforte","JobReward":1000,
                              "CargoWeight":15,"TotalDistance":90,"JobTime":350,"IsCompleted":false,
                              "IsLocked":false})"));
    EXPECT_EQ(driver.Quit(), 0);
}

}  // namespace
}  // namespace qs::test
