// Fuzz target: driver lines, parsed, carried out on a loaded scene and answered, as a QA tool's requests
// are. Each input is a fresh launch on an empty data directory.
//
// Input: the first byte picks where the lines start: the first scene before any frame (0-127), after the
// first frame (128-223), the main menu (224-247) or the harbour (248-255), the larger scenes more rarely
// as they take many times longer to load; the rest is lines separated by LF. Promises checked on
// every answer: one JSON object with a boolean "ok"; a failure holds exactly "ok" and a short "error".
// Steps are kept short (a day of frames is legal but too slow for fuzzing) and at most 16 lines run.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/driver.h"
#include "app/game_app.h"
#include "fuzz/fuzz_support.h"
#include "platform/prefs/data_dir.h"
#include "platform/reflect/json_text.h"

namespace {

namespace fs = std::filesystem;
using qs::Json;
using qs::fuzz::Expect;

constexpr std::size_t kMaxLines = 16;

// Whether a line would take too long to be worth running here: long steps, long held touches and clock
// jumps that replay many frames. Everything else runs as sent.
bool TooSlow(std::string_view line) {
    Json request;
    if (qs::ParseBoundedJson(line, 64, &request) != qs::JsonTextError::None || !request.is_object()) {
        return false;
    }
    const auto number = [&](const char* key) {
        return request.contains(key) && request[key].is_number() ? request[key].get<double>() : 0.0;
    };
    return number("seconds") > 1.0 || number("physics_steps") > 50.0 || number("hold") > 1.0;
}

void CheckAnswer(const Json& answer, std::string_view line) {
    const std::string shown(line.substr(0, 200));
    Expect(answer.is_object() && answer.contains("ok") && answer["ok"].is_boolean(),
           "an answer without a boolean ok to: " + shown);
    const std::string text = answer.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (!answer["ok"].get<bool>()) {
        Expect(answer.size() == 2 && answer.contains("error") && answer["error"].is_string(),
               "a failure that is not exactly ok and error: " + text.substr(0, 300));
        Expect(answer["error"].get<std::string>().size() <= 1200,
               "an error that quotes too much of its request: " + text.substr(0, 300));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const fs::path dataDir = qs::fuzz::ScratchDir() / "driver-data";
    std::error_code ec;
    fs::remove_all(dataDir, ec);  // every input is a first launch

    qs::CommandLine cl;
    cl.driver = true;
    cl.quiet = true;
    cl.dataDir = dataDir;
    cl.assetsDir = fs::path(QS_SOURCE_ASSETS);
    qs::GameApp app;
    std::string error;
    Expect(app.Start(cl, QS_SOURCE_ASSETS, &error), "the game does not start: " + error);
    qs::Driver driver(app);

    const int scene = data[0] < 128 ? 0 : data[0] < 224 ? 1 : data[0] < 248 ? 2 : 3;
    switch (scene) {
        case 1:
            driver.HandleLine(R"({"cmd":"step","seconds":0})");
            break;
        case 2:
            driver.HandleLine(R"({"cmd":"step","seconds":0})");
            Expect(app.engine().LoadSceneNow("MainMenu", &error), "the menu does not load: " + error);
            driver.HandleLine(R"({"cmd":"step","seconds":0.05})");
            break;
        case 3:
            Expect(driver.HandleLine(R"({"cmd":"play","mode":"harbour","ship":0,"port":0})")["ok"] == true,
                   "the harbour does not load");
            break;
        default:
            break;
    }

    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t start = 0;
    for (std::size_t lines = 0; lines < kMaxLines && start <= input.size() && !driver.Finished(); ++lines) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) {
            end = input.size();
        }
        const std::string_view line = input.substr(start, end - start);
        start = end + 1;
        if (TooSlow(line)) {
            continue;
        }
        CheckAnswer(driver.HandleLine(std::string(line)), line);
    }
    app.Shutdown();
    return 0;
}
