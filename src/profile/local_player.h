// The profile of the person playing on this device: one process-wide set of static fields,
// loaded once from the preferences and written back whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/datetime.h"
#include "profile/player_friend.h"

namespace bs {

// Declares the field Name_ and the accessors Name() and Name(value) of one profile
// property that keeps what it is given.
#define BS_PROFILE_PROPERTY(Type, Name, Start)         \
    static inline Type Name##_ = Start;                \
    static const Type& Name() { return Name##_; }      \
    static void Name(Type value) { Name##_ = std::move(value); }

class LocalPlayer {
public:
    // Identity and progress.
    BS_PROFILE_PROPERTY(std::string, serverID, {})
    BS_PROFILE_PROPERTY(std::string, facebookID, {})
    BS_PROFILE_PROPERTY(std::string, name, {})
    BS_PROFILE_PROPERTY(std::string, emailID, {})
    BS_PROFILE_PROPERTY(bool, PlayerFBonServer, false)
    BS_PROFILE_PROPERTY(int, AvatarIndex, -1)
    BS_PROFILE_PROPERTY(std::int64_t, LoginCount, 0)
    BS_PROFILE_PROPERTY(int, GamePlayedOfflineNo, 0)
    BS_PROFILE_PROPERTY(int, GamePlayedOnlineNo, 0)

    // The login state is kept as its stored text; the accessors read and write it as a flag.
    static inline std::string isLoggedIn_ = "False";
    static bool isLoggedIn();
    static void isLoggedIn(bool value);

    // The clamped properties: see the setters.
    static inline std::int64_t balance_ = 10000;
    static inline std::int64_t level_ = 1;
    static inline float levelProgress_ = 0;
    static inline std::int64_t TournmentWinAmount_ = 0;
    static std::int64_t balance() { return balance_; }
    static std::int64_t level() { return level_; }
    static float levelProgress() { return levelProgress_; }
    static std::int64_t TournmentWinAmount() { return TournmentWinAmount_; }
    // A negative balance becomes 0.
    static void balance(std::int64_t value);
    // Anything below 2 becomes 1; every call is logged with the value passed in.
    static void level(std::int64_t value);
    // A negative progress (or one that is not a number) becomes 0.
    static void levelProgress(float value);
    // A negative total becomes 0.
    static void TournmentWinAmount(std::int64_t value);

    // Settings.
    BS_PROFILE_PROPERTY(bool, isSoundEnabled, true)
    BS_PROFILE_PROPERTY(bool, isMusicEnabled, true)
    BS_PROFILE_PROPERTY(bool, isNotificationsEnabled, true)
    BS_PROFILE_PROPERTY(int, Languageindex, 0)
    BS_PROFILE_PROPERTY(bool, WillNotRateApp, false)
    BS_PROFILE_PROPERTY(bool, ReviewCheck, false)
    BS_PROFILE_PROPERTY(int, ReviewValue, 6)
    BS_PROFILE_PROPERTY(bool, isfirsttimecouchcase, true)

    // Timed bonuses.
    BS_PROFILE_PROPERTY(engine::DateTime, lastBounsTime, {})
    BS_PROFILE_PROPERTY(engine::DateTime, MystryTime, {})
    BS_PROFILE_PROPERTY(engine::DateTime, SpinWheelTime, {})
    BS_PROFILE_PROPERTY(float, lastMysteryAddTime, 0)
    BS_PROFILE_PROPERTY(bool, mystrycreated, true)
    BS_PROFILE_PROPERTY(bool, MystryOnSceneload, true)

    // Daily tasks.
    BS_PROFILE_PROPERTY(engine::DateTime, DailyTasktime, {})
    BS_PROFILE_PROPERTY(int, Activetask1, 0)
    BS_PROFILE_PROPERTY(int, Activetask2, 0)
    BS_PROFILE_PROPERTY(int, Activetask3, 0)
    BS_PROFILE_PROPERTY(int, Activetask4, 0)
    BS_PROFILE_PROPERTY(std::int64_t, Dailybetamount, 0)
    BS_PROFILE_PROPERTY(std::int64_t, Dailywinamount, 0)
    BS_PROFILE_PROPERTY(bool, DailyRoundtask, false)
    BS_PROFILE_PROPERTY(bool, Dailybetspotvalue, false)
    BS_PROFILE_PROPERTY(bool, Dailyunlocktask, false)
    BS_PROFILE_PROPERTY(bool, Task1Completed, false)
    BS_PROFILE_PROPERTY(bool, Task2Completed, false)
    BS_PROFILE_PROPERTY(bool, Task3Completed, false)
    BS_PROFILE_PROPERTY(bool, Task4Completed, false)
    BS_PROFILE_PROPERTY(bool, CollectedTask1, false)
    BS_PROFILE_PROPERTY(bool, CollectedTask2, false)
    BS_PROFILE_PROPERTY(bool, CollectedTask3, false)
    BS_PROFILE_PROPERTY(bool, CollectedTask4, false)
    BS_PROFILE_PROPERTY(bool, PreviousTask4Complete, false)
    BS_PROFILE_PROPERTY(int, PreviousTask4Number, 9)
    BS_PROFILE_PROPERTY(std::int64_t, DailyTaskReward1Value, 0)
    BS_PROFILE_PROPERTY(std::int64_t, DailyTaskReward2Value, 0)
    BS_PROFILE_PROPERTY(std::int64_t, DailyTaskReward3Value, 0)
    BS_PROFILE_PROPERTY(std::int64_t, DailyTaskReward4Value, 0)
    // Counted in this process only, never stored.
    BS_PROFILE_PROPERTY(int, DailyCasinoCount, 0)
    BS_PROFILE_PROPERTY(int, DailyRoomCount, 0)

    // The play records as their JSON texts, stored unread.
    BS_PROFILE_PROPERTY(std::string, RewardData, {})
    BS_PROFILE_PROPERTY(std::string, RewardDataStatus, {})
    BS_PROFILE_PROPERTY(std::string, RewardDataPevious, {})
    BS_PROFILE_PROPERTY(std::string, PlayerStats, {})
    // Stored under "_rewardcompletedno"; no property reads it.
    static inline int rewardCompletedNo_ = 0;

    // While the player sits at a table: what leaving at this moment would give them (the
    // seat's money and the chips on the table). Every save stores it as the balance, so a
    // game that dies at the table comes back as if it had been left at its last save. The
    // table sets it when the player sits down and clears it when they stand up; the balance
    // in memory stays the one from before the visit until the table hands the chips over.
    static inline std::function<std::int64_t()> seatedBalance;
    // The balance a save stores now.
    static std::int64_t balanceToStore();

    // Not stored: the friends of the last friends request, and whether a load has happened.
    static inline std::vector<PlayerFriend> friends;
    static inline bool isInitialized = false;

    // Reads every stored key (missing or unreadable ones take their defaults), runs the
    // one-time import on a first start and the migration of the older keys.
    static void LoadLocalPlayer();
    // Writes every stored key and flushes; does nothing before the first load.
    static void SaveLocalPlayer();

    // Adds the progress of one roll (chipIndex: the round's bet weight) and calls OnLevelUp
    // when that gains a level; at most one level per call.
    static void AppendProgress(int chipIndex, const std::function<void()>& OnLevelUp);
    // The tier of the level as last stored (not the one in memory), 0 to 17.
    static int FindIndex();
    // Fill of the seat's level bar, 0 to 1.
    static float levelBarFill();

    // Takes balance and level over from another app's preference file
    // (<import.root><packageName>/shared_prefs/<dataName>.xml), when it exists.
    static void importPreferences(std::string_view packageName, std::string_view dataName);
};

#undef BS_PROFILE_PROPERTY

}  // namespace bs
