// The main menu controller on a small fixture menu: the showroom (stat texts, wrap-around, buying at the
// exact price, the stored selection), notifications, the parking level locks and highlight, the back
// codes, the settings highlights with the silent click, the links, the video reward and the loading
// routine into the gameplay scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ambience/camera_look_at_target.h"
#include "front-end/main_menu.h"
#include "game-state/game_manager.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Both counts must match the game manager's own catalogues: the arrows wrap from Ship1 to Ship5,
// and the last parking level is number 15.
constexpr int kShips = 5;
constexpr int kLevels = 15;

// Builds one scene object. Callers pass {} for a part they don't need, which arrives as null and
// not as an empty array, hence the two null checks. Without children the key is left out of the
// object.
Json Ui(const std::string& name, Json components = Json::array(), Json children = Json::array(),
        bool active = true) {
    if (components.is_null()) {
        components = Json::array();
    }
    Json o = {{"name", name}, {"active", active}, {"components", std::move(components)}};
    if (!children.is_null() && !children.empty()) {
        o["children"] = std::move(children);
    }
    return o;
}

// The text is empty by default, so a value read from it later must have been written by the menu
// code.
Json TextUi(const std::string& name, const std::string& text = "") {
    return Ui(name, Json::array({Json{{"type", "Text"}, {"text", text}}}));
}

// Starts empty at 0.0, so a fill such as 0.3 in a test shows that the showroom has set it.
Json BarUi(const std::string& name) {
    return Ui(name, Json::array({Json{{"type", "Image"}, {"filled", true}, {"fillAmount", 0.0}}}));
}

// The managers as the loading scene holds them (no ad manager: the tests that need one make it).
Json BootObjects() {
    // The clip names matter to the tests: Clicks() counts sounds named "click" and passes over
    // "music", which starts by itself and would otherwise spoil the counts.
    return Json::array({Ui("GameManager", Json::array({Json{{"type", "GameManager"}}})),
                        Ui("SoundManager",
                           Json::array({Json{{"type", "AudioSource"}, {"volume", 1.0}},
                                        Json{{"type", "SoundManager"},
                                             {"backgroundLoop", "/SoundManager/Music"},
                                             {"buttonClick", "click"}}}),
                           Json::array({Ui("Music", Json::array({Json{{"type", "AudioSource"},
                                                                      {"clip", "music"},
                                                                      {"loop", true},
                                                                      {"playOnAwake", true}}}))}))});
}

// A menu with every panel of the controller and every field of the panels wired; the panels start as the
// real menu starts them. The objects lie flat under /UI, so the panels reach their parts by absolute
// paths here.
Json MenuObjects() {
    // Views are numbered from 0 and levels from 1, so View4 belongs to Ship5, while Level5 has
    // index 4 in the level list.
    Json views = Json::array();
    Json viewPaths = Json::array();
    for (int i = 0; i < kShips; ++i) {
        views.push_back(Ui("View" + std::to_string(i)));
        viewPaths.push_back("/Views/View" + std::to_string(i));
    }
    Json levels = Json::array();
    Json levelPaths = Json::array();
    for (int i = 1; i <= kLevels; ++i) {
        const std::string name = "Level" + std::to_string(i);
        // Each level starts as a locked one looks: not interactable, the lock showing, the glow
        // off. Its text starts as its own name, which is also what the tests expect an open level
        // to show.
        levels.push_back(
            Ui(name, Json::array({Json{{"type", "Button"}, {"interactable", false}}}),
               Json::array({TextUi("SelectText", name), Ui("Lock"), Ui("Glow", {}, {}, false)})));
        levelPaths.push_back("/UI/Levels/" + name);
    }
    Json notes =
        Json::array({Ui("NewShip", {}, {}, false), Ui("Earned", {}, {}, false), Ui("NoAd", {}, {}, false)});
    // Each key is also the name of the object it points to. The same ten names are listed again
    // further down, where the objects are made, and the two lists must stay equal or a path will
    // name nothing.
    Json settings = {{"type", "MenuSettings"}};
    for (const char* glow : {"SteeringGlow", "ArrowsGlow", "SliderGlow", "LowGlow", "MidGlow", "HighGlow",
                             "SoundOn", "SoundOff", "MusicOn", "MusicOff"}) {
        settings[glow] = std::string("/UI/") + glow;
    }
    // Makes a panel with a single component and no children. The showroom panel is written out in
    // full instead, because it carries two components.
    auto panel = [](const std::string& name, Json component, bool active) {
        return Ui(name, Json::array({std::move(component)}), {}, active);
    };
    // Of the panels, only MainMenuPanel and DailyRewardPanel start active. A path of "." means the
    // object itself: the showroom finds its ShipStats beside it, and the top bar finds its coin
    // text the same way.
    Json ui = Json::array(
        {panel("MainMenuPanel",
               {{"type", "MenuHome"},
                {"Showroom", "/UI/ShipSelectionPanel"},
                {"Settings", "/UI/SettingsPanel"}},
               true),
         Ui("ShipSelectionPanel",
            Json::array({Json{{"type", "MenuShowroom"},
                              {"PlayButtonOnShipSelection", "/UI/Play"},
                              {"BuyButtonOnShipSelection", "/UI/Buy"},
                              {"ShipPriceText", "/UI/Price"},
                              {"Stats", "."},
                              {"ShipsView", viewPaths},
                              {"MainCamera", "/Camera"},
                              {"Modes", "/UI/ModeSelectionPanel"},
                              {"TopBar", "/UI/Coins"},
                              {"Notices", "/UI/Notes"}},
                         Json{{"type", "ShipStats"},
                              {"SpeedFillBar", "/UI/SpeedBar"},
                              {"LengthFillBar", "/UI/LengthBar"},
                              {"WeightFillBar", "/UI/WeightBar"},
                              {"SpeedText", "/UI/SpeedText"},
                              {"LengthText", "/UI/LengthText"},
                              {"WeightText", "/UI/WeightText"}}}),
            {}, false),
         panel("ModeSelectionPanel",
               {{"type", "MenuModes"},
                {"Ports", "/UI/PortSelectionPanel"},
                {"Levels", "/UI/LevelSelectionPanel"}},
               false),
         panel("PortSelectionPanel", {{"type", "MenuPorts"}, {"Loading", "/UI/LoadingPanel"}}, false),
         panel("LevelSelectionPanel",
               {{"type", "MenuLevels"}, {"ParkingLevels", levelPaths}, {"Loading", "/UI/LoadingPanel"}},
               false),
         panel("SettingsPanel", settings, false),
         Ui("DailyRewardPanel"),
         panel("LoadingPanel", {{"type", "MenuLoading"}}, false),
         Ui("Play", {}, {}, false),
         Ui("Buy", {}, {}, false),
         TextUi("Price"),
         Ui("Coins",
            Json::array({Json{{"type", "Text"}, {"text", ""}},
                         Json{{"type", "MenuTopBar"}, {"TotalCoins", "."}, {"Notices", "/UI/Notes"}}})),
         BarUi("SpeedBar"),
         BarUi("LengthBar"),
         BarUi("WeightBar"),
         TextUi("SpeedText"),
         TextUi("LengthText"),
         TextUi("WeightText"),
         Ui("Notes",
            Json::array({Json{{"type", "MenuNotices"},
                              {"NewShipUnlockMsg", "/UI/Notes/NewShip"},
                              {"EarnedCoinsMsg", "/UI/Notes/Earned"},
                              {"NoAdAvailableMsg", "/UI/Notes/NoAd"}}}),
            notes, false),
         Ui("Levels", {}, levels)});
    // The highlights and sound pictures start active, so one that is found hidden was switched off
    // by the settings code.
    for (const char* glow : {"SteeringGlow", "ArrowsGlow", "SliderGlow", "LowGlow", "MidGlow", "HighGlow",
                             "SoundOn", "SoundOff", "MusicOn", "MusicOff"}) {
        ui.push_back(Ui(glow));
    }
    // The controller is given the panels only. The parts inside a panel are wired to that panel's
    // own component above.
    Json menu = {{"type", "MainMenu"},
                 {"MainMenuPanel", "/UI/MainMenuPanel"},
                 {"ShipSelectionPanel", "/UI/ShipSelectionPanel"},
                 {"ModeSelectionPanel", "/UI/ModeSelectionPanel"},
                 {"PortSelectionPanel", "/UI/PortSelectionPanel"},
                 {"LevelSelectionPanel", "/UI/LevelSelectionPanel"},
                 {"SettingsPanel", "/UI/SettingsPanel"},
                 {"DailyRewardPanel", "/UI/DailyRewardPanel"},
                 {"LoadingPanel", "/UI/LoadingPanel"},
                 {"NotificationsPanel", "/UI/Notes"},
                 {"TopBar", "/UI/Coins"}};
    // These four roots are the first step of every absolute path used in the fixture and the
    // tests: /Menu, /Camera, /Views and /UI.
    return Json::array({Ui("Menu", Json::array({menu})),
                        Ui("Camera", Json::array({Json{{"type", "CameraLookAtTarget"}}})),
                        Ui("Views", {}, views), Ui("UI", {}, ui)});
}

class MainMenuTest : public ::testing::Test {
protected:
    // Writes the scenes before each test, but no engine exists until the test calls Open, so
    // stored values and settings can differ from test to test.
    void SetUp() override {
        WriteScene(assets.path(), "Boot", BootObjects());
        WriteScene(assets.path(), "Menu", MenuObjects());
        WriteScene(assets.path(), "GamePlay", Json::array({Ui("Harbour")}));
    }

    // Boots the managers with these stored values, then opens the menu and lets it fill the showroom.
    void Open(const std::vector<std::pair<std::string, int>>& stored = {}, Settings settings = {}) {
        engine = MakeEngine({.assetsDir = assets.path(), .settings = std::move(settings)});
        // Stored values go in before the Boot scene loads, because the game manager reads its
        // locks and settings from the store as it starts.
        for (const auto& [key, value] : stored) {
            engine->prefs().SetInt(key, value);
        }
        std::string error;
        // Boot has to come first: it brings the managers that the menu works with, and they stay
        // alive when the Menu scene replaces it. The frame between the two loads lets them start.
        ASSERT_TRUE(engine->LoadSceneNow("Boot", &error)) << error;
        engine->Frame(kFrame);
        ASSERT_TRUE(engine->LoadSceneNow("Menu", &error)) << error;
        // About twelve frames, enough for the menu to fill the showroom before a test looks at it.
        StepSeconds(*engine, 0.2);
        menu = MainMenu::Instance();
        game = GameManager::Instance();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(game, nullptr);
        // Drops the sounds heard during start-up, so the first count of clicks in a test covers
        // only its own presses.
        engine->audio().TakePlayed();
    }

    GameObject& At(const std::string& path) {
        GameObject* o = engine->world().FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool Shown(const std::string& path) { return At(path).activeSelf(); }
    std::string TextAt(const std::string& path) { return At(path).GetComponent<Text>()->text; }
    // The clicks heard since the last call: sounds start when the next frame is mixed.
    int Clicks() {
        // Counting has a side effect: it moves the game on by one frame. Tests that check what
        // happens within a single call therefore read the texts before they call this.
        engine->Frame(kFrame);
        int n = 0;
        // Taking the list also empties it, so a call whose result is ignored serves to discard
        // earlier clicks.
        for (const PlayedSound& s : engine->audio().TakePlayed()) {
            n += s.clip == "click" ? 1 : 0;
        }
        return n;
    }

    static constexpr double kFrame = 1.0 / 60.0;
    // Declared before the engine so that it is destroyed after it, and the scene files stay in
    // place while the engine lives.
    TempDir assets;
    std::unique_ptr<Engine> engine;
    // Both pointers are null until Open fills them. The menu object goes with its scene, so `menu`
    // must not be used after a change of scene, while `game` stays valid.
    MainMenu* menu = nullptr;
    GameManager* game = nullptr;
};

// The texts are scaled fills: a speed of 0.3 reads 0.3 * 100 = 30, while length is shown on a
// scale of 1000, so 360 stands for a fill of 0.36.
TEST_F(MainMenuTest, ComesUpWithTheStoredShipTheCoinsAndTheFirstShipsStats) {
    Open();
    EXPECT_EQ(TextAt("/UI/Coins"), "100") << "the first launch's 100 coins";
    ASSERT_TRUE(game->SelectedShip);
    EXPECT_EQ(game->SelectedShip->Name, "Ship1");
    EXPECT_EQ(TextAt("/UI/SpeedText"), "30");
    EXPECT_EQ(TextAt("/UI/LengthText"), "360");
    EXPECT_EQ(TextAt("/UI/WeightText"), "45");
    EXPECT_FLOAT_EQ(At("/UI/SpeedBar").GetComponent<Image>()->fillAmount, 0.3f);
    EXPECT_TRUE(Shown("/UI/Play"));
    EXPECT_FALSE(Shown("/UI/Buy"));
    EXPECT_EQ(engine->world().FindByPath("/Camera")->GetComponent<CameraLookAtTarget>()->Target.Get(),
              &At("/Views/View0"));
}

// The raw stats to put on the ship and the texts they should give. Speed and weight are shown out
// of 100, length out of 1000.
struct StatCase {
    float speed, length, weight;
    const char *speedText, *lengthText, *weightText;
};

TEST_F(MainMenuTest, StatTextsComeFromTheClampedFills) {
    Open();
    // In the first case 1.5 and 2.0 are cut to 1, giving 100 and 1000. In the second, 0.455 gives
    // 45.5, 0.0625 gives 62.5, and -0.5 is raised to 0. Whole numbers are shown without a decimal
    // part.
    for (const StatCase& c : {StatCase{1.5f, 2.0f, 1.0f, "100", "1000", "100"},
                              StatCase{0.455f, 0.0625f, -0.5f, "45.5", "62.5", "0"}}) {
        // Changes the game manager's own record of the selected ship. The showroom shows the new
        // numbers once ShowShip reads that record again.
        game->SelectedShip->Speed = c.speed;
        game->SelectedShip->Length = c.length;
        game->SelectedShip->Weight = c.weight;
        menu->ShowShip();
        EXPECT_EQ(TextAt("/UI/SpeedText"), c.speedText);
        EXPECT_EQ(TextAt("/UI/LengthText"), c.lengthText);
        EXPECT_EQ(TextAt("/UI/WeightText"), c.weightText);
        EXPECT_GE(At("/UI/SpeedBar").GetComponent<Image>()->fillAmount, 0.0f);
        EXPECT_LE(At("/UI/SpeedBar").GetComponent<Image>()->fillAmount, 1.0f);
    }
}

TEST_F(MainMenuTest, ArrowsWrapAroundAndAimTheCameraAtEachShip) {
    Open();
    auto* camera = At("/Camera").GetComponent<CameraLookAtTarget>();
    // Starts from index 0, so one step left has to wrap to 4 instead of becoming -1. The step
    // right that follows wraps from 4 back to 0.
    menu->OnShipSelectionLeftArrowButtonClicked();
    EXPECT_EQ(menu->ShownShipIndex(), kShips - 1) << "left of the first is the last";
    EXPECT_EQ(game->SelectedShip->Name, "Ship5");
    EXPECT_EQ(camera->Target.Get(), &At("/Views/View4"));
    EXPECT_EQ(Clicks(), 1);
    menu->OnShipSelectionRightArrowButtonClicked();
    EXPECT_EQ(menu->ShownShipIndex(), 0) << "right of the last is the first";
    EXPECT_EQ(camera->Target.Get(), &At("/Views/View0"));
    // Walks through the remaining ships one by one, checking that the camera target moves along
    // with the index and is not left on an earlier view.
    for (int i = 1; i < kShips; ++i) {
        menu->OnShipSelectionRightArrowButtonClicked();
        EXPECT_EQ(menu->ShownShipIndex(), i);
        EXPECT_EQ(camera->Target.Get(), &At("/Views/View" + std::to_string(i)));
    }
}

TEST_F(MainMenuTest, TheStoredSelectionOnlyEverTakesUnlockedShips) {
    // A stored 0 means unlocked. Ship1 is open without any entry, so the arrows meet open, locked,
    // open and locked ships in turn.
    Open({{"Ship3IsLocked", 0}});
    menu->OnShipSelectionRightArrowButtonClicked();  // Ship2, locked
    EXPECT_TRUE(Shown("/UI/Buy"));
    EXPECT_FALSE(Shown("/UI/Play"));
    EXPECT_EQ(TextAt("/UI/Price"), std::to_string(game->ShipsDataList[1]->Price));
    // The default of -1 tells a missing key from a stored index 0. Viewing the locked Ship2
    // changes what is shown but leaves the stored selection at Ship1.
    EXPECT_EQ(engine->prefs().GetInt("SelectedTruck", -1), 0) << "still the last unlocked ship viewed";
    menu->OnShipSelectionRightArrowButtonClicked();  // Ship3, unlocked from the store
    // The stored number counts from zero, so 2 is Ship3. It stays 2 when the locked Ship4 is
    // viewed next.
    EXPECT_EQ(engine->prefs().GetInt("SelectedTruck", -1), 2);
    EXPECT_EQ(game->SelectedShipIndex, 2);
    EXPECT_TRUE(Shown("/UI/Play"));
    menu->OnShipSelectionRightArrowButtonClicked();  // Ship4, locked
    EXPECT_EQ(engine->prefs().GetInt("SelectedTruck", -1), 2);
}

TEST_F(MainMenuTest, BuyingTakesExactlyThePriceAndNeverMore) {
    Open();
    menu->OnShipSelectionRightArrowButtonClicked();  // Ship2
    const int price = game->SelectedShip->Price;
    // The argument is a change and not a new balance. With 100 coins and a price of 500, for
    // example, it would be 500 - 1 - 100 = 399, which makes 499.
    game->UpdateCurrencyStatus(price - 1 - game->Currency);  // one coin short
    engine->Frame(kFrame);
    Clicks();

    menu->OnBuyShipButtonClicked();
    EXPECT_TRUE(game->SelectedShip->IsLocked);
    EXPECT_EQ(game->Currency, price - 1);
    EXPECT_FALSE(Shown("/UI/Notes")) << "too few coins: no message";
    EXPECT_EQ(Clicks(), 1) << "only the click";

    // The balance now equals the price exactly. The purchase must go through at that point and
    // leave 0, so the comparison has to accept equal amounts.
    game->UpdateCurrencyStatus(1);
    menu->OnBuyShipButtonClicked();
    EXPECT_FALSE(game->SelectedShip->IsLocked);
    EXPECT_EQ(game->Currency, 0);
    // No frame has run since the purchase, so the text must have been written within the call. A
    // video reward, by contrast, reaches the text on the next frame.
    EXPECT_EQ(TextAt("/UI/Coins"), "0") << "the balance text changes at once";
    EXPECT_EQ(engine->prefs().GetInt("Ship2IsLocked", 1), 0);
    // Buying also makes the ship the stored selection: index 1 is Ship2, which was still locked
    // when it was first viewed.
    EXPECT_EQ(engine->prefs().GetInt("SelectedTruck", -1), 1);
    EXPECT_FALSE(engine->prefs().HasPendingChanges()) << "saved at once";
    EXPECT_TRUE(Shown("/UI/Play"));
    EXPECT_FALSE(Shown("/UI/Buy"));
    EXPECT_TRUE(Shown("/UI/Notes"));
    EXPECT_TRUE(Shown("/UI/Notes/NewShip"));

    menu->OnBuyShipButtonClicked();  // owned now: only the click
    EXPECT_EQ(game->Currency, 0);
    // Counts the purchase and the press after it, since the last count was taken before both of
    // them.
    EXPECT_EQ(Clicks(), 2);
}

// The first message starts a 3 s timer, and the second arrives 2 s into it. At 2.0 + 1.05 = 3.05 s
// both are gone, although the second was up for little more than a second.
TEST_F(MainMenuTest, ASecondNotificationGoesWithTheFirstOnesTimer) {
    Open();
    menu->ShowNotificationWithScale(std::string("/UI/Notes/NewShip"));
    StepSeconds(*engine, 2.0);
    menu->ShowNotificationWithScale(std::string("/UI/Notes/NoAd"));
    menu->ShowNotificationWithScale(std::string("/UI/Nowhere"));  // names nothing: nothing happens
    EXPECT_TRUE(Shown("/UI/Notes/NewShip"));
    EXPECT_TRUE(Shown("/UI/Notes/NoAd"));
    StepSeconds(*engine, 1.05);
    EXPECT_FALSE(Shown("/UI/Notes"));
    EXPECT_FALSE(Shown("/UI/Notes/NewShip"));
    EXPECT_FALSE(Shown("/UI/Notes/NoAd")) << "hidden with the first one's timer";
}

TEST_F(MainMenuTest, AVideoRewardInTheMenuPaysFiveHundredAndShowsOnTheNextFrame) {
    Open();
    // The Boot scene holds no ad manager, so asking for the instance creates one here.
    AdsManager* ads = AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    // Reports the result directly, without playing an ad. The 500 coins are added to the 100 of a
    // first launch at once, but the balance text waits for the next frame, which also clears
    // IsCurrencyUpdated.
    ads->RewardedVideoAdResult(true);
    EXPECT_EQ(game->Currency, 600);
    EXPECT_TRUE(Shown("/UI/Notes/Earned"));
    EXPECT_EQ(TextAt("/UI/Coins"), "100");
    engine->Frame(kFrame);
    EXPECT_EQ(TextAt("/UI/Coins"), "600");
    EXPECT_FALSE(game->IsCurrencyUpdated);
    // A failed video shows the other message and pays nothing, so the balance stays at 600.
    ads->RewardedVideoAdResult(false);
    EXPECT_TRUE(Shown("/UI/Notes/NoAd"));
    EXPECT_EQ(game->Currency, 600);
}

// The two numbers count differently: `unlocked` is a number of levels, `preselected` an index from
// zero, so five open levels go with index 4. The name becomes part of the test's name.
struct LevelCase {
    const char* name;
    int unlocked;     // levels 1..unlocked are open
    int preselected;  // index of the highlighted and preselected level
};

class LevelSelectionTest : public MainMenuTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelSelectionTest, LocksAreMarkedAndTheLastOpenLevelIsPreselected) {
    const LevelCase& c = GetParam();
    std::vector<std::pair<std::string, int>> stored;
    // Starts at 2 because level 1 is open without a stored entry. With one unlocked level nothing
    // is stored at all.
    for (int i = 2; i <= c.unlocked; ++i) {
        stored.emplace_back("Level" + std::to_string(i) + "IsLocked", 0);
    }
    Open(stored);
    // Code 0 chooses the parking mode and its level panel. Code 1 leads to the ports, as the test
    // of the port control shows.
    menu->OnModeSelectionClick(0);
    EXPECT_TRUE(game->IsParkingMode);
    EXPECT_TRUE(Shown("/UI/LevelSelectionPanel"));
    EXPECT_FALSE(Shown("/UI/ModeSelectionPanel"));
    for (int i = 1; i <= kLevels; ++i) {
        const std::string level = "/UI/Levels/Level" + std::to_string(i);
        const bool open = i <= c.unlocked;
        EXPECT_EQ(TextAt(level + "/SelectText"), open ? "Level" + std::to_string(i) : "LOCKED") << level;
        EXPECT_EQ(At(level).GetComponent<Button>()->interactable, open) << level;
        EXPECT_EQ(Shown(level + "/Lock"), !open) << level;
        // The loop counts from 1 and the index from 0. With five levels open, the glow is expected
        // only where i - 1 == 4, which is Level5.
        EXPECT_EQ(Shown(level + "/Glow"), i - 1 == c.preselected) << level;
    }
    EXPECT_EQ(menu->PreselectedLevelIndex(), c.preselected);
    ASSERT_TRUE(game->SelectedLevel);
    EXPECT_EQ(game->SelectedLevel->Id, c.preselected + 1);
    // Checks that both refer to the same record and not to an equal copy, so a change made through
    // the selected level also shows in the catalogue.
    EXPECT_EQ(game->SelectedLevel, game->ParkingLevelsDataList[c.preselected])
        << "the catalogue's own record";
}

// The last argument names each case after its `name` field. GoogleTest requires these names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Levels, LevelSelectionTest,
                         ::testing::Values(LevelCase{"OnlyTheFirst", 1, 0}, LevelCase{"FirstFive", 5, 4},
                                           LevelCase{"All", kLevels, kLevels - 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainMenuTest, ALevelControlMovesTheHighlightToItAlone) {
    Open({{"Level2IsLocked", 0}, {"Level3IsLocked", 0}});
    // With three levels open, Level3 is preselected. The press on level 1 therefore has to move
    // the highlight and not just set it.
    menu->OnModeSelectionClick(0);
    Clicks();
    // The argument is the level's number from 1, not an index. The two calls further down use 0
    // and 16, the numbers just outside the range of 15 levels.
    menu->OnParkingLevelButtonClick(1);
    EXPECT_EQ(game->SelectedLevel->Id, 1);
    for (int i = 1; i <= kLevels; ++i) {
        EXPECT_EQ(Shown("/UI/Levels/Level" + std::to_string(i) + "/Glow"), i == 1);
    }
    menu->OnParkingLevelButtonClick(0);   // no such level: only the click
    menu->OnParkingLevelButtonClick(16);  // no such level: only the click
    EXPECT_EQ(game->SelectedLevel->Id, 1);
    EXPECT_TRUE(Shown("/UI/Levels/Level1/Glow"));
    // Three presses, three clicks: a number without a level still makes the sound, though it
    // changes neither the selection nor the glow.
    EXPECT_EQ(Clicks(), 3);
}

// One back code with the panel it leaves and the panel it should bring up. An empty string matches
// no panel name, so with it every panel is expected to be hidden afterwards.
struct BackCase {
    int code;
    const char* shownBefore;  // the panel the press starts from ("" for none)
    const char* shownAfter;   // the panel it shows ("" for none)
};

TEST_F(MainMenuTest, BackCodesStepBackOnePanel) {
    Open();
    // Codes 3 and 5 only close their own panel. Since the test hides all the others first, nothing
    // is left showing after them.
    const std::vector<BackCase> cases = {{1, "ShipSelectionPanel", "MainMenuPanel"},
                                         {2, "PortSelectionPanel", "ModeSelectionPanel"},
                                         {3, "SettingsPanel", ""},
                                         {5, "DailyRewardPanel", ""},
                                         {6, "LevelSelectionPanel", "ModeSelectionPanel"},
                                         {7, "ModeSelectionPanel", "ShipSelectionPanel"}};
    const std::vector<std::string> panels = {
        "MainMenuPanel",       "ShipSelectionPanel", "ModeSelectionPanel", "PortSelectionPanel",
        "LevelSelectionPanel", "SettingsPanel",      "DailyRewardPanel"};
    for (const BackCase& c : cases) {
        for (const std::string& p : panels) {
            // Leaves just the starting panel on, so the check after the press covers both the
            // panel that should close and the one that should open.
            At("/UI/" + p).SetActive(p == c.shownBefore);
        }
        Clicks();
        menu->OnBackClick(c.code);
        for (const std::string& p : panels) {
            EXPECT_EQ(Shown("/UI/" + p), p == c.shownAfter) << "code " << c.code << ", " << p;
        }
        EXPECT_EQ(Clicks(), 1) << "code " << c.code;
    }
    // Here every panel is switched on first, so a code that closed one by mistake would be
    // noticed. Code 4 lies between the used codes but has no panel of its own.
    for (int code : {0, 4, 8, -1}) {
        for (const std::string& p : panels) {
            At("/UI/" + p).SetActive(true);
        }
        menu->OnBackClick(code);
        for (const std::string& p : panels) {
            EXPECT_TRUE(Shown("/UI/" + p)) << "code " << code << " changes nothing";
        }
        EXPECT_EQ(Clicks(), 1) << "code " << code << ": the click only";
    }
}

TEST_F(MainMenuTest, SettingsHighlightFollowTheStoredSettingsAndEveryPress) {
    // Stores values other than the defaults, so the pictures must come from the store. No sound
    // setting is given, and the sound is expected to be on.
    Open({{"PlayerControl", 2}, {"GraphicsQuality", 0}, {"Music", 0}});
    EXPECT_FALSE(Shown("/UI/SteeringGlow"));
    EXPECT_FALSE(Shown("/UI/ArrowsGlow"));
    EXPECT_TRUE(Shown("/UI/SliderGlow"));
    EXPECT_TRUE(Shown("/UI/LowGlow"));
    EXPECT_FALSE(Shown("/UI/MidGlow"));
    EXPECT_TRUE(Shown("/UI/SoundOn"));
    EXPECT_FALSE(Shown("/UI/SoundOff"));
    EXPECT_FALSE(Shown("/UI/MusicOn"));
    EXPECT_TRUE(Shown("/UI/MusicOff"));

    // Both lists are in code order, so the entry at position `code` is the one that should glow
    // and the other two should be off.
    const char* controls[] = {"/UI/SteeringGlow", "/UI/ArrowsGlow", "/UI/SliderGlow"};
    const char* quality[] = {"/UI/LowGlow", "/UI/MidGlow", "/UI/HighGlow"};
    // The order matters to the rest of the test: the loop ends on code 2, and the checks after it
    // expect the slider and the high quality to be still selected.
    for (int code : {0, 1, 2}) {
        menu->OnChangeControlClick(code);
        menu->OnChangeGraphicsClick(code);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Shown(controls[i]), i == code);
            EXPECT_EQ(Shown(quality[i]), i == code);
        }
        EXPECT_EQ(engine->prefs().GetInt("PlayerControl", -1), code);
        EXPECT_EQ(engine->prefs().GetInt("GraphicsQuality", -1), code);
        EXPECT_EQ(engine->app().QualityLevel(), code);
    }
    EXPECT_TRUE(game->IsSliderControl);
    Clicks();
    // One code just above the range and one just below it. Neither may touch the highlights, the
    // stored values or the quality level.
    for (int code : {3, -1}) {
        menu->OnChangeControlClick(code);
        menu->OnChangeGraphicsClick(code);
        EXPECT_TRUE(Shown("/UI/SliderGlow")) << code;
        EXPECT_TRUE(Shown("/UI/HighGlow")) << code;
        EXPECT_EQ(engine->prefs().GetInt("PlayerControl", -1), 2);
        EXPECT_EQ(engine->app().QualityLevel(), 2);
    }
    // Two codes with two calls each make four clicks.
    EXPECT_EQ(Clicks(), 4) << "codes outside 0 to 2: the click only";

    // The music was stored as 0, so one press turns it on, stores 1 and swaps the two pictures.
    menu->OnMusicOnOffClick();
    EXPECT_TRUE(game->IsMusicOn);
    EXPECT_TRUE(Shown("/UI/MusicOn"));
    EXPECT_FALSE(Shown("/UI/MusicOff"));
    EXPECT_EQ(engine->prefs().GetInt("Music", -1), 1);
}

// More than one flag can be true at once, which is why the highlight needs a fixed order of
// precedence.
struct SchemeFlags {
    bool steering, arrows, slider;  // the game manager's flags, as the driver may set them one by one
    const char* glow;               // the one control highlight shown, "" for all three left as they were
};

TEST_F(MainMenuTest, TheControlHighlightReadsTheFlagsSteeringFirstThenArrowsThenSlider) {
    Open();
    const char* glows[] = {"/UI/SteeringGlow", "/UI/ArrowsGlow", "/UI/SliderGlow"};
    for (const SchemeFlags& c :
         {SchemeFlags{true, true, true, "/UI/SteeringGlow"}, SchemeFlags{false, true, true, "/UI/ArrowsGlow"},
          SchemeFlags{false, false, true, "/UI/SliderGlow"},
          SchemeFlags{true, false, true, "/UI/SteeringGlow"}, SchemeFlags{false, false, false, ""}}) {
        // Every glow is switched on before each case, so the reading has to turn the wrong ones
        // off. With no flag set nothing is touched and all three stay on.
        for (const char* glow : glows) {
            At(glow).SetActive(true);
        }
        game->IsSteeringControl = c.steering;
        game->IsArrowsControl = c.arrows;
        game->IsSliderControl = c.slider;
        menu->SetSettingsData();
        for (const char* glow : glows) {
            // The first half is true for the empty string, where every glow should still be on.
            // Otherwise only the named one may be.
            EXPECT_EQ(Shown(glow), *c.glow == 0 || std::string(glow) == c.glow)
                << glow << " with flags " << c.steering << c.arrows << c.slider;
        }
    }
    // A result of -1 means the key was never written: showing the highlights reads the flags and
    // leaves the store alone.
    EXPECT_EQ(engine->prefs().GetInt("PlayerControl", -1), -1) << "reading stores nothing";
}

TEST_F(MainMenuTest, TurningTheSoundOffSilencesItsOwnClick) {
    Open();
    menu->OnSoundOnOffClick();
    // The click is started by the press but mixed in this frame, after the sound has been turned
    // off, so it is played at volume 0.
    engine->Frame(kFrame);
    std::vector<PlayedSound> played = engine->audio().TakePlayed();
    // Stops the test here if there is not exactly one sound, since the next lines read the first
    // entry.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "click");
    EXPECT_EQ(played[0].volume, 0.0f) << "the press that turns the sound off is silent";
    EXPECT_FALSE(game->IsSoundOn);
    EXPECT_TRUE(Shown("/UI/SoundOff"));
    EXPECT_FALSE(Shown("/UI/SoundOn"));
    EXPECT_TRUE(Shown("/UI/MusicOn")) << "the music picture keeps the music setting";
    EXPECT_EQ(engine->prefs().GetInt("Sound", -1), 0);

    menu->OnSoundOnOffClick();
    engine->Frame(kFrame);
    played = engine->audio().TakePlayed();
    // Looks for one audible click among whatever was played, since other sounds may be in the list
    // once the sound is back on.
    bool heard = false;
    for (const PlayedSound& s : played) {
        heard = heard || (s.clip == "click" && s.volume > 0.0f);
    }
    EXPECT_TRUE(heard) << "turning it on, the click is heard";
    EXPECT_TRUE(Shown("/UI/SoundOn"));
    EXPECT_EQ(engine->prefs().GetInt("Sound", -1), 1);
}

TEST_F(MainMenuTest, LinksOpenTheStorePageAndTheAddressesOfTheSettings) {
    Settings settings;
    // The store id is only a part of the address that RateUs builds, while the other two settings
    // are opened exactly as they are written.
    settings.Set("store_id", "com.example.ships");
    settings.Set("privacy_url", "https://example.com/privacy");
    settings.Set("more_games_url", "https://play.example.com/store/apps/developer?id=Example");
    Open({}, settings);
    // Discards links from start-up, so the comparison below sees just the three presses in their
    // order.
    engine->app().TakeOpenedLinks();
    menu->RateUs();
    menu->OnPrivacyClick();
    menu->OnMoreGamesClick();
    EXPECT_EQ(
        engine->app().TakeOpenedLinks(),
        (std::vector<std::string>{"market://details?id=com.example.ships", "https://example.com/privacy",
                                  "https://play.example.com/store/apps/developer?id=Example"}));
    EXPECT_EQ(Clicks(), 3);
}

TEST_F(MainMenuTest, WithoutAddressesThePrivacyAndMoreGamesLinksOpenNothing) {
    Open();
    engine->app().TakeOpenedLinks();
    // Empties the log first, so the two lines counted below can only come from the two presses.
    engine->log().Take();
    menu->OnPrivacyClick();
    menu->OnMoreGamesClick();
    EXPECT_TRUE(engine->app().TakeOpenedLinks().empty());
    EXPECT_EQ(engine->log().Take().size(), 2u) << "one line for each missing address";
}

TEST_F(MainMenuTest, APortControlLoadsTheGameplaySceneThroughTheInterstitialTurn) {
    Open();
    // Goes the whole way a player would: main menu, ship, mode, port. The selected port and ship
    // must still be held by the game manager when the gameplay scene comes up.
    menu->OnPlayClick();
    menu->OnShipSelectionPlayClick();
    EXPECT_TRUE(Shown("/UI/ModeSelectionPanel"));
    EXPECT_FALSE(Shown("/UI/ShipSelectionPanel"));
    menu->OnModeSelectionClick(1);
    EXPECT_FALSE(game->IsParkingMode);
    EXPECT_TRUE(Shown("/UI/PortSelectionPanel"));
    menu->OnPortSelectionButtonClick(3);
    EXPECT_EQ(game->SelectedPortIndex, 3);
    EXPECT_TRUE(Shown("/UI/LoadingPanel")) << "at once, with no confirmation step";
    // At 2.5 s the 2 s of the panel are over but the scene has not changed, because the ad turn
    // comes in between.
    StepSeconds(*engine, 2.5);
    EXPECT_EQ(engine->SceneName(), "Menu") << "the panel alone for 2 s, then the ad turn";
    // Allows up to 600 frames, or 10 s, for the ad turn. The limit keeps the test from hanging if
    // the scene never changes, and the check after the loop then fails.
    for (int i = 0; i < 600 && engine->SceneName() != "GamePlay"; ++i) {
        engine->Frame(kFrame);
    }
    EXPECT_EQ(engine->SceneName(), "GamePlay");
    // From here on the fixture's `menu` pointer refers to a destroyed object. The game manager
    // lives on and is read on the next line.
    EXPECT_EQ(MainMenu::Instance(), nullptr) << "gone with its scene";
    EXPECT_EQ(game->SelectedShip->Name, "Ship1");
}

TEST_F(MainMenuTest, ExitQuitsTheGame) {
    Open();
    engine->log().Take();
    // Quitting only sets a request that the engine reports, so the test can go on and read the log
    // afterwards.
    menu->OnExitClick();
    EXPECT_TRUE(engine->app().QuitRequested());
    EXPECT_EQ(engine->log().Take(), std::vector<std::string>{"Exit"});
}

}  // namespace
}  // namespace qs::test
