#pragma once
// The calendar's panel: DailyRewardsInterface shows one DailyRewardUI per day of DailyRewards' sequence,
// a claim control, a countdown text and a message panel for the reward just claimed.
//
// Scene wiring (DailyRewardsInterface on the same object as DailyRewards):
//   {"type": "DailyRewardsInterface", "canvas": "/DailyRewards/Canvas",
//    "dayTemplate": "/DailyRewards/Templates/Day", "dailyRewardsGroup": "/DailyRewards/Canvas/Grid",
//    "buttonClaim": "/DailyRewards/Canvas/Claim", "textTimeDue": "/DailyRewards/Canvas/TimeDue",
//    "panelReward": "/DailyRewards/Canvas/RewardPanel", "textReward":
//    "/DailyRewards/Canvas/RewardPanel/Text", "buttonCloseReward": "/DailyRewards/Canvas/RewardPanel/Close"}
//   The two buttons are bound when the panel starts (their onClick lists gain OnClaimClick and
//   OnCloseRewardClick of this class); the scene need not list them.
//   dayTemplate: an object carrying DailyRewardUI, copied (with its children and components, by
//   CopySubtree, platform/scene/subtree_copy.h) once per day under dailyRewardsGroup; the copies keep the
//   template's own active flag, so keep the template active under an inactive holder (as above) for the
//   copies to show. References inside the template point to the copy's own parts in each copy.
//
//   The panel's layout (the grid's row of days included) is worked out each time it is drawn, from the
//   rectangles as they are then: nothing needs bringing up to date after the days change, so the calendar
//   has no step that "snaps" the grid.
//
//   DailyRewardUI on the template: {"type": "DailyRewardUI", "showRewardName": true,
//    "textDay": "<Text>", "textReward": "<Text>", "imageRewardBackground": "<Image>",
//    "imageReward": "<Image>", "colorClaim": [r,g,b], "Glow": "<object, inactive>"}

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "front-end/daily_rewards.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

namespace qs {

// A day's state; scene files and the driver read and write it as its number.
enum class DailyRewardState : int { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

// One day's view.
class DailyRewardUI : public ComponentOf<DailyRewardUI> {
public:
    static constexpr const char* kClassName = "DailyRewardUI";
    static void Describe(ClassBuilder<DailyRewardUI>& c);

    bool showRewardName = false;          // show the amount followed by the reward's name
    Handle<Text> textDay;                 // "Day {0}" with the day number
    Handle<Text> textReward;              // the amount or name
    Handle<Image> imageRewardBackground;  // background, coloured by state
    Handle<Image> imageReward;            // the reward's picture
    glm::vec3 colorClaim{1.0f};           // background colour of a claimed day
    glm::vec3 colorUnclaimed{1.0f};  // background colour of a day not yet due; from imageReward on waking
    Handle<GameObject> Glow;         // highlight of the day that can be claimed
    int day = 0;                     // the day number, from 1
    Reward reward;                   // the day's reward
    DailyRewardState state = DailyRewardState::UNCLAIMED_UNAVAILABLE;

    // Fills the day and reward texts and the picture.
    void Initialize();
    // Shows `state`: the background colour of a claimed or not yet due day, the glow of an available one.
    void Refresh();

    void Awake() override;
};

class DailyRewardsInterface : public ComponentOf<DailyRewardsInterface> {
public:
    static constexpr const char* kClassName = "DailyRewardsInterface";
    static void Describe(ClassBuilder<DailyRewardsInterface>& c);

    static constexpr const char* kReadyText = "You Can Claim Your Reward!";

    Handle<GameObject> canvas;             // root of the calendar panel
    Handle<GameObject> dayTemplate;        // template of one day view, copied once per reward
    Handle<GameObject> dailyRewardsGroup;  // parent of the day views (the grid)
    Handle<Button> buttonClaim;            // claims the available reward; shown only while one is
    Handle<Text> textTimeDue;              // countdown or the ready message
    Handle<GameObject> panelReward;        // message panel for the reward just claimed
    Handle<Text> textReward;               // the message
    Handle<Button> buttonCloseReward;      // closes the message panel
    bool readyToClaim = false;             // true while a reward is available; stops the countdown
    std::vector<Handle<DailyRewardUI>> dailyRewardsUI;  // the day views, in day order
    Handle<DailyRewards> dailyRewards;                  // the calendar logic on the same object

    // Builds one day view per reward from dayTemplate.
    void InitializeDailyRewardsUI();
    // CheckRewards(), then the states of the day views, the claim control and the ready text.
    void UpdateUI();
    // The calendar's start-up is over.
    void OnInitialize(bool error, const std::string& message);
    // A day was just claimed: the message panel with "You got ...!".
    void OnClaimPrize(int day);
    // The countdown step: while no reward is ready, the time left, or the switch to ready at 0.
    void UpdateCountdown();
    // The claim control: ClaimPrize(), readyToClaim = false, UpdateUI().
    void OnClaimClick();
    // The close control of the message panel: hides it, then shows or hides canvas by keepOpen.
    void OnCloseRewardClick();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void BindButton(Button* button, const char* op);
};

// The countdown text for a span still to wait: "Come Back In HH:MM:SS For Your Next Reward", with the
// span's hours part only (0 to 23; whole days are not shown).
std::string CountdownText(Ticks remaining);

}  // namespace qs
