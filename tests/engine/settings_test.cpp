// The settings file: comments, malformed lines, and the keys nothing reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/settings.h"

using namespace bs::engine;

namespace {

// Writes small settings files to the temporary directory, loads them through Settings and checks
// what was stored, reported or listed. The tests call load() with the file's text and then query
// Settings, whose state is shared by the whole process. The fixture therefore clears it before and
// after each test and removes the file at the end.
struct SettingsFileTest : ::testing::Test {
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("bs-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".conf");
    void SetUp() override { Settings::clear(); }
    void TearDown() override {
        Settings::clear();
        std::filesystem::remove(file);
    }
    bool load(const std::string& text, std::string* error = nullptr) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // loadFile opens it.
        std::ofstream(file) << text;
        return Settings::loadFile(file.string(), error);
    }
};

TEST_F(SettingsFileTest, AHashStartsACommentOnlyAtTheLineStartOrAfterWhiteSpace) {
    std::string error;
    EXPECT_TRUE(load("# the operator's file\n"
                     "social.login_url = https://login.example/start#token  # where the login starts\n"
                     "store.android=https://store.example/app#reviews\n"
                     "   # indented comment\n"
                     "game.port = 5566\t# tab before the comment\n"
                     "table.speed = fast#est\n",
                     &error))
        << error;
    // The first # follows a letter and stays in the value; the second follows spaces and starts
    // the comment, and the spaces before it are trimmed.
    EXPECT_EQ(Settings::get("social.login_url", ""), "https://login.example/start#token");
    EXPECT_EQ(Settings::get("store.android", ""), "https://store.example/app#reviews");
    EXPECT_EQ(Settings::getInt("game.port", 0), 5566);
    EXPECT_EQ(Settings::get("table.speed", ""), "fast#est");
}

TEST_F(SettingsFileTest, MalformedLinesAreReportedWithTheirNumberAndSkipped) {
    std::string error;
    // A false result does not mean that nothing was loaded: the good lines before and after the
    // two bad ones still take effect.
    EXPECT_FALSE(load("game.host = 10.0.0.1\nno equals sign\n = value without a key\ngame.port = 7\n", &error));
    EXPECT_NE(error.find(":2: expected key = value"), std::string::npos) << error;
    EXPECT_NE(error.find(":3: expected key = value"), std::string::npos) << error;
    EXPECT_EQ(Settings::get("game.host", ""), "10.0.0.1");
    EXPECT_EQ(Settings::getInt("game.port", 0), 7);
}

TEST_F(SettingsFileTest, UnknownKeysAreListedOnceInFileOrder) {
    ASSERT_TRUE(load("game.hots = 10.0.0.1\ngame.port = 7\nmoregames.Dice = https://x\n"
                     "game.hots = 10.0.0.2\nlog.stdrr = 1\n"));
    Settings::set("set.in.code", "1");  // only what a file holds is checked
    // The entry ending in a dot stands for a whole group, so moregames.Dice counts as known. The
    // key game.hots is in the file twice but is listed once, at its first place.
    const std::vector<std::string_view> known = {"game.host", "game.port", "moregames.", "log.stderr"};
    EXPECT_EQ(Settings::unknownKeys(known), (std::vector<std::string>{"game.hots", "log.stdrr"}));
}

}  // namespace
