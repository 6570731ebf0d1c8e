// Restoring the local profile from an account the backend already keeps (after a social
// login). Every field is read first; the profile changes only when all of them could be read,
// so a damaged record never leaves the profile half restored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/backend_records.h"

namespace bs {

struct AccountRestore {
    std::int64_t balance = 0;
    std::int32_t level = 1;
    std::string serverID;
    float levelProgress = 0;
    int activeTask[4] = {0, 0, 0, 0};
    bool collected[4] = {false, false, false, false};
    bool completed[4] = {false, false, false, false};
    std::int64_t taskReward[4] = {0, 0, 0, 0};
    std::int64_t dailyBet = 0, dailyWin = 0;
    bool unlockTask = false, roundTask = false, betSpotTask = false, previousTask4Complete = false;
    int previousTask4Number = 0;
    int language = 0;
    std::string rewardPrevious, rewardStatus, rewardData, playerStats;
    std::int64_t tournamentWinnings = 0;

    // The restore read from the payload in the order the profile takes it; nothing and the
    // name of the first unreadable member when one does not read.
    static std::optional<AccountRestore> read(const RegisterUserPayload& payload, std::string* badMember);
    // Writes every field into the profile (not saved).
    void apply() const;
};

}  // namespace bs
