#pragma once
// What the running app offers the game besides scenes: its store identifier, settings, quitting,
// opening links, the graphics quality level, keeping the screen awake, and the app going to the
// background and coming back.

#include <map>
#include <string>
#include <vector>

#include "platform/signal.h"

namespace qs {

class Engine;

// Settings outside the scenes: defaults from assets/settings.json, overridden by `--set KEY=VALUE`.
class Settings {
public:
    void Set(const std::string& key, const std::string& value) { m_values[key] = value; }
    std::string Get(const std::string& key, const std::string& fallback = "") const;
    bool Has(const std::string& key) const { return m_values.count(key) != 0; }
    const std::map<std::string, std::string>& All() const { return m_values; }

private:
    std::map<std::string, std::string> m_values;
};

// Opens a link. The headless face records it; the desktop face hands allowed schemes to the desktop.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // True when the link was handed to something that opens it (the desktop's browser); false when this
    // platform cannot open a link of that kind (a store link on a desktop) or the opener could not start.
    virtual bool Open(const std::string& url) = 0;
};

class AppServices {
public:
    explicit AppServices(Settings settings);

    const Settings& settings() const { return m_settings; }
    Settings& settings() { return m_settings; }
    // The running app's own identifier, as the store knows it.
    std::string StoreIdentifier() const;

    void Quit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }

    // What became of a link asked for.
    enum class LinkOutcome {
        Opened,    // handed to what opens it (the desktop's browser)
        NoOpener,  // this run opens no links (headless and automated runs)
        Refused,   // the opener cannot open a link of this kind here (a store link on a desktop), or could
                   // not start
    };
    // Opens a link through the installed opener; every request is recorded.
    LinkOutcome OpenURL(const std::string& url);
    void SetLinkOpener(LinkOpener* opener) { m_opener = opener; }
    std::vector<std::string> TakeOpenedLinks();

    // Graphics quality levels: kLowQuality to kHighQuality. SetQualityLevel refuses any other value, so
    // QualityLevel() is always one of them.
    static constexpr int kLowQuality = 0;
    static constexpr int kHighQuality = 2;
    static constexpr bool IsQualityLevel(int level) { return level >= kLowQuality && level <= kHighQuality; }
    int QualityLevel() const { return m_qualityLevel; }
    void SetQualityLevel(int level);

    // While true the desktop face keeps the screen saver and the display's sleep away.
    void SetScreenNeverSleeps(bool value) { m_screenNeverSleeps = value; }
    bool ScreenNeverSleeps() const { return m_screenNeverSleeps; }

    // The app in the background: on the desktop, the window minimised or without the focus. Changed
    // through Engine::SetInBackground, which also pauses the sound.
    bool InBackground() const { return m_inBackground; }
    // Raised on every change, with true as the app goes to the background and false as it comes back.
    Signal<bool> ApplicationPause;

private:
    friend class Engine;
    void SetInBackground(bool value);

    Settings m_settings;
    LinkOpener* m_opener = nullptr;
    std::vector<std::string> m_openedLinks;
    bool m_quitRequested = false;
    int m_qualityLevel = 1;
    bool m_screenNeverSleeps = false;
    bool m_inBackground = false;
};

}  // namespace qs
