// The play records: statistics, achievement counters, statuses and current targets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bs {

struct PlayerStatistics {
    std::int64_t TRoundNo = 0;
    std::int64_t TBetAmt = 0;
    std::int64_t TwinAmt = 0;
    std::int32_t UTournment = 0;
    std::int32_t uMultiplayer = 0;
    std::string Winrate = "0";
    std::int64_t MaxBetNo = 0;
    std::int64_t MaxWinNo = 0;
    std::int32_t RewardNo = 0;
    std::int32_t BadgesNo = 0;
    std::int64_t TourPlayNo = 0;
    std::int64_t MpPlayedNo = 0;
};

struct RewardData {
    std::int64_t RoundCount = 0;
    std::int64_t MaxBetCount = 0;
    std::int64_t ScoreHighCount = 0;
    bool Tab1 = false;
    bool Tab2 = false;
    bool Tab3 = false;
    bool Tab4 = false;
    bool Tab5 = false;
    bool Tab6 = false;
    std::int64_t GiftCount = 0;
    std::int64_t RoundRowcount = 0;
    std::int64_t Bet = 0;
    std::int32_t rank = 0;
    bool Privateroom = false;
    std::int32_t invite = 0;
};

// One status per achievement, in catalogue order.
struct RewardStatus {
    enum class Status { NotComplete = 0, Complete = 1, Collected = 2 };
    Status task1 = Status::NotComplete;
    Status task2 = Status::NotComplete;
    Status task3 = Status::NotComplete;
    Status task4 = Status::NotComplete;
    Status task5 = Status::NotComplete;
    Status task6 = Status::NotComplete;
    Status task7 = Status::NotComplete;
    Status task8 = Status::NotComplete;
    Status task9 = Status::NotComplete;
    Status task10 = Status::NotComplete;
    Status task11 = Status::NotComplete;

    static constexpr std::size_t kCount = 11;
    // The status of achievement index (0 to 10); task1 is index 0.
    Status& task(std::size_t index);
    Status task(std::size_t index) const;
};

// The current target of each achievement; -1 means that none has been chosen yet.
struct RewardPreviousTask {
    std::int64_t LevelToset = -1;
    std::int64_t playGamesnum = -1;
    std::int64_t Betamount = -1;
    std::int64_t unlockcount = -1;
    std::int64_t scorehigh = -1;
    std::int32_t ranktoset = -1;
    std::int64_t maxbetround = -1;
    std::int64_t giftcount = -1;
    std::int64_t playfrorounds = -1;
};

// The JSON text of each record, members in the order above.
std::string toJsonText(const PlayerStatistics& record);
std::string toJsonText(const RewardData& record);
std::string toJsonText(const RewardStatus& record);
std::string toJsonText(const RewardPreviousTask& record);

// Sets the fields that the text holds and leaves the others as they are. A whole-number field
// takes a JSON integer, a float without a fraction (5.0) or a decimal text ("5") within its
// range. An empty text changes nothing; a text that is not a JSON object, or a member of the
// wrong type or out of range, is logged and leaves those fields untouched. False when anything
// was not taken.
bool readJsonText(std::string_view text, PlayerStatistics& record);
bool readJsonText(std::string_view text, RewardData& record);
bool readJsonText(std::string_view text, RewardStatus& record);
bool readJsonText(std::string_view text, RewardPreviousTask& record);

// Percent of the staked chips won back, in whole numbers truncated toward zero; 0 when
// nothing was staked.
std::int64_t winRate(std::int64_t totalBet, std::int64_t totalWin);

}  // namespace bs
