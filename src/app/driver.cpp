/*
 * Answers the automation protocol: one JSON request per line comes in, one JSON object per line
 * goes out. The read loop takes lines until a quit, the end of input or a dead output; for each it
 * checks the text, looks "cmd" up in a table of handlers and runs the one it finds. The same entry
 * point can be called directly with a line and no streams. The table is filled in the constructor,
 * partly by other files, and more commands can be added later. Handlers work on the live engine
 * and report a bad request as an answer with ok false, after which the next line is read as usual.
 */
#include "app/driver.h"

#include <cmath>
#include <istream>
#include <optional>
#include <ostream>

#include "app/driver_clock.h"
#include "app/driver_gameplay.h"
#include "app/driver_touch.h"
#include "app/ref_path.h"
#include "platform/prefs/preference_store.h"
#include "platform/reflect/json_text.h"
#include "platform/ui/widgets.h"
#include "platform/web/web_client.h"

namespace qs {

namespace {

constexpr double kMaxStepSeconds = 24 * 3600.0;    // one command may move the clocks a day at most
constexpr long kMaxPhysicsSteps = 24 * 3600 * 50;  // the same in fixed steps
// 1,048,576 bytes, counted without the line's ending.
constexpr std::size_t kMaxLineBytes = 1 << 20;
constexpr std::size_t kMaxNesting = 64;  // open arrays and objects in one line, the request itself included

// The map's keys are sorted and unique already, so each member is appended as it comes: the ordered
// object's own insert looks for the key among every member before it, which made the answer for a large
// store quadratic in its keys.
Json PrefMapToJson(const PrefMap& map) {
    Json out = Json::object();
    // The ordered object derives from its Container, a vector of key and value pairs. The cast
    // reaches that base, whose emplace_back appends without looking for the key.
    auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
    members.reserve(map.size());
    for (const auto& [key, value] : map) {
        if (const auto* i = std::get_if<int32_t>(&value)) {
            members.emplace_back(key, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            members.emplace_back(key, FloatToJson(*f));
        } else {
            // What is neither an int nor a float is taken to be a string. std::get throws on
            // anything else, so a new kind of value in the map needs a branch of its own.
            members.emplace_back(key, std::get<std::string>(value));
        }
    }
    return out;
}

bool SplitClassMember(const std::string& text, std::string* cls, std::string* member) {
    // Exactly one dot with text on both sides passes: "PlayUI.SelectCargoJob" gives "PlayUI" and
    // "SelectCargoJob", while ".X", "X." and "A.B.C" are refused with the outputs untouched.
    const auto dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= text.size() ||
        text.find('.', dot + 1) != std::string::npos) {
        return false;
    }
    *cls = text.substr(0, dot);
    *member = text.substr(dot + 1);
    return true;
}

std::string ArgsText(const Json& args) {
    return args.is_null() ? "[]" : JsonExcerpt(args);
}

// Reads one line (up to LF, or the end of input) into *line, keeping at most `keep` bytes of it: a line
// longer than that is read to its end and dropped, and *cut says so. False at the end of input.
bool ReadLine(std::istream& in, std::string* line, std::size_t keep, bool* cut) {
    line->clear();
    *cut = false;
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Reading straight from the buffer leaves the stream's own state alone, so the end of
            // input is marked by hand. A last line without LF still counts as a line; the call
            // after it returns false.
            in.setstate(std::ios::eofbit);
            return any;
        }
        any = true;
        if (c == '\n') {
            return true;
        }
        // Bytes past the limit are read but not stored: memory stays bounded and the next call
        // starts at the next line.
        if (line->size() < keep) {
            line->push_back(static_cast<char>(c));
        } else {
            *cut = true;
        }
    }
}

}  // namespace

Json DriverError(const std::string& message) {
    return Json{{"ok", false}, {"error", message}};
}

// The handlers hold this driver's address, so the object must stay where it is while they are in
// use. The helpers at the end receive a driver whose constructor is still running, which works
// because its members are already built.
Driver::Driver(GameApp& app) : m_app(app), m_engine(app.engine()) {
    m_commands["step"] = [this](const Json& r) { return Step(r); };
    m_commands["get"] = [this](const Json& r) { return Get(r); };
    m_commands["set"] = [this](const Json& r) { return Set(r); };
    m_commands["tap"] = [this](const Json& r) { return Tap(r); };
    m_commands["call"] = [this](const Json& r) { return Call(r); };
    m_commands["find"] = [this](const Json& r) { return Find(r); };
    m_commands["prefs"] = [this](const Json& r) { return Prefs(r); };
    m_commands["log"] = [this](const Json& r) { return LogLines(r); };
    m_commands["events"] = [this](const Json& r) { return Events(r); };
    m_commands["quit"] = [this](const Json& r) { return Quit(r); };
    AddGameplayCommands(*this, m_engine);
    AddClockCommand(*this, m_engine);
    AddTouchCommands(*this, m_engine);
}

Json Driver::HandleLine(const std::string& line) {
    // Tested here as well as in Run, because a caller that hands over a line directly has not been
    // through ReadLine's limit.
    if (line.size() > kMaxLineBytes) {
        return DriverError("line too long");
    }
    Json request;
    switch (ParseBoundedJson(line, kMaxNesting, &request)) {
        case JsonTextError::None:
            break;
        case JsonTextError::TooDeep:
            return DriverError("malformed line: nested more than " + std::to_string(kMaxNesting) +
                               " levels deep");
        case JsonTextError::NotJson:
            return DriverError("malformed line: not JSON");
    }
    if (!request.is_object()) {
        return DriverError("malformed line: expected a JSON object");
    }
    if (!request.contains("cmd") || !request["cmd"].is_string()) {
        return DriverError("malformed line: no \"cmd\"");
    }
    const std::string cmd = request["cmd"].get<std::string>();
    // Looked up with find, since operator[] would add an empty handler for every unknown name.
    auto it = m_commands.find(cmd);
    if (it == m_commands.end()) {
        return DriverError("unknown command \"" + TextExcerpt(cmd, 200) + "\"");
    }
    // Declared outside the block so that the batch is closed, and its save asked for, before the
    // wait below. With the batch still open there, the answer could go out ahead of the request's
    // own changes.
    Json answer;
    {
        // A request that runs the game outside the frames (a tap, a call, a play...) saves what it changed
        // as one, as a frame does; the frames of a step each save their own as they end.
        std::optional<PreferenceStore::Batch> saves;
        if (cmd != "step") {
            saves.emplace(m_engine.prefs());
        }
        answer = it->second(request);
    }
    // Every save the request asked for is in the file before the answer goes out: a QA tool that kills
    // the game after an answer finds all it acknowledged. The frames never waited for them.
    m_engine.prefs().WaitForSaves();
    // The game can ask to quit by itself, for instance from a tapped button. The answer to that
    // request is still written before Run's loop ends.
    if (m_engine.app().QuitRequested()) {
        m_finished = true;
    }
    return answer;
}

int Driver::Run(std::istream& in, std::ostream& out, std::ostream& err) {
    std::string line;
    bool cut = false;
    // One byte beyond the limit leaves room for a CR before the LF.
    while (!m_finished && ReadLine(in, &line, kMaxLineBytes + 1, &cut)) {
        // A full 1,048,576 bytes plus CR fit in what is kept, and the CR goes here. One byte too
        // many without a CR is not cut by ReadLine, but HandleLine refuses it with the same
        // message.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const Json answer = cut ? DriverError("line too long") : HandleLine(line);
        // The indent of -1 keeps the answer on one line, as the protocol needs. Bytes that are not
        // valid UTF-8 are replaced, where the default handler would throw and end the run.
        out << answer.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        // The other side may wait for this answer before it sends its next line, so it must not
        // linger in the buffer.
        out.flush();
        if (!out) {
            break;  // nobody reads the answers any more: end the run as end of input does
        }
    }
    std::string why;
    // Reached from each way out of the loop. Only a failed shutdown makes the exit code 1; refused
    // requests do not.
    if (!m_app.Shutdown(&why)) {
        err << "quayside: " << why << '\n';
        err.flush();
        return 1;
    }
    return 0;
}

// The size is held twice, in the driver's own members and in the ScreenSize shared through the
// engine. The two must agree, so they are set together.
void Driver::SetScreenSize(int width, int height) {
    m_screenWidth = width;
    m_screenHeight = height;
    m_engine.Shared<ScreenSize>() = ScreenSize{width, height};
}

// Answers both forms of step. The figures are the clock's running totals, not the amount this one
// request added.
Json Driver::StepAnswer() {
    const Clock& c = m_engine.clock();
    // Sums of 1/60 s frames carry binary noise (0.09999999999999999): answer to the nanosecond.
    auto seconds = [](double t) { return std::round(t * 1e9) / 1e9; };
    return Json{{"ok", true},
                {"scene", m_engine.SceneName()},
                {"real_time", seconds(c.realTime)},
                {"game_time", seconds(c.gameTime)},
                {"physics_steps", c.physicsSteps}};
}

Json Driver::Step(const Json& r) {
    const bool hasSeconds = r.contains("seconds");
    const bool hasSteps = r.contains("physics_steps");
    // Equal flags mean that both were given or neither, and both cases are refused.
    if (hasSeconds == hasSteps) {
        return DriverError("step needs either \"seconds\" or \"physics_steps\"");
    }
    if (hasSeconds) {
        const Json& s = r["seconds"];
        // The type is tested first because get<double> throws on a value that is not a number.
        if (!s.is_number() || !std::isfinite(s.get<double>()) || s.get<double>() < 0 ||
            s.get<double>() > kMaxStepSeconds) {
            return DriverError("\"seconds\" must be a number from 0 to 86400");
        }
        // In whole clock ticks: frames of exactly 1/60 s, then the rest, so that long runs stay exact.
        const int64_t total = Clock::ToTicks(s.get<double>());
        constexpr int64_t kFrameTicks = Clock::kTicksPerSecond / 60;
        // 0.11 s gives six whole frames (0.1 s) and a last, shorter one of 0.01 s. A quit during
        // the frames leaves the rest out, and the answer is still ok, with the times that were
        // reached.
        const int64_t whole = total / kFrameTicks;
        for (int64_t i = 0; i < whole && !m_engine.app().QuitRequested(); ++i) {
            m_engine.FrameTicks(kFrameTicks);
        }
        const int64_t rest = total % kFrameTicks;
        if (rest > 0 && !m_engine.app().QuitRequested()) {
            m_engine.FrameTicks(rest);
        }
        return StepAnswer();
    }
    const Json& n = r["physics_steps"];
    if (!n.is_number_integer() || n.get<long>() < 0 || n.get<long>() > kMaxPhysicsSteps) {
        return DriverError("\"physics_steps\" must be a whole number from 0 to " +
                           std::to_string(kMaxPhysicsSteps));
    }
    long remaining = n.get<long>();
    // Asking for 0 steps is allowed even at scale 0 and simply reports the clock.
    if (remaining > 0 && m_engine.clock().timeScale <= 0.0) {
        return DriverError("the time scale is 0: no physics step can run");
    }
    // Frames of 1/60 s until exactly that many more fixed steps have run.
    long guard = remaining * 4 * 60 + 600;
    while (remaining > 0 && guard-- > 0 && !m_engine.app().QuitRequested()) {
        // Tested before every frame, since the game itself may set the scale to 0 in the middle of
        // the run.
        if (m_engine.clock().timeScale <= 0.0) {
            return DriverError("the time scale became 0 with " + std::to_string(remaining) +
                               " physics steps still to run (now at " +
                               std::to_string(m_engine.clock().physicsSteps) + ")");
        }
        // The steps still wanted are passed as the frame's limit, so that a high time scale cannot
        // run past the number asked for. They are capped before the narrowing to int; what is left
        // over waits for the next frames.
        remaining -= m_engine.FrameTicks(Clock::kTicksPerSecond / 60,
                                         static_cast<int>(std::min<long>(remaining, 1 << 20)));
    }
    // Steps left without a quit mean that the guard ran out.
    if (remaining > 0 && !m_engine.app().QuitRequested()) {
        return DriverError("the time scale is too small to run " + std::to_string(n.get<long>()) +
                           " physics steps");
    }
    return StepAnswer();
}

Json Driver::Get(const Json& r) {
    if (!r.contains("ref") || !r["ref"].is_string()) {
        return DriverError("get needs \"ref\"");
    }
    ResolvedRef ref;
    std::string error;
    if (!ResolveRef(m_engine.world(), r["ref"].get<std::string>(), &ref, &error)) {
        return DriverError(error);
    }
    // A reference that resolves but holds nothing is a valid answer, null, and not an error.
    if (ref.empty) {
        return Json{{"ok", true}, {"object", nullptr}};
    }
    const ScreenLayout screen = Screen();
    if (ref.object != nullptr) {
        return Json{{"ok", true}, {"object", DescribeObject(ref.object, screen)}};
    }
    // Objects met inside the field's value are described by the callback with the same screen
    // layout as an object asked for directly.
    return Json{{"ok", true},
                {"value", ReadJson(ref.field, [&screen](Object* o) { return DescribeObject(o, screen); })}};
}

Json Driver::Set(const Json& r) {
    // Only the presence of "value" matters here, so null gets through; whether it suits the field
    // is for WritePlainJson to say.
    if (!r.contains("ref") || !r["ref"].is_string() || !r.contains("value")) {
        return DriverError("set needs \"ref\" and \"value\"");
    }
    ResolvedRef ref;
    std::string error;
    if (!ResolveRef(m_engine.world(), r["ref"].get<std::string>(), &ref, &error)) {
        return DriverError(error);
    }
    // Whole objects, empty references and fields that are not plain are refused before anything is
    // written.
    if (ref.object != nullptr || ref.empty || ref.field.type == nullptr || !ref.field.type->IsPlain()) {
        return DriverError(TextExcerpt(r["ref"].get<std::string>(), 200) + " is not a plain value field");
    }
    if (!WritePlainJson(ref.field, r["value"], &error)) {
        return DriverError(TextExcerpt(r["ref"].get<std::string>(), 200) + ": " + error);
    }
    // Read back from the field and not copied from the request, so the caller sees what was really
    // stored. No describing callback is needed, as a plain field holds no objects.
    return Json{{"ok", true}, {"value", ReadJson(ref.field, {})}};
}

Json Driver::Tap(const Json& r) {
    // With both "ref" and "handler" present, "ref" wins and the handler is not looked at.
    if (r.contains("ref")) {
        if (!r["ref"].is_string()) {
            return DriverError("\"ref\" must be a string");
        }
        ResolvedRef ref;
        std::string error;
        if (!ResolveRef(m_engine.world(), r["ref"].get<std::string>(), &ref, &error)) {
            return DriverError(error);
        }
        if (ref.object == nullptr) {
            return DriverError(TextExcerpt(r["ref"].get<std::string>(), 200) + " names no object");
        }
        GameObject* o = ObjectOf(ref.object);
        auto* button = o->GetComponent<Button>();
        if (button == nullptr) {
            return DriverError(o->Path() + " is not a button");
        }
        // Visibility is not tested on this path: a refusal comes from Click itself, and its text
        // becomes the answer.
        if (!button->Click(&error)) {
            return DriverError(error);
        }
        return Json{{"ok", true}};
    }
    if (!r.contains("handler") || !r["handler"].is_string()) {
        return DriverError("tap needs \"handler\" (Class.Operation) or \"ref\"");
    }
    const Json args = r.contains("args") ? r["args"] : Json::array();
    if (!args.is_array()) {
        return DriverError("\"args\" must be a list");
    }
    std::string cls, op;
    if (!SplitClassMember(r["handler"].get<std::string>(), &cls, &op)) {
        return DriverError("\"handler\" must be Class.Operation");
    }
    Button* hidden = nullptr;
    Button* chosen = nullptr;
    m_engine.world().ForEachObject([&](GameObject& o) {
        // The walk has no early exit, so once a button is chosen the remaining objects are passed
        // over. The first usable match in the world's order wins.
        if (chosen != nullptr || o.IsDestroyQueued()) {
            return;
        }
        auto* b = o.GetComponent<Button>();
        if (b == nullptr || !b->Runs(cls, op, args)) {
            return;
        }
        if (b->IsActiveAndEnabled() && IsVisible(o) && b->interactable) {
            chosen = b;
        } else if (hidden == nullptr) {
            // Kept only for the error message, which can then tell a button that exists but cannot
            // be pressed from one that is not there.
            hidden = b;
        }
    });
    const std::string what = TextExcerpt(cls + "." + op, 200) + " with " + ArgsText(args);
    if (chosen == nullptr) {
        if (hidden != nullptr) {
            return DriverError("the button running " + what + " (" + hidden->gameObject().Path() +
                               ") is not shown or not interactable");
        }
        return DriverError("no button in the scene runs " + what);
    }
    std::string error;
    // Clicked after the walk has ended, so a handler that adds or removes objects cannot disturb
    // it. The path in the answer shows which of several matching buttons was pressed.
    if (!chosen->Click(&error)) {
        return DriverError(error);
    }
    return Json{{"ok", true}, {"path", chosen->gameObject().Path()}};
}

Json Driver::Call(const Json& r) {
    if (!r.contains("op") || !r["op"].is_string()) {
        return DriverError("call needs \"op\" (Class.Operation)");
    }
    const Json args = r.contains("args") ? r["args"] : Json::array();
    if (!args.is_array()) {
        return DriverError("\"args\" must be a list");
    }
    std::string cls, opName;
    if (!SplitClassMember(r["op"].get<std::string>(), &cls, &opName)) {
        return DriverError("\"op\" must be Class.Operation");
    }
    // No button is involved: the operation runs on the component directly, whatever the screen
    // shows.
    Component* c = FindLiveComponent(m_engine.world(), cls);
    if (c == nullptr) {
        return DriverError("no live " + TextExcerpt(cls, 200) + " in the scene");
    }
    const OpInfo* op = c->GetClass().FindOp(opName);
    if (op == nullptr) {
        return DriverError(cls + " has no operation " + TextExcerpt(opName, 200));
    }
    const OpResult result = op->invoke(*c, args);
    if (!result.ok) {
        return DriverError(result.error);
    }
    Json answer{{"ok", true}};
    // An operation without a result leaves "value" out altogether, which differs from one whose
    // result is null.
    if (result.value) {
        answer["value"] = *result.value;
    }
    return answer;
}

Json Driver::Find(const Json& r) {
    const bool byTag = r.contains("tag");
    const bool byName = r.contains("name");
    // The comparison must come first. Past it exactly one key is present, and operator[] on a
    // const object is undefined for a key that is missing.
    if (byTag == byName || !(byTag ? r["tag"] : r["name"]).is_string()) {
        return DriverError("find needs \"tag\" or \"name\" (a string)");
    }
    const std::string key = (byTag ? r["tag"] : r["name"]).get<std::string>();
    const auto found = byTag ? m_engine.world().FindByTag(key) : m_engine.world().FindByName(key);
    // Stays an empty list when nothing matches, and the answer is still ok.
    Json paths = Json::array();
    for (GameObject* o : found) {
        paths.push_back(o->Path());
    }
    return Json{{"ok", true}, {"paths", paths}};
}

Json Driver::Prefs(const Json&) {
    PreferenceStore& prefs = m_engine.prefs();
    Json answer{{"ok", true},
                {"saved", PrefMapToJson(prefs.ReadSaved())},
                {"pending", PrefMapToJson(prefs.Pending())}};
    if (!prefs.SaveError().empty()) {
        answer["save_error"] = prefs.SaveError();  // only while saves are failing
    }
    return answer;
}

Json Driver::LogLines(const Json&) {
    Json lines = Json::array();
    for (auto& l : m_engine.log().Take()) {
        // Moved into the answer, so what Take returned must not be read again.
        lines.push_back(std::move(l));
    }
    return Json{{"ok", true}, {"lines", lines}};
}

Json Driver::Events(const Json&) {
    Json links = Json::array();
    for (auto& l : m_engine.app().TakeOpenedLinks()) {
        links.push_back(std::move(l));
    }
    Json sounds = Json::array();
    for (const auto& s : m_engine.audio().TakePlayed()) {
        sounds.push_back(Json{{"clip", s.clip}, {"volume", FloatToJson(s.volume)}});
    }
    // With no source of ad events set the list is empty, so the "ads" key is there either way.
    Json ads = m_adEvents ? m_adEvents() : Json::array();
    Json requests = Json::array();
    // The client may not exist, in which case "requests" is an empty list.
    if (WebClient* web = m_engine.FindWeb()) {
        for (auto& r : web->TakeRecords()) {
            requests.push_back(Json{{"url", std::move(r.url)},
                                    {"status", r.status ? Json(*r.status) : Json(nullptr)},
                                    {"bytes", r.bytes},
                                    {"error", r.error.empty() ? Json(nullptr) : Json(std::move(r.error))}});
        }
    }
    return Json{{"ok", true}, {"links", links}, {"sounds", sounds}, {"ads", ads}, {"requests", requests}};
}

Json Driver::Quit(const Json&) {
    // Only marks the end. The shutdown itself is left to Run, after this answer has been written.
    m_engine.app().Quit();
    m_finished = true;
    return Json{{"ok", true}};
}

}  // namespace qs
