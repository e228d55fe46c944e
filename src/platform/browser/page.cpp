#include "platform/browser/page.h"

#include <emscripten.h>

#include <utility>

namespace qs {

namespace {

// The page is one per program: these live as long as it does.
std::function<void()>& FrameCall() {
    static std::function<void()> frame;
    return frame;
}

struct LineChannel {
    std::function<std::string(const std::string&)> handler;
    std::string refusal = "{\"ok\":false,\"error\":\"this page answers no lines\"}";
    std::string answer;  // the last answer, read by the page before the next line
};

LineChannel& Lines() {
    static LineChannel channel;
    return channel;
}

void RunFrame() {
    if (FrameCall()) {
        FrameCall()();
    }
}

// clang-format off
EM_JS(void, qs_page_failed, (const char* message), {
    if (Module.onQuaysideFailed) {
        Module.onQuaysideFailed(UTF8ToString(message));
    }
});
EM_JS(void, qs_page_ready, (), {
    if (Module.onQuaysideReady) {
        Module.onQuaysideReady();
    }
});

EM_JS(void, qs_page_ended, (), {
    if (Module.onQuaysideEnded) {
        Module.onQuaysideEnded();
    }
});
// clang-format on

}  // namespace

double PageNowSeconds() {
    return emscripten_get_now() / 1000.0;
}

void RunEachAnimationFrame(std::function<void()> frame) {
    FrameCall() = std::move(frame);
    emscripten_set_main_loop(&RunFrame, 0, false);
}

void SetPageLineHandler(std::function<std::string(const std::string& line)> handler) {
    Lines().handler = std::move(handler);
}

void SetPageLineRefusal(const std::string& answer) {
    Lines().refusal = answer;
}

void ReportPageFailure(const std::string& message) {
    qs_page_failed(message.c_str());
}

void ReportPageReady() {
    qs_page_ready();
}

void ReportPageEnded() {
    emscripten_cancel_main_loop();
    qs_page_ended();
}

}  // namespace qs

// One line from the page (window.quayside.driver); the answer stays valid until the next line.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qs_page_line(const char* line) {
    qs::LineChannel& lines = qs::Lines();
    if (!lines.handler) {
        return lines.refusal.c_str();
    }
    lines.answer = lines.handler(line);
    return lines.answer.c_str();
}
