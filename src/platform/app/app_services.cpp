/*
 * Keeps app-wide state in memory, logs links before passing them to the opener, and signals
 * background changes to listeners.
 */
#include "platform/app/app_services.h"

namespace qs {

std::string Settings::Get(const std::string& key, const std::string& fallback) const {
    // A key stored with an empty value returns that empty value, not the fallback.
    auto it = m_values.find(key);
    return it == m_values.end() ? fallback : it->second;
}

AppServices::AppServices(Settings settings) : m_settings(std::move(settings)) {}

std::string AppServices::StoreIdentifier() const {
    return m_settings.Get("store_id", "com.quayside.game");
}

AppServices::LinkOutcome AppServices::OpenURL(const std::string& url) {
    m_openedLinks.push_back(url);
    if (m_opener == nullptr) {
        return LinkOutcome::NoOpener;
    }
    return m_opener->Open(url) ? LinkOutcome::Opened : LinkOutcome::Refused;
}

std::vector<std::string> AppServices::TakeOpenedLinks() {
    std::vector<std::string> links;
    // The swap empties the log, so each link is handed out once.
    links.swap(m_openedLinks);
    return links;
}

void AppServices::SetQualityLevel(int level) {
    // Level 3, say, leaves the current level unchanged.
    if (IsQualityLevel(level)) {
        m_qualityLevel = level;
    }
}

void AppServices::SetInBackground(bool value) {
    if (value == m_inBackground) {
        return;
    }
    // Set before emitting, so listeners that call InBackground() read the new state.
    m_inBackground = value;
    ApplicationPause.Emit(value);
}

}  // namespace qs
