/*
 * Shows the reward calendar: one view per day copied from a template, a claim button, a countdown
 * and a panel that announces the prize. DailyRewards on the same object makes the decisions;
 * UpdateUI asks it to check again and turns the answer into view states. Update moves the
 * calendar's clock on and then the countdown, which calls UpdateUI once the wait is over. A click
 * on the claim button goes to ClaimPrize, whose signal comes back to OnClaimPrize before the click
 * handler refreshes the views. readyToClaim ties these together: while it is true, the countdown
 * leaves the text alone.
 */
#include "front-end/daily_rewards_interface.h"

#include <cstdio>

#include "platform/engine.h"
#include "platform/scene/subtree_copy.h"
#include "platform/scene/world.h"

namespace qs {

// ---------------------------------------------------------------- DailyRewardUI

void DailyRewardUI::Describe(ClassBuilder<DailyRewardUI>& c) {
    c.Field("showRewardName", &DailyRewardUI::showRewardName);
    c.Field("textDay", &DailyRewardUI::textDay);
    c.Field("textReward", &DailyRewardUI::textReward);
    c.Field("imageRewardBackground", &DailyRewardUI::imageRewardBackground);
    c.Field("imageReward", &DailyRewardUI::imageReward);
    c.Field("colorClaim", &DailyRewardUI::colorClaim);
    c.Field("colorUnclaimed", &DailyRewardUI::colorUnclaimed);
    c.Field("Glow", &DailyRewardUI::Glow);
    c.Field("day", &DailyRewardUI::day);
    c.Field("reward", &DailyRewardUI::reward);
    c.Field("state", &DailyRewardUI::state);
    c.Op("Initialize", &DailyRewardUI::Initialize);
    c.Op("Refresh", &DailyRewardUI::Refresh);
}

void DailyRewardUI::Awake() {
    // The image's colour replaces whatever colorUnclaimed was set to in the scene; without an
    // image that value stays.
    if (Image* image = imageReward.Get()) {
        colorUnclaimed = image->color;
    }
}

// Needs `day` and `reward` to be filled in first, since it only copies them into the widgets.
// Widgets that are not wired are skipped.
void DailyRewardUI::Initialize() {
    if (Text* text = textDay.Get()) {
        text->text = "Day " + std::to_string(day);
    }
    if (Text* text = textReward.Get()) {
        // An amount below 1 marks a reward that is described by its unit alone. For 100 "Coins"
        // the text is "100 Coins" with showRewardName and "100" without; for 0 it is "Coins".
        if (reward.reward < 1) {
            text->text = reward.unit;
        } else if (showRewardName) {
            text->text = std::to_string(reward.reward) + " " + reward.unit;
        } else {
            text->text = std::to_string(reward.reward);
        }
    }
    if (Image* image = imageReward.Get()) {
        image->sprite = reward.sprite;
    }
}

// Setting `state` changes nothing on screen by itself; UpdateUI calls this after each assignment.
void DailyRewardUI::Refresh() {
    switch (state) {
        case DailyRewardState::CLAIMED:
            if (Image* background = imageRewardBackground.Get()) {
                background->color = colorClaim;
            }
            break;
        case DailyRewardState::UNCLAIMED_UNAVAILABLE:
            if (Image* background = imageRewardBackground.Get()) {
                background->color = colorUnclaimed;
            }
            break;
        case DailyRewardState::UNCLAIMED_AVAILABLE:
            if (GameObject* glow = Glow.Get()) {
                glow->SetActive(true);
            }
            break;
    }
}

// ---------------------------------------------------------------- DailyRewardsInterface

void DailyRewardsInterface::Describe(ClassBuilder<DailyRewardsInterface>& c) {
    c.Field("canvas", &DailyRewardsInterface::canvas);
    c.Field("dayTemplate", &DailyRewardsInterface::dayTemplate);
    c.Field("dailyRewardsGroup", &DailyRewardsInterface::dailyRewardsGroup);
    c.Field("buttonClaim", &DailyRewardsInterface::buttonClaim);
    c.Field("textTimeDue", &DailyRewardsInterface::textTimeDue);
    c.Field("panelReward", &DailyRewardsInterface::panelReward);
    c.Field("textReward", &DailyRewardsInterface::textReward);
    c.Field("buttonCloseReward", &DailyRewardsInterface::buttonCloseReward);
    c.Field("readyToClaim", &DailyRewardsInterface::readyToClaim);
    c.Field("dailyRewardsUI", &DailyRewardsInterface::dailyRewardsUI);
    c.Field("dailyRewards", &DailyRewardsInterface::dailyRewards);
    c.Op("UpdateUI", &DailyRewardsInterface::UpdateUI);
    // BindButton's actions refer to this operation and the next by these exact strings, so a
    // rename has to be made in Start as well.
    c.Op("OnClaimClick", &DailyRewardsInterface::OnClaimClick);
    c.Op("OnCloseRewardClick", &DailyRewardsInterface::OnCloseRewardClick);
}

std::string CountdownText(Ticks remaining) {
    using namespace std::chrono;
    // The parts of the span as a clock shows them: hours within the day, minutes, seconds (cut, not rounded).
    const int64_t totalSeconds = duration_cast<seconds>(remaining).count();
    // 68,709 seconds gives 19, 5 and 9, shown as 19:05:09. The last part of a second before the
    // reward is due reads 00:00:00.
    const long long h = (totalSeconds / 3600) % 24;
    const long long m = (totalSeconds / 60) % 60;
    const long long s = totalSeconds % 60;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02lld:%02lld:%02lld", h, m, s);
    return std::string("Come Back In ") + clock + " For Your Next Reward";
}

void DailyRewardsInterface::Awake() {
    // OnEnable connects through this handle, so it has to be set by then. If the object has no
    // DailyRewards the handle stays empty and the other methods skip their work on it.
    dailyRewards = gameObject().GetComponent<DailyRewards>();
}

void DailyRewardsInterface::OnEnable() {
    DailyRewards* logic = dailyRewards.Get();
    if (logic == nullptr) {
        return;
    }
    logic->onClaimPrize.Connect(*this, &DailyRewardsInterface::OnClaimPrize);
    // DailyRewards::Start raises this signal once, so the connection must exist by then for
    // OnInitialize to set the canvas.
    logic->onInitialize.Connect(*this, &DailyRewardsInterface::OnInitialize);
}

void DailyRewardsInterface::OnDisable() {
    // Heard only while enabled.
    if (DailyRewards* logic = dailyRewards.Get()) {
        logic->onClaimPrize.Disconnect(*this);
        logic->onInitialize.Disconnect(*this);
    }
}

void DailyRewardsInterface::Start() {
    // The views must exist before UpdateUI, which finds an available day only by walking them. If
    // the calendar started first, its signal found no views and the UpdateUI below fills them in;
    // if it starts later, OnInitialize refreshes them with the clock set.
    InitializeDailyRewardsUI();
    BindButton(buttonClaim.Get(), "OnClaimClick");
    BindButton(buttonCloseReward.Get(), "OnCloseRewardClick");
    UpdateUI();
}

void DailyRewardsInterface::BindButton(Button* button, const char* op) {
    if (button == nullptr) {
        return;
    }
    UiAction action;
    action.target = &gameObject();
    action.component = kClassName;
    action.op = op;
    // Added to the actions the button already has. Binding the same button twice would run the
    // operation twice per click.
    button->onClick.push_back(std::move(action));
}

void DailyRewardsInterface::Update() {
    if (DailyRewards* logic = dailyRewards.Get()) {
        // The clock moves first, so the countdown below already includes this frame.
        logic->TickTime();
    }
    UpdateCountdown();
}

void DailyRewardsInterface::InitializeDailyRewardsUI() {
    DailyRewards* logic = dailyRewards.Get();
    GameObject* source = dayTemplate.Get();
    if (logic == nullptr || source == nullptr) {
        return;
    }
    for (int day = 1; day <= static_cast<int>(logic->rewards.size()); ++day) {
        GameObject* copy = CopySubtree(world(), *source, dailyRewardsGroup.Get());
        copy->SetLocalScale(glm::vec3(1.0f));
        auto* view = copy->GetComponent<DailyRewardUI>();
        if (view != nullptr) {
            view->day = day;
            // The loop stays within 1 to rewards.size(), so GetReward cannot return nullptr here.
            view->reward = *logic->GetReward(day);
        }
        copy->SetActive(source->activeSelf());
        if (view != nullptr) {
            view->Initialize();
            // Only copies that carry a DailyRewardUI are listed; UpdateUI does not touch the
            // others.
            dailyRewardsUI.emplace_back(view);
        }
    }
}

void DailyRewardsInterface::UpdateUI() {
    DailyRewards* logic = dailyRewards.Get();
    if (logic == nullptr) {
        return;
    }
    // Checked again here so that the views follow the store and the clock as they are now, not an
    // earlier result.
    logic->CheckRewards();
    bool isRewardAvailable = false;
    for (const Handle<DailyRewardUI>& handle : dailyRewardsUI) {
        DailyRewardUI* view = handle.Get();
        if (view == nullptr) {
            continue;
        }
        // Tested first because the available day is normally above lastReward too. With seven
        // days, lastReward 2 and availableReward 3, days 1 and 2 are claimed, 3 is available and 4
        // to 7 are not yet. After that claim the values are 3 and 0, so days 1 to 3 are claimed
        // and none is available.
        if (view->day == logic->availableReward) {
            view->state = DailyRewardState::UNCLAIMED_AVAILABLE;
            isRewardAvailable = true;
        } else if (view->day > logic->lastReward) {
            view->state = DailyRewardState::UNCLAIMED_UNAVAILABLE;
        } else {
            view->state = DailyRewardState::CLAIMED;
        }
        view->Refresh();
    }
    if (Button* claim = buttonClaim.Get()) {
        claim->gameObject().SetActive(isRewardAvailable);
    }
    // Only the ready text is written here; while the player waits, UpdateCountdown owns this
    // label.
    if (isRewardAvailable) {
        if (Text* due = textTimeDue.Get()) {
            due->text = kReadyText;
        }
    }
    // True stops the countdown from writing over the ready text; false lets it run again.
    readyToClaim = isRewardAvailable;
}

void DailyRewardsInterface::OnInitialize(bool error, const std::string& /*message*/) {
    if (error) {
        return;
    }
    // Comes before the canvas test below, which needs a current availableReward.
    UpdateUI();
    DailyRewards* logic = dailyRewards.Get();
    if (GameObject* root = canvas.Get(); root != nullptr && logic != nullptr) {
        // With keepOpen off, the canvas opens only when there is something to claim.
        root->SetActive(logic->keepOpen || logic->availableReward > 0);
    }
    // Fills in the waiting time at once instead of leaving the old text until the next Update.
    UpdateCountdown();
}

// Runs inside ClaimPrize before the claim is stored, so it relies on the day passed in and not on
// lastReward, which still holds the previous day.
void DailyRewardsInterface::OnClaimPrize(int day) {
    if (GameObject* panel = panelReward.Get()) {
        panel->SetActive(true);
    }
    DailyRewards* logic = dailyRewards.Get();
    const Reward* entry = logic != nullptr ? logic->GetReward(day) : nullptr;
    Text* message = textReward.Get();
    if (entry == nullptr || message == nullptr) {
        return;
    }
    // 100 "Coins" reads "You got 100 Coins!"; an amount of 0 names the unit alone, "You got
    // Coins!".
    if (entry->reward > 0) {
        message->text = "You got " + std::to_string(entry->reward) + " " + entry->unit + "!";
    } else {
        message->text = "You got " + entry->unit + "!";
    }
}

void DailyRewardsInterface::UpdateCountdown() {
    DailyRewards* logic = dailyRewards.Get();
    if (readyToClaim || logic == nullptr) {
        return;
    }
    const Ticks remaining = logic->GetTimeDifference();
    // Agrees with CheckRewards at the boundary: exactly 24 hours after the claim the remaining
    // time is 0 and the whole-day count is 1, so the UpdateUI below finds a reward.
    if (remaining.count() <= 0) {
        readyToClaim = true;
        UpdateUI();
    } else if (Text* due = textTimeDue.Get()) {
        due->text = CountdownText(remaining);
    }
}

void DailyRewardsInterface::OnClaimClick() {
    if (DailyRewards* logic = dailyRewards.Get()) {
        // The prize panel is already open when this returns, because onClaimPrize is raised within
        // the call.
        logic->ClaimPrize();
    }
    readyToClaim = false;
    // After a successful claim availableReward is 0, so this hides the claim button and leaves
    // readyToClaim false; the next Update starts the new countdown.
    UpdateUI();
}

void DailyRewardsInterface::OnCloseRewardClick() {
    if (GameObject* panel = panelReward.Get()) {
        panel->SetActive(false);
    }
    DailyRewards* logic = dailyRewards.Get();
    if (GameObject* root = canvas.Get(); root != nullptr && logic != nullptr) {
        // Here keepOpen alone decides whether the canvas stays, while OnInitialize also opens it
        // for an available reward.
        root->SetActive(logic->keepOpen);
    }
}

}  // namespace qs
