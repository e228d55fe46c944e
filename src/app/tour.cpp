#include "app/tour.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <utility>

#include "app/desktop_run.h"
#include "app/driver.h"
#include "platform/desktop/desktop_face.h"

namespace qs {

namespace {

// The walk's pictures, in the order it takes them. The ids are what the script below names.
const std::vector<TourPicture> kPictures = {
    {"01-intro.png", "the first-run intro"},
    {"02-loading.png", "the loading scene with its logo"},
    {"03-calendar.png", "the main menu with the daily calendar offering day 1"},
    {"04-menu.png", "the main menu over the showroom"},
    {"05-showroom-ship1.png", "the showroom on ship 1 with its stats"},
    {"06-showroom-ship2.png", "the showroom on ship 2, locked, with its price"},
    {"07-settings.png", "the settings panel"},
    {"08-quality-low.png", "the showroom at graphics quality 0"},
    {"09-quality-high.png", "the same view at graphics quality 2"},
    {"10-tutorial.png", "the first harbour run's tutorial over the HUD"},
    {"10b-job-point-hint.png", "the first harbour run's hint that jobs are taken at the green point"},
    {"11-harbour-jobs.png", "port 1 of the harbour with the cargo job list open, its cards labelled"},
    {"11b-destination-far.png",
     "the running job's berth under its column of light, seen from across the bay"},
    {"11c-edge-arrow.png",
     "facing away from the berth: the arrow at the screen's edge and the distance to it"},
    {"12-job-chase.png", "a running job from the chase camera, the route line ahead"},
    {"13-cockpit.png", "the same job from the cockpit"},
    {"14-orbit.png", "the same job from an orbit camera"},
    {"15-help.png", "the help overlay with the keyboard's and the gamepad's controls"},
    {"16-pause.png", "the pause menu"},
    {"17-ad.png", "the interstitial ad on the way home"},
    {"18-not-enough-coins.png", "BUY pressed with too few coins: how many are missing, and the video"},
    {"19-level-locked.png", "the level picker, a locked level pressed: the win that opens it"},
    {"20-level-failed.png", "a parking level lost on a buoy: the failure panel over the dimmed HUD"},
    {"21-helm-astern.png", "backing off the start: the wheel turned to port, the lever astern, the speed"},
    {"22-cockpit-gauges.png", "the same from the cockpit, its speed and rudder dials live"},
    {"23-damage-flash.png", "the stern run into the quay: the window's edge and the amber hull bar flash"},
    {"24-engine-failure.png", "a worn-out hull: the engine failed, the edge red, the SOS notice"},
    {"25-level-reverse.png", "parking level 4 from above: backing into the narrow slip, the berth ahead"},
    {"26-level-corner.png", "parking level 9: up the channel to the dock that turns at its end"},
    {"27-level-buoys.png", "parking level 11: the channel of buoys between the beaches' shallows"},
    {"28-ghost.png", "level 1 again: the best run's translucent ghost sailing beside the player"},
    {"29-replay.png", "the best run watched again from an orbit camera, the replay banner on top"},
    {"30-level-stars.png", "a parking level won: its stars, its time and the best, the reward"},
    {"31-level-picker.png", "the level picker: the level won with its stars and tick, the next open"},
};

class Walk {
public:
    Walk(Driver& driver, Engine& engine, DesktopFace& face, std::filesystem::path dir, std::ostream& out)
        : m_driver(driver), m_engine(engine), m_face(face), m_dir(std::move(dir)), m_out(out) {}

    bool ok() const { return m_failures == 0; }
    // A scene could not be loaded: the walk stopped there, the rest of it left undone.
    bool Stopped() const { return m_stopped; }

    // One request through the driver, as `quayside --driver` would take it.
    Json Send(const Json& request) {
        if (m_stopped) {
            return Json{{"ok", false}};
        }
        Json answer = m_driver.HandleLine(request.dump());
        if (StopOnLoadFailure()) {
            return Json{{"ok", false}};
        }
        if (!answer.value("ok", false)) {
            ++m_failures;
            std::fprintf(stderr, "tour: %s -> %s\n", request.dump().c_str(), answer.dump().c_str());
        }
        return answer;
    }
    // Like Send, but a refusal is an answer, not a failure of the walk.
    Json Ask(const Json& request) {
        if (m_stopped) {
            return Json{{"ok", false}};
        }
        Json answer = m_driver.HandleLine(request.dump());
        return StopOnLoadFailure() ? Json{{"ok", false}} : answer;
    }

    void Step(double seconds) { Send({{"cmd", "step"}, {"seconds", seconds}}); }
    void Tap(const std::string& handler, const Json& args = Json::array()) {
        Send({{"cmd", "tap"}, {"handler", handler}, {"args", args}});
    }
    void Helm(double throttle, double steer = 0.0) {
        Send({{"cmd", "input"}, {"throttle", throttle}, {"steer", steer}});
    }

    // Steps in quarter seconds until the current scene is `scene`; a failure after `limit` seconds.
    void UntilScene(const std::string& scene, double limit) {
        for (double t = 0.0; t < limit; t += 0.25) {
            if (Send({{"cmd", "step"}, {"seconds", 0.25}}).value("scene", "") == scene) {
                return;
            }
        }
        Fail("the scene " + scene + " did not come within " + std::to_string(limit) + " s");
    }
    // Steps in twentieths of a second until the value a reference names passes `done`; a failure after
    // `limit` seconds.
    template <class Done>
    void UntilValue(const std::string& ref, Done done, double limit) {
        for (double t = 0.0; t <= limit; t += 0.05) {
            const Json answer = Ask({{"cmd", "get"}, {"ref", ref}});
            if (answer.value("ok", false) && done(answer["value"])) {
                return;
            }
            Step(0.05);
        }
        Fail(ref + " did not come within " + std::to_string(limit) + " s");
    }
    // Steps until the object a reference names is on screen (or, `shown` false, off it); a failure after
    // `limit` seconds.
    void UntilShown(const std::string& ref, double limit, bool shown = true) {
        for (double t = 0.0; t <= limit; t += 0.25) {
            const Json view = Ask({{"cmd", "get"}, {"ref", ref}});
            if (view.value("ok", false) && view["object"].is_object() &&
                view["object"].value("visible", false) == shown) {
                return;
            }
            Step(0.25);
        }
        Fail(ref + (shown ? " did not show within " : " did not go within ") + std::to_string(limit) + " s");
    }

    // Draws `frames` frames and saves the last as the next picture.
    void Picture(int frames = 4) {
        if (m_stopped) {
            return;
        }
        const TourPicture& picture = kPictures.at(m_next++);
        m_face.SetDrawing(true);
        Step(frames / 60.0);
        m_face.SetDrawing(false);
        const std::filesystem::path file = m_dir / picture.file;
        if (Send({{"cmd", "screenshot"}, {"file", file.string()}}).value("ok", false)) {
            m_out << file.string() << '\n' << std::flush;
        }
    }

    void Help(bool shown) { m_face.ShowHelp(shown); }

    // A finger on the centre of the widget at `path`, as a player presses it.
    void Touch(const std::string& path) {
        if (m_stopped) {
            return;
        }
        const Json view = Send({{"cmd", "get"}, {"ref", path}});
        const Json object = view.contains("object") ? view["object"] : Json();
        const Json rect = object.is_object() && object.contains("rect") ? object["rect"] : Json();
        if (!rect.is_array() || rect.size() != 4) {
            Fail(path + " is not on screen to touch");
            return;
        }
        Send({{"cmd", "touch"},
              {"x", rect[0].get<double>() + rect[2].get<double>() / 2},
              {"y", rect[1].get<double>() + rect[3].get<double>() / 2}});
    }

    bool AllPicturesTaken() const { return m_next == kPictures.size(); }

private:
    void Fail(const std::string& why) {
        if (m_stopped) {
            return;
        }
        ++m_failures;
        std::fprintf(stderr, "tour: %s\n", why.c_str());
    }
    // A scene that could not be loaded stops the walk at once: nothing after it can be reached.
    bool StopOnLoadFailure() {
        if (const Engine::SceneLoadFailure* failure = m_engine.LoadFailure();
            failure != nullptr && !m_stopped) {
            Fail(failure->Describe());
            m_stopped = true;
        }
        return m_stopped;
    }

    Driver& m_driver;
    Engine& m_engine;
    DesktopFace& m_face;
    std::filesystem::path m_dir;
    std::ostream& m_out;
    std::size_t m_next = 0;
    int m_failures = 0;
    bool m_stopped = false;
};

// Port 1's berth for a job from port 2: alongside the pier, facing the quay 40 m ahead.
constexpr const char* kRamFrom = "/Port2/Job2.2/End";

void Script(Walk& w) {
    // A first launch: the intro, which waits for its continue control, then the logo while it loads.
    w.UntilShown("LoadingGame.IntroPanel", 5.0);
    w.Step(0.3);
    w.Picture();
    w.Tap("LoadingGame.SkipIntro");
    w.UntilShown("LoadingGame.Logo", 3.0);
    w.Step(0.2);
    w.Picture();
    w.UntilScene("MainMenu", 15.0);
    w.Step(1.0);

    // The menu: the calendar offers day 1; claimed and closed, the menu over the showroom.
    w.UntilShown("DailyRewardsInterface.canvas", 3.0);
    w.Step(1.0);  // it slides in from the top
    w.Picture();
    w.Tap("DailyRewardsInterface.OnClaimClick");
    w.Step(0.5);
    w.Tap("DailyRewardsInterface.OnCloseRewardClick");
    w.Step(0.5);
    w.Picture();

    // The showroom: ship 1, then ship 2 as the camera glides over.
    w.Tap("MainMenu.OnPlayClick");
    w.Step(1.0);
    w.Picture();
    w.Tap("MainMenu.OnShipSelectionRightArrowButtonClicked");
    w.Step(2.5);
    w.Picture();
    w.Tap("MainMenu.OnShipSelectionLeftArrowButtonClicked");
    w.Step(2.5);
    w.Tap("MainMenu.OnBackClick", {1});
    w.Step(0.5);

    // The settings; then the same view at the lowest and the highest graphics quality, chosen there.
    w.Tap("MainMenu.OnSettingsButtonClick");
    w.Step(0.5);
    w.Picture();
    for (int quality : {0, 2}) {
        w.Tap("MainMenu.OnChangeGraphicsClick", {quality});
        w.Tap("MainMenu.OnCloseSettingsButtonClick");
        w.Step(0.5);
        w.Picture();
        w.Tap("MainMenu.OnSettingsButtonClick");
        w.Step(0.3);
    }
    w.Tap("MainMenu.OnChangeGraphicsClick", {1});
    w.Tap("MainMenu.OnCloseSettingsButtonClick");
    w.Step(0.3);

    // Ship 1 from port 1 in harbour mode, through the menu's own controls.
    w.Tap("MainMenu.OnPlayClick");
    w.Step(0.3);
    w.Tap("MainMenu.OnShipSelectionPlayClick");
    w.Tap("MainMenu.OnModeSelectionClick", {1});
    w.Tap("MainMenu.OnPortSelectionButtonClick", {0});
    w.UntilScene("GamePlay", 15.0);
    w.Step(0.5);
    // The first harbour run explains the controls (the minimap comes a second in); this captain has
    // read it.
    w.UntilShown("PlayUI.TutorialPanel", 3.0);
    w.UntilShown("PlayUI.MiniMapObject", 3.0);
    w.Picture();
    w.Tap("PlayUI.OnSkipTutorialClick");
    w.UntilShown("WayHints.JobPointHint", 4.0);
    w.Step(0.3);
    w.Picture();

    // Ahead into the port's job point: the job list opens and the ship stops there.
    w.Helm(1.0);
    w.UntilShown("PlayUI.CargoJobSelectionPanel", 40.0);
    w.Helm(0.0);
    w.Step(0.5);
    w.Picture();

    // The first job and the way to its berth: from across the bay, the column of light over it (port
    // 6's start faces the bay's far side, where the berth is); from the start of port 3's first job,
    // facing away from it, the arrow at the screen's edge. Then back to the job's start.
    w.Tap("PlayUI.SelectCargoJob", {0});
    w.Step(4.0);
    w.Send({{"cmd", "place"}, {"ref", "/Port6/ShipStart"}});
    w.Step(3.0);
    w.Picture();
    w.Send({{"cmd", "place"}, {"ref", "/Port3/Job3.1/Start"}});
    w.Step(3.0);
    w.Picture();
    w.Send({{"cmd", "place"}, {"ref", "/Port1/Job1/Start"}});
    w.Step(1.0);
    // Under way on its route from the chase camera, a wake behind.
    w.Helm(1.0, 0.04);
    w.Step(12.0);
    w.Picture();

    // The cockpit, then an orbit camera, through the camera control.
    w.Tap("PlayUI.OnChangeCameraButtonClick");
    w.Step(0.5);
    w.Picture();
    w.Tap("PlayUI.OnChangeCameraButtonClick");
    w.Step(0.5);
    w.Picture();
    // The controls, as F1 shows them (a few frames more, so that its lettering is baked at its sizes
    // whatever the font bank baked last).
    w.Help(true);
    w.Picture(20);
    w.Help(false);

    // The pause menu; home from it, with the interstitial on the way.
    w.Helm(0.0);
    w.Tap("PlayUI.OnPauseButtonClick");
    w.Step(0.3);
    w.Picture();
    w.Tap("PlayUI.OnHomeButtonClick");
    w.UntilShown("/AdOverlay/Screen", 15.0);
    w.Step(0.3);
    w.Picture();

    // Back in the menu: BUY on ship 2 with the 200 coins there are, by touch, as a newcomer tries it.
    w.UntilScene("MainMenu", 20.0);
    w.UntilShown("/AdOverlay/Screen", 10.0, false);
    w.Step(1.0);
    w.Touch("/Canvas/MainMenuPanel/PlayButton");
    w.Step(1.0);
    w.Touch("/Canvas/ShipSelectionPanel/RightArrow");
    w.Step(2.5);
    w.Touch("/Canvas/ShipSelectionPanel/BuyButtonOnShipSelection");
    w.Step(0.3);
    w.Picture();
    // A locked parking level pressed.
    w.Step(3.0);
    w.Touch("/Canvas/ShipSelectionPanel/LeftArrow");
    w.Step(0.5);
    w.Touch("/Canvas/ShipSelectionPanel/PlayButtonOnShipSelection");
    w.Step(0.5);
    w.Tap("MainMenu.OnModeSelectionClick", {0});
    w.Step(1.0);
    w.Touch("/Canvas/LevelSelectionPanel/Level3");
    w.Step(0.3);
    w.Picture();
    // Level 1 lost on one of its buoys.
    w.Touch("/Canvas/LevelSelectionPanel/PlayButton");
    w.UntilScene("GamePlay", 15.0);
    w.Step(1.0);
    w.Send({{"cmd", "place"}, {"ref", "/ParkingArea/ParkingLevel1/Buoy1"}});
    w.UntilShown("PlayUI.ParkingLevelFailPanel", 5.0);
    w.Step(0.5);
    w.Picture();

    // The helm and the hull, in harbour runs as the menu leaves them (port 1, ship 1), the first with a
    // hull half worn.
    w.UntilShown("/AdOverlay/Screen", 10.0, false);
    w.Send({{"cmd", "set"}, {"ref", "GameManager.ShipsDataList[0].Health"}, {"value", 0.45}});
    w.Send({{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    w.UntilShown("PlayUI.MiniMapObject", 3.0);
    // Backing off the start with port rudder: what the helm is doing, on the wheel, the lever and the
    // readout, and on the bridge's dials.
    w.Helm(-0.7, -0.5);
    w.Step(3.0);
    w.Picture();
    w.Tap("PlayUI.OnChangeCameraButtonClick");
    w.Step(0.5);
    w.Picture();
    for (int rig = 2; rig <= 9; ++rig) {  // round the rigs, back to the chase camera
        w.Tap("PlayUI.OnChangeCameraButtonClick");
    }
    // Full ahead at the quay from a berth's place alongside the pier: the moment of the hit.
    const auto hits = [](int least) {
        return [least](const Json& value) { return value.is_number() && value >= least; };
    };
    w.Send({{"cmd", "place"}, {"ref", kRamFrom}});
    w.Helm(1.0, 0.0);
    w.UntilValue("DamageFeedback.Hits", hits(1), 20.0);
    w.Picture(3);

    // A hull all but worn out: the second hard contact fails the engine.
    w.Helm(0.0);
    w.Send({{"cmd", "set"}, {"ref", "GameManager.ShipsDataList[0].Health"}, {"value", 0.012}});
    w.Send({{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    w.Step(1.0);
    w.Send({{"cmd", "place"}, {"ref", kRamFrom}});
    w.Helm(1.0, 0.0);
    w.UntilValue("DamageFeedback.Hits", hits(1), 20.0);
    w.Send({{"cmd", "place"}, {"ref", kRamFrom}});
    w.UntilShown("PlayUI.SosNotification", 20.0);
    w.Helm(0.0);
    w.Step(0.5);
    w.Picture();

    // Three parking levels from the high orbit camera, the autopilot sailing them in, the hull mended.
    w.Send({{"cmd", "set"}, {"ref", "GameManager.ShipsDataList[0].Health"}, {"value", 1.0}});
    for (const auto& [level, seconds] : {std::pair{4, 12.0}, std::pair{9, 14.0}, std::pair{11, 14.0}}) {
        w.Send({{"cmd", "play"}, {"mode", "parking"}, {"ship", 0}, {"level", level}});
        w.Step(0.2);
        w.Send({{"cmd", "autopilot"}, {"on", true}});
        w.Step(seconds);
        for (int rig = 1; rig <= 5; ++rig) {  // to rig 5, the high orbit
            w.Tap("PlayUI.OnChangeCameraButtonClick");
        }
        w.Step(3.2);  // the drag hint shown with an orbit camera goes after 3 s
        w.Picture();
    }
    // Level 1 won by the autopilot, then tried again: its best run sails beside the player as a ghost,
    // and is watched again.
    w.Send({{"cmd", "set"}, {"ref", "GameManager.ShipsDataList[0].Health"}, {"value", 1.0}});
    w.Send({{"cmd", "play"}, {"mode", "parking"}, {"ship", 0}, {"level", 1}});
    w.Step(0.5);
    w.Send({{"cmd", "autopilot"}, {"on", true}});
    w.UntilShown("PlayUI.ParkingLevelCompletePanel", 300.0);
    w.UntilShown("/AdOverlay/Screen", 10.0, false);
    w.Tap("PlayUI.OnParkingLevelReplayClick");
    w.Step(1.0);
    w.Helm(0.6, 1.0);
    w.Step(8.0);
    w.Picture();
    w.Helm(0.0, 0.0);
    w.Send({{"cmd", "replay"}, {"level", 1}, {"run", "best"}});
    w.Step(9.0);
    w.Picture();

    // Level 1, lost before, now held in its berth to the win: the result panel with its stars.
    w.Send({{"cmd", "play"}, {"mode", "parking"}, {"ship", 0}, {"level", 1}});
    w.Step(0.5);
    w.Send({{"cmd", "place"}, {"ref", "/ParkingArea/ParkingLevel1/Berth"}});
    w.Send({{"cmd", "step"}, {"physics_steps", 211}});
    w.UntilShown("PlayUI.ParkingLevelCompletePanel", 3.0);
    w.Step(0.5);
    w.Picture();
    // Home through its button once the interstitial turn is over, and the level picker with the win.
    w.Step(4.0);
    w.UntilShown("/AdOverlay/Screen", 10.0, false);
    w.Touch("/Canvas/PlayUI/ParkingLevelCompletePanel/HomeButton");
    w.UntilScene("MainMenu", 20.0);
    w.UntilShown("/AdOverlay/Screen", 10.0, false);
    w.Step(1.0);
    w.Touch("/Canvas/MainMenuPanel/PlayButton");
    w.Step(1.0);
    w.Touch("/Canvas/ShipSelectionPanel/PlayButtonOnShipSelection");
    w.Step(0.5);
    w.Tap("MainMenu.OnModeSelectionClick", {0});
    w.Step(1.0);
    w.Picture();
}

}  // namespace

const std::vector<TourPicture>& TourPictures() {
    return kPictures;
}

int RunTour(GameApp& app, const CommandLine& cl, std::ostream& out) {
    std::string error;
    std::error_code ec;
    std::filesystem::create_directories(*cl.tourDir, ec);
    if (!std::filesystem::is_directory(*cl.tourDir)) {
        std::fprintf(stderr, "quayside: cannot make the tour's folder %s\n", cl.tourDir->string().c_str());
        return 1;
    }
    if (!AttachOffscreenFace(app, cl, &error, false)) {
        std::fprintf(stderr, "quayside: %s\n", error.c_str());
        return 1;
    }
    auto* face = dynamic_cast<DesktopFace*>(app.engine().face());
    Driver driver(app);
    AddScreenshotCommand(driver, app.engine());
    face->SetDrawing(false);
    Walk walk(driver, app.engine(), *face, *cl.tourDir, out);
    Script(walk);
    if (walk.Stopped()) {
        return 1;
    }
    if (!walk.AllPicturesTaken()) {
        std::fprintf(stderr, "tour: the walk took fewer pictures than it lists\n");
        return 1;
    }
    return walk.ok() ? 0 : 1;
}

}  // namespace qs
