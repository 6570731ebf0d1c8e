// One profile save (every key written, then the flush) on a real SQLite file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/log.h"
#include "engine/services.h"
#include "platform/sqlite/sqlite_preferences.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"

using namespace bs;

namespace {

// Times LocalPlayer saves into a SQLite file in a temporary directory. BenchProfile installs its
// preferences store in the global engine services, loads the profile and saves it once; the
// benchmarks then set values through LocalPlayer and save in each iteration. As the store and the
// player are global state, a BenchProfile must exist before the first LocalPlayer call, and only
// one may live at a time.
struct BenchProfile {
    std::filesystem::path dir;
    std::unique_ptr<platform::SqlitePreferences> prefs;
    BenchProfile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bs-profile-bench-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and dir is
        // taken from the changed text afterwards. With no directory there is nothing to measure,
        // so a failure aborts.
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        // Logging is turned off so that writing log lines is not timed with the saves.
        engine::DebugLog::setEnabled(false);
        CrapsGameVar::IsLogActive = false;
        prefs = std::make_unique<platform::SqlitePreferences>((dir / "prefs.db").string());
        // The services get a plain pointer while this struct keeps ownership, and loading comes
        // after it so that the profile is read from this file.
        engine::services().prefs = prefs.get();
        LocalPlayer::LoadLocalPlayer();
        // An untimed first save, so the loops measure updates of a stored profile and not the
        // filling of an empty file.
        LocalPlayer::SaveLocalPlayer();
    }
    ~BenchProfile() {
        // The global pointer is cleared before the store is destroyed, so it never dangles, and
        // the store is destroyed before its directory is removed.
        engine::services().prefs = nullptr;
        prefs.reset();
        std::filesystem::remove_all(dir);
    }
};

// What a round at the table changes: balance, progress, the daily amounts, the statistics.
void BM_SaveAfterARound(benchmark::State& state) {
    BenchProfile profile;
    std::int64_t round = 0;
    for (auto _ : state) {
        // Counting up makes each save differ from the one before. Round 101 sets balance 10101,
        // progress 1, daily amounts 505 and 303, and the statistics text {"TRoundNo":101}.
        ++round;
        LocalPlayer::balance(10000 + round);
        LocalPlayer::levelProgress(static_cast<float>(round % 100));
        LocalPlayer::Dailybetamount(round * 5);
        LocalPlayer::Dailywinamount(round * 3);
        LocalPlayer::PlayerStats(R"({"TRoundNo":)" + std::to_string(round) + "}");
        LocalPlayer::SaveLocalPlayer();
    }
}
BENCHMARK(BM_SaveAfterARound)->Unit(benchmark::kMicrosecond);

// Every stored key changes, as after an account restore.
void BM_SaveEveryKeyChanged(benchmark::State& state) {
    BenchProfile profile;
    int round = 0;
    for (auto _ : state) {
        ++round;
        // Texts and flags swap between two values on each pass, and numbers follow round, so no
        // value set here equals that of the previous pass.
        const bool odd = round % 2 != 0;
        LocalPlayer::serverID(odd ? "1001" : "2002");
        LocalPlayer::facebookID(odd ? "fb1" : "fb2");
        LocalPlayer::name(odd ? "Alpha" : "Bravo");
        LocalPlayer::emailID(odd ? "a@example.com" : "b@example.com");
        LocalPlayer::isLoggedIn(odd);
        LocalPlayer::PlayerFBonServer(odd);
        // The remainder keeps the index between 0 and 6, and it still changes on every pass, as
        // from 6 to 0.
        LocalPlayer::AvatarIndex(round % 7);
        LocalPlayer::balance(round);
        LocalPlayer::level_ = round;
        LocalPlayer::levelProgress(static_cast<float>(round % 100));
        LocalPlayer::TournmentWinAmount(round);
        LocalPlayer::LoginCount(round);
        LocalPlayer::GamePlayedOfflineNo(round);
        LocalPlayer::GamePlayedOnlineNo(round);
        LocalPlayer::isSoundEnabled(odd);
        LocalPlayer::isMusicEnabled(odd);
        LocalPlayer::isNotificationsEnabled(odd);
        LocalPlayer::Languageindex(round % 3);
        LocalPlayer::WillNotRateApp(odd);
        LocalPlayer::ReviewCheck(odd);
        LocalPlayer::ReviewValue(round);
        LocalPlayer::isfirsttimecouchcase(odd);
        // The times move on by 60 with each pass: 60, 120, 180 and so on.
        LocalPlayer::lastBounsTime({round * 60});
        LocalPlayer::MystryTime({round * 60});
        LocalPlayer::SpinWheelTime({round * 60});
        LocalPlayer::DailyTasktime({round * 60});
        LocalPlayer::lastMysteryAddTime(static_cast<float>(round));
        LocalPlayer::mystrycreated(odd);
        LocalPlayer::MystryOnSceneload(odd);
        LocalPlayer::Activetask1(round);
        LocalPlayer::Activetask2(round);
        LocalPlayer::Activetask3(round);
        LocalPlayer::Activetask4(round);
        LocalPlayer::Dailybetamount(round);
        LocalPlayer::Dailywinamount(round);
        LocalPlayer::DailyRoundtask(odd);
        LocalPlayer::Dailybetspotvalue(odd);
        LocalPlayer::Dailyunlocktask(odd);
        LocalPlayer::Task1Completed(odd);
        LocalPlayer::Task2Completed(odd);
        LocalPlayer::Task3Completed(odd);
        LocalPlayer::Task4Completed(odd);
        LocalPlayer::CollectedTask1(odd);
        LocalPlayer::CollectedTask2(odd);
        LocalPlayer::CollectedTask3(odd);
        LocalPlayer::CollectedTask4(odd);
        LocalPlayer::PreviousTask4Complete(odd);
        LocalPlayer::PreviousTask4Number(round);
        LocalPlayer::DailyTaskReward1Value(round);
        LocalPlayer::DailyTaskReward2Value(round);
        LocalPlayer::DailyTaskReward3Value(round);
        LocalPlayer::DailyTaskReward4Value(round);
        // Both variants have the same length, so the amount of text written does not vary between
        // odd and even passes.
        LocalPlayer::RewardData(odd ? R"({"RoundCount":1})" : R"({"RoundCount":2})");
        LocalPlayer::RewardDataStatus(odd ? R"({"task1":1})" : R"({"task1":2})");
        LocalPlayer::RewardDataPevious(odd ? R"({"LevelToset":5})" : R"({"LevelToset":6})");
        LocalPlayer::PlayerStats(odd ? R"({"TRoundNo":1})" : R"({"TRoundNo":2})");
        // Assigned directly, like level_ above, and so it has to be set before the save below to
        // be part of it.
        LocalPlayer::rewardCompletedNo_ = round;
        LocalPlayer::SaveLocalPlayer();
    }
}
BENCHMARK(BM_SaveEveryKeyChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
