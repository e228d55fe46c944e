// The daily-reward calendar: the round-trip time text, the 24 h / 48 h rules with the wrap after the last
// day, the device clock seam and the return from the background, the panel with its day views, claim
// control, countdown and message, and the driver's `clock` command.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "front-end/daily_rewards.h"
#include "front-end/daily_rewards_clock.h"
#include "front-end/daily_rewards_interface.h"
#include "game-state/game_manager.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"
#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// One frame at sixty a second, which is about 166667 ticks of 100 ns. Loading the scene already
// spends one such frame, so a countdown that starts at a whole hour shows a second less in the
// tests below, such as 18:59:59 for 19 hours.
constexpr double kFrame = 1.0 / 60.0;
// The device time that the fixture installs for each scene test. Its +01:00 offset matters: the
// range test below works out the last reachable moment at this same offset.
constexpr const char* kStart = "2026-12-22T10:00:00.0000000+01:00";
// The claim colour goes into the day template's view and the unclaimed one into its picture. They
// differ, so a test can tell from a background's colour which of the two states was drawn.
const glm::vec3 kClaimColour{0.2f, 0.8f, 0.2f};
const glm::vec3 kUnclaimedColour{0.5f, 0.5f, 0.5f};

// Turns a literal into a time. It uses EXPECT because a function that returns a value cannot use
// ASSERT: a literal that does not parse fails the test, which then goes on with a default
// LocalTime.
LocalTime At(const std::string& text) {
    const auto parsed = ParseRoundTrip(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(LocalTime{});
}

// ---------------------------------------------------------------- the round-trip text

TEST(RoundTripText, WritesTheLocalWallClockWithItsOffsetAndReadsItBackExactly) {
    struct Case {
        const char* text;
        const char* utcText;  // the same instant at +00:00
    };
    // The cases take in both offset signs, a half-hour offset, a leap day, a new year and all
    // seven fraction digits. For 23:59:59.9999999+05:30, taking off five and a half hours gives
    // 18:29:59.9999999 on the same day.
    for (const Case c : {Case{"2026-12-22T10:00:00.0000000+01:00", "2026-12-22T09:00:00.0000000+00:00"},
                         Case{"2026-12-22T10:00:00.0000000-05:00", "2026-12-22T15:00:00.0000000+00:00"},
                         Case{"2026-12-22T10:00:00.0000000+05:30", "2026-12-22T04:30:00.0000000+00:00"},
                         Case{"2024-02-29T23:59:59.9999999+05:30", "2024-02-29T18:29:59.9999999+00:00"},
                         Case{"2027-01-01T00:30:00.1234567-05:00", "2027-01-01T05:30:00.1234567+00:00"}}) {
        SCOPED_TRACE(c.text);
        const LocalTime local = At(c.text);
        EXPECT_EQ(FormatRoundTrip(local), c.text);
        // Compares the instants alone, since the two texts carry different offsets.
        EXPECT_EQ(local.utc, At(c.utcText).utc);
        EXPECT_EQ(ParseRoundTrip(FormatRoundTrip(local)), local);
    }
    // Crossing midnight and a day boundary keeps the offset and moves the wall clock.
    EXPECT_EQ(FormatRoundTrip(At("2026-12-31T23:00:00.0000000-05:00") + hours(2)),
              "2027-01-01T01:00:00.0000000-05:00");
}

TEST(RoundTripText, AnythingElseDoesNotRead) {
    // Each entry breaks one rule of the form: fraction digits and a numeric offset must be there,
    // the T cannot be a space, and trailing text is refused. Ranges count as well: 2026 has no 29
    // February, hour 24, minute 60 and year 0 do not exist, and +15:00 is too large an offset.
    for (const char* text :
         {"", "yesterday", "2026-12-22T10:00:00Z", "2026-12-22T10:00:00.0000000Z",
          "2026-12-22T10:00:00.0000000", "2026-12-22T10:00:00+01:00", "2026-12-22 10:00:00.0000000+01:00",
          "2026-13-01T10:00:00.0000000+01:00", "2026-02-29T10:00:00.0000000+01:00",
          "2026-12-22T24:00:00.0000000+01:00", "2026-12-22T10:60:00.0000000+01:00",
          "2026-12-22T10:00:00.0000000+15:00", "2026-12-22T10:00:00.0000000+01:60",
          "2026-12-22T10:00:00.0000000+01:00 ", "12/22/2026 10:00:00", "0000-01-01T00:00:00.0000000+00:00",
          "2026-12-22T10:00:00.00000a0+01:00"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseRoundTrip(text).has_value());
    }
}

TEST(RoundTripText, HoldsYearsOneToTenThousandAndNothingWrittenFallsOutsideThem) {
    // The limits apply to the wall clock, not to the UTC instant. At +05:30 the last moment is
    // 18:29:59.9999999 in UTC, yet one more tick is already out of range. The first moment at
    // -05:00 is 05:00 in UTC, and one tick less is out as well.
    const LocalTime last = At("9999-12-31T23:59:59.9999999+05:30");
    const LocalTime first = At("0001-01-01T00:00:00.0000000-05:00");
    EXPECT_TRUE(InRoundTripRange(last));
    EXPECT_TRUE(InRoundTripRange(first));
    EXPECT_FALSE(InRoundTripRange(last + Ticks(1)));
    EXPECT_FALSE(InRoundTripRange(first + Ticks(-1)));
    // Writing clamps where the range test refuses: a time 30 hours past the end comes out as the
    // last moment, with its offset kept. The text therefore still parses, whatever time is handed
    // in.
    EXPECT_EQ(FormatRoundTrip(last + hours(30)), "9999-12-31T23:59:59.9999999+05:30")
        << "written as the last";
    EXPECT_EQ(FormatRoundTrip(first + hours(-30)), "0001-01-01T00:00:00.0000000-05:00");
    // The `moves` flag tells whether the span may be applied. A refused move gives an empty
    // optional, not a clamped time.
    struct Case {
        LocalTime from;
        Ticks span;
        bool moves;
    };
    const LocalTime end = At("9999-12-31T23:59:59.9999999+01:00");  // the last moment at kStart's offset
    // The extreme spans check that the range is decided before the sum is made, as overflow of a
    // signed count is undefined in C++.
    constexpr Ticks kMost = Ticks::max();
    constexpr Ticks kLeast = Ticks::min();
    // Both edges are inclusive: from kStart the span to `end` moves, and that span plus one tick
    // does not. A zero span from the last moment also counts as a move.
    for (const Case c :
         {Case{last, Ticks(0), true}, Case{last, Ticks(1), false}, Case{last, -hours(1), true},
          Case{first, Ticks(-1), false}, Case{first, hours(1), true}, Case{first, kMost, false},
          Case{last, kLeast, false}, Case{At(kStart), kMost, false}, Case{At(kStart), kLeast, false},
          Case{At(kStart), end - At(kStart), true}, Case{At(kStart), end - At(kStart) + Ticks(1), false}}) {
        const std::optional<LocalTime> moved = MovedWithinRoundTripRange(c.from, c.span);
        EXPECT_EQ(moved.has_value(), c.moves) << FormatRoundTrip(c.from) << " by " << c.span.count();
        // The plain sum is made inside this branch, so the test itself never adds one of the
        // extreme spans that has to be refused.
        if (moved) {
            EXPECT_EQ(*moved, c.from + c.span);
            EXPECT_TRUE(ParseRoundTrip(FormatRoundTrip(*moved)).has_value());
        }
    }
}

TEST(CountdownTextTest, ShowsTheHoursMinutesAndSecondsPartsCutNotRounded) {
    struct Case {
        Ticks remaining;
        const char* clock;
    };
    // The parts are cut: a frame short of 24 hours shows 23:59:59, and a single tick shows
    // 00:00:00. The hours are the part left over after whole days, so 25 h 30 min reads 01:30:00.
    for (const Case c : {Case{hours(24) - Ticks(166667), "23:59:59"}, Case{seconds(1), "00:00:01"},
                         Case{Ticks(1), "00:00:00"}, Case{hours(5) + minutes(7) + seconds(9), "05:07:09"},
                         Case{hours(25) + minutes(30), "01:30:00"}}) {
        SCOPED_TRACE(c.clock);
        EXPECT_EQ(CountdownText(c.remaining),
                  std::string("Come Back In ") + c.clock + " For Your Next Reward");
    }
}

// ---------------------------------------------------------------- the calendar in a scene

struct CalendarOptions {
    // Day n pays n times 100 coins by default, so the amount paid tells which day was claimed: 400
    // means day 4.
    std::vector<Reward> rewards = {{"Coins", 100, "coins"},
                                   {"Coins", 200, "coins"},
                                   {"Coins", 300, "coins"},
                                   {"Coins", 400, "coins"},
                                   {"Coins", 500, "coins"}};
    // Whether the canvas stays visible when no reward is due and after the message is closed.
    bool keepOpen = true;
    // Whether a day view adds the unit to a non-zero amount, as "250 Coins" or plain "250".
    bool showRewardName = true;
};

// The order of the list decides the days: the first entry becomes day 1.
Json RewardsJson(const std::vector<Reward>& rewards) {
    Json list = Json::array();
    for (const Reward& r : rewards) {
        list.push_back({{"unit", r.unit}, {"reward", r.reward}, {"sprite", r.sprite}});
    }
    return list;
}

// The calendar object: the logic, the panel, an inactive holder of the day template, and the canvas.
Json CalendarObject(const CalendarOptions& o) {
    // Components name their parts by absolute scene path, so these strings must match the object
    // names nested below. Renaming an object means changing its path here too.
    const std::string root = "/DailyRewards";
    const std::string day = root + "/Templates/Day";
    // The paths lead to the template's own parts. A copy made for a day has to point at the copied
    // parts instead, which the day-view test checks. The background has no colour of its own in
    // this scene; the unclaimed colour sits on the picture.
    const Json dayTemplate = {
        {"name", "Day"},
        {"components", Json::array({{{"type", "DailyRewardUI"},
                                     {"showRewardName", o.showRewardName},
                                     {"textDay", day + "/DayText"},
                                     {"textReward", day + "/RewardText"},
                                     {"imageRewardBackground", day + "/Background"},
                                     {"imageReward", day + "/Picture"},
                                     {"colorClaim", {kClaimColour.x, kClaimColour.y, kClaimColour.z}},
                                     {"Glow", day + "/Glow"}}})},
        {"children",
         Json::array(
             {{{"name", "DayText"}, {"components", Json::array({{{"type", "Text"}}})}},
              {{"name", "RewardText"}, {"components", Json::array({{{"type", "Text"}}})}},
              {{"name", "Background"}, {"components", Json::array({{{"type", "Image"}}})}},
              {{"name", "Picture"},
               {"components",
                Json::array({{{"type", "Image"},
                              {"color", {kUnclaimedColour.x, kUnclaimedColour.y, kUnclaimedColour.z}}}})}},
              {{"name", "Glow"}, {"active", false}}})}};
    // The grid starts empty and receives one day view per reward. The message panel starts
    // inactive, so a test that finds it active knows that a claim has opened it.
    const Json canvas = {
        {"name", "Canvas"},
        {"children",
         Json::array(
             {{{"name", "Grid"}},
              {{"name", "Claim"}, {"components", Json::array({{{"type", "Button"}}})}},
              {{"name", "TimeDue"}, {"components", Json::array({{{"type", "Text"}}})}},
              {{"name", "RewardPanel"},
               {"active", false},
               {"children",
                Json::array({{{"name", "Text"}, {"components", Json::array({{{"type", "Text"}}})}},
                             {{"name", "Close"}, {"components", Json::array({{{"type", "Button"}}})}}})}}})}};
    // The logic and the panel sit together on the root object, with the canvas as a child. Hiding
    // the canvas leaves both components on an active object, so the countdown text is still
    // written. Load also relies on finding the panel beside the calendar.
    return {
        {"name", "DailyRewards"},
        {"components",
         Json::array(
             {{{"type", "DailyRewards"}, {"keepOpen", o.keepOpen}, {"rewards", RewardsJson(o.rewards)}},
              {{"type", "DailyRewardsInterface"},
               {"canvas", root + "/Canvas"},
               {"dayTemplate", day},
               {"dailyRewardsGroup", root + "/Canvas/Grid"},
               {"buttonClaim", root + "/Canvas/Claim"},
               {"textTimeDue", root + "/Canvas/TimeDue"},
               {"panelReward", root + "/Canvas/RewardPanel"},
               {"textReward", root + "/Canvas/RewardPanel/Text"},
               {"buttonCloseReward", root + "/Canvas/RewardPanel/Close"}}})},
        {"children",
         Json::array({{{"name", "Templates"}, {"active", false}, {"children", Json::array({dayTemplate})}},
                      canvas})}};
}

// Runs one engine against a device clock that moves when a test moves it. The usual order is
// StoreClaim, then Load, then clicks, frames or clock changes. Table tests call SetUp again for
// each case to get a new engine and clock.
class DailyRewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.reset();  // one game at a time, also when a table of cases starts afresh
        // The clock is installed before the engine is made, so the game has the test's time from
        // its start. After a repeated SetUp, `calendar` and `panel` still hold the former engine's
        // pointers until Load sets them again.
        clock = std::make_shared<SettableDeviceClock>(At(kStart));
        InstallDeviceClock(clock);
        engine = MakeEngine({.assetsDir = assets.path()});
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the engine goes first, so no running game has its clock taken
        // away.
        engine.reset();
        InstallDeviceClock(nullptr);
    }
    // A stored claim of `day`, `hoursAgo` hours before the device clock's time.
    void StoreClaim(int day, double hoursAgo) {
        // Must come before Load, whose first frame makes the check that reads both stored values.
        engine->prefs().SetInt(DailyRewards::kLastRewardKey, day);
        // Takes fractions of an hour: 23.99 becomes 23 h 59 min 24 s, just short of a day. A
        // negative value puts the claim in the future, which looks to the calendar like a clock
        // that was set back.
        const auto ago =
            std::chrono::duration_cast<Ticks>(std::chrono::duration<double, std::ratio<3600>>(hoursAgo));
        engine->prefs().SetString(DailyRewards::kLastRewardTimeKey,
                                  FormatRoundTrip(LocalTime{clock->Now().utc - ago, clock->Now().offset}));
    }
    // Loads the menu with the calendar and runs its first frame (the start-up).
    void Load(const CalendarOptions& o = {}) {
        // The scene needs a GameManager as well, since it holds the currency that a claim pays
        // into. The file is written anew on each call, so a table of cases can change the options.
        WriteScene(
            assets.path(), "Menu",
            Json::array({{{"name", "GameManager"}, {"components", Json::array({{{"type", "GameManager"}}})}},
                         CalendarObject(o)}));
        std::string error;
        // A failed ASSERT leaves this helper but not the test that called it, so the test body
        // goes on after a failed load.
        ASSERT_TRUE(engine->LoadSceneNow("Menu", &error)) << error;
        engine->Frame(kFrame);
        calendar = DailyRewards::Instance();
        ASSERT_NE(calendar, nullptr);
        panel = calendar->gameObject().GetComponent<DailyRewardsInterface>();
        ASSERT_NE(panel, nullptr);
    }
    GameObject& Object(const std::string& path) const {
        // The lookup reaches inactive objects too. The tests depend on this when they ask for a
        // hidden claim control, message panel or canvas.
        GameObject* o = engine->world().FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    std::string TextAt(const std::string& path) const { return Object(path).GetComponent<Text>()->text; }
    void Click(const std::string& path) {
        std::string error;
        // Presses the control through its Button, so a refused press fails the test along with the
        // button's own reason.
        EXPECT_TRUE(Object(path).GetComponent<Button>()->Click(&error)) << error;
    }
    DailyRewardUI& View(int day) const {
        // Days count from 1 and the list from 0, so day 1 is element 0. With at(), a day outside
        // the list throws; day 0 turns into a huge index and throws too.
        return *panel->dailyRewardsUI.at(static_cast<std::size_t>(day - 1)).Get();
    }
    // The view keeps its state as a plain int, as the field-table test shows, so it is cast here
    // for readable comparisons.
    DailyRewardState State(int day) const { return static_cast<DailyRewardState>(View(day).state); }
    int Coins() const { return GameManager::Instance()->Currency; }
    // Reading leaves the lines in the log, so the same lines can be counted again. Tests that want
    // a clean start call Take on the log first.
    std::vector<std::string> LogLines() const { return engine->log().Unread(); }
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    std::size_t LinesContaining(const std::string& part) const {
        std::size_t n = 0;
        for (const std::string& line : LogLines()) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    TempDir assets;
    std::shared_ptr<SettableDeviceClock> clock;
    std::unique_ptr<Engine> engine;
    // Both pointers belong to objects in the engine's world and are of use while that engine
    // lives.
    DailyRewards* calendar = nullptr;
    DailyRewardsInterface* panel = nullptr;
};

TEST_F(DailyRewardsTest, TheDayThatCanBeClaimedFollowsTheHoursSinceTheLastClaim) {
    struct Case {
        int lastDay;
        double hoursAgo;
        int available;
        int lastReward;
        const char* what;
    };
    // The window runs from 24 hours, included, to 48 hours, excluded. The sign of the difference
    // does not matter: a claim 30 hours in the future falls in the window and offers day 4, while
    // one 60 hours ahead restarts. On a restart, or after day 5, `lastReward` drops to 0 and day 1
    // is due.
    for (const Case c :
         {Case{3, 0.0, 0, 3, "just claimed"}, Case{3, 23.99, 0, 3, "not a day yet"},
          Case{3, 24.0, 4, 3, "24 h: the next day"}, Case{3, 30.0, 4, 3, "30 h: the next day"},
          Case{3, 47.99, 4, 3, "still within the window"}, Case{3, 48.0, 1, 0, "48 h: restart"},
          Case{3, 50.0, 1, 0, "50 h: restart"}, Case{5, 30.0, 1, 0, "after the last day: day 1"},
          Case{3, -30.0, 4, 3, "a clock set back a day counts as a day forward"},
          Case{3, -10.0, 0, 3, "a clock set back less than a day"},
          Case{3, -60.0, 1, 0, "a clock set back two days restarts"}}) {
        SCOPED_TRACE(c.what);
        // The test framework has already run SetUp once for the whole test. Running it again gives
        // each row its own engine, so a claim stored for one row cannot decide the next.
        SetUp();
        StoreClaim(c.lastDay, c.hoursAgo);
        Load();
        EXPECT_EQ(calendar->availableReward, c.available);
        EXPECT_EQ(calendar->lastReward, c.lastReward);
        EXPECT_EQ(panel->readyToClaim, c.available > 0);
        EXPECT_EQ(Object("/DailyRewards/Canvas/Claim").activeSelf(), c.available > 0);
    }
}

TEST_F(DailyRewardsTest, FirstStartOffersDayOneAndClaimingItPaysStoresAndStartsTheCountdown) {
    Load();
    EXPECT_EQ(calendar->availableReward, 1);
    EXPECT_TRUE(Object("/DailyRewards/Canvas/Claim").activeSelf());
    EXPECT_EQ(TextAt("/DailyRewards/Canvas/TimeDue"), DailyRewardsInterface::kReadyText);
    ASSERT_EQ(panel->dailyRewardsUI.size(), 5u);
    EXPECT_EQ(State(1), DailyRewardState::UNCLAIMED_AVAILABLE);
    EXPECT_TRUE(View(1).Glow->activeSelf());
    EXPECT_FALSE(View(2).Glow->activeSelf());

    // Payments are checked as a difference, so the test does not depend on the currency a new game
    // starts with.
    const int before = Coins();
    std::vector<int> claimed;
    // The qualified name is needed because plain `Object` names the fixture's lookup method inside
    // a test body.
    qs::Object listener;
    calendar->onClaimPrize.Connect(listener, [&](int day) {
        claimed.push_back(day);
        EXPECT_FALSE(engine->prefs().HasKey(DailyRewards::kLastRewardKey))
            << "raised before anything is stored";
    });
    Click("/DailyRewards/Canvas/Claim");
    EXPECT_EQ(claimed, std::vector<int>{1});
    EXPECT_EQ(Coins(), before + 100);
    // ReadSaved shows what has reached the saved store, not just the live values. If the payment
    // were saved first, the store could hold the coins while the day could still be claimed.
    EXPECT_EQ(engine->prefs().ReadSaved().count(DailyRewards::kLastRewardTimeKey), 1u)
        << "the claim is stored before the payment, which saves the store";
    EXPECT_EQ(engine->prefs().GetInt(DailyRewards::kLastRewardKey), 1);
    // No frame runs between the click and this check, so the calendar's time is still the one that
    // was written.
    EXPECT_EQ(engine->prefs().GetString(DailyRewards::kLastRewardTimeKey), FormatRoundTrip(calendar->now));
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine->prefs().GetInt(DailyRewards::kDebugTimeKey, -1), 0);
    EXPECT_TRUE(Object("/DailyRewards/Canvas/RewardPanel").activeSelf());
    EXPECT_EQ(TextAt("/DailyRewards/Canvas/RewardPanel/Text"), "You got 100 Coins!");
    EXPECT_EQ(State(1), DailyRewardState::CLAIMED);
    EXPECT_EQ(View(1).imageRewardBackground->color, kClaimColour);
    EXPECT_EQ(State(2), DailyRewardState::UNCLAIMED_UNAVAILABLE);
    EXPECT_FALSE(Object("/DailyRewards/Canvas/Claim").activeSelf());
    EXPECT_EQ(calendar->availableReward, 0);

    // The countdown text is brought up to date by a frame, not by the claim itself. One frame
    // after the claim, 24 hours less a sixtieth of a second is cut to 23:59:59.
    engine->Frame(kFrame);
    EXPECT_EQ(TextAt("/DailyRewards/Canvas/TimeDue"), "Come Back In 23:59:59 For Your Next Reward");

    // A second claim from outside: logged, nothing changes.
    const int after = Coins();
    // Called directly because the claim control is now hidden. With `availableReward` at 0, the
    // calendar itself has to refuse.
    calendar->ClaimPrize();
    EXPECT_EQ(Coins(), after);
    EXPECT_EQ(LinesContaining("Error! The player is trying to claim the same reward twice."), 1u);
    EXPECT_EQ(engine->prefs().GetInt(DailyRewards::kLastRewardKey), 1);
}

// Scene files and the driver see a day's state as the number it always was: 0 can be claimed, 1 not yet
// due, 2 claimed.
TEST_F(DailyRewardsTest, ADaysStateReadsAndWritesAsItsNumberThroughTheFieldTable) {
    Load();
    Click("/DailyRewards/Canvas/Claim");
    const FieldInfo* field = View(1).GetClass().fields.FindField("state");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->type->name, "int");
    // Goes through the field's own type and address, as a scene loader would, instead of naming
    // the member. This checks the number that outside readers get.
    auto number = [&](int day) { return ReadJson(FieldRef{field->type, field->address(&View(day))}, {}); };
    EXPECT_EQ(number(1), 2);
    EXPECT_EQ(number(2), 1);

    std::string error;
    // The write changes the stored number and nothing else; the view takes on the claimed colour
    // when Refresh is called below.
    ASSERT_TRUE(WritePlainJson(FieldRef{field->type, field->address(&View(3))}, 2, &error)) << error;
    EXPECT_EQ(State(3), DailyRewardState::CLAIMED);
    View(3).Refresh();
    EXPECT_EQ(View(3).imageRewardBackground->color, kClaimColour);
    ASSERT_TRUE(WritePlainJson(FieldRef{field->type, field->address(&View(3))}, 0, &error)) << error;
    EXPECT_EQ(State(3), DailyRewardState::UNCLAIMED_AVAILABLE);
    // A string is refused although the field stands for a named state: names are not accepted in
    // place of the number. The 0 written just before must survive.
    EXPECT_FALSE(WritePlainJson(FieldRef{field->type, field->address(&View(3))}, "claimed", &error));
    EXPECT_EQ(number(3), 0) << "a refused value changes nothing";
}

TEST_F(DailyRewardsTest, TheCloseControlHidesTheMessageAndKeepsThePanelOnlyWhenAskedTo) {
    for (const bool keepOpen : {true, false}) {
        SCOPED_TRACE(keepOpen);
        // The first round makes a claim and the second expects a reward to be due again, so each
        // round needs the new engine that SetUp makes.
        SetUp();
        CalendarOptions o;
        o.keepOpen = keepOpen;
        Load(o);
        EXPECT_TRUE(Object("/DailyRewards/Canvas").activeSelf()) << "a reward is available";
        Click("/DailyRewards/Canvas/Claim");
        Click("/DailyRewards/Canvas/RewardPanel/Close");
        EXPECT_FALSE(Object("/DailyRewards/Canvas/RewardPanel").activeSelf());
        // With keepOpen false, the claim has left nothing due, so closing the message hides the
        // whole canvas along with it.
        EXPECT_EQ(Object("/DailyRewards/Canvas").activeSelf(), keepOpen);
    }
}

TEST_F(DailyRewardsTest, WithNothingDueThePanelStartsHiddenUnlessKeptOpen) {
    for (const bool keepOpen : {true, false}) {
        SCOPED_TRACE(keepOpen);
        SetUp();
        StoreClaim(2, 5.0);
        CalendarOptions o;
        o.keepOpen = keepOpen;
        Load(o);
        EXPECT_EQ(Object("/DailyRewards/Canvas").activeSelf(), keepOpen);
        // A claim 5 hours old leaves 19 hours, less the frame that Load has run. The text is
        // checked in both rounds, so it is written even while the canvas is hidden.
        EXPECT_EQ(TextAt("/DailyRewards/Canvas/TimeDue"), "Come Back In 18:59:59 For Your Next Reward");
    }
}

TEST_F(DailyRewardsTest, FiftyHoursAfterDayThreeEveryDayIsUnclaimedAgainAndDayOneIsDue) {
    StoreClaim(3, 50.0);
    Load();
    EXPECT_EQ(State(1), DailyRewardState::UNCLAIMED_AVAILABLE);
    for (int day = 2; day <= 5; ++day) {
        EXPECT_EQ(State(day), DailyRewardState::UNCLAIMED_UNAVAILABLE) << day;
        // This compares the background, yet the expected colour is the one that the template gives
        // to its picture.
        EXPECT_EQ(View(day).imageRewardBackground->color, kUnclaimedColour)
            << "taken from the picture on waking";
    }
    // Empties the log of the start-up's lines, so what follows comes from the one explicit check.
    engine->log().Take();
    calendar->CheckRewards();
    // The hours are cut to whole ones: 50 hours and one frame read as 50. The spaces at the ends
    // belong to the expected lines.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{" Last claim was 50 hours ago.", " Prize reset "}))
        << "one check, its two lines";
}

TEST_F(DailyRewardsTest, ThirtyHoursAfterDayThreeDayFourIsDueAndTheEarlierDaysShowClaimed) {
    StoreClaim(3, 30.0);
    Load();
    // The stored number alone marks the earlier days: with 3 as the last day, days 1 to 3 all show
    // as claimed, although just one claim time is kept.
    for (int day = 1; day <= 3; ++day) {
        EXPECT_EQ(State(day), DailyRewardState::CLAIMED) << day;
    }
    EXPECT_EQ(State(4), DailyRewardState::UNCLAIMED_AVAILABLE);
    EXPECT_EQ(State(5), DailyRewardState::UNCLAIMED_UNAVAILABLE);
    engine->log().Take();
    calendar->CheckRewards();
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{" Last claim was 30 hours ago.", " Player can claim prize 4"}));
    const int before = Coins();
    Click("/DailyRewards/Canvas/Claim");
    EXPECT_EQ(Coins(), before + 400);
}

TEST_F(DailyRewardsTest, AfterTheLastDayTheNextClaimIsDayOne) {
    // Exactly 24 hours after day 4 makes day 5 due, so the last day is reached by a real claim and
    // not by a stored one.
    StoreClaim(4, 24.0);
    Load();
    ASSERT_EQ(calendar->availableReward, 5);
    Click("/DailyRewards/Canvas/Claim");
    EXPECT_EQ(engine->prefs().GetInt(DailyRewards::kLastRewardKey), 5);
    // Moving the device clock does not reach the calendar by itself. The return from the
    // background makes it read the clock again, and 25 hours after day 5 falls in the window but
    // has no sixth day to offer.
    clock->Advance(hours(25));
    calendar->OnApplicationPause(false);
    EXPECT_EQ(calendar->availableReward, 1);
    EXPECT_EQ(calendar->lastReward, 0);
}

TEST_F(DailyRewardsTest, TheDayViewsShowTheirDayAmountAndName) {
    struct Case {
        bool showRewardName;
        Reward reward;
        const char* text;
    };
    // An amount of 0 shows the unit alone, whatever `showRewardName` says; the switch matters for
    // non-zero amounts.
    for (const Case& c :
         {Case{true, {"Coins", 250, "coins"}, "250 Coins"}, Case{false, {"Coins", 250, "coins"}, "250"},
          Case{true, {"Golden Hull", 0, "hull"}, "Golden Hull"},
          Case{false, {"Golden Hull", 0, "hull"}, "Golden Hull"}}) {
        SCOPED_TRACE(c.text);
        SetUp();
        CalendarOptions o;
        o.showRewardName = c.showRewardName;
        // The reward under test is put on day 2 behind a plain first day, so its view can be
        // compared with another copy.
        o.rewards = {{"Coins", 10, "coins"}, c.reward};
        Load(o);
        ASSERT_EQ(panel->dailyRewardsUI.size(), 2u);
        DailyRewardUI& view = View(2);
        EXPECT_EQ(view.day, 2);
        EXPECT_EQ(view.textDay->text, "Day 2");
        EXPECT_EQ(view.textReward->text, c.text);
        EXPECT_EQ(view.imageReward->sprite, c.reward.sprite);
        EXPECT_EQ(view.gameObject().parent(), &Object("/DailyRewards/Canvas/Grid"));
        EXPECT_NE(view.textDay.Get(), View(1).textDay.Get()) << "each copy points at its own parts";
        EXPECT_EQ(view.textDay->gameObject().parent(), &view.gameObject());
        // The template lies under an inactive holder, so a copy has to end up active below the
        // grid to be seen.
        EXPECT_TRUE(view.gameObject().activeInHierarchy());
    }
}

TEST_F(DailyRewardsTest, AZeroCoinRewardShowsItsNameAndPaysNothing) {
    CalendarOptions o;
    o.rewards = {{"Golden Hull", 0, "hull"}, {"Coins", 100, "coins"}};
    Load(o);
    const int before = Coins();
    Click("/DailyRewards/Canvas/Claim");
    EXPECT_EQ(TextAt("/DailyRewards/Canvas/RewardPanel/Text"), "You got Golden Hull!");
    // The claim of a zero reward still counts: the message opens and the day turns claimed, while
    // the currency stays as it was.
    EXPECT_EQ(Coins(), before);
    EXPECT_EQ(State(1), DailyRewardState::CLAIMED);
}

TEST_F(DailyRewardsTest, TheCountdownRunsOnFrameTimeAndTurnsReadyWhenItReachesZero) {
    StoreClaim(1, 23.0);
    Load();
    EXPECT_FALSE(panel->readyToClaim);
    // One hour is left after a claim 23 hours old. Half an hour and the loading frame leave just
    // under 30 minutes, cut to 00:29:59. The second half hour takes the rest below zero. The test
    // never moves the device clock.
    engine->Frame(1800.0);  // half an hour of real time in one frame
    EXPECT_EQ(TextAt("/DailyRewards/Canvas/TimeDue"), "Come Back In 00:29:59 For Your Next Reward");
    engine->Frame(1800.0);
    EXPECT_TRUE(panel->readyToClaim);
    EXPECT_EQ(calendar->availableReward, 2);
    EXPECT_EQ(TextAt("/DailyRewards/Canvas/TimeDue"), DailyRewardsInterface::kReadyText);
    EXPECT_TRUE(Object("/DailyRewards/Canvas/Claim").activeSelf());
}

TEST_F(DailyRewardsTest, ComingBackFromTheBackgroundReadsTheDeviceClockAgain) {
    StoreClaim(2, 1.0);
    Load();
    ASSERT_EQ(calendar->availableReward, 0);
    // The claim is now 30 hours old by the device clock, but still about 1 hour old by the
    // calendar's. Going away keeps the old answer; coming back makes day 3 due.
    clock->Advance(hours(29));
    calendar->OnApplicationPause(true);
    EXPECT_EQ(calendar->availableReward, 0) << "going to the background checks with the calendar's own clock";
    calendar->OnApplicationPause(false);
    EXPECT_EQ(calendar->now, clock->Now());
    EXPECT_EQ(calendar->availableReward, 3);
}

TEST_F(DailyRewardsTest, TheAppsBackgroundNotificationReachesTheCalendar) {
    StoreClaim(2, 1.0);
    Load();
    ASSERT_EQ(calendar->availableReward, 0);
    clock->Advance(hours(29));
    // Clears the start-up's checks, so the counts below belong to the background changes.
    engine->log().Take();
    engine->SetInBackground(true);
    EXPECT_TRUE(engine->app().InBackground());
    EXPECT_EQ(calendar->availableReward, 0) << "going away checks with the calendar's own clock";
    EXPECT_EQ(LinesContaining("Last claim was"), 1u) << "the rewards were checked";
    // The log is read without being emptied, so the count stays at 1 when the repeated
    // notification causes no second check.
    engine->SetInBackground(true);
    EXPECT_EQ(LinesContaining("Last claim was"), 1u) << "no news, no check";

    engine->SetInBackground(false);
    EXPECT_EQ(calendar->now, clock->Now());
    EXPECT_EQ(calendar->availableReward, 3);
    engine->Frame(kFrame);
    EXPECT_TRUE(Object("/DailyRewards/Canvas/Claim").activeSelf())
        << "the panel shows the day on its next frame";

    // A reloaded menu's second calendar destroys itself and hears nothing; the first one goes on hearing.
    ASSERT_TRUE(engine->LoadSceneNow("Menu"));
    engine->Frame(kFrame);
    // By now the claim is 60 hours old on the device clock, which means a restart. The check still
    // logs its "Last claim was" line, so one calendar gives two lines; a second listener would add
    // its own.
    clock->Advance(hours(30));
    engine->log().Take();
    engine->SetInBackground(true);
    engine->SetInBackground(false);
    EXPECT_EQ(LinesContaining("Last claim was"), 2u) << "one calendar, away and back";
    EXPECT_EQ(DailyRewards::Instance(), calendar);
    EXPECT_EQ(calendar->now, clock->Now());
}

TEST_F(DailyRewardsTest, TheDebugOffsetCountsInEveryComparisonAndIsStoredWithTheClaim) {
    // The stored number is in hours. The claim is 1 hour old and the offset adds 24, so the
    // comparison sees 25 hours and day 2 is due.
    engine->prefs().SetInt(DailyRewards::kDebugTimeKey, 24);
    StoreClaim(1, 1.0);
    Load();
    EXPECT_EQ(calendar->debugTime, hours(24));
    EXPECT_EQ(calendar->availableReward, 2);
    Click("/DailyRewards/Canvas/Claim");
    EXPECT_EQ(engine->prefs().GetString(DailyRewards::kLastRewardTimeKey),
              FormatRoundTrip(calendar->now + hours(24)));
    EXPECT_EQ(engine->prefs().GetInt(DailyRewards::kDebugTimeKey), 24);
    // The stored time includes the offset and so does the comparison, so the two cancel and a full
    // 24 hours remain. With the offset on one side alone, the result would be a day off.
    EXPECT_EQ(calendar->GetTimeDifference(), hours(24));
}

TEST_F(DailyRewardsTest, AStoredTimeThatDoesNotReadCountsAsNoClaimAndTheClaimOverwritesIt) {
    engine->prefs().SetInt(DailyRewards::kLastRewardKey, 3);
    // Day 3 is stored beside a time in another form. With no usable time the day does not count
    // either, so day 1 is offered and not day 4.
    engine->prefs().SetString(DailyRewards::kLastRewardTimeKey, "12/22/2026 10:00:00");
    Load();
    EXPECT_EQ(calendar->availableReward, 1);
    engine->log().Take();
    calendar->CheckRewards();
    // Besides the complaint about the text there is no second line, so the check neither reports
    // an age nor announces a prize.
    ASSERT_EQ(LogLines().size(), 1u) << "one line a check";
    EXPECT_NE(LogLines()[0].find("is not a round-trip local time"), std::string::npos);
    Click("/DailyRewards/Canvas/Claim");
    EXPECT_EQ(engine->prefs().GetString(DailyRewards::kLastRewardTimeKey), FormatRoundTrip(calendar->now));
    EXPECT_EQ(calendar->availableReward, 0) << "the new claim reads back";
}

TEST_F(DailyRewardsTest, AClaimTimeWrittenAtAnotherOffsetComparesByTheInstant) {
    // Claimed at 10:00 in New York, read in a place at +05:30 thirty hours later.
    engine->prefs().SetInt(DailyRewards::kLastRewardKey, 1);
    engine->prefs().SetString(DailyRewards::kLastRewardTimeKey, "2026-12-21T10:00:00.0000000-05:00");
    // 16:00 at -05:00 is 21:00 in UTC, 30 hours after the claim's 15:00 the day before. The offset
    // of 330 minutes makes the wall clock read 02:30 on the 23rd.
    clock->Set(LocalTime{At("2026-12-22T16:00:00.0000000-05:00").utc, minutes(330)});
    Load();
    // The logged hours are what settle this case. Comparing wall clocks would give 40 and a half
    // hours, which also makes day 2 due, so the day alone could not show the difference. More than
    // one check may have run by now.
    EXPECT_GE(LinesContaining(" Last claim was 30 hours ago."), 1u);
    EXPECT_EQ(calendar->availableReward, 2);
}

TEST_F(DailyRewardsTest, ASecondCalendarInAReloadedSceneGoesAndTheFirstKeepsItsClock) {
    StoreClaim(1, 1.0);
    Load();
    DailyRewards* first = calendar;
    // Runs the calendar's own clock ten minutes ahead while the device clock stays put. The last
    // check needs this gap: a clock read afresh on reload would fall back to the start and fail
    // it.
    engine->Frame(600.0);
    const LocalTime firstNow = first->now;
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Menu", &error)) << error;
    engine->Frame(kFrame);
    EXPECT_EQ(DailyRewards::Instance(), first);
    EXPECT_TRUE(first->gameObject().IsPersistent());
    int calendars = 0;
    // Walks the whole world, because Instance would still give one calendar if a duplicate were
    // left behind.
    engine->world().ForEachObject(
        [&](GameObject& o) { calendars += o.GetComponent<DailyRewards>() != nullptr; });
    EXPECT_EQ(calendars, 1);
    EXPECT_GT(first->now.utc, firstNow.utc) << "its clock ran on";
}

// ---------------------------------------------------------------- the driver's clock command

TEST(DriverClockCommand, MovesTheDeviceClockFromTheFixedStartOrTheGivenOne) {
    TempDir data;
    {
        DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
        // Advancing by 0 reads the clock without moving it. The whole answer is compared, so an
        // added field would fail the test.
        Json a = driver.Send({{"cmd", "clock"}, {"advance_hours", 0}});
        EXPECT_EQ(a, (Json{{"ok", true}, {"device_time", "2026-01-01T12:00:00.0000000+00:00"}}));
        driver.Send({{"cmd", "step"}, {"seconds", 1.5}});
        a = driver.Send({{"cmd", "clock"}, {"advance_hours", -36.5}});
        // The clock stood at 12:00:01.5 on 1 January after the step. Going back 36 hours gives
        // 00:00:01.5 on 31 December, and another half hour gives 23:30:01.5 on the 30th.
        EXPECT_EQ(a["device_time"], "2025-12-30T23:30:01.5000000+00:00") << "stepped time counts too";
        EXPECT_EQ(driver.Quit(), 0);
    }
    {
        TempDir data2;
        DriverProcess driver(
            {"--data-dir", data2.path().string(), "--quiet", "--set", std::string("device_time=") + kStart});
        const Json a = driver.Send({{"cmd", "clock"}, {"advance_hours", 30}});
        // 30 hours after 10:00 on the 22nd is 16:00 on the 23rd, written at the offset of the
        // given start.
        EXPECT_EQ(a["device_time"], "2026-12-23T16:00:00.0000000+01:00");
        EXPECT_EQ(driver.Quit(), 0);
    }
}

TEST(DriverClockCommand, RefusesBadValues) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    // The argument must be present, a number, and no further than 100000 from zero in either
    // direction. A number in quotes and a null are refused like a missing value.
    for (const Json& request : {Json{{"cmd", "clock"}}, Json{{"cmd", "clock"}, {"advance_hours", "24"}},
                                Json{{"cmd", "clock"}, {"advance_hours", 100000.5}},
                                Json{{"cmd", "clock"}, {"advance_hours", -1e9}},
                                Json{{"cmd", "clock"}, {"advance_hours", nullptr}}}) {
        SCOPED_TRACE(request.dump());
        const Json a = driver.Send(request);
        EXPECT_EQ(a["ok"], false);
        // The message must name the argument, so a script's author can see which value was
        // refused.
        EXPECT_TRUE(a["error"].is_string() &&
                    a["error"].get<std::string>().find("advance_hours") != std::string::npos);
    }
    const Json a = driver.Send({{"cmd", "clock"}, {"advance_hours", 100000}});
    EXPECT_EQ(a["ok"], true) << "the bound itself is allowed";
    EXPECT_EQ(driver.Quit(), 0);
}

// The device time a `clock` answer gives, which must read back as a round-trip local time.
std::string DeviceTime(const Json& answer) {
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    // A missing field becomes an empty text, which then fails the parse check below.
    const std::string text = answer.value("device_time", "");
    EXPECT_TRUE(ParseRoundTrip(text).has_value()) << "the device time no longer reads back: " << text;
    return text;
}

TEST(DriverClockCommand, TheDeviceClockStaysWithinTheYearsItsTextCanHold) {
    struct Case {
        const char* start;
        double hours;       // advanced again and again until refused
        const char* bound;  // named by the refusal
    };
    // The starts lie about 84,000 and 82,500 hours from their ends of the range. A single step of
    // 100000 hours is within the command's own bound but runs past the years, so the refusal comes
    // from the clock's range and names it.
    for (const Case c : {Case{"9990-06-01T12:00:00.0000000+02:00", 100000, "9999-12-31T23:59:59.9999999"},
                         Case{"0010-06-01T12:00:00.0000000-05:00", -100000, "0001-01-01T00:00:00.0000000"}}) {
        SCOPED_TRACE(c.start);
        TempDir data;
        DriverProcess driver(
            {"--data-dir", data.path().string(), "--quiet", "--set", std::string("device_time=") + c.start});
        std::string last = DeviceTime(driver.Send({{"cmd", "clock"}, {"advance_hours", 0}}));
        Json refusal;
        // The number of tries is limited, so a clock that never refused would fail the check below
        // instead of looping without end.
        for (int i = 0; i < 4 && refusal.is_null(); ++i) {
            const Json a = driver.Send({{"cmd", "clock"}, {"advance_hours", c.hours}});
            if (a["ok"] == true) {
                last = DeviceTime(a);
            } else {
                refusal = a;
            }
        }
        ASSERT_TRUE(refusal.is_object()) << "a clock that runs past what it can hold is refused";
        // Two members mean `ok` and `error`: a refusal does not carry a device time that could be
        // taken for a new one.
        ASSERT_EQ(refusal.size(), 2u) << refusal.dump();
        const std::string error = refusal["error"].get<std::string>();
        EXPECT_NE(error.find("advance_hours"), std::string::npos) << error;
        EXPECT_NE(error.find(c.bound), std::string::npos) << error;
        EXPECT_EQ(DeviceTime(driver.Send({{"cmd", "clock"}, {"advance_hours", 0}})), last)
            << "the refused advance changed nothing";
        EXPECT_EQ(driver.Quit(), 0);
    }
    // Time stepped past the last moment it can hold leaves the clock there.
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet", "--set",
                          "device_time=9999-12-31T23:59:59.0000000+00:00"});
    // Stepping cannot be refused like the command, so the time is held at the last moment, one
    // second and a tick's width short of the full two.
    Step(driver, 2.0);
    EXPECT_EQ(DeviceTime(driver.Send({{"cmd", "clock"}, {"advance_hours", 0}})),
              "9999-12-31T23:59:59.9999999+00:00");
    // An hour is taken from the held moment, not from the point the step would have reached; that
    // would have given 23:00:01.
    EXPECT_EQ(DeviceTime(driver.Send({{"cmd", "clock"}, {"advance_hours", -1}})),
              "9999-12-31T22:59:59.9999999+00:00")
        << "and it moves back from there";
    EXPECT_EQ(driver.Quit(), 0);
}

// To the main menu of a first launch: the intro skipped, the calendar started.
void ToTheMenu(DriverProcess& driver) {
    Step(driver, 1.1);  // the intro shows a second in
    Tap(driver, "LoadingGame.SkipIntro");
    // As in any helper, a failed ASSERT here returns to the caller without ending its test.
    ASSERT_TRUE(StepUntilScene(driver, "MainMenu", 10.0));
    Step(driver, 0.5);
}

TEST(DriverClockCommand, AClaimAtTheEndOfTheClocksYearsReadsBackAndIsNotPaidTwice) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet", "--set",
                          "device_time=9999-12-31T12:00:00.0000000+00:00"});
    // 12 hours are left in the year, so 13 would pass its end. The refusal leaves the clock at
    // noon for the claim that follows.
    const Json past = driver.Send({{"cmd", "clock"}, {"advance_hours", 13}});
    EXPECT_EQ(past["ok"], false) << "into year 10000: " << past.dump();
    ToTheMenu(driver);
    // A claim made now has its next day beyond the last year, so both the stored text and the
    // 24-hour sums are tried at the edge.
    ASSERT_EQ(Value(driver, "DailyRewards.availableReward"), 1);
    const int coins = Value(driver, "GameManager.Currency").get<int>();
    Tap(driver, "DailyRewardsInterface.OnClaimClick");
    Step(driver, 0.1);
    EXPECT_EQ(Value(driver, "GameManager.Currency"), coins + 100);
    const Json saved = Ok(driver, {{"cmd", "prefs"}})["saved"];
    ASSERT_TRUE(saved.contains("LastRewardTime")) << saved.dump();
    // The text must parse: a stored time that does not counts as no claim, and day 1 would be
    // offered and paid again.
    EXPECT_TRUE(ParseRoundTrip(saved["LastRewardTime"].get<std::string>()).has_value()) << saved.dump();
    EXPECT_EQ(Value(driver, "DailyRewards.availableReward"), 0) << "claimed: nothing more today";
    // Sent as a raw request because the refusal is the expected answer here.
    EXPECT_EQ(driver.Send({{"cmd", "tap"}, {"handler", "DailyRewardsInterface.OnClaimClick"}})["ok"], false)
        << "the claim control has gone";
    EXPECT_EQ(Value(driver, "GameManager.Currency"), coins + 100);
    EXPECT_EQ(driver.Quit(), 0);
}

// The calendar's stored numbers, as a hand-edited or damaged save may hold them, are checked before any
// sum: a "DebugTime" beyond what the clock can hold counts as none, a "LastReward" outside the sequence
// as no day claimed, each with one log line; in-range values keep their meaning.
TEST(DriverClockCommand, StoredCalendarNumbersOutOfRangeCountAsNone) {
    struct Case {
        int debugTime;
        int lastReward;
        int available;  // the day due 30 hours after the stored claim
        const char* line;
    };
    // The claim is 30 hours old by the driver's start time. A debug offset of about two billion
    // hours counts as 0, so day 3 stays due; an offset of 10 is used and gives 40 hours, still
    // inside the window. With -5 or 99 as the last day, nothing counts as claimed and day 1 is
    // due.
    for (const Case c : {Case{2147483647, 2, 3, "DebugTime"}, Case{-2147483647, 2, 3, "DebugTime"},
                         Case{0, -5, 1, "LastReward"}, Case{0, 99, 1, "LastReward"}, Case{0, 2, 3, nullptr},
                         Case{10, 2, 3, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.debugTime) + " " + std::to_string(c.lastReward));
        TempDir data;
        {
            std::string error;
            // Writes the save before the game starts. The block closes the store, and SaveAndWait
            // has finished the write, before the driver opens the same directory.
            auto store = PreferenceStore::Open(data.path() / kPreferencesFileName, {}, &error);
            ASSERT_NE(store, nullptr) << error;
            store->SetInt("DebugTime", c.debugTime);
            store->SetInt("LastReward", c.lastReward);
            store->SetString("LastRewardTime", "2026-01-01T12:00:00.0000000+00:00");
            ASSERT_TRUE(store->SaveAndWait());
        }
        DriverProcess driver({"--data-dir", data.path().string(), "--quiet", "--set",
                              "device_time=2026-01-02T18:00:00.0000000+00:00"});
        ToTheMenu(driver);
        EXPECT_EQ(Value(driver, "DailyRewards.availableReward"), c.available);
        const Json lines = Ok(driver, {{"cmd", "log"}})["lines"];
        std::size_t named = 0;
        for (const auto& line : lines) {
            // The null test comes first, since joining a null pointer to a string is undefined.
            // Each matching line adds one, so a warning repeated on later checks would fail the
            // count.
            named += c.line != nullptr &&
                     line.get<std::string>().find(std::string("stored ") + c.line) != std::string::npos;
        }
        EXPECT_EQ(named, c.line != nullptr ? 1u : 0u) << lines.dump();
        Tap(driver, "DailyRewardsInterface.OnClaimClick");
        // After a bad number was set aside, the new claim must be stored in a form that the next
        // check accepts; otherwise the day would be due again.
        EXPECT_EQ(Value(driver, "DailyRewards.availableReward"), 0) << "the claim reads back";
        EXPECT_EQ(driver.Quit(), 0);
    }
}

}  // namespace
}  // namespace qs::test
