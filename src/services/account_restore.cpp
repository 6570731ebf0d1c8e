// Reading an account restore in full before any of it reaches the profile.
#include "services/account_restore.h"

#include <limits>

#include "profile/local_player.h"
#include "profile/stored_text.h"

namespace bs {
namespace {

// Turns the text members of a registration payload into typed values, then writes them to the
// local profile as a separate second step. AccountRestore::read sends each member that needs
// parsing through one Reader, which keeps going after a failure but remembers that it happened and
// which member came first. The restore is handed out only if nothing failed, so apply works on
// values that have already been parsed and has no error path of its own. Call read first, then
// apply on its result.
struct Reader {
    std::string* bad;
    bool ok = true;

    // The first name wins: once ok is false, later failures leave *bad alone. A null bad is
    // allowed and only drops the name.
    void fail(const std::string& name) {
        if (ok && bad) *bad = name;
        ok = false;
    }
    std::int64_t whole(const std::string& value, const std::string& name) {
        const auto v = parseInt64Text(value);
        if (!v) fail(name);
        return v.value_or(0);
    }
    // Range check for members that the profile keeps as int. "3000000000" parses as 64-bit but
    // exceeds the int maximum 2147483647, so it fails here instead of being narrowed to another
    // number. If whole already failed, v is 0 and passes the range test.
    int small(const std::string& value, const std::string& name) {
        const std::int64_t v = whole(value, name);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) fail(name);
        return static_cast<int>(v);
    }
    bool flag(const std::string& value, const std::string& name) {
        const auto v = parseBoolText(value);
        if (!v) fail(name);
        return v.value_or(false);
    }
};

// Wire names count from 1 while the arrays count from 0: n("_activetask", 0) gives "_activetask1".
std::string n(const char* stem, int i) { return stem + std::to_string(i + 1); }

}  // namespace

// The order of the reads decides which name badMember receives when several members are bad. It is
// left untouched on success.
std::optional<AccountRestore> AccountRestore::read(const RegisterUserPayload& p, std::string* badMember) {
    Reader r{badMember};
    AccountRestore a;
    a.balance = r.whole(p.balance, "balance");
    a.level = r.small(p.level, "level");
    a.serverID = std::to_string(p.id);
    // The payload reader yields 0 for a missing id, so an account without one is refused here.
    if (p.id <= 0) r.fail("id");
    // A record that never had progress sends it empty.
    if (!p.levelprogress.empty()) {
        const auto progress = parseFloatText(p.levelprogress);
        if (!progress) r.fail("levelprogress");
        a.levelProgress = progress.value_or(0);
    }
    for (int i = 0; i < 4; ++i) a.activeTask[i] = r.small(p._activetask[i], n("_activetask", i));
    for (int i = 0; i < 4; ++i) a.collected[i] = r.flag(p._collectedtask[i], n("_collectedtask", i));
    // The number sits in the middle of this name, as in "_task1completed", so n does not fit.
    for (int i = 0; i < 4; ++i)
        a.completed[i] = r.flag(p._taskcompleted[i], "_task" + std::to_string(i + 1) + "completed");
    for (int i = 0; i < 4; ++i) a.taskReward[i] = r.whole(p._dailytaskreward[i], n("_dailytaskreward", i));
    a.dailyBet = r.whole(p._dailybettask1, "_dailybettask1");
    a.dailyWin = r.whole(p._dailywintask1, "_dailywintask1");
    a.unlockTask = r.flag(p._dailybetunlocktask4, "_dailybetunlocktask4");
    a.roundTask = r.flag(p._dailyroundtask2, "_dailyroundtask2");
    a.betSpotTask = r.flag(p._dailybetspottask3, "_dailybetspottask3");
    a.previousTask4Complete = r.flag(p._previoustask4complete, "_previoustask4complete");
    a.previousTask4Number = r.small(p._previoustask4number, "_previoustask4number");
    a.language = r.small(p._language, "_language");
    // These four are kept as opaque text; no content, not even empty text, makes the restore fail.
    a.rewardPrevious = p._rewardprevious;
    a.rewardStatus = p._rewardsatus;
    a.rewardData = p._rewarddata;
    a.playerStats = p.userstats;
    // Players who never won a tournament may have no total yet.
    a.tournamentWinnings = p.multibalance.empty() ? 0 : r.whole(p.multibalance, "multibalance");
    // After a failure the fields hold substitutes such as 0 or false, so the whole restore is
    // dropped rather than returned in part.
    if (!r.ok) return std::nullopt;
    return a;
}

// Each setter must stay paired with the getter that UserSession::fromProfile uses for the same
// wire member, or an upload followed by a restore would move values between fields.
void AccountRestore::apply() const {
    using P = LocalPlayer;
    P::balance(balance);
    P::level(level);
    P::serverID(serverID);
    P::levelProgress(levelProgress);
    // Index 0 belongs to task 1, matching the shift that n makes when the names are read.
    P::Activetask1(activeTask[0]);
    P::Activetask2(activeTask[1]);
    P::Activetask3(activeTask[2]);
    P::Activetask4(activeTask[3]);
    P::CollectedTask1(collected[0]);
    P::CollectedTask2(collected[1]);
    P::CollectedTask3(collected[2]);
    P::CollectedTask4(collected[3]);
    P::Task1Completed(completed[0]);
    P::Task2Completed(completed[1]);
    P::Task3Completed(completed[2]);
    P::Task4Completed(completed[3]);
    P::DailyTaskReward1Value(taskReward[0]);
    P::DailyTaskReward2Value(taskReward[1]);
    P::DailyTaskReward3Value(taskReward[2]);
    P::DailyTaskReward4Value(taskReward[3]);
    P::Dailybetamount(dailyBet);
    P::Dailywinamount(dailyWin);
    P::Dailyunlocktask(unlockTask);
    P::DailyRoundtask(roundTask);
    P::Dailybetspotvalue(betSpotTask);
    P::PreviousTask4Complete(previousTask4Complete);
    P::PreviousTask4Number(previousTask4Number);
    P::Languageindex(language);
    P::RewardDataPevious(rewardPrevious);
    P::RewardDataStatus(rewardStatus);
    P::RewardData(rewardData);
    P::PlayerStats(playerStats);
    // Comes from the wire member "multibalance", which fromProfile fills from this same profile
    // value.
    P::TournmentWinAmount(tournamentWinnings);
}

}  // namespace bs
