/*
 * Simulates ads on the engine's real clock. Loading queues a timed result, showing a full-screen
 * ad fills m_shown, and Pump settles both each frame before running the queued callbacks, so game
 * handlers run from Pump and not inside the call that caused them. Ad objects hold the network
 * weakly while the network keeps plain pointers to them, which is why their destructors must
 * unregister. State changes also append records to m_events, where they stay until taken or
 * trimmed.
 */
#include "platform/ads/ad_network.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ads/ad_overlay.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace qs {

namespace {

// Summed frame times can land just short of a deadline: at 0.4999999999 a load due at 0.5 still
// completes in this frame instead of the next.
constexpr double kTimeEpsilon = 1e-9;
constexpr std::size_t kMaxKeptEvents = 10000;  // records nobody takes must not grow without end
constexpr const char* kNoFill = "no fill";
constexpr const char* kInvalidSize = "invalid size";

// Real seconds as the records give them: to the nanosecond, without the noise of summed frames.
double RecordSeconds(double t) {
    // For example, a summed 0.30000000000000004 is recorded as 0.3.
    return std::round(t * 1e9) / 1e9;
}

}  // namespace

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
    }
    return "banner";
}

const char* AdPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::TopRight:
            return "top_right";
        case AdPosition::TopLeft:
            return "top_left";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::BottomRight:
            return "bottom_right";
        case AdPosition::BottomLeft:
            return "bottom_left";
        case AdPosition::Center:
            return "center";
    }
    return "center";
}

Json AdRequestToJson(const AdRequest& request) {
    Json j = Json::object();
    if (request.birthday) {
        char date[32];
        // Zero padding keeps the fields at fixed width: year 1985, month 1, day 1 gives
        // "1985-01-01".
        std::snprintf(date, sizeof(date), "%04d-%02d-%02d", request.birthday->year, request.birthday->month,
                      request.birthday->day);
        j["birthday"] = date;
    } else {
        // The key is written even without a value, so a reader can tell "not declared" from a
        // missing field; child_directed below does the same, keeping null apart from false.
        j["birthday"] = nullptr;
    }
    j["child_directed"] = request.childDirected ? Json(*request.childDirected) : Json(nullptr);
    Json extras = Json::object();
    for (const auto& [key, value] : request.extras) {
        extras[key] = value;
    }
    j["extras"] = extras;
    return j;
}

// ---------------------------------------------------------------- ad objects

AdObject::AdObject(std::weak_ptr<AdNetwork> network, AdKind kind, int id, std::string unit)
    : m_network(std::move(network)), m_kind(kind), m_id(id), m_unit(std::move(unit)) {}

AdObject::~AdObject() {
    // The lock fails once the network is being destroyed, and then there is no list to leave.
    // Unregistering twice, as a destroyed banner does, is harmless because ids are not reused
    // within a network.
    if (auto network = m_network.lock()) {
        network->Unregister(*this);
    }
}

void AdObject::StartLoad(const AdRequest& request) {
    if (auto network = m_network.lock()) {
        network->Load(*this, request);
    }
}

BannerView::BannerView(std::weak_ptr<AdNetwork> network, int id, std::string unit, AdSize size,
                       AdPosition position)
    : AdObject(std::move(network), AdKind::Banner, id, std::move(unit)), m_size(size), m_position(position) {}

BannerView::~BannerView() {
    // Must run here, while the object is still a whole BannerView: the base destructor only
    // unregisters the id and would leave a dangling pointer in m_banners.
    Destroy();
}

void BannerView::Show() {
    auto network = m_network.lock();
    if (m_destroyed || !network) {
        return;
    }
    // Sets the wish to be visible and records it even when no ad has loaded yet; IsOnScreen also
    // requires m_hasAd.
    m_shown = true;
    network->Keep(network->Record("show", this));
}

void BannerView::Hide() {
    auto network = m_network.lock();
    if (m_destroyed || !network) {
        return;
    }
    m_shown = false;
    network->Keep(network->Record("hide", this));
}

void BannerView::Destroy() {
    if (m_destroyed) {
        return;
    }
    // Set first so that the destructor's call after an explicit Destroy returns early and a view
    // leaves just one "destroy" record.
    m_destroyed = true;
    m_shown = false;
    m_state = State::Empty;
    if (auto network = m_network.lock()) {
        std::erase(network->m_banners, this);
        // With the id gone from m_objects, Pump skips a load still in flight for this view.
        network->Unregister(*this);
        network->Keep(network->Record("destroy", this));
    }
}

void BannerView::OnLoadFinished(const std::optional<AdError>& error) {
    if (!error) {
        m_hasAd = true;  // a failed reload keeps the ad it had
    }
}

InterstitialAd::InterstitialAd(std::weak_ptr<AdNetwork> network, int id, std::string unit)
    : AdObject(std::move(network), AdKind::Interstitial, id, std::move(unit)) {}

InterstitialAd::~InterstitialAd() {
    if (auto network = m_network.lock()) {
        // Releasing the object does not take its ad off the screen, since m_shown holds its own
        // copy of the kind, id and unit.
        network->Keep(network->Record("destroy", this));
    }
}

bool InterstitialAd::Show() {
    auto network = m_network.lock();
    if (!network || !IsLoaded()) {
        return false;
    }
    // Uses up the ad: another Show returns false until a new load completes.
    m_state = State::Empty;
    network->Present(*this, AdNetwork::kInterstitialSeconds);
    return true;
}

RewardedVideoAd::RewardedVideoAd(std::weak_ptr<AdNetwork> network, int id)
    : AdObject(std::move(network), AdKind::Rewarded, id, "") {}

void RewardedVideoAd::LoadAd(const AdRequest& request, const std::string& unitId) {
    if (m_network.expired()) {
        return;
    }
    // Set before StartLoad, because the "request" record reads the unit from the object.
    m_unit = unitId;
    StartLoad(request);
}

bool RewardedVideoAd::Show() {
    auto network = m_network.lock();
    if (!network || !IsLoaded()) {
        return false;
    }
    m_state = State::Empty;
    // Comes before the notices below: if this replaces a running video, Present queues that
    // video's OnAdClosed first, so listeners hear the old one close before the new one opens.
    network->Present(*this, AdNetwork::kVideoSeconds);
    // Queued notices hold the video weakly, so one that runs after the video has gone does nothing
    // and the queue does not prolong its life.
    std::weak_ptr<RewardedVideoAd> self = network->m_video;
    network->Notify([self] {
        if (auto v = self.lock()) {
            v->OnAdOpening.Emit(*v, AdEventArgs{});
        }
    });
    network->Notify([self] {
        if (auto v = self.lock()) {
            v->OnAdStarted.Emit(*v, AdEventArgs{});
        }
    });
    return true;
}

void RewardedVideoAd::OnLoadFinished(const std::optional<AdError>& error) {
    auto network = m_network.lock();
    if (!network) {
        return;
    }
    std::weak_ptr<RewardedVideoAd> self = network->m_video;
    if (error) {
        // The error is copied into the notice because the caller's value is a temporary that is
        // gone by the time the queue runs.
        network->Notify([self, e = *error] {
            if (auto v = self.lock()) {
                v->OnAdFailedToLoad.Emit(*v, e);
            }
        });
    } else {
        network->Notify([self] {
            if (auto v = self.lock()) {
                v->OnAdLoaded.Emit(*v, AdEventArgs{});
            }
        });
    }
}

// ---------------------------------------------------------------- the network

std::shared_ptr<AdNetwork> AdNetwork::Make(Engine& engine) {
    auto network = std::make_shared<AdNetwork>(engine);
    // Done here and not in the constructor, since weak_from_this yields a usable pointer only once
    // a shared_ptr owns the network. The video takes the first id, 1.
    network->m_video =
        std::shared_ptr<RewardedVideoAd>(new RewardedVideoAd(network->weak_from_this(), network->m_nextId++));
    network->Register(*network->m_video);
    network->BuildOverlay();
    return network;
}

AdNetwork::AdNetwork(Engine& engine) : m_engine(engine) {}

AdNetwork::~AdNetwork() {
    // Caller-owned views and interstitials find the network gone (their weak pointer has expired).
    m_banners.clear();
    m_objects.clear();
}

void AdNetwork::BuildOverlay() {
    World& world = m_engine.world();
    GameObject* root = world.CreateObject("AdOverlay");
    // Pump is driven from this object's Update, so loads and notices would stop if a scene change
    // removed it.
    world.DontDestroyOnLoad(root);
    GameObject* screen = world.CreateObject("Screen", root);
    // Only the child is switched off; the root stays active so that its Update keeps running
    // between ads.
    screen->SetActive(false);
    auto* panel = screen->AddComponent<Image>();
    panel->color = glm::vec3(0.02f, 0.04f, 0.08f);
    panel->alpha = 0.95f;
    auto* message = screen->AddComponent<Text>();
    message->fontSize = 32;
    // The screen fills the window (it has no rectangle of its own); the controls sit in reference pixels:
    // close at the upper right, the link at the bottom.
    auto addButton = [&](const std::string& name, const std::string& label, const std::string& op,
                         glm::vec2 anchor, glm::vec2 size, glm::vec2 at) {
        GameObject* o = world.CreateObject(name, screen);
        auto* rect = o->AddComponent<RectTransform>();
        // Using one point for anchor and pivot pins the button's own corner or edge to the same
        // place on the window: Close has (1, 1) with offset (-30, -30), so its upper right corner
        // sits 30 units in from both edges.
        rect->anchor = rect->pivot = glm::vec3(anchor, 0.0f);
        rect->size = glm::vec3(size, 0.0f);
        o->SetLocalPosition(glm::vec3(at, 0.0f));
        auto* plate = o->AddComponent<Image>();
        plate->color = glm::vec3(0.1f, 0.4f, 0.75f);
        auto* button = o->AddComponent<Button>();
        UiAction action;
        // A click is routed by component class name and op string, so "Close" and "Visit" must
        // match what AdOverlay handles.
        action.target = root;
        action.component = AdOverlay::kClassName;
        action.op = op;
        button->onClick.push_back(std::move(action));
        auto* caption = o->AddComponent<Text>();
        caption->text = label;
        caption->fontSize = 30;
    };
    addButton("Close", "Close", "Close", {1.0f, 1.0f}, {200.0f, 80.0f}, {-30.0f, -30.0f});
    addButton("LearnMore", "Learn more", "Visit", {0.5f, 0.0f}, {320.0f, 90.0f}, {0.0f, 60.0f});
    // Stored before AdOverlay is added, so IsOverlay already answers true for the root when that
    // component is created.
    m_overlay = root;
    m_screen = screen;
    m_message = message;
    root->AddComponent<AdOverlay>();
}

bool AdNetwork::IsOverlay(const GameObject& object) const {
    return m_overlay.Get() == &object;
}

void AdNetwork::SetScreenSize(int width, int height) {
    // A bad value in either dimension leaves both unchanged, which keeps adaptive widths positive.
    // Banners already made keep the size they were given.
    if (width > 0 && height > 0) {
        m_screenWidth = width;
        m_screenHeight = height;
    }
}

AdSize AdNetwork::Resolve(const AdSize& size) const {
    if (!size.adaptive) {
        return size;
    }
    const int shorter = std::min(m_screenWidth, m_screenHeight);
    // The default 640 x 360 gives 360 * 0.15 = 54, so 640 x 54; a shorter side of 300 gives 45,
    // raised to 50, and 720 gives 108, cut to 90.
    const int height = std::clamp(static_cast<int>(std::lround(shorter * 0.15)), 50, 90);
    return AdSize{m_screenWidth, height, true};
}

void AdNetwork::Initialize(std::function<void()> onComplete) {
    m_initialized = true;
    // Built by hand because Record would add kind, id and unit, which have no meaning here. Each
    // call adds a record and queues its callback, even when already initialised.
    Keep(Json{{"event", "init"}, {"time", RecordSeconds(Now())}});
    if (onComplete) {
        Notify(std::move(onComplete));
    }
}

std::unique_ptr<BannerView> AdNetwork::CreateBanner(const std::string& unitId, const AdSize& size,
                                                    AdPosition position) {
    // The adaptive size is resolved once, here, so the "create" record and the later size check in
    // Load both see real dimensions.
    std::unique_ptr<BannerView> view(
        new BannerView(weak_from_this(), m_nextId++, unitId, Resolve(size), position));
    Register(*view);
    // Not owning: the pointer stays valid when the caller moves the unique_ptr, and Destroy
    // removes it.
    m_banners.push_back(view.get());
    Json e = Record("create", view.get());
    e["size"] = Json::array({view->Size().width, view->Size().height});
    e["adaptive"] = view->Size().adaptive;
    e["position"] = AdPositionName(position);
    Keep(std::move(e));
    return view;
}

std::unique_ptr<InterstitialAd> AdNetwork::CreateInterstitial(const std::string& unitId) {
    std::unique_ptr<InterstitialAd> ad(new InterstitialAd(weak_from_this(), m_nextId++, unitId));
    Register(*ad);
    Keep(Record("create", ad.get()));
    return ad;
}

std::vector<const BannerView*> AdNetwork::Banners() const {
    return std::vector<const BannerView*>(m_banners.begin(), m_banners.end());
}

void AdNetwork::Load(AdObject& object, const AdRequest& request) {
    // Outdates any load in flight. If load 1 is asked at 0.0 and load 2 at 0.2, Pump meets serial
    // 1 at 0.5, finds the object at 2 and drops it; load 2 completes at 0.7.
    ++object.m_loadSerial;
    // Also gives up an ad already loaded, as IsLoaded is false from here until the new load
    // succeeds.
    object.m_state = AdObject::State::Loading;
    Json e = Record("request", &object);
    const Json asked = AdRequestToJson(request);
    for (const auto& [key, value] : asked.items()) {
        e[key] = value;
    }
    Keep(std::move(e));
    std::string error;
    // The outcome is fixed when the load is asked for, so a SetFill call during the wait affects
    // only later loads. No fill takes precedence over a bad size.
    if (m_fill == AdFill::NoFill) {
        error = kNoFill;
    } else if (object.Kind() == AdKind::Banner) {
        const AdSize& size = static_cast<const BannerView&>(object).Size();
        // Reached by custom sizes such as 0 x 50; a resolved adaptive size is always positive.
        if (size.width <= 0 || size.height <= 0) {
            error = kInvalidSize;
        }
    }
    m_loads.push_back(PendingLoad{object.Id(), object.m_loadSerial, Now() + kLoadSeconds, std::move(error)});
}

void AdNetwork::Present(const AdObject& object, double seconds) {
    // The ad being replaced ends as unwatched, so a video pushed out this way pays no reward. Its
    // "close" record precedes the new "show".
    if (m_shown) {
        EndShown(false);
    }
    const double now = Now();
    // Copies what later records need instead of pointing at the object, which its owner may
    // release while the ad is up.
    m_shown = ShownAd{object.Kind(), object.Id(), object.UnitId(), now, now + seconds};
    Keep(Record("show", &object));
    RefreshOverlay();
}

void AdNetwork::EndShown(bool watched) {
    if (!m_shown) {
        return;
    }
    // Copied out before the reset, since the records and notices below still need its details.
    const ShownAd ad = *m_shown;
    m_shown.reset();
    std::weak_ptr<RewardedVideoAd> video = m_video;
    // The reward is recorded and queued ahead of the close, so a listener knows about the payment
    // by the time OnAdClosed arrives. Interstitials leave only a "close" record.
    if (ad.kind == AdKind::Rewarded && watched) {
        Json e = Record("reward", ad.kind, ad.id, ad.unit);
        e["type"] = kRewardType;
        e["amount"] = kRewardAmount;
        Keep(std::move(e));
        Notify([video] {
            if (auto v = video.lock()) {
                v->OnAdRewarded.Emit(*v, RewardItem{kRewardType, kRewardAmount});
            }
        });
    }
    Json e = Record("close", ad.kind, ad.id, ad.unit);
    e["watched"] = watched;
    Keep(std::move(e));
    if (ad.kind == AdKind::Rewarded) {
        Notify([video] {
            if (auto v = video.lock()) {
                v->OnAdClosed.Emit(*v, AdEventArgs{});
            }
        });
    }
    RefreshOverlay();
}

bool AdNetwork::CloseShownAd() {
    if (!m_shown) {
        return false;
    }
    EndShown(false);
    return true;
}

bool AdNetwork::LeaveApplication() {
    if (!m_shown) {
        return false;
    }
    // The ad stays up and its end time does not move, so following it can still lead to a reward.
    // Each call adds another record.
    Keep(Record("leave_application", m_shown->kind, m_shown->id, m_shown->unit));
    if (m_shown->kind == AdKind::Rewarded) {
        std::weak_ptr<RewardedVideoAd> video = m_video;
        Notify([video] {
            if (auto v = video.lock()) {
                v->OnAdLeavingApplication.Emit(*v, AdEventArgs{});
            }
        });
    }
    return true;
}

void AdNetwork::Pump() {
    const auto keepAlive = shared_from_this();  // a handler may end the overlay's object
    const double now = Now();
    // Loads that are due, in the order they were asked for.
    auto notDue = std::stable_partition(m_loads.begin(), m_loads.end(),
                                        [&](const PendingLoad& l) { return !(now + kTimeEpsilon >= l.due); });
    std::vector<PendingLoad> due(std::make_move_iterator(notDue), std::make_move_iterator(m_loads.end()));
    m_loads.erase(notDue, m_loads.end());
    for (const PendingLoad& load : due) {
        auto it = m_objects.find(load.id);
        if (it == m_objects.end() || it->second->m_loadSerial != load.serial) {
            continue;  // released, or asked again since
        }
        AdObject& object = *it->second;
        if (load.error.empty()) {
            object.m_state = AdObject::State::Loaded;
            Keep(Record("loaded", &object));
            object.OnLoadFinished(std::nullopt);
        } else {
            object.m_state = AdObject::State::Failed;
            Json e = Record("load_failed", &object);
            e["error"] = load.error;
            Keep(std::move(e));
            object.OnLoadFinished(AdError{load.error});
        }
    }
    // Checked after the loads, so when both fall in one frame the load's notice is delivered
    // before the reward and close notices.
    if (m_shown && now + kTimeEpsilon >= m_shown->endsAt) {
        EndShown(true);
    }
    // Runs every frame, not just on changes, to keep the video's countdown current.
    RefreshOverlay();
    // Notifications queued until now; those their handlers queue wait for the next frame.
    auto notices = std::move(m_notices);
    // A moved-from vector has no guaranteed contents, so this makes the queue surely empty.
    // Handlers that load or show ads then push into it without disturbing the list being walked
    // below.
    m_notices.clear();
    for (auto& notice : notices) {
        notice();
    }
}

void AdNetwork::RefreshOverlay() {
    GameObject* screen = m_screen.Get();
    // Without a panel there is nothing to draw on, but m_shown and its timing carry on.
    if (screen == nullptr) {
        return;
    }
    if (Text* message = m_message.Get(); message != nullptr && m_shown) {
        if (m_shown->kind == AdKind::Rewarded) {
            const double left = std::max(0.0, m_shown->endsAt - Now());
            // Rounds up so the count reaches 0 only at the end: 2.2 s left reads 3. The epsilon
            // stops 5.0000000001 from reading 6.
            const int seconds = static_cast<int>(std::ceil(left - kTimeEpsilon));
            message->text =
                "Test ad: rewarded video (" + m_shown->unit + "), " + std::to_string(seconds) + " s left";
        } else {
            message->text = "Test ad: interstitial (" + m_shown->unit + ")";
        }
    }
    screen->SetActive(m_shown.has_value());
}

Json AdNetwork::Record(const std::string& event, const AdObject* object) {
    return Record(event, object->Kind(), object->Id(), object->UnitId());
}

// Takes the parts separately so that EndShown and LeaveApplication can record an ad whose object
// no longer exists.
Json AdNetwork::Record(const std::string& event, AdKind kind, int id, const std::string& unit) {
    return Json{{"event", event},
                {"kind", AdKindName(kind)},
                {"id", id},
                {"unit", unit},
                {"time", RecordSeconds(Now())}};
}

void AdNetwork::Keep(Json event) {
    // At 10000 records the oldest 5000 go at once, leaving 5001 after the append; dropping one per
    // call would shift the whole array every time.
    if (m_events.size() >= kMaxKeptEvents) {
        m_events.erase(m_events.begin(), m_events.begin() + kMaxKeptEvents / 2);
    }
    m_events.push_back(std::move(event));
}

Json AdNetwork::TakeEvents() {
    Json taken = Json::array();
    // The swap leaves m_events as an empty array, not null, and hands over the records without
    // copying them.
    taken.swap(m_events);
    return taken;
}

double AdNetwork::Now() const {
    return m_engine.clock().realTime;
}

}  // namespace qs
