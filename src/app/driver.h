#pragma once
// The automation driver: the game's QA interface. One JSON object a line in, exactly one JSON object a
// line out, in order. Both clocks are simulated from 0 and move only by commands. The command table
// lives here, in one place; later features add their commands with AddCommand.

#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include "app/game_app.h"
#include "platform/reflect/type_info.h"
#include "platform/ui/layout.h"

namespace qs {

class Driver {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    using Command = std::function<Json(const Json& request)>;

    explicit Driver(GameApp& app);

    // Answers one input line.
    Json HandleLine(const std::string& line);
    // Reads lines until quit, end of input or an answer that cannot be written (the reader has gone),
    // then saves the game as quitting does; returns the process exit code: 0, or 1 when that last save
    // failed (said on `err`).
    int Run(std::istream& in, std::ostream& out, std::ostream& err);
    bool Finished() const { return m_finished; }

    void AddCommand(const std::string& name, Command command) { m_commands[name] = std::move(command); }
    // Where the ad network's records come from once there is one.
    void SetAdEventSource(std::function<Json()> source) { m_adEvents = std::move(source); }
    // The window the widgets are laid out in for the object views' `rect`, `touch` and `screen`: --size,
    // else 1280 x 720, as --render draws them.
    void SetScreenSize(int width, int height);
    ScreenLayout Screen() const { return ScreenLayout(m_screenWidth, m_screenHeight); }
    // The scene and the counters, as `step` answers them.
    Json StepAnswer();

private:
    Json Step(const Json& request);
    Json Get(const Json& request);
    Json Set(const Json& request);
    Json Tap(const Json& request);
    Json Call(const Json& request);
    Json Find(const Json& request);
    Json Prefs(const Json& request);
    Json LogLines(const Json& request);
    Json Events(const Json& request);
    Json Quit(const Json& request);

    GameApp& m_app;
    Engine& m_engine;
    std::map<std::string, Command> m_commands;
    std::function<Json()> m_adEvents;
    bool m_finished = false;
    int m_screenWidth = 1280;
    int m_screenHeight = 720;
};

// {"ok":false,"error":message}
Json DriverError(const std::string& message);

}  // namespace qs
