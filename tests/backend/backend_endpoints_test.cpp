// The backend's endpoints over real HTTP on SQLite and PostgreSQL: what each stores and
// answers, in the forms the game reads.
#include <atomic>
#include <ctime>
#include <future>
#include <thread>

#include "backend/backend_fixture.h"
#include "backend_settings.h"
#include "store.h"
#include "weekly_period.h"

namespace bs::testbackend {
namespace {

using Endpoints = BackendTest;

// The keys come in the object's own order, and the callers compare them with lists that are not
// alphabetical, such as id, userid, username. The helper therefore checks the order of members as
// well as their presence, and relies on Json keeping the order in which they were read.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// A whole session record as the game uploads it, every member in its order.
Json fullRecord(const Player& player) {
    Json record = Json::parse(R"({"username":"Ann","email":"ann@example.com","balance":"123456","appid":"5",
      "gameplayedOffline":"14","gameplayedonline":"3","gameplayedpractice":"","level":"7","platform":" ",
      "userid":1001,"multibalance":"2500","_rewardprevious":"{\"a\":[1,2]}","_rewardsatus":"{\"s\":[true]}",
      "_rewarddata":"{\"d\":[5]}","userstats":"{\"TRoundNo\":40,\"Winrate\":55}","levelprogress":"42.5",
      "login_count":"9","avatar_id":"-2","_dailybettask1":"5000","_dailywintask1":"1200","_dailyroundtask2":"True",
      "_dailybetspottask3":"False","_dailybetunlocktask4":"True","_task1completed":"True","_task2completed":"False",
      "_task3completed":"True","_task4completed":"False","_collectedtask1":"True","_collectedtask2":"False",
      "_collectedtask3":"False","_collectedtask4":"True","_language":"2","_activetask1":"3","_activetask2":"5",
      "_activetask3":"8","_activetask4":"11","_previoustask4number":"10","_dailytaskreward1":"500",
      "_dailytaskreward2":"700","_dailytaskreward3":"900","_dailytaskreward4":"1100","_previoustask4complete":"True"})");
    // Replaces the 1001 of the text above with this player's Facebook id, as a number; the member
    // keeps its place in the order. stoll throws on an empty string, so the player must have a
    // Facebook id.
    record["userid"] = std::stoll(player.facebookId);
    return record;
}

TEST_P(Endpoints, RegistrationHandsOutIncreasingIdsGuestNamesAndASessionToken) {
    // The two requests are identical, so the different ids, names and tokens below can only come
    // from the server.
    const Reply first = post("/usercreate", R"({"username":"Guest","appid":"5"})");
    const Reply second = post("/usercreate", R"({"username":"Guest","appid":"5"})");
    ASSERT_EQ(first.status, 200u) << first.body;
    EXPECT_EQ(first.contentType, "application/json");
    const Json a = first.json();
    const Json b = second.json();
    EXPECT_EQ(keysOf(a), (std::vector<std::string>{"message", "payload", "success"}));
    EXPECT_TRUE(a["success"].get<bool>());
    const auto idA = a["payload"]["id"].get<std::int64_t>();
    // Only greater, not greater by one: gaps between ids are allowed.
    EXPECT_GT(b["payload"]["id"].get<std::int64_t>(), idA);
    // The id is added to the name Guest, so an account with id 7 would be called Guest7.
    EXPECT_EQ(a["payload"]["username"], "Guest" + std::to_string(idA));
    EXPECT_EQ(a["payload"]["userid"], 0);
    // The payload is the session record's keys, then the server's, then the token last.
    const auto keys = keysOf(a["payload"]);
    EXPECT_EQ(keys.front(), "id");
    EXPECT_EQ(keys[1], "username");
    EXPECT_EQ(keys.back(), "token");
    // rfind with position 0 matches at the very start only, so this is a test for a prefix. The
    // dot belongs to it: without it, id 1 would also fit a token that starts with 12.
    EXPECT_EQ(a["payload"]["token"].get<std::string>().rfind(std::to_string(idA) + ".", 0), 0u);
    EXPECT_NE(a["payload"]["token"], b["payload"]["token"]);
}

TEST_P(Endpoints, SessionUploadStoresTheWholeRecordAndALoginRestoresIt) {
    Player ann = facebookPlayer("1001");
    const Json record = fullRecord(ann);
    const Reply stored = patch("/usersession/" + std::to_string(ann.id), record.dump(), ann.auth());
    ASSERT_EQ(stored.status, 200u) << stored.body;
    // The upload answers a renewed token of the same account.
    const Player renewed{ann.id, stored.json()["payload"]["token"].get<std::string>(), "1001"};
    EXPECT_EQ(renewed.token.rfind(std::to_string(ann.id) + ".", 0), 0u);
    // The chat history is a private endpoint that answers 401 without a good token, so a 200 shows
    // that the renewed token is accepted, beyond merely having the right form.
    EXPECT_EQ(get("/feedbackhistory/5/" + std::to_string(ann.id), renewed.auth()).status, 200u);

    // A new device logs in with Facebook and gets the account back, every member as sent.
    const Reply login = get("/userfblogin/5/1001", {{"X-Social-Token", socialToken("1001")}});
    ASSERT_EQ(login.status, 200u) << login.body;
    const Json restored = login.json();
    EXPECT_TRUE(restored["success"].get<bool>());
    // The same id as before: the login found the existing account and did not make a second one.
    EXPECT_EQ(restored["payload"]["id"], ann.id);
    // Every member as sent, but the tournament winnings: the game servers report those.
    for (const auto& [key, value] : record.items()) {
        if (key != "multibalance") {
            // The values are compared with their JSON types, so userid has to return as a number
            // and the counters and "True" flags as text. Blank, empty and nested-JSON strings must
            // also come back unchanged.
            EXPECT_EQ(restored["payload"][key], value) << key;
        }
    }
    EXPECT_EQ(restored["payload"]["multibalance"], "0");
    // The restored account comes with its own token, which works for its private endpoints.
    Player device{ann.id, restored["payload"]["token"].get<std::string>(), "1001"};
    EXPECT_EQ(get("/feedbackhistory/5/" + std::to_string(ann.id), device.auth()).status, 200u);

    // Members keep the game's order: the record's keys, then wins and the login times.
    std::vector<std::string> expected{"id"};
    // The expected list is built from the uploaded record, so it follows a member added there;
    // what the server puts in front and behind is written out by hand.
    for (const auto& [key, value] : record.items()) expected.push_back(key);
    for (const char* key : {"wins", "current_login_at", "last_login_at", "token"}) expected.push_back(key);
    EXPECT_EQ(keysOf(restored["payload"]), expected);
}

TEST_P(Endpoints, WeeklyBoardRanksThisWeeksPlayersByBalance) {
    Player low = registerGuest();
    Player high = registerGuest();
    Player middle = registerGuest();
    Player lastWeek = registerGuest();
    ASSERT_EQ(upload(low, {{"balance", "500"}, {"username", "Low"}}).status, 200u);
    ASSERT_EQ(upload(high, {{"balance", "90000"}, {"username", "High"}}).status, 200u);
    ASSERT_EQ(upload(middle, {{"balance", "7000"}, {"username", "Mid"}, {"avatar_id", "3"}}).status, 200u);
    // The highest balance of the four belongs to the player who is moved to last week, so a board
    // that ignored the period would show this account first and shift the others' ranks.
    ASSERT_EQ(upload(lastWeek, {{"balance", "999999"}}).status, 200u);
    // The richest last uploaded a week ago: not on this week's board.
    database()->run("UPDATE accounts SET period = period - 604800 WHERE id = $1", {lastWeek.id});

    const Reply reply = get("/userleaderboard/5/" + std::to_string(middle.id));
    ASSERT_EQ(reply.status, 200u) << reply.body;
    const Json board = reply.json();
    EXPECT_EQ(keysOf(board), (std::vector<std::string>{"message", "payload", "success", "timeleft"}));
    // The message is the rank of the player whose id is in the path, as text. Of 90000, 7000 and
    // 500, the 7000 is second.
    EXPECT_EQ(board["message"], "2");
    ASSERT_EQ(board["payload"].size(), 3u);
    EXPECT_EQ(board["payload"][0]["username"], "High");
    EXPECT_EQ(board["payload"][1]["username"], "Mid");
    EXPECT_EQ(board["payload"][1]["avatar_id"], "3");
    EXPECT_EQ(board["payload"][1]["balance"], "7000");
    EXPECT_EQ(board["payload"][1]["id"], middle.id);
    EXPECT_EQ(board["payload"][2]["username"], "Low");
    EXPECT_EQ(keysOf(board["payload"][0]),
              (std::vector<std::string>{"id", "userid", "username", "level", "balance", "multibalance", "avatar_id",
                                        "userstats", "appid", "email", "platform", "gameplayedOffline",
                                        "gameplayedonline", "gameplayedpractice", "login_count", "wins",
                                        "current_login_at", "last_login_at"}));
    // The period starts on this week's Monday at midnight, in the game's date-time form.
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_EQ(board["timeleft"], backend::clientDateTime(backend::weekStart(now, 0), 0));
    // The line above uses the backend's own helpers on both steps; this one looks at the text
    // itself. The first ten characters are the date, and what follows must be midnight.
    EXPECT_EQ(board["timeleft"].get<std::string>().substr(10), " 00:00:00");

    EXPECT_EQ(get("/userleaderboard/5/" + std::to_string(lastWeek.id)).json()["message"], "0");
    // An id without an account still gets the board, with rank "0", while /otherplayer answers 404
    // for the same id at the end of this test.
    EXPECT_EQ(get("/userleaderboard/5/999999").json()["message"], "0");
    // Another player's public row carries the same rank; unranked players have "0".
    EXPECT_EQ(get("/otherplayer/5/" + std::to_string(high.id)).json()["message"], "1");
    const Json other = get("/otherplayer/5/" + std::to_string(lastWeek.id)).json();
    EXPECT_EQ(other["message"], "0");
    EXPECT_EQ(other["payload"]["balance"], "999999");
    EXPECT_EQ(keysOf(other), (std::vector<std::string>{"message", "payload", "success", "timeleft"}));
    // Counted straight in the database, without the short-lived copies, the ranks agree.
    startBackend({"--board-cache-milliseconds", "0"});
    EXPECT_EQ(get("/userleaderboard/5/" + std::to_string(middle.id)).json()["message"], "2");
    EXPECT_EQ(get("/userleaderboard/5/" + std::to_string(low.id)).json()["message"], "3");
    EXPECT_EQ(get("/otherplayer/5/" + std::to_string(lastWeek.id)).json()["message"], "0");
    const Reply missing = get("/otherplayer/5/999999");
    EXPECT_EQ(missing.status, 404u);
    EXPECT_FALSE(missing.json()["success"].get<bool>());
}

TEST_P(Endpoints, TheOwnPlaceAgreesWithTheRowsItIsShownWith) {
    // A minute is far longer than the test needs, so copies made by one request are still kept at
    // the next. That is what could let a rank and the rows beside it come from different moments.
    startBackend({"--board-cache-milliseconds", "60000"});
    Player low = registerGuest();
    Player high = registerGuest();
    ASSERT_EQ(upload(low, {{"balance", "500"}, {"username", "Low"}}).status, 200u);
    ASSERT_EQ(upload(high, {{"balance", "90000"}, {"username", "High"}}).status, 200u);
    // A profile card counts the places of this moment...
    EXPECT_EQ(get("/otherplayer/5/" + std::to_string(low.id)).json()["message"], "2");
    // ...then the scores change before anyone has asked for the board's rows.
    database()->run("UPDATE accounts SET balance = 100 WHERE id = $1", {high.id});
    // Low has 500 and High now 100, so the rows put Low first. A rank kept from the profile
    // request would still say 2 beside them; it has to be 1, taken from the same state as the
    // rows.
    const Json board = get("/userleaderboard/5/" + std::to_string(low.id)).json();
    ASSERT_EQ(board["payload"].size(), 2u);
    EXPECT_EQ(board["payload"][0]["username"], "Low");
    EXPECT_EQ(board["message"], "1");
}

TEST_P(Endpoints, TournamentBoardRanksByWinnings) {
    // Has the largest uploaded balance but no winnings, so this account must stay off the
    // tournament board and get rank "0".
    Player none = registerGuest();
    Player small = registerGuest();
    Player big = registerGuest();
    ASSERT_EQ(upload(none, {{"balance", "80000"}}).status, 200u);
    // The device claims 999999, which would put Small above Big's 12000 if it were believed. With
    // the reported 300, Small is second.
    ASSERT_EQ(upload(small, {{"multibalance", "999999"}, {"username", "Small"}}).status, 200u);
    ASSERT_EQ(upload(big, {{"username", "Big"}}).status, 200u);
    // The board is the game servers' figures, never the device's.
    tournamentWinnings(small, 300);
    tournamentWinnings(big, 12000);
    const Json board = get("/tournleaderboard/5/" + std::to_string(small.id)).json();
    EXPECT_EQ(board["message"], "2");
    ASSERT_EQ(board["payload"].size(), 2u);
    EXPECT_EQ(board["payload"][0]["username"], "Big");
    EXPECT_EQ(board["payload"][0]["multibalance"], "12000");
    EXPECT_EQ(board["payload"][1]["username"], "Small");
    EXPECT_EQ(get("/tournleaderboard/5/" + std::to_string(none.id)).json()["message"], "0");
    // The restart switches the board copies off, so the same two ranks are now counted from the
    // database.
    startBackend({"--board-cache-milliseconds", "0"});
    EXPECT_EQ(get("/tournleaderboard/5/" + std::to_string(big.id)).json()["message"], "1");
    EXPECT_EQ(get("/tournleaderboard/5/" + std::to_string(small.id)).json()["message"], "2");
}

TEST_P(Endpoints, FriendsBoardsAnswerForTheListedIdsWithAccounts) {
    Player ann = facebookPlayer("1001");
    Player bo = facebookPlayer("1002");
    Player cy = facebookPlayer("1003");
    Player stranger = facebookPlayer("1004");
    ASSERT_EQ(upload(ann, {{"balance", "5000"}, {"username", "Ann"}}).status, 200u);
    ASSERT_EQ(upload(bo, {{"balance", "9000"}, {"username", "Bo"}}).status, 200u);
    ASSERT_EQ(upload(cy, {{"balance", "100"}, {"username", "Cy"}}).status, 200u);
    tournamentWinnings(ann, 10);
    tournamentWinnings(cy, 700);
    // Richer than the three friends but not in the list, so any appearance on the boards below
    // would show that the list was not applied.
    ASSERT_EQ(upload(stranger, {{"balance", "99999"}}).status, 200u);

    // The game lists the friends (1005 has no account) and then the player's own id.
    const std::string list = R"({"appid":"5","list":["1002","1003","1005","1001"]})";
    const Json weekly = post("/socialleaderboard", list).json();
    ASSERT_TRUE(weekly["success"].get<bool>());
    ASSERT_EQ(weekly["payload"].size(), 3u);
    EXPECT_EQ(weekly["payload"][0]["username"], "Bo");
    EXPECT_EQ(weekly["payload"][0]["userid"], "1002");
    EXPECT_EQ(weekly["payload"][1]["username"], "Ann");
    EXPECT_EQ(weekly["payload"][2]["username"], "Cy");
    // The rank is that of the last id in the list, the player's own: 1001 is Ann, whose 5000 comes
    // after Bo's 9000. The order of the list has no effect on the order of the rows.
    EXPECT_EQ(weekly["message"], "2");

    const Json tournament = post("/tsocialleaderboard", list).json();
    // Bo has no winnings and is still one of the three rows, unlike on the open tournament board,
    // which leaves such players out. Cy's 700 and Ann's 10 come before him.
    ASSERT_EQ(tournament["payload"].size(), 3u);
    EXPECT_EQ(tournament["payload"][0]["username"], "Cy");
    EXPECT_EQ(tournament["payload"][1]["username"], "Ann");
    EXPECT_EQ(tournament["message"], "2");

    EXPECT_EQ(post("/socialleaderboard", R"({"appid":"5","list":[]})").json()["payload"].size(), 0u);

    // Ids it cannot read are skipped; the rest still make the board, the own place included.
    const Json mixed =
        post("/socialleaderboard", R"({"appid":"5","list":["1002", 17, "x1003", "0", "1003", null, "1001"]})").json();
    ASSERT_TRUE(mixed["success"].get<bool>());
    // The entries 17, x1003, 0 and null add no row; 1002, 1003 and 1001 remain. Ann is second
    // behind Bo as before, so the skipped entries do not shift the own place either.
    ASSERT_EQ(mixed["payload"].size(), 3u);
    EXPECT_EQ(mixed["message"], "2");
    // An unreadable own id (last) has no place.
    EXPECT_EQ(post("/socialleaderboard", R"({"appid":"5","list":["1001","1002","own?"]})").json()["message"], "0");
}

TEST_P(Endpoints, FeedbackChatKeepsOrderWithOperatorReplies) {
    Player player = registerGuest();
    const std::string id = std::to_string(player.id);
    const auto message = [&](const std::string& text) {
        return Json{{"appid", "5"}, {"userid", id}, {"name", "Ann"}, {"message", text}, {"location", ""},
                    {"language", "Android"}, {"messagetype", "1"}}
            .dump();
    };
    const Reply sent = post("/feedback", message("The dice feel slow today"), player.auth());
    ASSERT_EQ(sent.status, 200u) << sent.body;
    EXPECT_EQ(sent.json()["payload"]["messagetype"], "1");

    // The reply is given through the backend's command line while the server runs. It is placed
    // between two player messages so that the history has to show player, operator, player.
    const auto reply = backendCommand({"reply", "--user", id, "--message", "Thanks, we are on it"});
    EXPECT_EQ(reply.status, 0) << reply.out;
    ASSERT_EQ(post("/feedback", message("Faster now, thank you"), player.auth()).status, 200u);

    const Json history = get("/feedbackhistory/5/" + id, player.auth()).json();
    ASSERT_EQ(history["payload"].size(), 3u);
    EXPECT_EQ(history["payload"][0]["message"], "The dice feel slow today");
    EXPECT_EQ(history["payload"][1]["message"], "Thanks, we are on it");
    EXPECT_EQ(history["payload"][1]["messagetype"], "2");
    // The reply is filed under the player's id, which is how it gets into that player's history;
    // the type is what marks it as the operator's.
    EXPECT_EQ(history["payload"][1]["userid"], id);
    EXPECT_EQ(history["payload"][2]["messagetype"], "1");
    EXPECT_EQ(keysOf(history["payload"][0]),
              (std::vector<std::string>{"appid", "userid", "name", "message", "location", "language", "messagetype"}));

    const auto listed = backendCommand({"feedback", "--user", id});
    EXPECT_EQ(listed.status, 0);
    // The listing has one line per message, with side, name and text separated by tabs. The reply
    // appears under the name Admin, though the command was given no name.
    EXPECT_NE(listed.out.find("player\tAnn\tThe dice feel slow today"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("operator\tAdmin\tThanks, we are on it"), std::string::npos) << listed.out;
    EXPECT_NE(backendCommand({"reply", "--user", "999999", "--message", "hi"}).status, 0);

    // A player's line breaks and terminal escapes reach the operator's terminal as visible text.
    ASSERT_EQ(post("/feedback", message("two\nlines \x1b[2J cleared?"), player.auth()).status, 200u);
    const auto escaped = backendCommand({"feedback", "--user", id});
    // The line break is printed as a backslash and n, and the escape byte as \x1b in four visible
    // characters. The real line break at the end of the pattern ties it to the end of the line, so
    // the message takes up one line.
    EXPECT_NE(escaped.out.find("player\tAnn\ttwo\\nlines \\x1b[2J cleared?\n"), std::string::npos) << escaped.out;
    EXPECT_EQ(escaped.out.find('\x1b'), std::string::npos);
}

TEST_P(Endpoints, GiftsWaitUntilConsumedAndAreConsumedOnce) {
    Player ann = facebookPlayer("1001");
    Player bo = facebookPlayer("1002");
    // The balance has to cover the gift of 5000, whose amount is taken from the sender when it is
    // sent.
    ASSERT_EQ(upload(ann, {{"username", "Ann"}, {"balance", "8000"}}).status, 200u);
    const std::string gift = R"({"giftname":"5000","from_username":"Ann","giftfrom":"1001","giftto":"1002","gifttype":1,"appid":"5","giftid":0})";
    // Type 3 goes with an amount of 0; the defences test has the same type refused with an amount
    // of 100. It waits in the receiver's list like the other.
    const std::string ask = R"({"giftname":"0","from_username":"Ann","giftfrom":"1001","giftto":"1002","gifttype":3,"appid":"5","giftid":0})";
    ASSERT_EQ(post("/creategift", gift, ann.auth()).status, 200u);
    ASSERT_EQ(post("/creategift", ask, ann.auth()).status, 200u);

    const Json waiting = get("/sendgift/5/1002", bo.auth()).json();
    ASSERT_EQ(waiting["payload"].size(), 2u);
    const Json first = waiting["payload"][0];
    // These keys are in alphabetical order, not in the order of the request, which began with
    // giftname.
    EXPECT_EQ(keysOf(first), (std::vector<std::string>{"appid", "from_username", "giftfrom", "giftid", "giftname",
                                                        "giftto", "gifttype"}));
    EXPECT_EQ(first["from_username"], "Ann");
    EXPECT_EQ(first["giftfrom"], "1001");
    EXPECT_EQ(first["giftname"], "5000");
    EXPECT_EQ(first["gifttype"], 1);
    EXPECT_EQ(waiting["payload"][1]["gifttype"], 3);
    EXPECT_EQ(waiting["payload"][1]["giftname"], "0");

    // The request said giftid 0; the id to consume is the one the server lists for the waiting
    // gift.
    const std::string target = "/giftpatch/" + std::to_string(first["giftid"].get<std::int64_t>());
    const Reply consumed = patch(target, "", bo.auth());
    ASSERT_EQ(consumed.status, 200u) << consumed.body;
    EXPECT_TRUE(consumed.json()["success"].get<bool>());
    const Reply again = patch(target, "", bo.auth());
    // 409 tells the receiver that the gift was already taken, and differs from the 404 that
    // someone else gets for it.
    EXPECT_EQ(again.status, 409u);
    EXPECT_FALSE(again.json()["success"].get<bool>());

    const Json left = get("/sendgift/5/1002", bo.auth()).json();
    ASSERT_EQ(left["payload"].size(), 1u);
    EXPECT_EQ(left["payload"][0]["gifttype"], 3);
}

TEST_P(Endpoints, GiftConsumedAtOnceFromManyConnectionsIsGrantedOnce) {
    Player ann = facebookPlayer("1001");
    Player bo = facebookPlayer("1002");
    const Json created =
        post("/creategift", R"({"giftname":"100","from_username":"x","giftfrom":"1001","giftto":"1002","gifttype":1,"appid":"5","giftid":0})",
             ann.auth())
            .json();
    const std::string target = "/giftpatch/" + std::to_string(created["payload"]["giftid"].get<std::int64_t>());
    // Twelve threads count into these two, so they are atomic; plain integers could lose an
    // increment and make the sums below wrong.
    std::atomic<int> granted{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 12; ++i) {
        clients.emplace_back([&] {
            // Each thread opens its own connection, so the requests can reach the server at the
            // same time instead of queueing on one. The captures by reference hold because the
            // threads are joined before the locals go out of scope.
            const Reply reply = testhttp::Connection(port_).send(http::verb::patch, target, "", bo.auth());
            (reply.json()["success"].get<bool>() ? granted : refused)++;
        });
    }
    for (auto& client : clients) client.join();
    EXPECT_EQ(granted.load(), 1);
    EXPECT_EQ(refused.load(), 11);
}

TEST_P(Endpoints, KeepsConnectionsAliveAndAnswersHealthAndMetrics) {
    // All requests up to the metrics go through this one connection, so a server that closed it
    // after an answer would fail the next send.
    testhttp::Connection connection(port_);
    for (int i = 0; i < 3; ++i) {
        const Reply reply = connection.send(http::verb::post, "/usercreate", R"({"username":"Guest","appid":"5"})");
        EXPECT_EQ(reply.status, 200u);
        EXPECT_TRUE(reply.keepAlive);
    }
    const Reply health = connection.send(http::verb::get, "/health");
    EXPECT_EQ(health.status, 200u);
    EXPECT_EQ(health.json()["status"], "ok");
    const Reply metrics = connection.send(http::verb::get, "/metrics");
    EXPECT_EQ(metrics.status, 200u);
    EXPECT_EQ(metrics.contentType.rfind("text/plain; version=0.0.4", 0), 0u);
    // The count of 3 is that of the loop above and is exact, so another registration in this test
    // would change it and the number of accounts below.
    EXPECT_NE(metrics.body.find("brightstake_backend_requests_total{route=\"usercreate\",status=\"200\"} 3"),
              std::string::npos)
        << metrics.body;
    EXPECT_NE(metrics.body.find("brightstake_backend_accounts 3"), std::string::npos);

    // One log line per request, with its status and time (the log's writer thread writes them
    // in batches: they are waited for, up to a deadline).
    const std::string log = backendLogWith("\"GET /health\" 200 ");
    EXPECT_NE(log.find("\"POST /usercreate\" 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("\"GET /health\" 200 "), std::string::npos) << log;
    EXPECT_NE(log.find(" ms"), std::string::npos);
}

TEST_P(Endpoints, AccountsSurviveARestartAndTheSchemaIsMigratedOnce) {
    Player player = registerGuest();
    ASSERT_EQ(upload(player, {{"balance", "4242"}}).status, 200u);
    // Starts the backend again over the same stored data, so what follows is read from the
    // database and not from memory.
    startBackend();
    const Json other = get("/otherplayer/5/" + std::to_string(player.id)).json();
    EXPECT_EQ(other["payload"]["balance"], "4242");
    // The same secret keeps the old token good.
    EXPECT_EQ(upload(player, {{"balance", "4343"}}).status, 200u);
    const auto versions = database()->run("SELECT version FROM schema_migrations");
    // One row per migration: a second start that ran them again and recorded it would leave more
    // rows than the schema version.
    EXPECT_EQ(versions.rows.size(), static_cast<std::size_t>(backend::schemaVersion()));
    EXPECT_GT(registerGuest().id, player.id);
}

// A social network that answers only when the test lets it.
class HeldGraph : public backend::SocialVerifier {
public:
    // Reports that the question has arrived, then blocks its caller until the test gives the
    // answer. The token is ignored. A promise can be set and its future taken once, so one object
    // serves one login; a second call would throw.
    backend::SocialCheck identify(const std::string&) override {
        asked.set_value();
        answer.get_future().wait();
        return {backend::SocialIdentity{"1001", "Ann", "ann@example.com"}, false, {}};
    }
    std::promise<void> asked;
    std::promise<void> answer;
};

// With a single thread serving, a social login that waits for the graph's answer does not hold
// up the requests of other players meanwhile.
TEST_P(Endpoints, ALoginWaitingForTheSocialNetworkHoldsUpNoOtherRequest) {
    // One worker and one I/O thread are the point of the test: with a spare thread, the second
    // request could be answered even if the login blocked its own. Port 0 lets the system pick a
    // free port.
    auto parsed = backend::parseBackendSettings({"--port", "0", "--workers", "1", "--io-threads", "1"}, nullptr);
    ASSERT_TRUE(parsed.settings) << parsed.error;
    auto settings = *parsed.settings;
    const auto shared = backend::parseBackendSettings(storeOptions(), nullptr);
    ASSERT_TRUE(shared.settings) << shared.error;
    settings.dataDir = shared.settings->dataDir;
    settings.db = shared.settings->db;
    settings.secret = kSecret;
    auto graph = std::make_unique<HeldGraph>();
    // The reference is taken before the move, because the pointer is empty afterwards. The object
    // stays alive through the server, so the test can still reach its promises.
    HeldGraph& held = *graph;
    backend::BackendServer server(settings, [](const std::string&) {}, std::move(graph));
    // start() gives back an error text, and an empty one means success. The check comes before a
    // thread exists, so leaving the test here leaves none unjoined.
    ASSERT_EQ(server.start(), "");
    std::thread login([&] {
        const Reply reply = testhttp::Connection(server.port())
                                .send(http::verb::get, "/userfblogin/5/1001", {}, {{"X-Social-Token", "t"}});
        EXPECT_EQ(reply.status, 200u) << reply.body;
    });
    // Waits until the login is really inside identify(). Without this the registration could be
    // served before the login, and the test would pass without having tested anything.
    held.asked.get_future().wait();
    auto other = std::async(std::launch::async, [&] {
        return testhttp::Connection(server.port()).send(http::verb::post, "/usercreate", R"({"username":"Bo","appid":"5"})");
    });
    // The result is kept and not asserted yet: leaving the test here would destroy a thread that
    // is still joinable, which ends the program. Ten seconds is the limit after which the request
    // counts as held up.
    const bool answered = other.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // This has to come before the join, since the login thread waits for an answer that depends on
    // it.
    held.answer.set_value();
    login.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(other.get().status, 200u);
    server.stop();
}

BACKEND_ENGINES(Endpoints);

}  // namespace
}  // namespace bs::testbackend
