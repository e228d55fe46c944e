/*
 * Keeps debug lines until a reader takes them, echoing them to stderr if asked; DebugLog passes a
 * line to the current engine's log, or straight to stderr when no engine is alive.
 */
#include "platform/log.h"

#include <cstdio>

#include "platform/engine.h"

namespace qs {

namespace {
constexpr std::size_t kMaxUnreadLines = 10000;  // a log nobody reads must not grow without end
}

void Log::Write(const std::string& line) {
    if (m_echo) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (m_unread.size() >= kMaxUnreadLines) {
        // Dropping the oldest 5000 lines at once means the remaining lines are shifted down once
        // per 5000 writes, not on every write.
        m_unread.erase(m_unread.begin(), m_unread.begin() + kMaxUnreadLines / 2);
    }
    m_unread.push_back(line);
}

std::vector<std::string> Log::Take() {
    std::vector<std::string> lines;
    lines.swap(m_unread);
    return lines;
}

std::string Printable(std::string_view text, std::size_t maxChars) {
    std::string out;
    const std::size_t n = text.size() < maxChars ? text.size() : maxChars;
    out.reserve(n + 3);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    if (text.size() > maxChars) {
        out += "...";
    }
    return out;
}

void DebugLog(const std::string& line) {
    if (Engine* e = Engine::Current()) {
        e->log().Write(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace qs
