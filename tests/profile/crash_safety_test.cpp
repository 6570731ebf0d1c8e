// A game killed at any moment of a save leaves one complete profile: the old or the new.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "profile_fixture.h"

using namespace bs;
using namespace bs::test;

namespace {

// Two profiles that differ in every field checked, spread over the whole save.
struct ValueSet {
    // The fields from here down hold one profile; strings are plain pointers, so a set owns
    // nothing and must point at literals or other lasting text.
    const char* serverID;
    std::int64_t balance, level;
    float progress;
    const char* name;
    bool sound;
    int activeTask;
    std::int64_t reward4;
    const char* bonus;
    float mysteryAdd;
    const char* stats;
    int reviewValue;
};
// The fractions 25.5, 75.25, 1.5 and 99 are exact in binary, which lets matches compare them with
// == after a reload. The bonus dates are written in the form that toString gives, since they are
// compared as text.
const ValueSet kSets[2] = {
    {"1001", 5000, 3, 25.5f, "Alpha", true, 2, 400, "01/01/2026 10:00:00", 1.5f, R"({"TRoundNo":1})", 4},
    {"2002", 987654321, 44, 75.25f, "Bravo", false, 7, 9000, "02/02/2026 20:00:00", 99.0f, R"({"TRoundNo":2})", 8},
};

// Changes memory only; nothing is stored until SaveLocalPlayer. The values pass through the
// setters, so a set needs a level of at least 1 and a balance of at least 0 to come back
// unchanged, and a bonus text that parses, because the result is dereferenced unchecked.
void apply(const ValueSet& s) {
    LocalPlayer::serverID(s.serverID);
    LocalPlayer::balance(s.balance);
    LocalPlayer::level(s.level);
    LocalPlayer::levelProgress(s.progress);
    LocalPlayer::name(s.name);
    LocalPlayer::isSoundEnabled(s.sound);
    LocalPlayer::Activetask2(s.activeTask);
    LocalPlayer::DailyTaskReward4Value(s.reward4);
    LocalPlayer::lastBounsTime(*engine::DateTime::parse(s.bonus));
    LocalPlayer::lastMysteryAddTime(s.mysteryAdd);
    LocalPlayer::PlayerStats(s.stats);
    LocalPlayer::ReviewValue(s.reviewValue);
}

// One field from the other set is enough to make this false. As the sets differ in each field, a
// loaded profile can match one of them at most.
bool matches(const ValueSet& s) {
    return LocalPlayer::serverID() == s.serverID && LocalPlayer::balance() == s.balance &&
           LocalPlayer::level() == s.level && LocalPlayer::levelProgress() == s.progress &&
           LocalPlayer::name() == s.name && LocalPlayer::isSoundEnabled() == s.sound &&
           LocalPlayer::Activetask2() == s.activeTask && LocalPlayer::DailyTaskReward4Value() == s.reward4 &&
           LocalPlayer::lastBounsTime().toString() == s.bonus && LocalPlayer::lastMysteryAddTime() == s.mysteryAdd &&
           LocalPlayer::PlayerStats() == s.stats && LocalPlayer::ReviewValue() == s.reviewValue;
}

// The preferences live on this stack frame, so the shared pointer is cleared before they go; the
// loaded values stay in LocalPlayer for matches.
void loadFrom(const std::string& path) {
    platform::SqlitePreferences p(path);
    engine::services().prefs = &p;
    LocalPlayer::isInitialized = false;
    LocalPlayer::LoadLocalPlayer();
    engine::services().prefs = nullptr;
}

// The child saves the two sets by turns, announcing each save on the pipe, until killed.
[[noreturn]] void saveForever(const std::string& path, int announce, int first) {
    engine::DebugLog::setEnabled(false);
    platform::SqlitePreferences p(path);
    engine::services().prefs = &p;
    LocalPlayer::isInitialized = false;
    LocalPlayer::LoadLocalPlayer();
    // The tick goes out before the save, so a parent that has read three ticks knows that two
    // saves have returned and the third is under way or about to start.
    for (int i = first;; ++i) {
        const char tick = 's';
        // _exit skips the exit handlers and static destructors that the child inherited from the
        // test process.
        if (write(announce, &tick, 1) != 1) _exit(1);
        apply(kSets[i % 2]);
        LocalPlayer::SaveLocalPlayer();
    }
}

TEST(CrashSafetyTest, AProfileKilledDuringSavesIsAlwaysOneCompleteSet) {
    TempDir dir;
    LogCapture log(dir.path);
    const std::string path = (dir.path / "prefs.db").string();
    {
        // The inner block closes the database before the first fork, as an SQLite connection must
        // not be carried into a child. Storing set 0 here means that even a kill before the first
        // save finds a complete profile.
        platform::SqlitePreferences p(path);
        engine::services().prefs = &p;
        LocalPlayer::LoadLocalPlayer();
        apply(kSets[0]);
        LocalPlayer::SaveLocalPlayer();
        engine::services().prefs = nullptr;
    }

    // The fixed seed repeats the drawn numbers, though the exact point of each kill still depends
    // on scheduling.
    std::mt19937 rng(20260615);
    int seen[2] = {0, 0};
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            saveForever(path, fds[1], round);
        }
        // With the parent's copy of the write end closed, read returns 0 once the child is gone
        // instead of blocking for good.
        close(fds[1]);
        // Let a few saves start, then kill after a random stretch of work, so the kill lands
        // anywhere in a save: before, inside or after its transaction.
        const int saves = std::uniform_int_distribution<int>(1, 4)(rng);
        bool started = true;
        for (int i = 0; i < saves && started; ++i) {
            char tick;
            started = read(fds[0], &tick, 1) == 1;
        }
        const int spin = std::uniform_int_distribution<int>(0, 300000)(rng);
        // volatile keeps the compiler from dropping the loop, which serves purely as a delay.
        volatile int work = 0;
        for (int k = 0; k < spin; ++k) work = work + 1;
        kill(child, SIGKILL);
        int status = 0;
        // Waiting reaps the child and makes sure it has ended before loadFrom opens the same
        // database.
        waitpid(child, &status, 0);
        close(fds[0]);
        // The checks come after the kill and the close, so a failure here leaves no child or
        // descriptor behind.
        ASSERT_TRUE(started) << "the saving process ended on its own";
        ASSERT_TRUE(WIFSIGNALED(status));

        loadFrom(path);
        const int which = matches(kSets[0]) ? 0 : matches(kSets[1]) ? 1 : -1;
        ASSERT_NE(which, -1) << "a mix of two profiles: balance " << LocalPlayer::balance() << ", name "
                             << LocalPlayer::name() << ", review " << LocalPlayer::ReviewValue();
        ++seen[which];
    }
    // Saves did complete between kills, so both sets turned up.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

}  // namespace
