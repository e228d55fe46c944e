#pragma once
// The debug log: plain lines with no levels. Lines go to stderr (unless muted) and are kept for
// whoever reads them back: the automation driver's `log` command and tests.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

class Log {
public:
    void Write(const std::string& line);
    // Lines written since the previous Take().
    std::vector<std::string> Take();
    const std::vector<std::string>& Unread() const { return m_unread; }
    void SetEcho(bool echo) { m_echo = echo; }

private:
    std::vector<std::string> m_unread;
    bool m_echo = true;
};

// Text from outside (a feed, an address) fit to quote in one log line: control characters and bytes
// outside printable ASCII shown as '?', cut to maxChars with "..." after.
std::string Printable(std::string_view text, std::size_t maxChars = 300);

// Writes to the log of the running engine (stderr when there is none).
void DebugLog(const std::string& line);

}  // namespace qs
