#include "app/demo.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/desktop_run.h"
#include "app/driver.h"
#include "platform/desktop/desktop_face.h"

namespace qs {

namespace {

// Offscreen nobody watches the frames go by: frames of a slow phone, which play the game as it is.
constexpr double kOffscreenFrame = 1.0 / 30.0;
constexpr int kPictureFrames = 4;        // frames drawn before a picture is taken offscreen
constexpr double kProgressEvery = 30.0;  // seconds between the voyage's progress lines
constexpr double kEndPause = 3.0;        // seconds the last view stays before the demo ends

// One stage of the demo: waited for (`ready`, checked after every frame), then done (`act`), then a pause.
struct Stage {
    std::string say;              // printed when the stage is reached ("" prints nothing)
    double limit;                 // seconds it may be waited for before the demo gives up
    std::function<bool()> ready;  // null: at once
    std::function<void()> act;    // null: nothing
    std::string picture;          // a picture of this moment (before acting), when pictures are asked for
    double pause = 0.0;           // seconds before the next stage is looked at
};

class Demo {
public:
    Demo(Driver& driver, Engine& engine, DesktopFace* face, bool offscreen,
         std::optional<std::filesystem::path> pictures, std::ostream& out)
        : m_driver(driver),
          m_engine(engine),
          m_face(face),
          m_offscreen(offscreen),
          m_pictures(std::move(pictures)),
          m_out(out) {
        Script();
    }

    bool Done() const { return m_failed || m_next >= m_stages.size(); }
    bool Failed() const { return m_failed; }

    // After each frame that passed `seconds`: the stage's waiting, acting and pictures.
    void AfterFrame(double seconds) {
        if (Done()) {
            return;
        }
        // A scene that could not be loaded ends the demo at once: nothing it waits for can come.
        if (const Engine::SceneLoadFailure* failure = m_engine.LoadFailure()) {
            std::fprintf(stderr, "demo: %s\n", failure->Describe().c_str());
            m_failed = true;
            return;
        }
        m_waited += seconds;
        if (m_pictureFrames > 0) {
            if (--m_pictureFrames == 0) {
                TakePicture();
            }
            return;
        }
        if (m_pause > 0.0) {
            m_pause -= seconds;
            return;
        }
        SkipInterruptions();
        Stage& stage = m_stages[m_next];
        if (!m_announced) {
            m_announced = true;
            if (!stage.say.empty()) {
                Say(stage.say);
            }
        }
        if (stage.ready && !stage.ready()) {
            Progress();
            if (m_waited > stage.limit) {
                const std::string what =
                    stage.say.empty() ? "stage " + std::to_string(m_next + 1) : stage.say;
                std::fprintf(stderr, "demo: gave up after %.0f s waiting for: %s\n", m_waited, what.c_str());
                m_failed = true;
            }
            return;
        }
        if (!stage.picture.empty() && m_pictures && !m_pictureTaken) {
            m_pictureTaken = true;
            if (m_offscreen && m_face != nullptr) {
                m_face->SetDrawing(true);
                m_pictureFrames = kPictureFrames;
            } else {
                TakePicture();
            }
            return;
        }
        if (stage.act) {
            stage.act();
        }
        m_pause = stage.pause;
        ++m_next;
        m_waited = 0.0;
        m_announced = false;
        m_pictureTaken = false;
    }

private:
    // ------------------------------------------------------------ the driver, as a player's hands and eyes
    Json Send(const Json& request) {
        Json answer = m_driver.HandleLine(request.dump());
        if (!answer.value("ok", false)) {
            std::fprintf(stderr, "demo: %s -> %s\n", request.dump().c_str(), answer.dump().c_str());
        }
        return answer;
    }
    Json Ask(const Json& request) { return m_driver.HandleLine(request.dump()); }
    void Tap(const std::string& handler, const Json& args = Json::array()) {
        Send({{"cmd", "tap"}, {"handler", handler}, {"args", args}});
    }
    void Helm(double throttle, double steer = 0.0) {
        Send({{"cmd", "input"}, {"throttle", throttle}, {"steer", steer}});
    }
    bool Shown(const std::string& ref) {
        const Json view = Ask({{"cmd", "get"}, {"ref", ref}});
        return view.value("ok", false) && view["object"].is_object() &&
               view["object"].value("visible", false);
    }
    Json Value(const std::string& ref) {
        const Json answer = Ask({{"cmd", "get"}, {"ref", ref}});
        return answer.value("ok", false) && answer.contains("value") ? answer["value"] : Json();
    }
    bool Scene(const std::string& name) const {
        return m_engine.SceneName() == name && !m_engine.SceneLoadPending();
    }
    // The result panels take an interstitial turn: its notice, then perhaps the ad itself.
    bool NoAdOnScreen() { return !Shown("/AdsManager/AdMayAppearPanel") && !Shown("/AdOverlay/Screen"); }
    bool AutopilotOn() { return Ask({{"cmd", "autopilot"}, {"on", true}}).value("ok", false); }

    void Say(const std::string& line) { m_out << "demo: " << line << '\n' << std::flush; }

    // What a player would close on the way without a thought: the controls' explanation.
    void SkipInterruptions() {
        if (Scene("GamePlay") && Shown("PlayUI.TutorialPanel")) {
            Tap("PlayUI.OnSkipTutorialClick");
        }
    }

    // Under the autopilot, now and then: how far it has to go and what it is doing.
    void Progress() {
        const Json on = Value("Autopilot.IsOn");
        if (!on.is_boolean() || !on.get<bool>()) {
            m_sinceProgress = 0.0;
            return;
        }
        m_sinceProgress += m_lastFrame;
        if (m_sinceProgress < kProgressEvery) {
            return;
        }
        m_sinceProgress = 0.0;
        const Json distance = Value("Autopilot.DistanceToBerth");
        const Json state = Value("Autopilot.State");
        char line[160];
        std::snprintf(line, sizeof line, "  the autopilot is %s, %.0f m from the berth",
                      state.is_string() ? state.get<std::string>().c_str() : "?",
                      distance.is_number() ? distance.get<double>() : 0.0);
        Say(line);
    }

    void TakePicture() {
        if (m_offscreen && m_face != nullptr) {
            m_face->SetDrawing(false);
        }
        const std::filesystem::path file = *m_pictures / m_stages[m_next].picture;
        if (Send({{"cmd", "screenshot"}, {"file", file.string()}}).value("ok", false)) {
            Say("picture " + file.string());
        }
    }

    void Add(Stage stage) { m_stages.push_back(std::move(stage)); }

    // ------------------------------------------------------------ the script
    void Script() {
        const auto shown = [this](std::string ref) { return [this, ref] { return Shown(ref); }; };
        const auto scene = [this](std::string name) { return [this, name] { return Scene(name); }; };
        const auto tap = [this](std::string handler, Json args = Json::array()) {
            return [this, handler, args] { Tap(handler, args); };
        };

        // A first launch: the intro, then the menu with the day's reward.
        Add({"the first launch: the intro", 15.0, shown("LoadingGame.IntroPanel"),
             tap("LoadingGame.SkipIntro"), "", 0.3});
        Add({"the main menu", 30.0, scene("MainMenu"), nullptr, "", 1.0});
        Add({"the daily reward, claimed", 5.0, shown("DailyRewardsInterface.canvas"),
             tap("DailyRewardsInterface.OnClaimClick"), "", 1.0});
        Add({"", 5.0, nullptr, tap("DailyRewardsInterface.OnCloseRewardClick"), "", 1.0});
        Add({"ship 1 in the showroom", 5.0, nullptr, tap("MainMenu.OnPlayClick"), "01-menu.png", 1.5});
        Add({"", 5.0, nullptr, tap("MainMenu.OnShipSelectionPlayClick"), "", 0.5});
        Add({"", 5.0, nullptr, tap("MainMenu.OnModeSelectionClick", {1}), "", 0.5});
        Add({"harbour mode, port 1", 5.0, nullptr, tap("MainMenu.OnPortSelectionButtonClick", {0}), "", 0.0});

        // Out to the port's job point and the first cargo job.
        Add({"in the harbour: full ahead to the job point", 30.0, scene("GamePlay"), [this] { Helm(1.0); },
             "", 0.0});
        Add({"the job list", 60.0, shown("PlayUI.CargoJobSelectionPanel"), [this] { Helm(0.0); }, "", 1.0});
        Add({"the first cargo job chosen", 5.0, nullptr, tap("PlayUI.SelectCargoJob", {0}), "02-job-list.png",
             0.0});
        Add({"the job's set-up", 30.0, [this] { return Value("LevelManager.IsInJob") == Json(true); },
             nullptr, "", 0.5});
        Add({"the autopilot takes the helm", 10.0, [this] { return AutopilotOn(); }, nullptr, "", 15.0});
        Add({"under way", 1.0, nullptr, nullptr, "03-under-way.png", 0.0});
        Add({"the docking offer: docked by hand", 1200.0, shown("PlayUI.AutoParkingPanel"),
             tap("PlayUI.OnParkWithCaptainButtonClick"), "04-docking-offer.png", 0.0});
        Add({"docked: the reward", 600.0, shown("PlayUI.JobCompletePanel"), nullptr, "", 0.0});
        Add({"", 30.0, [this] { return NoAdOnScreen(); }, nullptr, "05-reward.png", 2.0});
        Add({"", 5.0, nullptr, tap("PlayUI.OnJobCompleteCloseClick"), "", 2.0});

        // Home through the pause menu (an interstitial on the way), then the first parking level.
        Add({"home through the pause menu", 5.0, nullptr, tap("PlayUI.OnPauseButtonClick"), "", 0.5});
        Add({"", 5.0, nullptr, tap("PlayUI.OnHomeButtonClick"), "", 0.0});
        Add({"back in the main menu", 60.0, scene("MainMenu"), tap("MainMenu.OnPlayClick"), "", 1.0});
        Add({"", 5.0, nullptr, tap("MainMenu.OnShipSelectionPlayClick"), "", 0.5});
        Add({"parking mode, level 1", 5.0, nullptr, tap("MainMenu.OnModeSelectionClick", {0}), "", 0.5});
        Add({"", 5.0, nullptr, tap("MainMenu.OnParkingLevelButtonClick", {1}), "", 0.3});
        Add({"", 5.0, nullptr, tap("MainMenu.OnLevelSelectionPlayButtonClick"), "", 0.0});
        Add({"the parking level", 30.0, scene("GamePlay"), nullptr, "", 1.0});
        Add({"the autopilot takes the helm", 10.0, [this] { return AutopilotOn(); }, nullptr, "", 8.0});
        Add({"into the berth", 1.0, nullptr, nullptr, "06-parking.png", 0.0});
        Add({"the level won", 600.0, shown("PlayUI.ParkingLevelCompletePanel"), nullptr, "", 0.0});
        Add({"", 30.0, [this] { return NoAdOnScreen(); }, nullptr, "07-parking-won.png", kEndPause});
        Add({"the end", 1.0, nullptr, nullptr, "", 0.0});
    }

public:
    // The seconds of the last frame, for the progress lines' pace.
    void FramePassed(double seconds) { m_lastFrame = seconds; }

private:
    Driver& m_driver;
    Engine& m_engine;
    DesktopFace* m_face;
    bool m_offscreen;
    std::optional<std::filesystem::path> m_pictures;
    std::ostream& m_out;
    std::vector<Stage> m_stages;
    std::size_t m_next = 0;
    double m_waited = 0.0;
    double m_pause = 0.0;
    double m_lastFrame = 0.0;
    double m_sinceProgress = 0.0;
    int m_pictureFrames = 0;
    bool m_announced = false;
    bool m_pictureTaken = false;
    bool m_failed = false;
};

}  // namespace

int RunDemo(GameApp& app, const CommandLine& cl, const std::atomic<bool>& stop, std::ostream& out) {
    if (cl.picturesDir) {
        std::error_code ec;
        std::filesystem::create_directories(*cl.picturesDir, ec);
        if (!std::filesystem::is_directory(*cl.picturesDir)) {
            std::fprintf(stderr, "quayside: cannot make the folder for the demo's pictures %s\n",
                         cl.picturesDir->string().c_str());
            app.Shutdown();
            return 1;
        }
    }
    std::string error;
    bool offscreen = false;
    if (!AttachWindowFace(app, cl, &error, false)) {
        out << "demo: no window (" << error << "): playing offscreen\n" << std::flush;
        std::string why;
        if (!AttachOffscreenFace(app, cl, &why, false)) {
            std::fprintf(stderr, "quayside: %s\n", why.c_str());
            app.Shutdown();
            return 1;
        }
        offscreen = true;
    }
    auto* face = dynamic_cast<DesktopFace*>(app.engine().face());
    if (!offscreen && face != nullptr && !face->OnScreen()) {
        // A window on no screen (no display found): nobody watches in real time, so it plays offscreen.
        out << "demo: no display to show a window on: playing offscreen\n" << std::flush;
        offscreen = true;
    } else if (!offscreen) {
        InstallDesktopSound(app.engine());  // heard only with a window on screen, as the game is
    }
    Driver driver(app);
    AddScreenshotCommand(driver, app.engine());
    Demo demo(driver, app.engine(), face, offscreen, cl.picturesDir, out);
    const auto afterFrame = [&demo](double seconds) {
        demo.FramePassed(seconds);
        demo.AfterFrame(seconds);
        return !demo.Done();
    };
    int code = 0;
    if (!offscreen) {
        code = RunWindow(app, cl, stop, afterFrame);
    } else {
        // As fast as the frames go, drawn only for the pictures.
        face->SetDrawing(false);
        Engine& engine = app.engine();
        while (!stop && !engine.app().QuitRequested()) {
            engine.Frame(kOffscreenFrame);
            if (!afterFrame(kOffscreenFrame)) {
                break;
            }
        }
        std::string why;
        if (!app.Shutdown(&why)) {
            std::fprintf(stderr, "quayside: %s\n", why.c_str());
            code = 1;
        }
        engine.SetFace(nullptr);
    }
    if (demo.Failed()) {
        return 1;
    }
    return code;
}

}  // namespace qs
