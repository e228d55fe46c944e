#include "front-end/daily_rewards_interface.h"

#include <cstdio>
#include <map>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene/world.h"

namespace qs {

namespace {

// ---------------------------------------------------------------- copying the day template
// A copy of an object with its children and components, field by field through the field tables.
// References to objects or components inside the copied subtree are pointed at their copies.
class SubtreeCopier {
public:
    explicit SubtreeCopier(World& world) : m_world(world) {}

    GameObject* Copy(GameObject& source, GameObject* parent) {
        GameObject* copy = m_world.CreateObject(source.name, parent);
        copy->SetActive(false);  // nothing wakes until every field is in place
        Build(source, *copy);
        for (const auto& [from, to] : m_components) {
            CopyRecord(from->GetClass().fields, from, to);
        }
        return copy;
    }

private:
    void Build(GameObject& source, GameObject& copy) {
        m_objects[&source] = &copy;
        copy.tag = source.tag;
        copy.SetLocalPosition(source.LocalPosition());
        copy.SetLocalRotation(source.LocalRotation());
        copy.SetLocalScale(source.LocalScale());
        for (const auto& component : source.components()) {
            if (component->gameObject().IsDestroyQueued()) {
                continue;
            }
            std::unique_ptr<Component> made = component->GetClass().make();
            made->InitEnabled(component->enabled());
            Component* added = copy.AddComponent(std::move(made));
            m_components.emplace_back(component.get(), added);
            m_objects[component.get()] = added;
        }
        for (GameObject* child : source.children()) {
            GameObject* childCopy = m_world.CreateObject(child->name, &copy);
            childCopy->SetActive(child->activeSelf());  // under an inactive parent: no hooks run
            Build(*child, *childCopy);
        }
    }

    void CopyRecord(const TypeInfo& type, const void* from, void* to) {
        for (const FieldInfo& field : type.fields) {
            CopyValue(*field.type, field.address(const_cast<void*>(from)), field.address(to));
        }
    }

    void CopyValue(const TypeInfo& type, void* from, void* to) {
        switch (type.kind) {
            case Kind::Int:
                *static_cast<int*>(to) = *static_cast<const int*>(from);
                break;
            case Kind::Float:
                *static_cast<float*>(to) = *static_cast<const float*>(from);
                break;
            case Kind::Bool:
                *static_cast<bool*>(to) = *static_cast<const bool*>(from);
                break;
            case Kind::String:
                *static_cast<std::string*>(to) = *static_cast<const std::string*>(from);
                break;
            case Kind::Vec3:
                *static_cast<glm::vec3*>(to) = *static_cast<const glm::vec3*>(from);
                break;
            case Kind::Raw:
                *static_cast<Json*>(to) = *static_cast<const Json*>(from);
                break;
            case Kind::Enum:
                type.enumSet(to, type.enumGet(from));
                break;
            case Kind::Record:
                CopyRecord(type, from, to);
                break;
            case Kind::RecordPtr:
                if (type.deref(from) == nullptr) {
                    type.reset(to);
                } else {
                    type.makeNew(to);
                    CopyRecord(*type.element, type.deref(from), type.deref(to));
                }
                break;
            case Kind::List: {
                const std::size_t n = type.size(from);
                type.resize(to, n);
                for (std::size_t i = 0; i < n; ++i) {
                    CopyValue(*type.element, type.at(from, i), type.at(to, i));
                }
                break;
            }
            case Kind::ObjectRef:
            case Kind::ComponentRef: {
                Object* target = type.getRef(from);
                if (auto found = m_objects.find(target); found != m_objects.end()) {
                    target = found->second;
                }
                type.setRef(to, target);
                break;
            }
            case Kind::Variant:
                // The alternative in force cannot be chosen through the field table; the copy keeps its
                // default.
                DebugLog("DailyRewardsInterface: a variant field of " + type.name + " is not copied");
                break;
        }
    }

    World& m_world;                                               // where the copies are made
    std::map<const Object*, Object*> m_objects;                   // source object or component -> its copy
    std::vector<std::pair<Component*, Component*>> m_components;  // source component and its copy
};

}  // namespace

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
    if (Image* image = imageReward.Get()) {
        colorUnclaimed = image->color;
    }
}

void DailyRewardUI::Initialize() {
    if (Text* text = textDay.Get()) {
        text->text = "Day " + std::to_string(day);
    }
    if (Text* text = textReward.Get()) {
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

void DailyRewardUI::Refresh() {
    switch (static_cast<DailyRewardState>(state)) {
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
    c.Op("SnapToReward", &DailyRewardsInterface::SnapToReward);
    c.Op("OnClaimClick", &DailyRewardsInterface::OnClaimClick);
    c.Op("OnCloseRewardClick", &DailyRewardsInterface::OnCloseRewardClick);
}

std::string CountdownText(Ticks remaining) {
    using namespace std::chrono;
    // The parts of the span as a clock shows them: hours within the day, minutes, seconds (cut, not rounded).
    const int64_t totalSeconds = duration_cast<seconds>(remaining).count();
    const long long h = (totalSeconds / 3600) % 24;
    const long long m = (totalSeconds / 60) % 60;
    const long long s = totalSeconds % 60;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02lld:%02lld:%02lld", h, m, s);
    return std::string("Come Back In ") + clock + " For Your Next Reward";
}

void DailyRewardsInterface::Awake() {
    dailyRewards = gameObject().GetComponent<DailyRewards>();
}

void DailyRewardsInterface::OnEnable() {
    DailyRewards* logic = dailyRewards.Get();
    if (logic == nullptr) {
        return;
    }
    logic->onClaimPrize.Connect(*this, &DailyRewardsInterface::OnClaimPrize);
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
    button->onClick.push_back(std::move(action));
}

void DailyRewardsInterface::Update() {
    if (DailyRewards* logic = dailyRewards.Get()) {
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
        GameObject* copy = SubtreeCopier(world()).Copy(*source, dailyRewardsGroup.Get());
        copy->SetLocalScale(glm::vec3(1.0f));
        auto* view = copy->GetComponent<DailyRewardUI>();
        if (view != nullptr) {
            view->day = day;
            view->reward = *logic->GetReward(day);
        }
        copy->SetActive(source->activeSelf());
        if (view != nullptr) {
            view->Initialize();
            dailyRewardsUI.emplace_back(view);
        }
    }
}

void DailyRewardsInterface::UpdateUI() {
    DailyRewards* logic = dailyRewards.Get();
    if (logic == nullptr) {
        return;
    }
    logic->CheckRewards();
    bool isRewardAvailable = false;
    for (const Handle<DailyRewardUI>& handle : dailyRewardsUI) {
        DailyRewardUI* view = handle.Get();
        if (view == nullptr) {
            continue;
        }
        if (view->day == logic->availableReward) {
            view->state = static_cast<int>(DailyRewardState::UNCLAIMED_AVAILABLE);
            isRewardAvailable = true;
        } else if (view->day > logic->lastReward) {
            view->state = static_cast<int>(DailyRewardState::UNCLAIMED_UNAVAILABLE);
        } else {
            view->state = static_cast<int>(DailyRewardState::CLAIMED);
        }
        view->Refresh();
    }
    if (Button* claim = buttonClaim.Get()) {
        claim->gameObject().SetActive(isRewardAvailable);
    }
    if (isRewardAvailable) {
        SnapToReward();
        if (Text* due = textTimeDue.Get()) {
            due->text = kReadyText;
        }
    }
    readyToClaim = isRewardAvailable;
}

// The widget layout of this engine is worked out when the panel is drawn, from the rectangles as they are
// at that moment, so there is no stale layout to bring up to date here and the grid is not moved.
void DailyRewardsInterface::SnapToReward() {}

void DailyRewardsInterface::OnInitialize(bool error, const std::string& /*message*/) {
    if (error) {
        return;
    }
    UpdateUI();
    DailyRewards* logic = dailyRewards.Get();
    if (GameObject* root = canvas.Get(); root != nullptr && logic != nullptr) {
        root->SetActive(logic->keepOpen || logic->availableReward > 0);
    }
    SnapToReward();
    UpdateCountdown();
}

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
    if (remaining.count() <= 0) {
        readyToClaim = true;
        UpdateUI();
        SnapToReward();
    } else if (Text* due = textTimeDue.Get()) {
        due->text = CountdownText(remaining);
    }
}

void DailyRewardsInterface::OnClaimClick() {
    if (DailyRewards* logic = dailyRewards.Get()) {
        logic->ClaimPrize();
    }
    readyToClaim = false;
    UpdateUI();
}

void DailyRewardsInterface::OnCloseRewardClick() {
    if (GameObject* panel = panelReward.Get()) {
        panel->SetActive(false);
    }
    DailyRewards* logic = dailyRewards.Get();
    if (GameObject* root = canvas.Get(); root != nullptr && logic != nullptr) {
        root->SetActive(logic->keepOpen);
    }
}

}  // namespace qs
