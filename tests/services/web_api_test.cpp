// The backend client's requests and what it does with every kind of reply, against a loopback
// server whose answers each test writes: registration, the session upload, the social-login
// account check and restore, boards, other players, the chat and gifts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>

#include "services/services_fixture.h"
#include "support/scripted_http.h"

#include "profile/craps_game_var.h"
#include "services/backend_records.h"
#include "home/home_scene.h"

namespace bs::servicestest {
namespace {

using testfiles::RecordedRequest;
using testfiles::ScriptedHttpServer;
using testfiles::ScriptedReply;
using Json = nlohmann::json;

// Drives the backend client's operations against a scripted server and checks the request sent,
// the change in the player's local state and what the player is told. A test installs a handler,
// runs an operation to its end and then reads the server's last request. WebApiTest starts the
// services; the account and gift fixtures build on it with starting values that make both a change
// and its absence visible. Several tests repeat an operation with a refusal or an unreadable reply
// to show that earlier state stays.
ScriptedReply json(const std::string& body, int status = 200) { return {status, body, {{"Content-Type", "application/json"}}}; }

// A whole account as the backend keeps it; tests spoil one member at a time.
Json account(std::int64_t id) {
    // Numbers and flags are mostly text here, as the upload sends them, while the id is a real
    // number. The flags mix "true", "True" and "TRUE" so that a restore has to read them in any
    // letter case.
    Json p = {{"id", id}, {"balance", "4321"}, {"level", "7"}, {"levelprogress", "37.5"}, {"multibalance", "900"},
              {"userstats", "{\"TRoundNo\":3}"}, {"_rewardprevious", "{\"a\":1}"}, {"_rewardsatus", "{\"b\":2}"},
              {"_rewarddata", "{\"c\":3}"}, {"_dailybettask1", "250"}, {"_dailywintask1", "125"},
              {"_dailybetunlocktask4", "true"}, {"_dailyroundtask2", "False"}, {"_dailybetspottask3", "TRUE"},
              {"_previoustask4complete", "True"}, {"_previoustask4number", "6"}, {"_language", "2"}};
    // Fills the four numbered task members. For i = 3 the active task is "3", the collected flag
    // "True" because 3 is odd, and the reward "300", so a value read from a neighbouring task
    // shows up.
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        p["_activetask" + n] = n;
        p["_collectedtask" + n] = i % 2 ? "True" : "False";
        p["_task" + n + "completed"] = "True";
        p["_dailytaskreward" + n] = std::to_string(i * 100);
    }
    return p;
}

struct WebApiTest : ServicesTest {
    // As a member it exists before SetUp asks for its address, and it is destroyed only after
    // TearDown has released the client's HTTP object.
    ScriptedHttpServer server;
    void SetUp() override {
        ServicesTest::SetUp();
        startServices(server.host());
    }
};

TEST_F(WebApiTest, RegistrationSendsTheFixedBodyAndNamesTheGuestByItsId) {
    server.setHandler([](const RecordedRequest&) {
        return json(R"({"message":"x","payload":{"id":57,"username":"Guest57","token":"tok-57"},"success":true})");
    });
    // A true result says only that the operation ended within the time limit, not that the backend
    // accepted it; success has to be read from the state below.
    ASSERT_TRUE(run(api().RigsterUser()));
    const RecordedRequest r = server.last();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/usercreate");
    EXPECT_EQ(r.header("content-type"), "application/json");
    EXPECT_EQ(r.body, R"({"username":"Guest","appid":"5"})");
    EXPECT_EQ(LocalPlayer::serverID(), "57");
    // This reply carries the same username, so the proof that the name is built from the id lies
    // in the home screen test, whose reply has no username.
    EXPECT_EQ(LocalPlayer::name(), "Guest57");
    EXPECT_EQ(CoreWebAPI::sessionToken(), "tok-57");
    // The token must be in the stored preferences too, not just in memory.
    EXPECT_EQ(storedText("sessiontoken"), "tok-57");
}

TEST_F(WebApiTest, ARefusedOrUnreadableRegistrationChangesNothing) {
    // Three ways to fail: a readable refusal, a body that isn't JSON, and a reply that claims
    // success but has an id of the wrong kind. The last shows that a 200 with a success flag is
    // not enough.
    for (const ScriptedReply& reply : {json(R"({"message":"no","payload":{"id":58},"success":false})", 500),
                                       json("<html>oops</html>", 502), json(R"({"payload":{"id":"x"},"success":true})")}) {
        // The handler stays installed after the loop's reply is gone, so it holds its own copy.
        server.setHandler([reply](const RecordedRequest&) { return reply; });
        ASSERT_TRUE(run(api().RigsterUser()));
        EXPECT_EQ(LocalPlayer::serverID(), "");
        EXPECT_EQ(CoreWebAPI::sessionToken(), "");
    }
    EXPECT_NE(logText().find("backend: registration"), std::string::npos);
}

TEST_F(WebApiTest, WithoutNetworkRegistrationAndUploadSendNothing) {
    platform->network.reachable = false;
    LocalPlayer::serverID("12");
    ASSERT_TRUE(run(api().RigsterUser()));
    ASSERT_TRUE(run(api().UpdateUserSeesion()));
    // The network is back but the id is now empty, which must stop the upload by itself. The
    // single count at the end covers all three attempts.
    platform->network.reachable = true;
    LocalPlayer::serverID("");
    ASSERT_TRUE(run(api().UpdateUserSeesion()));
    EXPECT_EQ(server.count(), 0u);
}

TEST_F(WebApiTest, TheSessionUploadCarriesTheWholeRecordInOrderWithTheSessionToken) {
    server.setHandler([](const RecordedRequest&) { return json(R"({"message":"ok","success":true})"); });
    LocalPlayer::serverID("57");
    CoreWebAPI::sessionToken("tok-57");
    LocalPlayer::balance(2500);
    // 37.5 has an exact binary form, so its text below is "37.5" without rounding digits.
    LocalPlayer::levelProgress(37.5f);
    LocalPlayer::Task2Completed(true);
    ASSERT_TRUE(run(api().UpdateUserSeesion()));
    const RecordedRequest r = server.last();
    EXPECT_EQ(r.method, "PATCH");
    EXPECT_EQ(r.target, "/usersession/57");
    EXPECT_EQ(r.header("authorization"), "Bearer tok-57");
    const Json body = Json::parse(r.body);
    // The body's userid is the number 0 even though the player's id is 57; the id travels in the
    // path.
    EXPECT_EQ(body["userid"], 0);
    EXPECT_TRUE(body["userid"].is_number());
    EXPECT_EQ(body["email"], "");
    EXPECT_EQ(body["balance"], "2500");
    EXPECT_EQ(body["appid"], "5");
    EXPECT_EQ(body["platform"], " ");
    EXPECT_EQ(body["levelprogress"], "37.5");
    EXPECT_EQ(body["_task2completed"], "True");
    EXPECT_EQ(body["gameplayedpractice"], "");
    // The members in the order the backend reads them.
    std::vector<std::string> keys;
    // The plain Json type sorts its keys, so the body is parsed a second time with the type that
    // keeps their order.
    const auto ordered = nlohmann::ordered_json::parse(r.body);
    for (const auto& item : ordered.items()) keys.push_back(item.key());
    const std::vector<std::string> head{"username", "email", "balance", "appid", "gameplayedOffline",
                                        "gameplayedonline", "gameplayedpractice", "level", "platform", "userid",
                                        "multibalance", "_rewardprevious", "_rewardsatus", "_rewarddata", "userstats",
                                        "levelprogress", "login_count", "avatar_id", "_dailybettask1"};
    // Guards the range built on the next line, which would run past the end if there were fewer
    // keys.
    ASSERT_GE(keys.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + static_cast<long>(head.size())), head);
    EXPECT_EQ(keys.back(), "_previoustask4complete");
    // The first 19 names and the last are checked exactly; the 22 between them only through this
    // total, so a member added or dropped there still fails the test.
    EXPECT_EQ(keys.size(), 42u);
}

// ---- the social-login account check ----

struct AccountCheckTest : WebApiTest {
    // The starting 10000 chips and id 9 differ from the 4321 and 31 of the sample account, so a
    // restore and an untouched player can't be confused.
    void SetUp() override {
        WebApiTest::SetUp();
        LocalPlayer::facebookID("1001");
        LocalPlayer::balance(10000);
        LocalPlayer::serverID("9");
    }
};

TEST_F(AccountCheckTest, AKnownAccountIsRestoredWholeWithTheDialog) {
    Json reply = {{"message", "found"}, {"payload", account(31)}, {"success", true}};
    // The sample account has no token, so it is added here to show that the restore takes over the
    // session as well.
    reply["payload"]["token"] = "tok-31";
    server.setHandler([reply](const RecordedRequest&) { return json(reply.dump()); });
    ASSERT_TRUE(run(api().CheckServerHasFBID()));
    EXPECT_EQ(server.last().target, "/userfblogin/5/1001");
    EXPECT_EQ(LocalPlayer::balance(), 4321);
    EXPECT_EQ(LocalPlayer::level(), 7);
    EXPECT_EQ(LocalPlayer::serverID(), "31");
    EXPECT_FLOAT_EQ(LocalPlayer::levelProgress(), 37.5f);
    EXPECT_EQ(LocalPlayer::Activetask3(), 3);
    EXPECT_TRUE(LocalPlayer::CollectedTask3());
    // Task 2 is even and so "False" in the sample, while its neighbour is "True".
    EXPECT_FALSE(LocalPlayer::CollectedTask2());
    EXPECT_EQ(LocalPlayer::DailyTaskReward4Value(), 400);
    EXPECT_TRUE(LocalPlayer::Dailyunlocktask());
    EXPECT_TRUE(LocalPlayer::Dailybetspotvalue());
    EXPECT_EQ(LocalPlayer::PreviousTask4Number(), 6);
    EXPECT_EQ(LocalPlayer::Languageindex(), 2);
    EXPECT_EQ(LocalPlayer::PlayerStats(), "{\"TRoundNo\":3}");
    // The tournament amount comes from the member called multibalance.
    EXPECT_EQ(LocalPlayer::TournmentWinAmount(), 900);
    EXPECT_EQ(CoreWebAPI::sessionToken(), "tok-31");
    EXPECT_EQ(storedText("_balance"), "4321");
    EXPECT_EQ(dialogs(), std::vector<std::string>{"You have logged in with FaceBook"});
}

TEST_F(AccountCheckTest, AnEmptyProgressReadsAsNone) {
    Json reply = {{"payload", account(31)}, {"success", true}};
    reply["payload"]["levelprogress"] = "";
    // Starts at 50 so that the zero below must come from the empty text and not from an untouched
    // value. The balance check shows that the rest of the record is still restored.
    LocalPlayer::levelProgress(50);
    server.setHandler([reply](const RecordedRequest&) { return json(reply.dump()); });
    ASSERT_TRUE(run(api().CheckServerHasFBID()));
    EXPECT_EQ(LocalPlayer::levelProgress(), 0);
    EXPECT_EQ(LocalPlayer::balance(), 4321);
}

TEST_F(AccountCheckTest, ARecordWithOneUnreadableMemberChangesNothingAndIsLogged) {
    // A record is applied whole or not at all. One member is spoiled per pass, and the checks look
    // at members that are still good: had values been applied while reading, some would already
    // have changed.
    for (const char* member : {"_collectedtask2", "balance", "_language", "multibalance"}) {
        Json reply = {{"payload", account(31)}, {"success", true}};
        reply["payload"][member] = "not-a-value";
        // An empty flag counts as unreadable, unlike an empty progress, which reads as zero.
        if (std::string(member) == "_collectedtask2") reply["payload"][member] = "";
        server.setHandler([reply](const RecordedRequest&) { return json(reply.dump()); });
        ASSERT_TRUE(run(api().CheckServerHasFBID()));
        EXPECT_EQ(LocalPlayer::balance(), 10000) << member;
        EXPECT_EQ(LocalPlayer::serverID(), "9") << member;
        EXPECT_FALSE(LocalPlayer::CollectedTask1()) << member;
        EXPECT_EQ(LocalPlayer::Activetask1(), 0) << member;
        EXPECT_TRUE(dialogs().empty()) << member;
        // The log may still hold earlier passes, so the search includes the member's name.
        EXPECT_NE(logText().find(std::string("\"") + member + "\" does not read"), std::string::npos) << member;
    }
}

TEST_F(AccountCheckTest, ANewSocialPlayerGetsTheChipsOnlyWhenTheBackendSaysSo) {
    server.setHandler([](const RecordedRequest&) { return json(R"({"message":"none","payload":{},"success":false})"); });
    ASSERT_TRUE(run(api().CheckServerHasFBID()));
    // The starting 10000 plus 100000 for a social player the backend doesn't know yet.
    EXPECT_EQ(LocalPlayer::balance(), 110000);
    EXPECT_EQ(dialogs(), std::vector<std::string>{"Congratulations you have recieved 100K Chips"});
    // A refused identity, a server fault or no answer at all grant nothing.
    for (const ScriptedReply& reply : {json(R"({"message":"refused","payload":null,"success":false})", 401),
                                       json(R"({"message":"graph down","success":false})", 502), json("", 200)}) {
        server.setHandler([reply](const RecordedRequest&) { return reply; });
        ASSERT_TRUE(run(api().CheckServerHasFBID()));
        EXPECT_EQ(LocalPlayer::balance(), 110000);
    }
}

// ---- boards, other players, chat ----

TEST_F(WebApiTest, TheWeeklyBoardReachesItsCallerEvenWhenRefusedButNotWhenUnreadable) {
    LocalPlayer::serverID("57");
    int calls = 0;
    DashboardHeader seen;
    auto callback = [&](const DashboardHeader& h) {
        ++calls;
        // Keeps a copy, because the reference is only certain to be valid during the call.
        seen = h;
    };
    server.setHandler([](const RecordedRequest&) {
        // The entry has an unknown member and lacks multibalance; the first must be ignored and
        // the second must read as empty.
        return json(R"({"message":"3","payload":[{"id":4,"userid":"77","username":"Ann","level":"9","balance":"900",
            "avatar_id":"","extra":1}],"success":true,"timeleft":"06/15/2026 00:00:00"})");
    });
    ASSERT_TRUE(run(api().UpdateDashboard(callback)));
    EXPECT_EQ(server.last().target, "/userleaderboard/5/57");
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(seen.message, "3");
    EXPECT_EQ(seen.timeleft, "06/15/2026 00:00:00");
    ASSERT_EQ(seen.payload.size(), 1u);
    EXPECT_EQ(seen.payload[0].username, "Ann");
    EXPECT_EQ(seen.payload[0].multibalance, "");

    // A refusal with a readable body still reaches the caller, who has to look at success to tell
    // the difference.
    server.setHandler([](const RecordedRequest&) { return json(R"({"message":"","payload":[],"success":false})", 500); });
    ASSERT_TRUE(run(api().TournmentLeaderboard(callback)));
    EXPECT_EQ(server.last().target, "/tournleaderboard/5/57");
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(seen.success);

    server.setHandler([](const RecordedRequest&) { return json("not json"); });
    ASSERT_TRUE(run(api().UpdateDashboard(callback)));
    // Still two: an unreadable reply gives the caller nothing, not even an empty board.
    EXPECT_EQ(calls, 2);
}

TEST_F(WebApiTest, AFriendsBoardSendsTheIdsInOrderAndDropsARefusal) {
    int calls = 0;
    // This callback is static and refers to a local counter, so it is cleared at the end of the
    // test; a later call would otherwise write to a dead variable.
    CoreWebAPI::OnSocialRankeingLeaderBoard = [&](const DashboardHeader&) { ++calls; };
    server.setHandler([](const RecordedRequest&) { return json(R"({"message":"1","payload":[],"success":true})"); });
    ASSERT_TRUE(run(api().GetFaceBookLeaderboard({"22", "11", "1001"})));
    EXPECT_EQ(server.last().body, R"({"appid":"5","list":["22","11","1001"]})");
    EXPECT_EQ(server.last().target, "/socialleaderboard");
    EXPECT_EQ(calls, 1);
    // Unlike the weekly board, a friends board that is refused does not reach its callback.
    server.setHandler([](const RecordedRequest&) { return json(R"({"message":"1","payload":[],"success":false})"); });
    ASSERT_TRUE(run(api().GetFaceBookLeaderboard({"22"})));
    EXPECT_EQ(calls, 1);
    // A payload that is a number can't be read as a list, and the failure must end up in the log
    // without breaking off the operation.
    server.setHandler([](const RecordedRequest&) { return json(R"({"payload":7,"success":true})"); });
    ASSERT_TRUE(run(api().GetTournmentSocialLeaderboard({"22"})));
    EXPECT_EQ(server.last().target, "/tsocialleaderboard");
    EXPECT_NE(logText().find("exception "), std::string::npos);
    CoreWebAPI::OnSocialRankeingLeaderBoard = nullptr;
}

TEST_F(WebApiTest, AnotherPlayersRecordBecomesThePlayerDataOnlyOnSuccess) {
    // Static data outlives a test, so it is cleared to make sure the record below comes from this
    // request.
    CrapsGameVar::PlayerData = nullptr;
    int calls = 0;
    server.setHandler([](const RecordedRequest&) {
        return json(R"({"message":"0","payload":{"id":8,"username":"Bo"},"success":true,"timeleft":"x"})");
    });
    ASSERT_TRUE(run(api().OtherUserData("8", [&] { ++calls; })));
    EXPECT_EQ(server.last().target, "/otherplayer/5/8");
    ASSERT_NE(CrapsGameVar::PlayerData, nullptr);
    EXPECT_EQ(CrapsGameVar::PlayerData->payload.username, "Bo");
    EXPECT_EQ(CrapsGameVar::PlayerData->message, "0");
    server.setHandler([](const RecordedRequest&) { return json(R"({"message":"","success":false})", 404); });
    ASSERT_TRUE(run(api().OtherUserData("9", [&] { ++calls; })));
    EXPECT_EQ(calls, 1);
    // The failed lookup of player 9 leaves Bo's record in place, so whoever reads it must use the
    // callback to know that a new one arrived.
    EXPECT_EQ(CrapsGameVar::PlayerData->payload.username, "Bo");
}

TEST_F(WebApiTest, TheChatIsSentAndFetchedWithTheSessionToken) {
    LocalPlayer::serverID("57");
    LocalPlayer::name("Robin");
    CoreWebAPI::sessionToken("tok-57");
    server.setHandler([](const RecordedRequest&) { return json(R"({"message":"ok","success":true})"); });
    // The quotes inside the message must come out escaped, or the body would not be valid JSON.
    ASSERT_TRUE(run(api().SubmitFeekback("Hello \"there\"")));
    EXPECT_EQ(server.last().body,
              R"({"appid":"5","userid":"57","name":"Robin","message":"Hello \"there\"","location":"","language":"Android","messagetype":"1"})");
    EXPECT_EQ(server.last().header("authorization"), "Bearer tok-57");

    server.setHandler([](const RecordedRequest&) {
        return json(R"({"message":"","payload":[{"message":"hi","messagetype":"1"},{"message":"hello","messagetype":"2"}],"success":true})");
    });
    // A placeholder entry shows that fetching replaces the history: two messages afterwards, not
    // three.
    api().chatlist.push_back({});
    ASSERT_TRUE(run(api().FeedbackAllMessage()));
    EXPECT_EQ(server.last().target, "/feedbackhistory/5/57");
    EXPECT_EQ(server.last().header("authorization"), "Bearer tok-57");
    ASSERT_EQ(api().chatlist.size(), 2u);
    EXPECT_EQ(api().chatlist[1].messagetype, "2");
}

// ---- gifts ----

struct GiftTest : WebApiTest {
    void SetUp() override {
        WebApiTest::SetUp();
        LocalPlayer::balance(5000);
        LocalPlayer::facebookID("1001");
        CoreWebAPI::sessionToken("tok-1");
    }
    // The amount travels as text in giftname. The type and the gift id keep their defaults, which
    // the expected body below shows as 1 and 0.
    static Gift chips(const std::string& amount) {
        Gift g;
        g.giftname = amount;
        g.from_username = "Robin";
        g.giftfrom = "1001";
        g.giftto = "2002";
        return g;
    }
};

TEST_F(GiftTest, AGiftsChipsLeaveOnlyWhenTheBackendAcceptsIt) {
    server.setHandler([](const RecordedRequest&) { return json(R"({"message":"Gift sent","success":true})"); });
    bool accepted = false;
    // Gives away exactly the whole balance: 5000 of 5000 is allowed and leaves zero.
    ASSERT_TRUE(run(api().SendFriendGift(chips("5000"), [&](bool ok) { accepted = ok; })));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(LocalPlayer::balance(), 0);
    EXPECT_EQ(server.last().body,
              R"({"giftname":"5000","from_username":"Robin","giftfrom":"1001","giftto":"2002","gifttype":1,"appid":"5","giftid":0})");
    EXPECT_EQ(server.last().header("authorization"), "Bearer tok-1");

    LocalPlayer::balance(5000);
    server.setHandler([](const RecordedRequest&) { return json(R"({"message":"refused","success":false})", 403); });
    // The flag is still true from the first gift, so false afterwards proves that the callback ran
    // with the refusal.
    ASSERT_TRUE(run(api().SendFriendGift(chips("1000"), [&](bool ok) { accepted = ok; })));
    EXPECT_FALSE(accepted);
    EXPECT_EQ(LocalPlayer::balance(), 5000);
    EXPECT_EQ(toasts(), std::vector<std::string>{CoreWebAPI::kRequestFailedToast});
}

TEST_F(GiftTest, GiftsThatTheBalanceCannotCoverAreNotSentEvenWhenStartedTogether) {
    server.setHandler([](const RecordedRequest&) { return json(R"({"message":"Gift sent","success":true})"); });
    // Both gifts are started before either is finished. The balance of 5000 covers each one alone
    // but not the 6000 together, so one request goes out, 2000 chips remain and the other gift
    // ends in a toast.
    auto first = api().startTask(api().SendFriendGift(chips("3000")));
    auto second = api().startTask(api().SendFriendGift(chips("3000")));
    ASSERT_TRUE(finish(first));
    ASSERT_TRUE(finish(second));
    EXPECT_EQ(server.count(), 1u);
    EXPECT_EQ(LocalPlayer::balance(), 2000);
    EXPECT_EQ(toasts(), std::vector<std::string>{CoreWebAPI::kNotEnoughToGiftToast});
}

TEST_F(GiftTest, ACollectedGiftPaysOnceWhenTheConsumeSucceeds) {
    int consumes = 0;
    server.setHandler([&](const RecordedRequest& r) {
        // Only the first consume succeeds; a repeat gets 409, as for a gift that is already
        // collected.
        if (r.method == "PATCH") return ++consumes == 1 ? json(R"({"message":"Gift consumed","success":true})")
                                                        : json(R"({"message":"already","success":false})", 409);
        return json("{}");
    });
    ASSERT_TRUE(run(api().CollectGift(42, 700)));
    EXPECT_EQ(server.last().target, "/giftpatch/42");
    EXPECT_EQ(server.last().body, "");
    EXPECT_EQ(server.last().header("authorization"), "Bearer tok-1");
    // 5000 plus the 700 passed by the caller; the reply itself names no amount. The second collect
    // must leave this sum alone.
    EXPECT_EQ(LocalPlayer::balance(), 5700);
    ASSERT_TRUE(run(api().CollectGift(42, 700)));
    EXPECT_EQ(LocalPlayer::balance(), 5700);
    EXPECT_EQ(toasts(), std::vector<std::string>{CoreWebAPI::kRequestFailedToast});
}

TEST_F(GiftTest, ReceivedGiftsAreKeptAndCountedOnlyOnSuccess) {
    // The counter is static, so it starts from zero here whatever ran before.
    CrapsGameVar::GiftRecievedNo = 0;
    server.setHandler([](const RecordedRequest&) {
        return json(R"({"message":"","payload":[{"from_username":"Ann","giftfrom":"2002","giftid":5,"giftname":"500","gifttype":1},
            {"from_username":"Bo","giftfrom":"3003","giftid":6,"giftname":"0","gifttype":3}],"success":true})");
    });
    ASSERT_TRUE(run(api().GetReceivedGifts("1001")));
    EXPECT_EQ(server.last().target, "/sendgift/5/1001");
    ASSERT_EQ(api().RecievGift.size(), 2u);
    EXPECT_EQ(api().RecievGift[1].gifttype, 3);
    EXPECT_EQ(CrapsGameVar::GiftRecievedNo, 2);
    server.setHandler([](const RecordedRequest&) { return json(R"({"message":"","payload":[],"success":false})", 401); });
    ASSERT_TRUE(run(api().GetReceivedGifts("1001")));
    // The refused reply carries an empty list, yet the count stays at 2: a failed fetch must not
    // look like having no gifts.
    EXPECT_EQ(CrapsGameVar::GiftRecievedNo, 2);
}

// The home screen's loop with the real client: a failed attempt is tried again 3 seconds
// later, and the loop ends once an id has come.
TEST_F(WebApiTest, TheHomeScreenRetriesAFailedRegistrationEveryThreeSeconds) {
    // Atomic because the handler can run on another thread while the test reads the count.
    std::atomic<int> attempts{0};
    server.setHandler([&](const RecordedRequest&) {
        if (++attempts == 1) return json(R"({"message":"busy","success":false})", 503);
        return json(R"({"message":"x","payload":{"id":64,"token":"tok-64"},"success":true})");
    });
    engine->scenes.registerScene(kHomeSceneName, [](engine::Scene& scene) { buildHomeScene(scene); });
    engine->scenes.loadScene(kHomeSceneName);
    runner->step(3);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(LocalPlayer::serverID(), "");
    // Stays just inside the pause of 3 seconds, so no second request may be seen yet. The next 0.4
    // brings the total to 3.2 and past the retry.
    runner->advance(2.8);
    EXPECT_EQ(attempts, 1);
    runner->advance(0.4);
    runner->step(2);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(LocalPlayer::serverID(), "64");
    EXPECT_EQ(LocalPlayer::name(), "Guest64");
    // Long enough for three more retries, so an unchanged count shows that the loop has ended.
    runner->advance(10);
    EXPECT_EQ(attempts, 2);
}

TEST_F(WebApiTest, IdsInPathsCannotReachAnotherEndpoint) {
    server.setHandler([](const RecordedRequest&) { return json(R"({"success":false})"); });
    ASSERT_TRUE(run(api().OtherUserData("../usercreate?x=1", [] {})));
    // The slash, question mark and equals sign are percent-encoded while the dots stay as they
    // are. The id thus remains a single path segment and can neither add a segment nor start a
    // query.
    EXPECT_EQ(server.last().target, "/otherplayer/5/..%2Fusercreate%3Fx%3D1");
}

}  // namespace
}  // namespace bs::servicestest
