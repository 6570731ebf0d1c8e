// The home screen's board panels against the real backend and the social stand-in, both
// started as child processes on free loopback ports, driven through the headless runner on
// the simulated clock. Several players share one process, each with a profile file and a
// social login of their own; `use` switches between them as between devices.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/services_fixture.h"
#include "support/child_server.h"

#include "app/run_services.h"
#include "home/home_scene.h"
#include "home/home_scene_gift.h"
#include "home/home_scene_rank.h"
#include "home/home_screen_statistcs.h"
#include "home/home_ui_handler.h"
#include "home/board_kit.h"
#include "home/homescene_feedback.h"
#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"
#include "platform/social/desktop_social.h"
#include "support/blocking_http.h"

namespace bs::boardstest {

using testfiles::ChildServer;
using testfiles::builtProgram;

using testfiles::Browser;
using testfiles::fetch;

struct Device {
    std::unique_ptr<platform::SqlitePreferences> prefs;
    std::unique_ptr<platform::DesktopSocial> social;
};

struct BoardsTest : servicestest::ServicesTest {
    std::unique_ptr<ChildServer> backend;
    std::unique_ptr<ChildServer> socialServer;
    // Built from the base class's temporary folder, which exists by then because bases are
    // constructed before members.
    std::filesystem::path backendData = dir.path / "backend";
    Browser browser;
    std::map<std::string, Device> devices;

    void SetUp() override {
        ServicesTest::SetUp();
        std::filesystem::create_directories(backendData);
        const auto config = dir.path / "social.json";
        std::ofstream(config) << R"({"users":[{"id":"1001","name":"Alex Player"},{"id":"1002","name":"Blair Friend"},
            {"id":"1003","name":"Casey Stranger"}],"friendships":[["1001","1002"]],"login_user":"1001"})";
        socialServer = std::make_unique<ChildServer>(builtProgram("servers/social/brightstake-social"),
                                                     std::vector<std::string>{"--config", config.string()},
                                                     dir.path / "social.log");
        ASSERT_TRUE(socialServer->started()) << socialServer->error();
        backend = std::make_unique<ChildServer>(
            builtProgram("servers/backend/brightstake-backend"),
            std::vector<std::string>{"--data-dir", backendData.string(), "--graph-url", socialServer->host(),
                                     "--service-secret-file", serviceSecretFile()},
            dir.path / "backend.log");
        ASSERT_TRUE(backend->started()) << backend->error();
        engine::Settings::set("social.graph", socialServer->host());
        engine::Settings::set("social.token_url", socialServer->host() + "/oauth/access_token");
        startServices(backend->host());
        use("1001");
        engine->scenes.registerScene(kHomeSceneName, [](engine::Scene& scene) { buildHomeScene(scene); });
    }

    void TearDown() override {
        // Saving needs the current device's preferences, so it comes before the pointers are
        // cleared. The map is empty if setup stopped before the first device was made.
        if (!devices.empty()) LocalPlayer::SaveLocalPlayer();
        ServicesTest::TearDown();
        engine::services().social = nullptr;
        engine::services().prefs = nullptr;
        devices.clear();
        backend.reset();
        socialServer.reset();
    }

    // Switches to a device of the player with that social id (made on first use).
    void use(const std::string& socialId) {
        if (!devices.empty()) LocalPlayer::SaveLocalPlayer();
        Device& d = devices[socialId];
        if (!d.prefs) {
            d.prefs = std::make_unique<platform::SqlitePreferences>((dir.path / ("device-" + socialId + ".db")).string());
            d.social = std::make_unique<platform::DesktopSocial>();
            d.social->loginUrl = socialServer->host() + "/dialog/oauth?login_as=" + socialId;
            d.social->openBrowser = [this](const std::string& url) { browser.open(url); };
        }
        engine::services().prefs = d.prefs.get();
        engine::services().social = d.social.get();
        LocalPlayer::isInitialized = false;
        LocalPlayer::LoadLocalPlayer();
    }

    void registerGuest() {
        ASSERT_TRUE(run(api().RigsterUser()));
        ASSERT_FALSE(LocalPlayer::serverID().empty());
    }
    void socialLogin() {
        CoreFaceBook::instance->LoginFacebook();
        ASSERT_TRUE(runner->runUntil([this] { return LocalPlayer::isLoggedIn() && !dialogs().empty(); }, 10));
        runner->step(4);
        while (runner->press("OK")) runner->step(1);
        runner->step(2);
    }
    void upload() { ASSERT_TRUE(run(api().UpdateUserSeesion())); }

    // The game servers' secret, in a file the backend reads.
    std::string serviceSecretFile() {
        const auto path = dir.path / "service-secret";
        std::ofstream(path) << kServiceSecret << "\n";
        return path.string();
    }
    // What a game server tells the backend, as it does at the end of a seat's visit.
    std::string serverCall(const std::string& what, const std::string& body) {
        return testfiles::post(backend->host() + "/internal/" + what, body,
                               std::string("Authorization: Bearer ") + kServiceSecret);
    }
    // The registered player's chips become `balance` the way they do online: a game server
    // seats the player and writes the seat's money back. Tournament winnings come the same way.
    void seedFromAVisit(std::int64_t balance, std::int64_t winnings) {
        const std::string visit = "seed-" + LocalPlayer::serverID();
        const std::string user = "\"user\":\"" + LocalPlayer::serverID() + "\"";
        serverCall("hold", "{" + user + ",\"token\":\"" + CoreWebAPI::sessionToken() + "\",\"visit\":\"" + visit +
                               "\",\"table\":\"room_1\",\"node\":\"boards\"}");
        serverCall("release", "{\"visit\":\"" + visit + "\",\"money\":" + std::to_string(balance) +
                                  ",\"reason\":\"leave\",\"node\":\"boards\"}");
        if (winnings > 0) {
            serverCall("tournament", "{" + user + ",\"tournament\":\"tournament_1\",\"amount\":" +
                                         std::to_string(winnings) + ",\"visit\":\"" + visit + "\"}");
        }
    }
    static constexpr const char* kServiceSecret = "boards-service-secret-0123456789";
    // A registered guest on its own device, linked to its social id, with a balance uploaded.
    void linkedPlayer(const std::string& socialId, std::int64_t balance, std::int64_t winnings = 0) {
        use(socialId);
        registerGuest();
        socialLogin();
        seedFromAVisit(balance, winnings);
        LocalPlayer::balance(balance);
        LocalPlayer::TournmentWinAmount(winnings);
        upload();
    }
    // A guest account with a balance and tournament winnings on the backend; its server id.
    std::string guest(std::int64_t balance, std::int64_t winnings, const std::string& stats = "") {
        LocalPlayer::serverID("");
        CoreWebAPI::sessionToken("");
        registerGuest();
        seedFromAVisit(balance, winnings);
        LocalPlayer::balance(balance);
        LocalPlayer::TournmentWinAmount(winnings);
        if (!stats.empty()) readJsonText(stats, GameRewards::playerStats);
        upload();
        GameRewards::playerStats = {};
        return LocalPlayer::serverID();
    }

    void openHome() {
        engine->scenes.loadScene(kHomeSceneName);
        runner->step(3);
        ASSERT_NE(HomeSceneUIHandler::Instance, nullptr);
        // The splash and its notices go first, as a player would wait for them.
        runner->advance(7);
        while (runner->press("OK")) runner->step(1);
    }
    bool until(const std::function<bool()>& condition, double seconds = 10) {
        return runner->runUntil(condition, seconds);
    }
    bool shownText(const std::string& text) const {
        for (const std::string& t : toasts())
            if (t == text) return true;
        return false;
    }
    // The rows of a scroll list, in their order.
    std::vector<engine::GameObject*> rows(engine::ScrollRect* list) const {
        std::vector<engine::GameObject*> out;
        // A missing list or content gives no rows, so a test fails on its count instead of a null
        // pointer.
        engine::GameObject* content = list ? list->content.get() : nullptr;
        for (int i = 0; content && i < content->childCount(); ++i) out.push_back(content->child(i));
        return out;
    }
    static std::string textOf(engine::GameObject* row, const std::string& name) {
        engine::GameObject* g = row ? row->findDeep(name) : nullptr;
        auto* t = g ? g->get<engine::Text>() : nullptr;
        // The marker tells a missing label from one whose text is empty.
        return t ? t->text : "<none>";
    }
    static bool shown(engine::GameObject* row, const std::string& name) {
        engine::GameObject* g = row ? row->findDeep(name) : nullptr;
        // An object under a hidden parent counts as hidden, even if it is active itself.
        return g && g->activeInHierarchy();
    }
    static bool pressIn(engine::GameObject* row, const std::string& name) {
        engine::GameObject* g = row ? row->findDeep(name) : nullptr;
        auto* b = g ? g->get<engine::Button>() : nullptr;
        // False when the object or its button is missing, or when the click is not taken.
        return b && b->click();
    }
    void operatorReply(const std::string& userId, const std::string& message) {
        std::string out;
        // Runs the backend program a second time as a one-off command on the running server's data
        // folder, which is how the reply reaches that server. Its output is kept to explain a
        // non-zero exit.
        ASSERT_EQ(testfiles::runProgram(builtProgram("servers/backend/brightstake-backend"),
                                        {"reply", "--user", userId, "--message", message, "--data-dir",
                                         backendData.string()},
                                        &out),
                  0)
            << out;
    }
};

}  // namespace bs::boardstest
