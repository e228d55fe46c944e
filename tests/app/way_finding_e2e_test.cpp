// Finding the way, through the real program as a player meets it: the running job's berth under its
// column of light, the arrow at the screen's edge that points to it while it is off screen (and hides
// while it is on screen) with the distance beside it falling as the ship nears it, the minimap's mark of
// it on the rim pointing the right way in every quadrant and on its place within range, the job cards'
// labels and their destinations' colours, the ports named and coloured alike on the cards, the minimap and
// the port choice, and the first harbour run's two hints shown once and never again after a relaunch.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

constexpr const char* kPointer = "/Canvas/PlayUI/PlayPanel/DestinationPointer";
constexpr const char* kMap = "/Canvas/PlayUI/PlayPanel/MiniMapObject/MiniMapImage";
constexpr const char* kCargoRows = "/Canvas/PlayUI/CargoJobSelectionPanel/CargoJobsRect";
constexpr const char* kPassengerRows = "/Canvas/PlayUI/PassengersJobSelectionPanel/PassengerJobsRect";
constexpr const char* kHints = "/Canvas/PlayUI/PlayPanel/WayHints";
constexpr double kPi = 3.14159265358979;

// The ports as the catalogue names them, port 1 first.
const char* const kPortNames[] = {"Kenitra", "Carloforte", "Galway", "ProvinceTown",
                                  "Baracoa", "Carupano",   "Macapa", "Dakar"};

struct Point {
    double x = 0.0;
    double y = 0.0;
};

Point Centre(const Json& rect) {
    return {rect[0].get<double>() + rect[2].get<double>() / 2,
            rect[1].get<double>() + rect[3].get<double>() / 2};
}

bool Visible(DriverProcess& d, const std::string& ref) {
    return View(d, ref)["visible"].get<bool>();
}

Json RectOf(DriverProcess& d, const std::string& path) {
    Json rect = View(d, path)["rect"];
    if (!rect.is_array() || rect.size() != 4) {
        ADD_FAILURE() << path << " has no rectangle on screen: " << rect.dump();
        return Json::array({0.0, 0.0, 0.0, 0.0});
    }
    return rect;
}

// Degrees clockwise from north (+z) of the way from a to b across the water, 0 to 360.
double Bearing(const Json& a, const Json& b) {
    const double dx = b[0].get<double>() - a[0].get<double>();
    const double dz = b[2].get<double>() - a[2].get<double>();
    const double degrees = std::atan2(dx, dz) * 180.0 / kPi;
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

// a - b in degrees, from -180 to 180.
double Turn(double a, double b) {
    return std::remainder(a - b, 360.0);
}

// The first cargo job of the port in play, chosen as a player does: into the job point, the first card
// touched; then stepped until the job is under way at its start.
void TakeFirstJob(DriverProcess& d, int port) {
    Ok(d, {{"cmd", "place"}, {"ref", "/Port" + std::to_string(port) + "/Jobs"}});
    for (int i = 0; i < 20 && !Visible(d, "PlayUI.CargoJobSelectionPanel"); ++i) {
        Step(d, 0.25);
    }
    const std::string row = std::string(kCargoRows) + "/Row1";
    const Point card = Centre(RectOf(d, row));
    EXPECT_EQ(Ok(d, {{"cmd", "touch"}, {"x", card.x}, {"y", card.y}})["hit"], row);
    for (int i = 0; i < 40 && !Value(d, "LevelManager.IsInJob").get<bool>(); ++i) {
        Step(d, 0.25);
    }
    ASSERT_TRUE(Value(d, "LevelManager.IsInJob").get<bool>()) << "port " << port << "'s first job under way";
}

// The whole metres a distance tag reads ("599 m" is 599), or -1.
long Metres(const Json& text) {
    if (!text.is_string()) {
        return -1;
    }
    const std::string s = text.get<std::string>();
    if (s.size() < 3 || s.compare(s.size() - 2, 2, " m") != 0) {
        return -1;
    }
    return std::stol(s.substr(0, s.size() - 2));
}

// The entry of `screen` for `path`, or null.
Json Entry(const Json& widgets, const std::string& path) {
    for (const Json& w : widgets) {
        if (w["path"] == path) {
            return w;
        }
    }
    return nullptr;
}

// The game's catalogue file, for the ports' colours.
Json Catalogue() {
    std::ifstream in(GameAssetsDir() / "catalogue.json");
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

::testing::AssertionResult SameColour(const Json& got, const Json& want) {
    if (got.is_array() && want.is_array() && got.size() == 3 && want.size() == 3) {
        bool same = true;
        for (int k = 0; k < 3; ++k) {
            same = same && std::fabs(got[k].get<double>() - want[k].get<double>()) < 1e-4;
        }
        if (same) {
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << got.dump() << " is not " << want.dump();
}

class WayFindingTest : public ::testing::Test {
protected:
    std::unique_ptr<DriverProcess> Launch() {
        return std::make_unique<DriverProcess>(
            std::vector<std::string>{"--data-dir", data.path().string(), "--quiet"});
    }
    // The harbour of port `port` (1 to 8) with ship 1, the tutorial read.
    std::unique_ptr<DriverProcess> Harbour(int port) {
        auto d = Launch();
        Step(*d, 0.1);
        Ok(*d, {{"cmd", "call"}, {"op", "GameManager.TutorialSkipped"}});
        Ok(*d, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", port - 1}});
        Step(*d, 1.5);
        return d;
    }
    TempDir data;
};

TEST_F(WayFindingTest, TheEdgeArrowPointsToTheBerthAndHidesWhileTheBerthIsOnScreen) {
    auto d = Harbour(1);
    // Before any job: nothing to point at.
    EXPECT_FALSE(Visible(*d, std::string(kPointer) + "/Arrow"));
    EXPECT_FALSE(Visible(*d, std::string(kPointer) + "/Tag"));
    TakeFirstJob(*d, 1);
    EXPECT_EQ(View(*d, "LevelData.JobEndPosition")["path"], "/Port1/Job1/End");

    // At the job's start the berth lies ahead, on screen: no arrow, the distance beside its column.
    Step(*d, 1.0);
    EXPECT_FALSE(Visible(*d, std::string(kPointer) + "/Arrow"));
    const Json tag = View(*d, std::string(kPointer) + "/Tag/Distance");
    EXPECT_TRUE(tag["visible"]);
    const double metres = Value(*d, "DestinationPointer.Distance").get<double>();
    EXPECT_EQ(Metres(tag["text"]), std::lround(metres)) << tag.dump();
    EXPECT_GT(metres, 300.0);

    // Off screen, wherever the ship faces, the arrow stands toward the berth's side of the view, below
    // the middle when the berth is behind, and the distance beside it, inward.
    const char* const poses[] = {"/Port3/Job3.1/Start", "/Port8/ShipStart", "/Port1/ShipStart",
                                 "/Port5/Job5.1/Start"};
    int shown = 0;
    for (const char* pose : poses) {
        SCOPED_TRACE(pose);
        Ok(*d, {{"cmd", "place"}, {"ref", pose}});
        Step(*d, 3.0);  // the chase camera comes round behind the ship
        const Json camera = View(*d, "Camera.Main");
        const Json berth = View(*d, "LevelData.JobEndPosition");
        const double turn = Turn(Bearing(camera["position"], berth["position"]), camera["yaw"].get<double>());
        if (std::fabs(turn) < 50.0) {
            continue;  // within the view's width: possibly on screen
        }
        ++shown;
        ASSERT_TRUE(Visible(*d, std::string(kPointer) + "/Arrow"))
            << "the berth is " << turn << " degrees off";
        const Point arrow = Centre(RectOf(*d, std::string(kPointer) + "/Arrow"));
        const Point label = Centre(RectOf(*d, std::string(kPointer) + "/Tag"));
        EXPECT_EQ(arrow.x > 640.0, turn > 0.0) << "to starboard on the right, to port on the left";
        if (std::fabs(turn) > 100.0) {
            EXPECT_GT(arrow.y, 360.0) << "behind: toward the foot of the screen";
        }
        EXPECT_LT(std::hypot(label.x - 640.0, label.y - 360.0), std::hypot(arrow.x - 640.0, arrow.y - 360.0));
        EXPECT_EQ(Metres(View(*d, std::string(kPointer) + "/Tag/Distance")["text"]),
                  std::lround(Value(*d, "DestinationPointer.Distance").get<double>()));
        // Inside the window, clear of its edges.
        EXPECT_GT(arrow.x, 60.0);
        EXPECT_LT(arrow.x, 1220.0);
        EXPECT_GT(arrow.y, 60.0);
        EXPECT_LT(arrow.y, 660.0);
    }
    EXPECT_GE(shown, 3) << "most poses leave the berth out of view";
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(WayFindingTest, TheDistanceFallsAsTheShipSailsToTheBerthAndTheArrowShowsOnlyWhileItIsOutOfView) {
    auto d = Harbour(1);
    TakeFirstJob(*d, 1);
    Ok(*d, {{"cmd", "autopilot"}, {"on", true}});
    std::vector<long> read;
    int ahead = 0;
    bool offered = false;
    for (int i = 0; i < 120 && !offered; ++i) {
        Step(*d, 2.5);
        offered = Visible(*d, "PlayUI.AutoParkingPanel");
        const Json tag = View(*d, std::string(kPointer) + "/Tag/Distance");
        if (tag["visible"].get<bool>()) {
            read.push_back(Metres(tag["text"]));
        }
        // While the berth lies well inside the view's width (most of the way), no arrow.
        const Json camera = View(*d, "Camera.Main");
        const double turn =
            std::fabs(Turn(Bearing(camera["position"], View(*d, "LevelData.JobEndPosition")["position"]),
                           camera["yaw"].get<double>()));
        if (turn < 30.0 && !offered) {
            ++ahead;
            EXPECT_FALSE(Visible(*d, std::string(kPointer) + "/Arrow"))
                << "the berth " << turn << " degrees off, at " << tag["text"];
        }
    }
    ASSERT_TRUE(offered) << "the ship reaches the approach zone";
    EXPECT_GT(ahead, 5);
    ASSERT_GE(read.size(), 10u);
    for (std::size_t i = 1; i < read.size(); ++i) {
        EXPECT_LE(read[i], read[i - 1] + 2) << "reading " << i;
    }
    EXPECT_LT(read.back(), read.front() - 400);
    EXPECT_LT(Value(*d, "DestinationPointer.Distance").get<double>(), 150.0);
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(WayFindingTest, TheMinimapPinsTheBerthOnItsRimPointingTheWayInEveryQuadrant) {
    // Each port's first job goes to the next port round the bay: from the job's start the berth lies in
    // a quadrant of its own for ports 1, 3, 5 and 7.
    struct Case {
        int port;
        double from, to;  // the quadrant's bearings
    };
    const Case cases[] = {{1, 90.0, 180.0}, {3, 180.0, 270.0}, {5, 270.0, 360.0}, {7, 0.0, 90.0}};
    auto d = Harbour(1);
    for (const Case& c : cases) {
        SCOPED_TRACE("port " + std::to_string(c.port));
        Ok(*d, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", c.port - 1}});
        Step(*d, 1.5);
        TakeFirstJob(*d, c.port);
        Step(*d, 0.5);
        const double want = Bearing(View(*d, "Gameplay.Instance")["position"],
                                    View(*d, "LevelData.JobEndPosition")["position"]);
        ASSERT_GT(want, c.from);
        ASSERT_LT(want, c.to);
        EXPECT_TRUE(Value(*d, "MiniMap.pinBeyond").get<bool>());
        EXPECT_NEAR(Value(*d, "MiniMap.pinBearing").get<double>(), want, 0.5);
        EXPECT_FALSE(Visible(*d, std::string(kMap) + "/DestinationPin"));
        // On screen: on the rim, the way the berth lies (window y runs down).
        const Point map = Centre(RectOf(*d, kMap));
        const Point mark = Centre(RectOf(*d, std::string(kMap) + "/DestinationRimPin"));
        const double seen = std::atan2(mark.x - map.x, map.y - mark.y) * 180.0 / kPi;
        EXPECT_NEAR(Turn(seen, want), 0.0, 2.0);
        const double rim = 210.0 / 2 * 0.9 * 0.88;  // the map's disc, where places beyond it stand
        EXPECT_NEAR(std::hypot(mark.x - map.x, mark.y - map.y), rim, 1.5);
    }

    // Within range the mark stands on the berth itself: near port 8 (the last case's destination).
    Ok(*d, {{"cmd", "place"}, {"ref", "/Port8/Jobs"}});
    Step(*d, 0.5);
    EXPECT_FALSE(Value(*d, "MiniMap.pinBeyond").get<bool>());
    EXPECT_FALSE(Visible(*d, std::string(kMap) + "/DestinationRimPin"));
    const Json ship = View(*d, "Gameplay.Instance")["position"];
    const Json berth = View(*d, "LevelData.JobEndPosition")["position"];
    const Point map = Centre(RectOf(*d, kMap));
    const Point mark = Centre(RectOf(*d, std::string(kMap) + "/DestinationPin"));
    const double scale = 210.0 / 2 * 0.9 / 450.0;  // window pixels a metre
    EXPECT_NEAR(mark.x - map.x, (berth[0].get<double>() - ship[0].get<double>()) * scale, 1.0);
    EXPECT_NEAR(map.y - mark.y, (berth[2].get<double>() - ship[2].get<double>()) * scale, 1.0);

    // The job over (its time run out), nothing is pinned and nothing points.
    for (int i = 0; i < 30 && !Visible(*d, "PlayUI.JobTimeUpPanel"); ++i) {
        Step(*d, 20.0);
    }
    ASSERT_TRUE(Visible(*d, "PlayUI.JobTimeUpPanel"));
    Step(*d, 0.1);
    EXPECT_FALSE(Visible(*d, std::string(kMap) + "/DestinationPin"));
    EXPECT_FALSE(Visible(*d, std::string(kMap) + "/DestinationRimPin"));
    EXPECT_FALSE(Visible(*d, std::string(kPointer) + "/Tag"));
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(WayFindingTest, JobCardsLabelTheirFiguresAndShowTheirDestinationsColour) {
    const Json catalogue = Catalogue();
    auto d = Harbour(1);
    Ok(*d, {{"cmd", "place"}, {"ref", "/Port1/Jobs"}});
    Step(*d, 1.0);
    ASSERT_TRUE(Visible(*d, "PlayUI.CargoJobSelectionPanel"));
    const Json widgets = Ok(*d, {{"cmd", "screen"}})["widgets"];
    const Json& jobs = catalogue["ports"][0]["cargo"];
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const std::string row = std::string(kCargoRows) + "/Row" + std::to_string(i + 1);
        const Json& job = jobs[i];
        // The figures as the game has always written them, each with its label or icon.
        const Json place = Entry(widgets, row + "/PlaceText");
        const Json coins = Entry(widgets, row + "/CoinsText");
        const Json coin = Entry(widgets, row + "/CoinIcon");
        const Json distanceLabel = Entry(widgets, row + "/DistanceLabel");
        const Json distance = Entry(widgets, row + "/DistanceText");
        const Json loadLabel = Entry(widgets, row + "/LoadLabel");
        const Json load = Entry(widgets, row + "/WeightText");
        ASSERT_TRUE(place.is_object() && coins.is_object() && coin.is_object() && distanceLabel.is_object() &&
                    distance.is_object() && loadLabel.is_object() && load.is_object());
        EXPECT_EQ(place["text"], job["DestinationName"]);
        EXPECT_EQ(coins["text"], std::to_string(job["JobReward"].get<int>()));
        EXPECT_EQ(distance["text"], std::to_string(job["TotalDistance"].get<int>()) + "NM");
        EXPECT_EQ(load["text"], std::to_string(job["CargoWeight"].get<int>()) + "T");
        EXPECT_EQ(distanceLabel["text"], "Distance");
        EXPECT_EQ(loadLabel["text"], "Cargo");
        EXPECT_TRUE(coin["text"].is_null()) << "the coin is a picture";
        // The coin beside the reward, each label over its figure.
        EXPECT_LT(Centre(coin["rect"]).x, Centre(coins["rect"]).x);
        EXPECT_NEAR(Centre(coin["rect"]).y, Centre(coins["rect"]).y, 6.0);
        EXPECT_LT(Centre(distanceLabel["rect"]).y, Centre(distance["rect"]).y);
        EXPECT_LT(Centre(loadLabel["rect"]).y, Centre(load["rect"]).y);
        ASSERT_TRUE(Entry(widgets, row + "/DistanceIcon").is_object());
        ASSERT_TRUE(Entry(widgets, row + "/LoadIcon").is_object());
        // The destination's own colour, as the catalogue gives it and the minimap shows it.
        int port = 0;
        for (int n = 1; n <= 8; ++n) {
            port = job["DestinationName"] == kPortNames[n - 1] ? n : port;
        }
        ASSERT_NE(port, 0);
        const std::string at = "JobListPanel.JobTextDatas[" + std::to_string(i) + "].PortAccent.color";
        EXPECT_TRUE(SameColour(Value(*d, at), catalogue["ports"][port - 1]["Accent"]));
        EXPECT_TRUE(
            SameColour(Value(*d, at), Value(*d, "MiniMap.markers[" + std::to_string(port - 1) + "].color")));
        EXPECT_TRUE(Entry(widgets, row + "/PortAccent").is_object());
    }

    // A passenger ship's cards count heads, with no unit, under their own label and icon.
    Ok(*d, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 1}, {"port", 0}});
    Step(*d, 1.5);
    Ok(*d, {{"cmd", "place"}, {"ref", "/Port1/Jobs"}});
    Step(*d, 1.0);
    ASSERT_TRUE(Visible(*d, "PlayUI.PassengersJobSelectionPanel"));
    const Json more = Ok(*d, {{"cmd", "screen"}})["widgets"];
    const std::string row = std::string(kPassengerRows) + "/Row1";
    EXPECT_EQ(Entry(more, row + "/LoadLabel")["text"], "Passengers");
    EXPECT_EQ(Entry(more, row + "/WeightText")["text"],
              std::to_string(catalogue["ports"][0]["passengers"][0]["TotalPassengers"].get<int>()));
    EXPECT_EQ(Entry(more, row + "/DistanceLabel")["text"], "Distance");
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(WayFindingTest, ThePortChoiceShowsEachPortsNameAndColourAsTheHarbourDoes) {
    const Json catalogue = Catalogue();
    auto d = Launch();
    for (int i = 0; i < 40 && !Visible(*d, "LoadingGame.IntroPanel"); ++i) {
        Step(*d, 0.25);
    }
    Tap(*d, "LoadingGame.SkipIntro");
    ASSERT_TRUE(StepUntilScene(*d, "MainMenu", 15.0));
    Step(*d, 1.5);
    Tap(*d, "DailyRewardsInterface.OnClaimClick");
    Step(*d, 0.5);
    Tap(*d, "DailyRewardsInterface.OnCloseRewardClick");
    Step(*d, 0.5);
    Tap(*d, "MainMenu.OnPlayClick");
    Step(*d, 0.5);
    Tap(*d, "MainMenu.OnShipSelectionPlayClick");
    Step(*d, 0.5);
    Tap(*d, "MainMenu.OnModeSelectionClick", {1});
    Step(*d, 1.0);
    const Json widgets = Ok(*d, {{"cmd", "screen"}})["widgets"];
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE("port " + std::to_string(n));
        const std::string button = "/Canvas/PortSelectionPanel/Port" + std::to_string(n);
        const Json name = Entry(widgets, button);
        const Json number = Entry(widgets, button + "/Number");
        ASSERT_TRUE(name.is_object() && number.is_object());
        EXPECT_EQ(name["text"], kPortNames[n - 1]);
        EXPECT_EQ(number["text"], "PORT " + std::to_string(n));
        EXPECT_TRUE(name["pressable"]);
        EXPECT_TRUE(SameColour(Value(*d, "MenuPorts.PortAccents[" + std::to_string(n - 1) + "].color"),
                               catalogue["ports"][n - 1]["Accent"]));
    }
    // The name is the button: a touch on it sails from that port.
    const Point third = Centre(Entry(widgets, "/Canvas/PortSelectionPanel/Port3")["rect"]);
    EXPECT_EQ(Ok(*d, {{"cmd", "touch"}, {"x", third.x}, {"y", third.y}})["hit"],
              "/Canvas/PortSelectionPanel/Port3");
    EXPECT_EQ(Value(*d, "GameManager.SelectedPortIndex"), 2);
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(WayFindingTest, TheFirstHarbourRunShowsWhereToGoOnceAndNeverAgainAfterARelaunch) {
    const std::string jobPoint = std::string(kHints) + "/JobPointHint";
    const std::string route = std::string(kHints) + "/RouteHint";
    {
        auto d = Launch();
        Step(*d, 0.1);
        Ok(*d, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
        Step(*d, 3.0);
        // The tutorial comes first; the hint waits for it.
        ASSERT_TRUE(Visible(*d, "PlayUI.TutorialPanel"));
        EXPECT_FALSE(Visible(*d, jobPoint));
        const Point skip = Centre(RectOf(*d, "/Canvas/PlayUI/TutorialPanel/SkipButton"));
        Ok(*d, {{"cmd", "touch"}, {"x", skip.x}, {"y", skip.y}});
        Step(*d, 2.0);
        ASSERT_TRUE(Visible(*d, jobPoint));
        const Json shown = Entry(Ok(*d, {{"cmd", "screen"}})["widgets"], jobPoint + "/Message");
        ASSERT_TRUE(shown.is_object());
        EXPECT_NE(shown["text"].get<std::string>().find("green point"), std::string::npos) << shown.dump();
        // It takes no press from the ship's controls under it.
        EXPECT_FALSE(shown["pressable"]);
        Step(*d, 8.0);
        EXPECT_FALSE(Visible(*d, jobPoint));

        // The first job: after its own notice, the hint of the gold line.
        TakeFirstJob(*d, 1);
        bool routeShown = false;
        for (int i = 0; i < 40 && !routeShown; ++i) {
            Step(*d, 0.25);
            routeShown = Visible(*d, route);
            EXPECT_FALSE(routeShown && Visible(*d, "PlayUI.CargoJobNotification")) << "one notice at a time";
        }
        ASSERT_TRUE(routeShown);
        const Json prefs = Ok(*d, {{"cmd", "prefs"}});
        const Json& kept = prefs["pending"].contains("RouteHintShown") ? prefs["pending"] : prefs["saved"];
        EXPECT_EQ(kept["RouteHintShown"], 1);
        Step(*d, 8.0);
        EXPECT_FALSE(Visible(*d, route));
        EXPECT_EQ(d->Quit(), 0);
    }
    // Launched again: the saved game remembers both hints, and neither shows.
    auto d = Launch();
    Step(*d, 0.1);
    const Json saved = Ok(*d, {{"cmd", "prefs"}})["saved"];
    EXPECT_EQ(saved["JobPointHintShown"], 1);
    EXPECT_EQ(saved["RouteHintShown"], 1);
    Ok(*d, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    for (int i = 0; i < 16; ++i) {
        Step(*d, 0.5);
        EXPECT_FALSE(Visible(*d, jobPoint));
    }
    TakeFirstJob(*d, 1);
    for (int i = 0; i < 30; ++i) {
        Step(*d, 0.5);
        EXPECT_FALSE(Visible(*d, route));
    }
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(WayFindingTest, ParkingShowsNoHarbourHintAndNothingToPointAt) {
    auto d = Launch();
    Step(*d, 0.1);
    Ok(*d, {{"cmd", "call"}, {"op", "GameManager.TutorialSkipped"}});
    Ok(*d, {{"cmd", "play"}, {"mode", "parking"}, {"ship", 0}, {"level", 1}});
    for (int i = 0; i < 12; ++i) {
        Step(*d, 0.5);
        EXPECT_FALSE(Visible(*d, std::string(kHints) + "/JobPointHint"));
        EXPECT_FALSE(Visible(*d, std::string(kPointer) + "/Arrow"));
        EXPECT_FALSE(Visible(*d, std::string(kMap) + "/DestinationRimPin"));
    }
    EXPECT_FALSE(Ok(*d, {{"cmd", "prefs"}})["pending"].contains("JobPointHintShown"));
    EXPECT_EQ(d->Quit(), 0);
}

}  // namespace
}  // namespace qs::test
