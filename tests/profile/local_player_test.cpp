// The stored profile: defaults, stored forms, clamps, unreadable values, migration, import.
#include <cmath>
#include <regex>

#include "profile_fixture.h"

using namespace bs;
using namespace bs::test;
using engine::DateTime;

namespace {

using LocalPlayerTest = ProfileTest;

// Nothing is stored yet, so each value comes from the load itself. The guest name carries a number
// from 1000 to 9999, hence the nonzero first digit in the pattern.
TEST_F(LocalPlayerTest, AFreshDeviceStartsWithTheDefaults) {
    LocalPlayer::LoadLocalPlayer();
    EXPECT_TRUE(LocalPlayer::isInitialized);
    EXPECT_EQ(LocalPlayer::balance(), 10000);
    EXPECT_EQ(LocalPlayer::level(), 1);
    EXPECT_EQ(LocalPlayer::levelProgress(), 0.0f);
    EXPECT_TRUE(std::regex_match(LocalPlayer::name(), std::regex("Guest[1-9][0-9]{3}"))) << LocalPlayer::name();
    EXPECT_TRUE(LocalPlayer::isSoundEnabled());
    EXPECT_TRUE(LocalPlayer::isMusicEnabled());
    EXPECT_TRUE(LocalPlayer::isNotificationsEnabled());
    EXPECT_FALSE(LocalPlayer::isLoggedIn());
    EXPECT_EQ(LocalPlayer::serverID(), "");
    EXPECT_EQ(LocalPlayer::Languageindex(), 0);
    // The avatar index starts at -1, not 0, so code that indexes a list with it has to handle a
    // negative value.
    EXPECT_EQ(LocalPlayer::AvatarIndex(), -1);
    EXPECT_EQ(LocalPlayer::PreviousTask4Number(), 9);
    EXPECT_EQ(LocalPlayer::ReviewValue(), 6);
    EXPECT_TRUE(LocalPlayer::mystrycreated());
    EXPECT_TRUE(LocalPlayer::friends.empty());
    // The timed bonuses are already due.
    EXPECT_EQ(LocalPlayer::lastBounsTime(), now.addDays(-1));
    EXPECT_EQ(LocalPlayer::MystryTime(), now.addHours(-12));
    // The wheel and the daily tasks start from a midnight, whereas the two times above are offsets
    // from now and keep its time of day.
    EXPECT_EQ(LocalPlayer::SpinWheelTime().toString(), "06/14/2026 00:00:00");
    EXPECT_EQ(LocalPlayer::DailyTasktime().toString(), "06/14/2026 00:00:00");
    // The first load already marks the device as known.
    EXPECT_EQ(storedText("_firstTime"), "False");
}

TEST_F(LocalPlayerTest, ASavedProfileComesBackInItsStoredForms) {
    LocalPlayer::LoadLocalPlayer();
    // The name is drawn at random on the first load, so it is kept here to show that the restart
    // reads it back and doesn't draw a new one.
    const std::string guest = LocalPlayer::name();
    // Larger than 32 bits can hold, so a narrower type anywhere between setter, store and load
    // would show.
    LocalPlayer::balance(123456789012);
    LocalPlayer::level(42);
    // 12.5, like 3600.5 below, is exact in binary, so both the text form and the reloaded float
    // can be compared exactly.
    LocalPlayer::levelProgress(12.5f);
    LocalPlayer::isLoggedIn(true);
    LocalPlayer::isMusicEnabled(false);
    // Unlike the level, the avatar index isn't clamped: -2 comes back as it is.
    LocalPlayer::AvatarIndex(-2);
    LocalPlayer::Activetask3(17);
    LocalPlayer::DailyTaskReward4Value(4000);
    LocalPlayer::lastMysteryAddTime(3600.5f);
    LocalPlayer::lastBounsTime(*DateTime::parse("01/02/2026 03:04:05"));
    LocalPlayer::PlayerStats(R"({"TRoundNo":3})");
    LocalPlayer::ReviewCheck(true);
    LocalPlayer::DailyCasinoCount(5);
    LocalPlayer::SaveLocalPlayer();

    // Balance, level and progress are stored as text, flags as True or False, and dates in the
    // month-first form. Changing one of these forms would leave existing profiles unreadable.
    EXPECT_EQ(storedText("_balance"), "123456789012");
    EXPECT_EQ(storedText("_level"), "42");
    EXPECT_EQ(storedText("_levelProgres"), "12.5");
    EXPECT_EQ(storedText("_fbLoginState"), "True");
    EXPECT_EQ(storedText("_ismusicenabled"), "False");
    EXPECT_EQ(storedText("_sounds"), "True");
    EXPECT_EQ(storedText("_lastBouns"), "01/02/2026 03:04:05");
    EXPECT_EQ(storedText("_firstTime"), "False");
    // This key holds an integer and the next a float, not text. A second set of preferences on the
    // same file shows that the values reached the database and not just the open object.
    EXPECT_EQ(platform::SqlitePreferences(dbPath().string()).getInt("_activetask3", 0), 17);
    EXPECT_EQ(platform::SqlitePreferences(dbPath().string()).getFloat("_lastMysteryAddTime", 0), 3600.5f);

    // The counter was 5 when the profile was saved. Setting it to 0 before the restart means that
    // a stored 5 would show up in the last check.
    LocalPlayer::DailyCasinoCount(0);
    restart();
    EXPECT_EQ(LocalPlayer::name(), guest);
    EXPECT_EQ(LocalPlayer::balance(), 123456789012);
    EXPECT_EQ(LocalPlayer::level(), 42);
    EXPECT_EQ(LocalPlayer::levelProgress(), 12.5f);
    EXPECT_TRUE(LocalPlayer::isLoggedIn());
    EXPECT_FALSE(LocalPlayer::isMusicEnabled());
    EXPECT_EQ(LocalPlayer::AvatarIndex(), -2);
    EXPECT_EQ(LocalPlayer::Activetask3(), 17);
    EXPECT_EQ(LocalPlayer::DailyTaskReward4Value(), 4000);
    EXPECT_EQ(LocalPlayer::lastMysteryAddTime(), 3600.5f);
    EXPECT_EQ(LocalPlayer::lastBounsTime().toString(), "01/02/2026 03:04:05");
    EXPECT_EQ(LocalPlayer::PlayerStats(), R"({"TRoundNo":3})");
    EXPECT_TRUE(LocalPlayer::ReviewCheck());
    // Session counters are not stored.
    EXPECT_EQ(LocalPlayer::DailyCasinoCount(), 0);
}

// Levels have a floor of 1 and no ceiling at 250; amounts and progress have a floor of 0. The save
// applies the balance floor again for values that didn't come through the setter.
TEST_F(LocalPlayerTest, SettersClampAndSavesNeverWriteANegativeBalance) {
    LocalPlayer::LoadLocalPlayer();
    const struct {
        std::int64_t given, level;
    } levels[] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {250, 250}};
    for (const auto& c : levels) {
        LocalPlayer::level(c.given);
        EXPECT_EQ(LocalPlayer::level(), c.level) << c.given;
    }
    // A level below the floor is not changed silently: the value given appears in the log.
    EXPECT_NE(log.text().find("SETTING TO: -5"), std::string::npos);

    LocalPlayer::balance(-20);
    EXPECT_EQ(LocalPlayer::balance(), 0);
    LocalPlayer::TournmentWinAmount(-1);
    EXPECT_EQ(LocalPlayer::TournmentWinAmount(), 0);
    LocalPlayer::levelProgress(-3);
    EXPECT_EQ(LocalPlayer::levelProgress(), 0.0f);
    // NaN compares false with everything, so a plain "less than zero" check would let it through;
    // it has to end as 0 too.
    LocalPlayer::levelProgress(std::nanf(""));
    EXPECT_EQ(LocalPlayer::levelProgress(), 0.0f);

    // A direct write bypasses the setter, but not the save.
    LocalPlayer::balance_ = -50;
    // The save corrects the value in memory as well as the stored text, so the two agree
    // afterwards.
    LocalPlayer::SaveLocalPlayer();
    EXPECT_EQ(LocalPlayer::balance(), 0);
    EXPECT_EQ(storedText("_balance"), "0");
}

// Saving before a load would overwrite a real profile with whatever happens to be in memory, so
// such a save writes nothing, not even the first-start mark.
TEST_F(LocalPlayerTest, NothingIsSavedBeforeTheFirstLoadOrWithoutPreferences) {
    LocalPlayer::balance(777);
    LocalPlayer::SaveLocalPlayer();
    EXPECT_EQ(storedText("_balance"), "<missing>");
    EXPECT_EQ(storedText("_firstTime"), "<missing>");

    // With no preferences the load still sets the defaults, replacing the 777 from above, and the
    // save reports the problem in the log instead of failing.
    engine::services().prefs = nullptr;
    LocalPlayer::LoadLocalPlayer();
    EXPECT_EQ(LocalPlayer::balance(), 10000);
    LocalPlayer::SaveLocalPlayer();
    EXPECT_NE(log.text().find("no preferences"), std::string::npos);
}

TEST_F(LocalPlayerTest, UnreadableStoredValuesTakeTheirDefaults) {
    // Marks the device as known, so the defaults checked below come from the unreadable values and
    // not from a first start.
    prefs->setString("_firstTime", "False");
    prefs->setString("_balance", "lots");
    // Twenty digits don't fit in 64 bits; the level becomes 1 and not the largest number.
    prefs->setString("_level", "99999999999999999999");
    prefs->setString("_levelProgres", "NaN");
    // Flags are True or False in any letter case, as the next two lines show. Any other word, such
    // as "yes", gives the default, which is true for sound.
    prefs->setString("_sounds", "yes");
    prefs->setString("_fbLoginState", "TRUE");
    prefs->setString("_ismusicenabled", "fAlSe");
    prefs->setString("_lastBouns", "yesterday");
    // Spaces around a number are accepted, so this reads as 250.
    prefs->setString("_tournmentwin", " 250 ");
    prefs->setInt("_dailybettask1", 5);  // a key of the wrong kind
    ASSERT_TRUE(prefs->flush());

    LocalPlayer::LoadLocalPlayer();
    EXPECT_EQ(LocalPlayer::balance(), 10000);
    EXPECT_EQ(LocalPlayer::level(), 1);
    EXPECT_EQ(LocalPlayer::levelProgress(), 0.0f);
    EXPECT_TRUE(LocalPlayer::isSoundEnabled());
    EXPECT_TRUE(LocalPlayer::isLoggedIn());
    EXPECT_FALSE(LocalPlayer::isMusicEnabled());
    EXPECT_EQ(LocalPlayer::lastBounsTime(), now.addDays(-1));
    EXPECT_EQ(LocalPlayer::TournmentWinAmount(), 250);
    EXPECT_EQ(LocalPlayer::Dailybetamount(), 0);
    // The log names both the key and the text it held, which is what makes a broken profile
    // traceable.
    const std::string text = log.text();
    EXPECT_NE(text.find("\"_balance\" holds \"lots\""), std::string::npos);
    EXPECT_NE(text.find("\"_lastBouns\" holds \"yesterday\""), std::string::npos);
}

TEST_F(LocalPlayerTest, ImpossibleStoredDatesTakeTheirDefaults) {
    // Read as they stand, these would roll over into March, May and the next year.
    prefs->setString("_lastBouns", "02/31/2026 10:00:00");
    prefs->setString("_mystrytime", "04/31/2026 10:00:00");
    // 2026 is not a leap year, so February 29 is as impossible as February 31.
    prefs->setString("_spinwheeltime", "02/29/2026 10:00:00");
    prefs->setString("_dailytasktime", "12/32/2025 00:00:00");
    ASSERT_TRUE(prefs->flush());

    LocalPlayer::LoadLocalPlayer();
    EXPECT_EQ(LocalPlayer::lastBounsTime(), now.addDays(-1));
    EXPECT_EQ(LocalPlayer::MystryTime(), now.addHours(-12));
    // A refused date gives the same default as a fresh device, with each key keeping its own: a
    // day back, twelve hours back, or a midnight.
    EXPECT_EQ(LocalPlayer::SpinWheelTime(), *DateTime::parse("06/14/2026 00:00:00"));
    EXPECT_EQ(LocalPlayer::DailyTasktime(), *DateTime::parse("06/14/2026 00:00:00"));
    EXPECT_NE(log.text().find("\"_lastBouns\" holds \"02/31/2026 10:00:00\""), std::string::npos);
}

// Three sources compete on this first start: the import file with 52000, the older keys with 777,
// and the current keys. The older keys win over the import.
TEST_F(LocalPlayerTest, OlderKeysAreTakenOverOnceAndWinOverAnImport) {
    writeFile(importRoot() / "com.example.oldcraps/shared_prefs/pref.xml",
              R"(<map><long name="BALANCE" value="52000" /></map>)");
    prefs->setString("_serverID", "123");
    prefs->setString("userServerID", "998");
    prefs->setString("userFbID", "fb77");
    prefs->setString("money", "777");
    // A level of 0 can't come from the setter, so it shows whether the older value is copied
    // directly.
    prefs->setInt("level", 0);
    ASSERT_TRUE(prefs->flush());

    LocalPlayer::LoadLocalPlayer();
    // The server id is emptied in the takeover: neither the current 123 nor the older 998
    // survives, while the account id is kept.
    EXPECT_EQ(LocalPlayer::serverID(), "");
    EXPECT_EQ(LocalPlayer::facebookID(), "fb77");
    EXPECT_EQ(LocalPlayer::balance(), 777);
    EXPECT_EQ(LocalPlayer::level(), 0);  // taken as it is, past the setter
    LocalPlayer::SaveLocalPlayer();
    // This text marks the takeover as done. The older money key stays in place, so without the
    // mark the next start would read 777 again.
    EXPECT_EQ(storedText("userServerID"), "notprev");
    EXPECT_EQ(storedText("money"), "777");

    LocalPlayer::balance(5);
    LocalPlayer::SaveLocalPlayer();
    restart();
    // The restart finds the mark and keeps the saved 5. The level, 0 until now, is back at its
    // floor of 1.
    EXPECT_EQ(LocalPlayer::balance(), 5);
    EXPECT_EQ(LocalPlayer::level(), 1);
}

TEST_F(LocalPlayerTest, TheFirstStartImportsBalanceAndLevelFromTheOtherAppsFile) {
    const struct {
        // Names the case in the trace of a failure.
        const char* what;
        const char* xml;  // nullptr: no file at all
        std::int64_t balance, level;
        // Part of the log line that explains what the import took or refused.
        const char* logged;
    } cases[] = {
        {"value attributes", R"(<?xml version='1.0' encoding='utf-8' standalone='yes' ?>
<map>
    <string name="player">Bob</string>
    <long name="BALANCE" value="52000" />
    <int name="currentlevel" value="12" />
</map>)", 52000, 12, "BALANCE is 52000"},
        {"element text", R"(<map><string name="BALANCE">52000</string></map>)", 10000, 1, "<string name=\"BALANCE\">"},
        {"malformed", R"(<map><long name="BALANCE" value="52000" /></mop>)", 10000, 1, "not valid XML"},
        {"not a number", R"(<map><long name="BALANCE" value="lots" /><int name="currentlevel" value="3" /></map>)", 10000,
         3, "\"lots\" is not a number"},
        {"negative balance", R"(<map><long name="BALANCE" value="-5" /></map>)", 0, 1, "BALANCE is -5"},
        {"no file", nullptr, 10000, 1, "no file at"},
    };
    // Each case has to be a first start, as the import is skipped later. The old file is removed
    // and the device wiped, so neither the file nor the profile of the case before can affect the
    // result. The two values are taken separately: an unreadable balance keeps 10000 while the
    // level beside it still becomes 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(importRoot());
        wipeDevice();
        if (c.xml) writeFile(importRoot() / "com.example.oldcraps/shared_prefs/pref.xml", c.xml);
        restart();
        // A balance of -5 is a readable number, so it is clamped to 0 and doesn't fall back to
        // 10000.
        EXPECT_EQ(LocalPlayer::balance(), c.balance);
        EXPECT_EQ(LocalPlayer::level(), c.level);
        EXPECT_NE(log.text().find(c.logged), std::string::npos);
    }
}

// The first load happens before the file exists and uses up the first start, so the restart
// ignores a file that has appeared since.
TEST_F(LocalPlayerTest, TheImportRunsOnlyOnTheFirstStartAndOnlyBelowItsRoot) {
    LocalPlayer::LoadLocalPlayer();
    writeFile(importRoot() / "com.example.oldcraps/shared_prefs/pref.xml",
              R"(<map><long name="BALANCE" value="52000" /></map>)");
    restart();
    EXPECT_EQ(LocalPlayer::balance(), 10000);

    LocalPlayer::balance(10000);
    // A package name becomes part of a path, so one that contains separators or steps upwards is
    // refused and the balance stays as it was.
    LocalPlayer::importPreferences("../import/com.example.oldcraps", "pref");
    EXPECT_EQ(LocalPlayer::balance(), 10000);
    EXPECT_NE(log.text().find("is not a package name"), std::string::npos);
    // A direct call imports even on a known device: the first-start rule belongs to the load, not
    // to this function.
    LocalPlayer::importPreferences("com.example.oldcraps", "pref");
    EXPECT_EQ(LocalPlayer::balance(), 52000);
}

}  // namespace
