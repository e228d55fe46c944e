#pragma once
// AdNetwork: the engine's stand-in mobile ad network. It behaves as a mobile ad network does in test mode,
// with no network traffic: banner views, interstitials and one rewarded video for ad unit ids, loaded with
// ad requests, shown as test ads, and notifications delivered on the main loop.
//
// The engine owns one network (Engine::adNetwork()). It is made on first use together with its screen,
// the persistent object "AdOverlay" (see ad_overlay.h), and goes when the engine ends, after the scene
// objects. Ad objects that outlive their network turn inert: loads and shows do nothing and nothing reads
// as loaded.
//
// Timing (real time, so loads and test ads run on while the game is paused):
//   - a load completes kLoadSeconds after it was asked for, during a frame, never inside the load call;
//     with AdFill::NoFill (the `--ads nofill` option) every load fails instead and nothing is ever loaded;
//   - a shown interstitial stays on screen for kInterstitialSeconds, a rewarded video for kVideoSeconds;
//     the close control ends either at once; a video closed before its end pays nothing;
//   - only one full-screen ad is on screen at a time: showing another closes the first (as its close
//     control would);
//   - every notification is queued and delivered by the next pump (once a frame, from the overlay's
//     Update), in the order it arose.
// Rewarded video notifications (signals: a listener connects with the object that owns the connection):
// opening and started when shown; rewarded then closed when watched to the
// end; only closed when closed before the end; left application when the player follows the ad (the
// overlay's "Learn more"); loaded or failed to load when a load completes.
//
// Event records, for the automation driver's `events` answer ("ads" list), oldest first. Every record has
//   "event", "kind" ("banner" | "interstitial" | "rewarded"), "id" (the ad object, a number unique in
//   this network), "unit" (the ad unit id) and "time" (real seconds of the engine clock),
// except "init", which has only "event" and "time". The records:
//   {"event":"init"}                                   the network was initialised
//   {"event":"create", ..., "size":[w,h], "adaptive":bool, "position":"bottom"}   a banner view was made
//   {"event":"create", ...}                            an interstitial object was made
//   {"event":"request", ..., "birthday":"1985-01-01"|null, "child_directed":true|false|null,
//    "extras":{"npa":"1"}}                             a load was asked for, with its request
//   {"event":"loaded", ...}                            a load completed with an ad
//   {"event":"load_failed", ..., "error":"no fill"}    a load completed without one
//   {"event":"show", ...}                              a banner was shown, or a test ad went on screen
//   {"event":"hide", ...}                              a banner was hidden
//   {"event":"destroy", ...}                           a banner view or an interstitial object was released
//   {"event":"leave_application", ...}                 the player followed the ad on screen
//   {"event":"reward", ..., "type":"coins", "amount":1}   a rewarded video was watched to its end
//   {"event":"close", ..., "watched":bool}             a test ad left the screen: true when it ran to its
//                                                      end, false when it was closed or replaced sooner
// Positions read "top", "top_right", "top_left", "bottom", "bottom_right", "bottom_left", "center".

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/reflect/type_info.h"
#include "platform/scene/object.h"
#include "platform/signal.h"

namespace qs {

class Engine;
class GameObject;
class Text;
class AdNetwork;
class RewardedVideoAd;

// Whether loads find an ad.
enum class AdFill { Fill, NoFill };

enum class AdKind { Banner, Interstitial, Rewarded };

// Where a banner sits on screen.
enum class AdPosition { Top, TopRight, TopLeft, Bottom, BottomRight, BottomLeft, Center };

// A calendar date.
struct AdDate {
    int year = 0;   // e.g. 1985
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
};

// What a load asks for.
struct AdRequest {
    std::optional<AdDate> birthday;             // the user's birthday, when the game declares one
    std::optional<bool> childDirected;          // the child-directed mark; empty when not declared
    std::map<std::string, std::string> extras;  // network extras, e.g. {"npa": "1"}
};

// A banner size in the network's size units (density-independent pixels).
struct AdSize {
    int width = 0;          // size units; for an adaptive size, filled in when the view is made
    int height = 0;         // size units; for an adaptive size, filled in when the view is made
    bool adaptive = false;  // as wide as the screen, with a height chosen for the current orientation

    static AdSize Custom(int width, int height) { return AdSize{width, height, false}; }
    static AdSize Banner() { return AdSize{320, 50, false}; }
    static AdSize LargeBanner() { return AdSize{320, 100, false}; }
    static AdSize MediumRectangle() { return AdSize{300, 250, false}; }
    static AdSize AdaptiveFullWidth() { return AdSize{0, 0, true}; }
    bool operator==(const AdSize&) const = default;
};

// Why a load found no ad.
struct AdError {
    std::string message;  // "no fill", "invalid size"
};

// A notification with nothing to tell beyond its sender.
struct AdEventArgs {};

// What a rewarded video pays.
struct RewardItem {
    std::string type;   // the reward's name as the ad unit sets it
    double amount = 0;  // how much of it
};

// One rewarded-video notification: the video that sent it and what it tells.
template <class Args>
using AdNotification = Signal<RewardedVideoAd&, const Args&>;

// What the banner views, interstitials and the rewarded video share: an id, an ad unit and a load.
class AdObject {
public:
    virtual ~AdObject();
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    AdKind Kind() const { return m_kind; }
    int Id() const { return m_id; }
    const std::string& UnitId() const { return m_unit; }
    // An ad has been loaded and not yet shown.
    bool IsLoaded() const { return m_state == State::Loaded; }
    bool IsLoading() const { return m_state == State::Loading; }

protected:
    enum class State { Empty, Loading, Loaded, Failed };
    AdObject(std::weak_ptr<AdNetwork> network, AdKind kind, int id, std::string unit);
    // Asks for an ad; any load in flight is dropped. Completes during a later frame.
    void StartLoad(const AdRequest& request);
    // Called by the network when a load completes.
    virtual void OnLoadFinished(const std::optional<AdError>& /*error*/) {}

    std::weak_ptr<AdNetwork> m_network;  // empty or expired: the object is inert
    AdKind m_kind;                       // what it is
    int m_id;                            // unique in its network
    std::string m_unit;                  // the ad unit id
    State m_state = State::Empty;        // where its ad stands
    int m_loadSerial = 0;                // raised by every load: an older completion is dropped

private:
    friend class AdNetwork;
};

// A banner view: made for an ad unit with a size and a position; loaded, shown, hidden and destroyed.
// It is made shown, as a newly made banner view is, and appears once it has an ad.
class BannerView : public AdObject {
public:
    ~BannerView() override;
    void LoadAd(const AdRequest& request) { StartLoad(request); }
    void Show();
    void Hide();
    // Releases the view: it leaves the screen and the network's list; later calls do nothing.
    void Destroy();

    // Whether it is set to show (it is on screen once it also has an ad).
    bool IsShown() const { return m_shown; }
    bool HasAd() const { return m_hasAd; }
    bool IsOnScreen() const { return !m_destroyed && m_shown && m_hasAd; }
    bool IsDestroyed() const { return m_destroyed; }
    const AdSize& Size() const { return m_size; }
    AdPosition Position() const { return m_position; }

private:
    friend class AdNetwork;
    BannerView(std::weak_ptr<AdNetwork> network, int id, std::string unit, AdSize size, AdPosition position);
    void OnLoadFinished(const std::optional<AdError>& error) override;

    AdSize m_size;             // resolved: an adaptive size holds its width and height
    AdPosition m_position;     // where it sits
    bool m_shown = true;       // set to show
    bool m_hasAd = false;      // a load has filled it (kept while a reload is in flight)
    bool m_destroyed = false;  // released
};

// An interstitial: loaded for an ad unit, shown once as a full-screen test ad.
class InterstitialAd : public AdObject {
public:
    ~InterstitialAd() override;
    void LoadAd(const AdRequest& request) { StartLoad(request); }
    // Shows the loaded ad; false (and nothing shown) when none is loaded. A shown ad is used up.
    bool Show();

private:
    friend class AdNetwork;
    InterstitialAd(std::weak_ptr<AdNetwork> network, int id, std::string unit);
};

// The network's one rewarded video, with its seven notifications.
class RewardedVideoAd : public AdObject {
public:
    // Asks for a video of that ad unit; a load in flight is dropped, a loaded video is let go.
    void LoadAd(const AdRequest& request, const std::string& unitId);
    // Shows the loaded video; false (and nothing shown) when none is loaded. A shown video is used up.
    bool Show();

    AdNotification<AdEventArgs> OnAdLoaded;              // a load completed with a video
    AdNotification<AdError> OnAdFailedToLoad;            // a load completed without one
    AdNotification<AdEventArgs> OnAdOpening;             // the video went on screen
    AdNotification<AdEventArgs> OnAdStarted;             // it started playing
    AdNotification<RewardItem> OnAdRewarded;             // it was watched to its end
    AdNotification<AdEventArgs> OnAdClosed;              // it left the screen
    AdNotification<AdEventArgs> OnAdLeavingApplication;  // the player followed it

private:
    friend class AdNetwork;
    RewardedVideoAd(std::weak_ptr<AdNetwork> network, int id);
    void OnLoadFinished(const std::optional<AdError>& error) override;
};

// The test ad on screen.
struct ShownAd {
    AdKind kind = AdKind::Interstitial;  // interstitial or rewarded
    int id = 0;                          // the ad object it came from
    std::string unit;                    // its ad unit id
    double shownAt = 0;                  // real seconds when it went on screen
    double endsAt = 0;                   // real seconds when it ends by itself
};

class AdNetwork : public std::enable_shared_from_this<AdNetwork> {
public:
    static constexpr double kLoadSeconds = 0.5;          // real seconds from a load to its result
    static constexpr double kInterstitialSeconds = 3.0;  // real seconds a test interstitial stays up
    static constexpr double kVideoSeconds = 5.0;         // real seconds a test video runs
    static constexpr double kRewardAmount = 1.0;         // what a watched video pays
    static constexpr const char* kRewardType = "coins";  // the reward's name

    // For the engine, which owns it: a network with its rewarded video and its overlay object.
    static std::shared_ptr<AdNetwork> Make(Engine& engine);

    explicit AdNetwork(Engine& engine);
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // Settings
    void SetFill(AdFill fill) { m_fill = fill; }
    AdFill Fill() const { return m_fill; }
    // The screen in size units; adaptive banners take its width. Default 640 x 360 (landscape).
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return m_screenWidth; }
    int ScreenHeight() const { return m_screenHeight; }
    // The size a view made now gets: presets and custom sizes as they are; the adaptive size as wide as
    // the screen and 15% of the screen's shorter side high, held to 50 to 90.
    AdSize Resolve(const AdSize& size) const;

    // Initialises the network; onComplete runs during the next frame.
    void Initialize(std::function<void()> onComplete);
    bool Initialized() const { return m_initialized; }

    // Ad objects. Banner views and interstitials belong to the caller; the rewarded video is the network's.
    std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, const AdSize& size,
                                             AdPosition position);
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId);
    std::shared_ptr<RewardedVideoAd> RewardedVideo() const { return m_video; }

    // What is on screen
    std::vector<const BannerView*> Banners() const;  // live banner views, oldest first
    const std::optional<ShownAd>& OnScreen() const { return m_shown; }
    // The overlay's controls: close the test ad on screen (false when there is none), follow it.
    bool CloseShownAd();
    bool LeaveApplication();

    // The event records (see the top of this file): all kept since the last take, and taking them.
    const Json& Events() const { return m_events; }
    Json TakeEvents();

    // Completes due loads, ends a test ad whose time is up and delivers queued notifications. The overlay
    // calls it once a frame.
    void Pump();
    // Whether `object` is this network's overlay object.
    bool IsOverlay(const GameObject& object) const;

private:
    friend class AdObject;
    friend class BannerView;
    friend class InterstitialAd;
    friend class RewardedVideoAd;
    friend class AdOverlay;

    struct PendingLoad {
        int id = 0;         // the ad object
        int serial = 0;     // its load serial when asked
        double due = 0;     // real seconds
        std::string error;  // why it finds no ad (decided when asked); empty: it finds one
    };

    void BuildOverlay();
    void Register(AdObject& object) { m_objects[object.Id()] = &object; }
    void Unregister(const AdObject& object) { m_objects.erase(object.Id()); }
    void Load(AdObject& object, const AdRequest& request);
    void Present(const AdObject& object, double seconds);
    void EndShown(bool watched);
    void Notify(std::function<void()> notice) { m_notices.push_back(std::move(notice)); }
    void RefreshOverlay();
    Json Record(const std::string& event, const AdObject* object);
    Json Record(const std::string& event, AdKind kind, int id, const std::string& unit);
    void Keep(Json event);
    double Now() const;

    Engine& m_engine;                               // the engine it serves
    AdFill m_fill = AdFill::Fill;                   // whether loads find an ad
    int m_screenWidth = 640;                        // size units
    int m_screenHeight = 360;                       // size units
    bool m_initialized = false;                     // Initialize has been called
    std::vector<std::function<void()>> m_initDone;  // completion callbacks waiting for a frame
    int m_nextId = 1;                               // the next ad object's id
    std::map<int, AdObject*> m_objects;             // live ad objects by id
    std::vector<BannerView*> m_banners;             // live banner views, oldest first
    std::shared_ptr<RewardedVideoAd> m_video;       // the one rewarded video
    std::vector<PendingLoad> m_loads;               // loads in flight, in the order asked
    std::optional<ShownAd> m_shown;                 // the test ad on screen
    std::vector<std::function<void()>> m_notices;   // notifications waiting for a frame
    Json m_events = Json::array();                  // records not yet taken
    Handle<GameObject> m_overlay;                   // the persistent "AdOverlay" object
    Handle<GameObject> m_screen;                    // its full-screen panel, active while an ad shows
    Handle<Text> m_message;                         // the panel's text
};

// Names for the event records.
const char* AdKindName(AdKind kind);
const char* AdPositionName(AdPosition position);
// The request as it appears in a "request" record: birthday, child_directed, extras.
Json AdRequestToJson(const AdRequest& request);

}  // namespace qs
