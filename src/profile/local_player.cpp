// Loading and saving the profile, and the clamping setters.
#include "profile/local_player.h"

#include <cmath>

#include "engine/random.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "profile/craps_game_var.h"
#include "profile/profile_store.h"
#include "profile/stored_text.h"

namespace bs {
namespace {

// Stands both for a missing older key and for one already taken over, so a single comparison
// covers the two cases.
constexpr std::string_view kNotPrevious = "notprev";
// The app whose preference file a first start takes balance and level from.
constexpr std::string_view kDefaultImportPackage = "com.brightstake.craps";

// May return null, and logs that each time; callers test the result before writing through it.
engine::Preferences* prefs() {
    engine::Preferences* p = engine::services().prefs;
    if (!p) CrapsGameVar::LogString("profile: no preferences installed, nothing is loaded or saved");
    return p;
}

// Midnight at the start of the day before the given moment's day.
engine::DateTime yesterdayMidnight(engine::DateTime now) { return engine::DateTime{now.date().seconds - 12 * 3600}.date(); }

}  // namespace

// A text that cannot be parsed counts as logged out.
bool LocalPlayer::isLoggedIn() { return parseBoolText(isLoggedIn_).value_or(false); }
void LocalPlayer::isLoggedIn(bool value) { isLoggedIn_ = boolText(value); }

void LocalPlayer::balance(std::int64_t value) { balance_ = value < 0 ? 0 : value; }

void LocalPlayer::level(std::int64_t value) {
    CrapsGameVar::LogString("SETTING TO: " + int64Text(value));
    level_ = value < 2 ? 1 : value;
}

// The test is written as >= 0 because a value that is not a number fails every comparison and so
// ends up as 0. Turned round to < 0, it would let such a value through.
void LocalPlayer::levelProgress(float value) { levelProgress_ = value >= 0 ? value : 0.0f; }

void LocalPlayer::TournmentWinAmount(std::int64_t value) { TournmentWinAmount_ = value < 0 ? 0 : value; }

// Progress is held in percent, so 45 fills 0.45 of the bar and anything from 100 up fills it. The
// setter keeps the lower end at 0.
float LocalPlayer::levelBarFill() { return std::fmin(levelProgress_ / 100.0f, 1.0f); }

void LocalPlayer::LoadLocalPlayer() {
    // Opens the way for SaveLocalPlayer(), which does nothing until this is set. It is set even
    // when no preferences are installed.
    isInitialized = true;
    friends.clear();
    engine::Preferences* p = prefs();
    const ProfileReader in(p);
    // Taken once, so the time defaults below are all counted from the same moment.
    const engine::DateTime now = engine::DateTime::now();

    // Key spellings such as "_levelProgres" and "_lastBouns" are the ones SaveLocalPlayer()
    // writes. Changing one on one side only would make the saved value unreachable and bring back
    // its default.
    serverID_ = in.text("_serverID", "");
    facebookID_ = in.text("_facebookID", "");
    // Level, balance and progress go through their setters, so an out-of-range stored value is
    // clamped while loading.
    level(in.number("_level", 1));
    balance(in.number("_balance", 10000));
    levelProgress(in.decimal("_levelProgres", 0));
    isLoggedIn(in.flag("_fbLoginState", false));
    // The guest name is built on every load, even when a stored name replaces it, so a random
    // number is drawn each time. A new guest keeps the name only once a save has stored it.
    name_ = in.text("_name", "Guest" + std::to_string(engine::Random::range(1000, 10000)));
    // Without a stored time the last bonus counts as one day old; the next default works the same
    // way with twelve hours.
    lastBounsTime_ = in.time("_lastBouns", now.addDays(-1));
    MystryTime_ = in.time("_mystrytime", now.addHours(-12));
    PlayerFBonServer_ = in.flag("_playeronserver", false);
    mystrycreated_ = in.flag("mystrycreate", true);
    MystryOnSceneload_ = in.flag("mystryonsceneload", true);
    emailID_ = in.text("_emailid", "");
    Languageindex_ = in.integer("_language", 0);
    Dailybetamount_ = in.number("_dailybettask1", 0);
    Dailywinamount_ = in.number("_dailywintask1", 0);
    DailyRoundtask_ = in.flag("_dailyroundtask2", false);
    Dailybetspotvalue_ = in.flag("_dailybetspottask3", false);
    Dailyunlocktask_ = in.flag("_dailybetunlocktask4", false);
    Task1Completed_ = in.flag("_task1completed", false);
    Task2Completed_ = in.flag("_task2completed", false);
    Task3Completed_ = in.flag("_task3completed", false);
    Task4Completed_ = in.flag("_task4completed", false);
    // The default is yesterday's midnight: half a day before today's midnight is noon yesterday,
    // and the date of that is the start of that day.
    DailyTasktime_ = in.time("_dailytasktime", yesterdayMidnight(now));
    Activetask1_ = in.integer("_activetask1", 0);
    Activetask2_ = in.integer("_activetask2", 0);
    Activetask3_ = in.integer("_activetask3", 0);
    Activetask4_ = in.integer("_activetask4", 0);
    CollectedTask1_ = in.flag("_collectedtask1", false);
    CollectedTask2_ = in.flag("_collectedtask2", false);
    CollectedTask3_ = in.flag("_collectedtask3", false);
    CollectedTask4_ = in.flag("_collectedtask4", false);
    PreviousTask4Complete_ = in.flag("_previoustask4complete", false);
    PreviousTask4Number_ = in.integer("_previoustask4number", 9);
    DailyTaskReward1Value_ = in.number("_dailytaskreward1", 0);
    DailyTaskReward2Value_ = in.number("_dailytaskreward2", 0);
    DailyTaskReward3Value_ = in.number("_dailytaskreward3", 0);
    DailyTaskReward4Value_ = in.number("_dailytaskreward4", 0);
    SpinWheelTime_ = in.time("_spinwheeltime", yesterdayMidnight(now));
    // Read with floatSlot, unlike the level progress, which uses decimal. The save uses the same
    // pairing, and the two calls have to change together.
    lastMysteryAddTime_ = in.floatSlot("_lastMysteryAddTime", 0);
    isSoundEnabled_ = in.flag("_sounds", true);
    isMusicEnabled_ = in.flag("_ismusicenabled", true);
    // A missing key means a first start. The flag stays local, because after this load it is only
    // ever stored as "False".
    const bool firstTime = in.flag("_firstTime", true);
    isNotificationsEnabled_ = in.flag("_notifications", true);
    isfirsttimecouchcase_ = in.flag("firstcouchcase", true);
    WillNotRateApp_ = in.flag("_willnotRate", false);
    PlayerStats_ = in.text("_playerstats", "");
    GamePlayedOfflineNo_ = in.integer("gameplayerofflineno", 0);
    GamePlayedOnlineNo_ = in.integer("gameplayeronlineno", 0);
    LoginCount_ = in.number("_logincount", 0);
    AvatarIndex_ = in.integer("_avatarindex", -1);
    TournmentWinAmount(in.number("_tournmentwin", 0));
    RewardData_ = in.text("_rewarddata", "");
    RewardDataStatus_ = in.text("_rewardsatus", "");
    RewardDataPevious_ = in.text("_rewardprevious", "");
    rewardCompletedNo_ = in.integer("_rewardcompletedno", 0);

    if (firstTime && p) {
        // Runs after the fields have been filled, so imported values replace those just loaded.
        // The setting can name another package than the default.
        importPreferences(engine::Settings::get("import.package", kDefaultImportPackage), "pref");
        // Stored and flushed at once rather than left to the next save, so a game that ends early
        // does not import again over the player's progress.
        p->setString("_firstTime", "False");
        if (!p->flush()) CrapsGameVar::LogString("profile: could not store the first-start mark; will retry");
    }

    // An older version kept balance, level and the social-network id under other keys; they
    // win over an import, and the player registers anew.
    if (in.text("userServerID", kNotPrevious) != kNotPrevious) {
        // With the id empty, the profile no longer points at the account it had on the server.
        serverID_.clear();
        facebookID_ = in.text("userFbID", "");
        balance_ = in.number("money", 10000);
        level_ = in.integer("level", 1);
        // Makes the next load skip this block. There is no flush here, so the mark is left to a
        // later one, such as that of the save which also stores the balance and level taken over.
        p->setString("userServerID", kNotPrevious);
        CrapsGameVar::LogString("profile: took over the balance and level of the older keys");
    }

    ReviewCheck_ = in.flag("reviewCheck", false);
    ReviewValue_ = in.integer("reviewValue", 6);
}

std::int64_t LocalPlayer::balanceToStore() {
    // An empty seatedBalance means the player is not at a table. If 10000 was held before sitting
    // down and leaving now would give 7500, then 7500 is stored while balance_ stays 10000.
    const std::int64_t value = seatedBalance ? seatedBalance() : balance_;
    return value < 0 ? 0 : value;
}

void LocalPlayer::SaveLocalPlayer() {
    // Before a load the fields hold only their start values, and writing them would replace the
    // stored profile.
    if (!isInitialized) return;
    // The field is public and can be set without its clamping setter, so the lower limit is
    // applied again here.
    if (balance_ < 0) balance_ = 0;
    engine::Preferences* p = prefs();
    if (!p) return;
    ProfileWriter out(p);

    out.text("_serverID", serverID_);
    out.text("_facebookID", facebookID_);
    out.number("_level", level_);
    // Asked once and kept, so the stored amount and the one in the log line are the same even if
    // the table's answer changes.
    const std::int64_t storedBalance = balanceToStore();
    out.number("_balance", storedBalance);
    out.decimal("_levelProgres", levelProgress_);
    // Written as text because the field already holds the flag in its stored form;
    // LoadLocalPlayer() reads it back as a flag.
    out.text("_fbLoginState", isLoggedIn_);
    out.text("_name", name_);
    out.time("_lastBouns", lastBounsTime_);
    out.time("_mystrytime", MystryTime_);
    out.flag("_playeronserver", PlayerFBonServer_);
    out.flag("mystrycreate", mystrycreated_);
    out.flag("mystryonsceneload", MystryOnSceneload_);
    out.text("_emailid", emailID_);
    out.integer("_language", Languageindex_);
    out.number("_dailybettask1", Dailybetamount_);
    out.number("_dailywintask1", Dailywinamount_);
    out.flag("_dailyroundtask2", DailyRoundtask_);
    out.flag("_dailybetspottask3", Dailybetspotvalue_);
    out.flag("_dailybetunlocktask4", Dailyunlocktask_);
    out.flag("_task1completed", Task1Completed_);
    out.flag("_task2completed", Task2Completed_);
    out.flag("_task3completed", Task3Completed_);
    out.flag("_task4completed", Task4Completed_);
    out.time("_dailytasktime", DailyTasktime_);
    out.integer("_activetask1", Activetask1_);
    out.integer("_activetask2", Activetask2_);
    out.integer("_activetask3", Activetask3_);
    out.integer("_activetask4", Activetask4_);
    out.flag("_collectedtask1", CollectedTask1_);
    out.flag("_collectedtask2", CollectedTask2_);
    out.flag("_collectedtask3", CollectedTask3_);
    out.flag("_collectedtask4", CollectedTask4_);
    out.flag("_previoustask4complete", PreviousTask4Complete_);
    out.integer("_previoustask4number", PreviousTask4Number_);
    out.number("_dailytaskreward1", DailyTaskReward1Value_);
    out.number("_dailytaskreward2", DailyTaskReward2Value_);
    out.number("_dailytaskreward3", DailyTaskReward3Value_);
    out.number("_dailytaskreward4", DailyTaskReward4Value_);
    out.time("_spinwheeltime", SpinWheelTime_);
    out.floatSlot("_lastMysteryAddTime", lastMysteryAddTime_);
    out.flag("_sounds", isSoundEnabled_);
    out.flag("_ismusicenabled", isMusicEnabled_);
    // Any save ends the first start, which also covers a load whose own flush of this mark failed.
    out.text("_firstTime", "False");
    out.flag("_notifications", isNotificationsEnabled_);
    out.flag("firstcouchcase", isfirsttimecouchcase_);
    out.flag("_willnotRate", WillNotRateApp_);
    out.text("_playerstats", PlayerStats_);
    out.integer("gameplayerofflineno", GamePlayedOfflineNo_);
    out.integer("gameplayeronlineno", GamePlayedOnlineNo_);
    out.number("_logincount", LoginCount_);
    out.integer("_avatarindex", AvatarIndex_);
    out.number("_tournmentwin", TournmentWinAmount_);
    // These texts go out as they stand. Whoever keeps the play records has to put fresh texts into
    // the fields before saving, since nothing here builds them.
    out.text("_rewarddata", RewardData_);
    out.text("_rewardsatus", RewardDataStatus_);
    out.text("_rewardprevious", RewardDataPevious_);
    out.integer("_rewardcompletedno", rewardCompletedNo_);
    out.flag("reviewCheck", ReviewCheck_);
    out.integer("reviewValue", ReviewValue_);

    CrapsGameVar::LogString("profile: saving, balance " + int64Text(storedBalance));
    // A failed flush loses nothing in memory: the fields are unchanged, and the next save writes
    // every key again.
    if (!p->flush()) CrapsGameVar::LogString("profile: save failed; the next save tries again");
    else CrapsGameVar::LogString("profile: saved");
}

}  // namespace bs
