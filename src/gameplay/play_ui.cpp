/*
 * Presents the HUD's separate panels as one object: names are bound here to fields and operations,
 * while most of the state and work stays in the panels and in the engine's shared HudState. Awake
 * resets the shared values, collects the panels below this object and joins each to that state;
 * Start then starts them in the same order. Later calls are handed on to the panel that does the
 * work, and rewarded video outcomes come in through OnRewardedVideo and go out as HudState
 * signals. The job lists and job notices exist in two kinds, told apart by a passengers flag.
 */
#include "gameplay/play_ui.h"

#include "ads/ads_manager.h"
#include "front-end/sound_manager.h"
#include "game-state/game_manager.h"
#include "gameplay/hud_notices.h"
#include "gameplay/job_list_panel.h"
#include "gameplay/job_result_panels.h"
#include "gameplay/parking_result_panels.h"
#include "gameplay/pause_menu.h"
#include "gameplay/run_recorder.h"
#include "gameplay/ship_controls.h"
#include "platform/engine.h"

namespace qs {

namespace {
// Set by Awake, so the HUD that woke last is the one Instance returns.
Handle<PlayUI> s_instance;

// The object a panel sits on, as a field naming it reads.
Handle<GameObject> ObjectOfPanel(const Component* panel) {
    // A panel that is not there reads as an empty handle, so a scene without it can still be
    // described and read.
    return panel != nullptr ? Handle<GameObject>(&panel->gameObject()) : Handle<GameObject>();
}

// The same object that Awake clears and passes to each panel's Join, so a value written through
// the field table is the one the panels see.
HudState& Shared(const PlayUI& ui) {
    return ui.engine().Shared<HudState>();
}

// Field-table entries that stand for a panel's object, a panel's member or a member of the shared state.
template <class P>
auto PanelObject() {
    return [](const PlayUI& ui) { return ObjectOfPanel(ui.Panel<P>()); };
}
// The panel is looked up at each access and no pointer is kept in the table. The result is null
// while the panel is absent, so whoever reads the field has to allow for that.
template <class P, class M>
auto PanelMember(M P::*member) {
    return [member](PlayUI& ui) -> M* {
        P* panel = ui.Panel<P>();
        return panel != nullptr ? &(panel->*member) : nullptr;
    };
}
// Both job lists are of one type, so the type alone cannot pick one; the flag captured here does,
// false for cargo and true for passengers.
template <class M>
auto ListMember(bool passengers, M JobListPanel::*member) {
    return [passengers, member](PlayUI& ui) -> M* {
        JobListPanel* list = ui.JobList(passengers);
        return list != nullptr ? &(list->*member) : nullptr;
    };
}
// Unlike the two above, this does not give null: the shared state comes as a reference, so its
// member has an address whichever panels exist.
template <class M>
auto SharedMember(M HudState::*member) {
    return [member](PlayUI& ui) -> M* { return &(Shared(ui).*member); };
}
// A request flag: true while the video asked for buys `service`.
void PurposeFlag(ClassBuilder<PlayUI>& c, const char* name, RewardedService service) {
    // The four flags are views of the single VideoPurpose, so at most one reads true at a time.
    // Raising one replaces whatever was asked before: with FuelRefill pending, setting the rescue
    // flag makes the fuel flag read false.
    c.View<bool>(
        name, [service](const PlayUI& ui) { return Shared(ui).VideoPurpose == service; },
        [service](PlayUI& ui, bool asked) {
            RewardedService& purpose = Shared(ui).VideoPurpose;
            if (asked) {
                purpose = service;
            } else if (purpose == service) {
                // Lowering a flag clears only its own purpose. With FuelRefill pending, setting
                // the rescue flag to false changes nothing, so clearing all the flags in turn
                // cannot drop a request by the wrong name.
                purpose = RewardedService::None;
            }
        });
}
}  // namespace

// Binds names to getters, to member pointers found on demand, and to this class's methods. The
// name strings are separate from the C++ members, so renaming a member leaves its name here as it
// is, and changing a string changes what outside users of the table have to ask for.
void PlayUI::Describe(ClassBuilder<PlayUI>& c) {
    using GameObjectRef = Handle<GameObject>;
    // The panel objects are given a getter and no setter: which object a panel sits on follows
    // from the scene and is not a value to assign.
    c.View<GameObjectRef>("CargoJobSelectionPanel",
                          [](const PlayUI& ui) { return ObjectOfPanel(ui.JobList(false)); });
    c.View<GameObjectRef>("PassengersJobSelectionPanel",
                          [](const PlayUI& ui) { return ObjectOfPanel(ui.JobList(true)); });
    c.View<GameObjectRef>("PlayPanel", PanelObject<ShipControls>());
    c.View<GameObjectRef>("PausePanel", PanelObject<PauseMenu>());
    c.View<GameObjectRef>("JobFailPanel", PanelObject<JobFailedPanel>());
    c.View<GameObjectRef>("JobCompletePanel", PanelObject<JobRewardPanel>());
    c.View<GameObjectRef>("JobTimeUpPanel", PanelObject<TimeUpPanel>());
    c.View<GameObjectRef>("ParkingLevelFailPanel", PanelObject<ParkingLostPanel>());
    c.View<GameObjectRef>("ParkingLevelCompletePanel", PanelObject<ParkingWonPanel>());
    c.View<GameObjectRef>("NoAdAvailablePanel", PanelObject<NoAdPanel>());
    c.View<GameObjectRef>("TutorialPanel", PanelObject<HowToPlayPanel>());
    c.View<GameObjectRef>("AutoParkingPanel", PanelObject<AutoDockingPanel>());
    // Both rects are the same member of JobListPanel, reached through different lists; swapping
    // the flags would swap cargo and passenger rows without a type error. The row lists further
    // down depend on it in the same way.
    c.FieldIn<GameObjectRef>("CargoJobsRect", ListMember(false, &JobListPanel::JobsRect));
    c.FieldIn<GameObjectRef>("PassengerJobsRect", ListMember(true, &JobListPanel::JobsRect));
    c.View<GameObjectRef>("FuelRefillPanel", PanelObject<FuelPanel>());
    c.View<GameObjectRef>("ShallowWaterWarningNotification", PanelObject<ShallowWaterNotice>());
    c.View<GameObjectRef>("SosNotification", PanelObject<SosNotice>());
    c.View<GameObjectRef>("CargoJobNotification",
                          [](const PlayUI& ui) { return ObjectOfPanel(ui.JobNote(false)); });
    c.View<GameObjectRef>("PassengerJobNotification",
                          [](const PlayUI& ui) { return ObjectOfPanel(ui.JobNote(true)); });
    c.View<GameObjectRef>("SosPanel", PanelObject<RescuePanel>());
    c.FieldIn<GameObjectRef>("MiniMapImage", PanelMember(&ShipControls::MiniMapImage));
    c.FieldIn<GameObjectRef>("MiniMapObject", PanelMember(&ShipControls::MiniMapObject));
    c.View<GameObjectRef>("TimeObject", PanelObject<JobTimer>());
    // The bars belong to HudGauges, while the operations that set fuel and health run on FuelPanel
    // and RescuePanel. A change to how the amounts are shown may therefore touch more than one
    // panel.
    c.FieldIn<Handle<Image>>("FuelFillBar", PanelMember(&HudGauges::FuelFillBar));
    c.FieldIn<Handle<Image>>("DamageFillBar", PanelMember(&HudGauges::DamageFillBar));
    c.FieldIn<Handle<Text>>("TimeLeft", PanelMember(&JobTimer::TimeLeft));
    c.FieldIn<Handle<Button>>("AutoDockWithCoins", PanelMember(&AutoDockingPanel::AutoDockWithCoins));
    c.FieldIn<Handle<Button>>("RescueWithCoinsButton", PanelMember(&RescuePanel::RescueWithCoinsButton));
    c.FieldIn<Handle<Button>>("FuelRefillWithCoinsButton",
                              PanelMember(&FuelPanel::FuelRefillWithCoinsButton));
    c.FieldIn<GameObjectRef>("CloseButtonOnFuelPanel", PanelMember(&FuelPanel::CloseButtonOnFuelPanel));
    c.FieldIn<GameObjectRef>("Steering", PanelMember(&ShipControls::Steering));
    c.FieldIn<GameObjectRef>("Arrows", PanelMember(&ShipControls::Arrows));
    c.FieldIn<GameObjectRef>("RudderSlider", PanelMember(&ShipControls::RudderSlider));
    // These two are members of PlayUI itself, so they are plain fields and need no panel lookup.
    c.Field("HandAnimated", &PlayUI::HandAnimated);
    c.Field("CockpitImage", &PlayUI::CockpitImage);
    c.FieldIn<GameObjectRef>("HeadlightButtonGlow", PanelMember(&ShipControls::HeadlightButtonGlow));
    c.FieldIn<Handle<Text>>("CameraNumberText", PanelMember(&ShipControls::CameraNumberText));
    c.FieldIn<Handle<Text>>("CoinsRewardTextOnJobComplete",
                            PanelMember(&JobRewardPanel::CoinsRewardTextOnJobComplete));
    c.FieldIn<Handle<Text>>("CoinsRewardTextOnParkingLevelComplete",
                            PanelMember(&ParkingWonPanel::CoinsRewardTextOnParkingLevelComplete));
    c.FieldIn<GameObjectRef>("NextLevelButton", PanelMember(&ParkingWonPanel::NextLevelButton));
    using Rows = std::vector<Handle<JobData>>;
    c.FieldIn<Rows>("CargoJobTextDatas", ListMember(false, &JobListPanel::JobTextDatas));
    c.FieldIn<Rows>("PassengerJobTextDatas", ListMember(true, &JobListPanel::JobTextDatas));
    c.FieldIn<std::shared_ptr<CargoJobItem>>("SelectedCargoJob", SharedMember(&HudState::SelectedCargoJob));
    c.FieldIn<std::shared_ptr<PassengerJobItem>>("SelectedPassengerJob",
                                                 SharedMember(&HudState::SelectedPassengerJob));
    c.FieldIn<std::shared_ptr<CargoJobItem>>("NextCargoJob", SharedMember(&HudState::NextCargoJob));
    c.FieldIn<std::shared_ptr<PassengerJobItem>>("NextPassengerJob",
                                                 SharedMember(&HudState::NextPassengerJob));
    // The amounts live in HudState, not in a panel, so they can be read and written whether or not
    // a gauge is present.
    c.FieldIn<float>("FuelAmount", SharedMember(&HudState::FuelAmount));
    c.FieldIn<float>("HealthAmount", SharedMember(&HudState::HealthAmount));
    c.FieldIn<int>("Min", PanelMember(&JobTimer::Min));
    c.FieldIn<int>("Sec", PanelMember(&JobTimer::Sec));
    c.FieldIn<int>("time", PanelMember(&JobTimer::time));
    c.FieldIn<bool>("IsHeadlightsOn", PanelMember(&ShipControls::IsHeadlightsOn));
    // Each name is tied to one service. Two names given the same service would rise and fall
    // together.
    PurposeFlag(c, "IsVideoAdCallForParking", RewardedService::AutoParking);
    PurposeFlag(c, "IsVideoAdCallForFuel", RewardedService::FuelRefill);
    PurposeFlag(c, "IsVideoAdCallForRescue", RewardedService::Rescue);
    PurposeFlag(c, "IsVideoAdCallForDoubleReward", RewardedService::DoubleReward);
    c.FieldIn<int>("NextLevelIndex", PanelMember(&ParkingWonPanel::NextLevelIndex));
    c.Op("ShowCargoJobsPanel", &PlayUI::ShowCargoJobsPanel);
    c.Op("ShowPassengerJobsPanel", &PlayUI::ShowPassengerJobsPanel);
    c.Op("SelectCargoJob", &PlayUI::SelectCargoJob);
    c.Op("SelectPassengerJob", &PlayUI::SelectPassengerJob);
    c.Op("OnJobSelectionCloseClick", &PlayUI::OnJobSelectionCloseClick);
    c.Op("ShowJobTime", &PlayUI::ShowJobTime);
    c.Op("HideJobTime", &PlayUI::HideJobTime);
    c.Op("CloseTimeUpPanel", &PlayUI::CloseTimeUpPanel);
    c.Op("ShowLevelComplete", &PlayUI::ShowLevelComplete);
    c.Op("OnDoubleRewardButtonClick", &PlayUI::OnDoubleRewardButtonClick);
    c.Op("GoforDoubleReward", &PlayUI::GoforDoubleReward);
    c.Op("OnJobCompleteCloseClick", &PlayUI::OnJobCompleteCloseClick);
    c.Op("OnJobPanelFailCloseClick", &PlayUI::OnJobPanelFailCloseClick);
    c.Op("WaitForAd", &PlayUI::WaitForAd);
    c.Op("SetControl", &PlayUI::SetControl);
    c.Op("OnSkipTutorialClick", &PlayUI::OnSkipTutorialClick);
    c.Op("OnPauseButtonClick", &PlayUI::OnPauseButtonClick);
    c.Op("OnResumeButtonClick", &PlayUI::OnResumeButtonClick);
    c.Op("OnHomeButtonClick", &PlayUI::OnHomeButtonClick);
    c.Op("OnShipHornButtonClick", &PlayUI::OnShipHornButtonClick);
    c.Op("OnHeadlightsOnOff", &PlayUI::OnHeadlightsOnOff);
    c.Op("OnChangeCameraButtonClick", &PlayUI::OnChangeCameraButtonClick);
    c.Op("ShowMiniMap", &PlayUI::ShowMiniMap);
    c.Op("RateUs", &PlayUI::RateUs);
    c.Op("ShowShallowWaterWarning", &PlayUI::ShowShallowWaterWarning);
    c.Op("HideShallowWaterWarning", &PlayUI::HideShallowWaterWarning);
    c.Op("NoAdAvailable", &PlayUI::NoAdAvailable);
    c.Op("DeactiveNoAdPanel", &PlayUI::DeactiveNoAdPanel);
    c.Op("SetFuelAmount", &PlayUI::SetFuelAmount);
    c.Op("SetHealth", &PlayUI::SetHealth);
    c.Op("StartFuelConsumption", &PlayUI::StartFuelConsumption);
    c.Op("ShowFuelRefillPanel", &PlayUI::ShowFuelRefillPanel);
    c.Op("FillFuelWithCoins", &PlayUI::FillFuelWithCoins);
    c.Op("FillFuelWithVideoAd", &PlayUI::FillFuelWithVideoAd);
    c.Op("CloseFuelRefillPanel", &PlayUI::CloseFuelRefillPanel);
    c.Op("GoforFuelRefillAfterAd", &PlayUI::GoforFuelRefillAfterAd);
    c.Op("ApplyDamage", &PlayUI::ApplyDamage);
    c.Op("ShowEngineFailedNotification", &PlayUI::ShowEngineFailedNotification);
    c.Op("ShowShipRescuePanel", &PlayUI::ShowShipRescuePanel);
    c.Op("RescueWithCoins", &PlayUI::RescueWithCoins);
    c.Op("RescueWithVideoAd", &PlayUI::RescueWithVideoAd);
    c.Op("CloseEngineFailedPanel", &PlayUI::CloseEngineFailedPanel);
    c.Op("CloseSosPanel", &PlayUI::CloseSosPanel);
    c.Op("GoforRescueAfterAd", &PlayUI::GoforRescueAfterAd);
    c.Op("ShowParkingOptions", &PlayUI::ShowParkingOptions);
    c.Op("HideParkingOptions", &PlayUI::HideParkingOptions);
    c.Op("OnAutoParkWithCoinsButtonClick", &PlayUI::OnAutoParkWithCoinsButtonClick);
    c.Op("OnAutoParkWithVideoAdButtonClick", &PlayUI::OnAutoParkWithVideoAdButtonClick);
    c.Op("OnParkWithCaptainButtonClick", &PlayUI::OnParkWithCaptainButtonClick);
    c.Op("OnAutoParkCloseClick", &PlayUI::OnAutoParkCloseClick);
    c.Op("GoforAutoParkingAfterAd", &PlayUI::GoforAutoParkingAfterAd);
    c.Op("ParkingLevelComplete", &PlayUI::ParkingLevelComplete);
    c.Op("ParkingLevelFail", &PlayUI::ParkingLevelFail);
    c.Op("SaveGameStatusInParkingMode", &PlayUI::SaveGameStatusInParkingMode);
    c.Op("OnParkingLevelReplayClick", &PlayUI::OnParkingLevelReplayClick);
    c.Op("OnWatchReplayClick", &PlayUI::OnWatchReplayClick);
    c.Op("OnParkingNextLevelClick", &PlayUI::OnParkingNextLevelClick);
    c.Static("Instance", [] { return PlayUI::Instance(); });
}

PlayUI* PlayUI::Instance() {
    return s_instance.Get();
}

// ---------------------------------------------------------------- the HUD's own life

void PlayUI::Awake() {
    // Set before any panel joins, so a Join that asks for Instance already finds this HUD.
    s_instance = this;
    // Outcomes of rewarded videos reach the HUD through this connection; without it neither
    // NoVideo nor VideoWatched would be emitted from here.
    engine().Shared<RewardedVideoRoutes>().Hud.Connect(*this, &PlayUI::OnRewardedVideo);
    HudState& hud = engine().Shared<HudState>();
    // Cleared before the panels join: done later, it would wipe whatever a Join had put into the
    // shared state.
    hud.ClearValues();
    WakeHud();
    m_panels.clear();
    // m_joined has to be false here, so that ForEachPanel walks the scene. With it set, the call
    // would go through the list just emptied and find no panel.
    ForEachPanel([this](HudPanel& panel) { m_panels.emplace_back(&panel); });
    m_joined = true;
    // Joining is a second pass, after the list is complete, so a Join that looks for other panels
    // through ForEachPanel can find those that come after it too.
    for (const Handle<HudPanel>& panel : m_panels) {
        // The handle is checked again because an earlier Join may have run code that removed this
        // panel.
        if (HudPanel* p = panel.Get()) {
            p->Join(hud);
        }
    }
}

void PlayUI::WakeHud() {
    // The pause menu and both parking results leave the clock's time scale at 0. Setting it back
    // to 1 here is what lets play run after leaving from one of them.
    engine().clock().timeScale = 1.0;
    HideBigBanner();
    if (SoundManager* sound = SoundManager::instance()) {
        if (AudioSource* music = sound->backgroundLoop.Get()) {
            // The loop is turned down to a tenth, not stopped; without a sound manager or a loop
            // the step is skipped.
            music->SetVolume(0.1f);
        }
    }
    if (GameManager* gm = GameManager::Instance()) {
        // Both parking results return at once while this flag is set, so a new run could not be
        // won or lost if it stayed set from the last one.
        gm->IsGameEnded = false;
    }
}

// Relies on the list Awake filled, so each panel has joined the shared state before the first
// HudStart runs. ParkingIntro, for one, decides here whether to show itself.
void PlayUI::Start() {
    for (const Handle<HudPanel>& panel : m_panels) {
        if (HudPanel* p = panel.Get()) {
            p->HudStart();
        }
    }
}

// Visits the panels from one of two sources: the kept list once Awake has gathered it, the scene
// tree before that. Both skip panels queued for destruction, so a visitor does not get one that is
// about to go.
void PlayUI::ForEachPanel(const std::function<void(HudPanel&)>& visit) const {
    if (m_joined) {
        for (const Handle<HudPanel>& panel : m_panels) {
            if (HudPanel* p = panel.Get(); p != nullptr && !p->IsDestroyQueued()) {
                visit(*p);
            }
        }
        // Returning here keeps the tree out of it after waking: a panel added below the HUD later
        // is not visited, as Awake alone fills the list.
        return;
    }
    // Before the HUD has woken (a scene being built): the panels below it as they stand.
    const std::function<void(const GameObject&)> walk = [&](const GameObject& object) {
        // An object's own components come before its children's, depth first. Awake records the
        // panels in this order, so it is also the order of Join and HudStart.
        for (const auto& component : object.components()) {
            // The cast gives null for components that are not panels, which are passed over.
            if (auto* panel = dynamic_cast<HudPanel*>(component.get());
                panel != nullptr && !panel->IsDestroyQueued()) {
                visit(*panel);
            }
        }
        for (const GameObject* child : object.children()) {
            // The lambda calls itself by name, which is why it is held in a std::function declared
            // with its full type and not with auto.
            walk(*child);
        }
    };
    // The walk starts at the HUD's own object, so panels sitting beside PlayUI count as well as
    // those below it.
    walk(gameObject());
}

// Matches on the list's own Passengers field, so each list in the scene must have it set
// correctly. A caller gets null when no list matches and has to check.
JobListPanel* PlayUI::JobList(bool passengers) const {
    return Panel<JobListPanel>(
        [passengers](const JobListPanel& list) { return list.Passengers == passengers; });
}

// Tells the cargo notice from the passenger one as JobList does for the lists.
JobNotice* PlayUI::JobNote(bool passengers) const {
    return Panel<JobNotice>([passengers](const JobNotice& note) { return note.Passengers == passengers; });
}

// Turns a video's outcome into a signal. NoVideo is announced without a purpose; every other
// outcome counts as watched and carries the service that was asked for, so a video asked for with
// FuelRefill reaches the listeners as FuelRefill.
void PlayUI::OnRewardedVideo(VideoOutcome outcome) {
    HudState& hud = engine().Shared<HudState>();
    if (outcome == VideoOutcome::NoVideo) {
        hud.NoVideo.Emit();
        return;
    }
    // With no purpose set, no service was asked for, so nothing is announced and nothing is
    // granted from here. VideoPurpose itself is left as it stands.
    if (hud.VideoPurpose != RewardedService::None) {
        hud.VideoWatched.Emit(hud.VideoPurpose);
    }
}

// The turn runs as a routine of this component, so the call returns without waiting for it to
// finish.
void PlayUI::WaitForAd() {
    StartRoutine(InterstitialTurn::Start());
}

// ---------------------------------------------------------------- the panels' operations, by their names

void PlayUI::ShowCargoJobsPanel() {
    // The list is chosen by its flag here, as in the next three methods, since both lists share a
    // type. Without a matching list the call does nothing.
    if (JobListPanel* list = JobList(false)) {
        list->ShowJobs();
    }
}
void PlayUI::ShowPassengerJobsPanel() {
    if (JobListPanel* list = JobList(true)) {
        list->ShowJobs();
    }
}
void PlayUI::SelectCargoJob(int jobNumber) {
    if (JobListPanel* list = JobList(false)) {
        // The number is passed on unchanged; checking its range is left to the list.
        list->SelectJob(jobNumber);
    }
}
void PlayUI::SelectPassengerJob(int jobNumber) {
    if (JobListPanel* list = JobList(true)) {
        list->SelectJob(jobNumber);
    }
}
void PlayUI::OnJobSelectionCloseClick() {
    // Names only the type and the method, not which of the two lists is meant, unlike the four
    // methods above.
    Run(&JobListPanel::OnJobSelectionCloseClick);
}
void PlayUI::ShowJobTime() {
    Run(&JobTimer::ShowJobTime);
}
void PlayUI::HideJobTime() {
    Run(&JobTimer::HideJobTime);
}
void PlayUI::CloseTimeUpPanel() {
    Run(&TimeUpPanel::CloseTimeUpPanel);
}
void PlayUI::ShowLevelComplete() {
    Run(&JobRewardPanel::ShowLevelComplete);
}
void PlayUI::OnDoubleRewardButtonClick() {
    Run(&JobRewardPanel::OnDoubleRewardButtonClick);
}
void PlayUI::GoforDoubleReward() {
    Run(&JobRewardPanel::GoforDoubleReward);
}
void PlayUI::OnJobCompleteCloseClick() {
    Run(&JobRewardPanel::OnJobCompleteCloseClick);
}
void PlayUI::OnJobPanelFailCloseClick() {
    Run(&JobFailedPanel::OnJobPanelFailCloseClick);
}

void PlayUI::SetControl() {
    Run(&ShipControls::SetControl);
}
// Besides hiding the tutorial, the panel tells the game manager it was skipped.
void PlayUI::OnSkipTutorialClick() {
    Run(&HowToPlayPanel::OnSkipTutorialClick);
}
void PlayUI::OnPauseButtonClick() {
    Run(&PauseMenu::OnPauseButtonClick);
}
// Does not always restart time: once a parking level has ended, the panel closes but the clock
// stays stopped.
void PlayUI::OnResumeButtonClick() {
    Run(&PauseMenu::OnResumeButtonClick);
}
void PlayUI::OnHomeButtonClick() {
    // Goes straight to a free function with the engine, so it works without a panel of its own.
    GoHome(engine());
}
void PlayUI::OnShipHornButtonClick() {
    Run(&ShipControls::OnShipHornButtonClick);
}
void PlayUI::OnHeadlightsOnOff() {
    Run(&ShipControls::OnHeadlightsOnOff);
}
void PlayUI::OnChangeCameraButtonClick() {
    Run(&ShipControls::OnChangeCameraButtonClick);
}
void PlayUI::ShowMiniMap() {
    Run(&ShipControls::ShowMiniMap);
}
void PlayUI::RateUs() {
    Run(&PauseMenu::RateUs);
}
// Takes an argument that Run forwards to the panel. It has no entry in Describe's table, so it is
// for callers in code.
void PlayUI::ShowCameraNumber(int number) {
    Run(&ShipControls::ShowCameraNumber, number);
}

void PlayUI::ShowShallowWaterWarning() {
    Run(&ShallowWaterNotice::ShowShallowWaterWarning);
}
void PlayUI::HideShallowWaterWarning() {
    Run(&ShallowWaterNotice::HideShallowWaterWarning);
}
void PlayUI::NoAdAvailable() {
    Run(&NoAdPanel::NoAdAvailable);
}
void PlayUI::DeactiveNoAdPanel() {
    Run(&NoAdPanel::DeactiveNoAdPanel);
}

void PlayUI::SetFuelAmount() {
    Run(&FuelPanel::SetFuelAmount);
}
// Health and damage are handled by the rescue panel, along with the engine failure and rescue
// steps below.
void PlayUI::SetHealth() {
    Run(&RescuePanel::SetHealth);
}
void PlayUI::StartFuelConsumption() {
    Run(&FuelPanel::StartFuelConsumption);
}
void PlayUI::ShowFuelRefillPanel() {
    Run(&FuelPanel::ShowFuelRefillPanel);
}
void PlayUI::FillFuelWithCoins() {
    Run(&FuelPanel::FillFuelWithCoins);
}
void PlayUI::FillFuelWithVideoAd() {
    Run(&FuelPanel::FillFuelWithVideoAd);
}
void PlayUI::CloseFuelRefillPanel() {
    Run(&FuelPanel::CloseFuelRefillPanel);
}
void PlayUI::GoforFuelRefillAfterAd() {
    Run(&FuelPanel::GoforFuelRefillAfterAd);
}
void PlayUI::ApplyDamage() {
    Run(&RescuePanel::ApplyDamage);
}
void PlayUI::ShowEngineFailedNotification() {
    Run(&RescuePanel::ShowEngineFailedNotification);
}
void PlayUI::ShowShipRescuePanel() {
    Run(&RescuePanel::ShowShipRescuePanel);
}
void PlayUI::RescueWithCoins() {
    Run(&RescuePanel::RescueWithCoins);
}
void PlayUI::RescueWithVideoAd() {
    Run(&RescuePanel::RescueWithVideoAd);
}
void PlayUI::CloseEngineFailedPanel() {
    Run(&RescuePanel::CloseEngineFailedPanel);
}
void PlayUI::CloseSosPanel() {
    Run(&RescuePanel::CloseSosPanel);
}
void PlayUI::GoforRescueAfterAd() {
    Run(&RescuePanel::GoforRescueAfterAd);
}

void PlayUI::ShowParkingOptions() {
    Run(&AutoDockingPanel::ShowParkingOptions);
}
void PlayUI::HideParkingOptions() {
    Run(&AutoDockingPanel::HideParkingOptions);
}
void PlayUI::OnAutoParkWithCoinsButtonClick() {
    Run(&AutoDockingPanel::OnAutoParkWithCoinsButtonClick);
}
void PlayUI::OnAutoParkWithVideoAdButtonClick() {
    Run(&AutoDockingPanel::OnAutoParkWithVideoAdButtonClick);
}
void PlayUI::OnParkWithCaptainButtonClick() {
    Run(&AutoDockingPanel::OnParkWithCaptainButtonClick);
}
void PlayUI::OnAutoParkCloseClick() {
    Run(&AutoDockingPanel::OnAutoParkCloseClick);
}
void PlayUI::GoforAutoParkingAfterAd() {
    Run(&AutoDockingPanel::GoforAutoParkingAfterAd);
}
// The first result is final: the panel sets IsGameEnded and stops time, and a second call, or a
// call to ParkingLevelFail after it, returns at once until WakeHud clears the flag.
void PlayUI::ParkingLevelComplete() {
    Run(&ParkingWonPanel::ParkingLevelComplete);
}
void PlayUI::ParkingLevelFail() {
    Run(&ParkingLostPanel::ParkingLevelFail);
}
// ParkingLevelComplete already does this as part of a win. Called alone, it opens the next level
// and sets NextLevelIndex but pays no reward and stores no stars; a repeated call finds the level
// open and leaves it so.
void PlayUI::SaveGameStatusInParkingMode() {
    Run(&ParkingWonPanel::SaveGameStatusInParkingMode);
}
// Like OnHomeButtonClick, this needs only the engine and no panel.
void PlayUI::OnParkingLevelReplayClick() {
    ReplayParkingLevel(engine());
}
void PlayUI::OnWatchReplayClick() {
    Run(&RunRecorder::OnWatchReplayClick);
}
// Acts only once the game has ended and the following level exists and is unlocked. The panel then
// selects that level before it loads the scene.
void PlayUI::OnParkingNextLevelClick() {
    Run(&ParkingWonPanel::OnParkingNextLevelClick);
}

}  // namespace qs
