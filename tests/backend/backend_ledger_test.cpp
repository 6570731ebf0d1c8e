// The ledger through the real backend on both engines, its clock stepped by the test: a seat's
// visit (hold, checkpoint, release, a lease that runs out, a node that recovers), the servers'
// own calls and their secret, session uploads judged against the ledger, gifts that move
// ledger money once, the chip-request limit and the wallet.
#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "backend/backend_fixture.h"

namespace bs::testbackend {
namespace {

class Ledger : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        startInProcess();
    }

    Json hold(const Player& p, const std::string& visit, const std::string& node = "node-a", unsigned status = 200) {
        const Reply reply = internal("hold", {{"user", std::to_string(p.id)}, {"token", p.token}, {"visit", visit},
                                              {"table", "room_1"}, {"node", node}});
        EXPECT_EQ(reply.status, status) << reply.body;
        return reply.json();
    }
    Json checkpoint(const std::string& visit, std::int64_t money, std::int64_t round, unsigned status = 200,
                    const std::string& node = "node-a", bool takeOver = false) {
        Json body{{"visit", visit}, {"money", money}, {"round", round}, {"node", node}};
        if (takeOver) body["takeover"] = true;
        const Reply reply = internal("checkpoint", body);
        EXPECT_EQ(reply.status, status) << reply.body;
        return reply.json();
    }
    Json release(const std::string& visit, std::int64_t money, unsigned status = 200, const std::string& node = "node-a") {
        const Reply reply =
            internal("release", {{"visit", visit}, {"money", money}, {"reason", "leave"}, {"node", node}});
        EXPECT_EQ(reply.status, status) << reply.body;
        return reply.json();
    }
    Json wallet(const Player& p) {
        const Reply reply = get("/wallet/" + std::to_string(p.id), p.auth());
        EXPECT_EQ(reply.status, 200u) << reply.body;
        return reply.json();
    }
    // The entries of one reference: a movement applied once has exactly one.
    static int entriesOf(const Json& wallet, const std::string& ref) {
        int n = 0;
        for (const auto& e : wallet["entries"]) n += e["ref"] == ref ? 1 : 0;
        return n;
    }
};

TEST_P(Ledger, AVisitLandsInTheLedgerOnceAlsoWhenEveryCallIsRetried) {
    Player ann = registerGuest();
    EXPECT_EQ(hold(ann, "visit-1"), (Json{{"success", true}, {"visit", "visit-1"}, {"held", 10000}, {"balance", 0}}));
    EXPECT_EQ(hold(ann, "visit-1"), (Json{{"success", true}, {"visit", "visit-1"}, {"held", 10000}, {"balance", 0}}));
    Json w = wallet(ann);
    EXPECT_EQ(w["balance"], 0);
    EXPECT_EQ(w["held"], 10000);
    EXPECT_EQ(entriesOf(w, "hold:visit-1"), 1);
    // A seated player keeps a place on the board with the chips at the table.
    EXPECT_EQ(get("/otherplayer/5/" + std::to_string(ann.id)).json()["payload"]["balance"], "10000");
    // While the seat is held, another server cannot seat the same account.
    EXPECT_EQ(hold(ann, "visit-2", "node-b", 409)["message"], "seat held elsewhere");

    EXPECT_EQ(checkpoint("visit-1", 12000, 4)["money"], 12000);
    // A late checkpoint of an older round changes nothing.
    const Json late = checkpoint("visit-1", 1, 3);
    EXPECT_EQ(late["money"], 12000);
    EXPECT_EQ(late["round"], 4);

    const Json released{{"success", true}, {"balance", 15000}, {"held", 0}};
    EXPECT_EQ(release("visit-1", 15000), released);
    EXPECT_EQ(release("visit-1", 15000), released);
    EXPECT_EQ(release("visit-1", 99999), released);
    checkpoint("visit-1", 20000, 5, 409);
    checkpoint("visit-9", 20000, 5, 404);
    release("visit-9", 1, 404);

    w = wallet(ann);
    EXPECT_EQ(w["balance"], 15000);
    EXPECT_EQ(w["held"], 0);
    ASSERT_EQ(w["entries"].size(), 3u);
    // Newest first, each with the balance after it.
    EXPECT_EQ(w["entries"][0], (Json{{"kind", "release"}, {"amount", 15000}, {"balance", 15000},
                                     {"time", "2027-01-15T08:00:00Z"}, {"ref", "release:visit-1"}}));
    EXPECT_EQ(w["entries"][1]["kind"], "hold");
    EXPECT_EQ(w["entries"][1]["amount"], -10000);
    EXPECT_EQ(w["entries"][2]["kind"], "start");

    // The operator's view of the same ledger.
    const auto shown = backendCommand({"wallet", "--user", std::to_string(ann.id)});
    EXPECT_EQ(shown.status, 0) << shown.out;
    EXPECT_NE(shown.out.find("balance 15000 held 0"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("release\t15000\t15000\trelease:visit-1"), std::string::npos) << shown.out;

    // Tournament winnings reach the board once per visit.
    for (int i = 0; i < 2; ++i) {
        const Reply credited = internal("tournament", {{"user", std::to_string(ann.id)}, {"tournament", "tournament_2"},
                                                       {"amount", 700}, {"visit", "visit-1"}});
        EXPECT_EQ(credited.json()["multibalance"], 700) << credited.body;
    }
    EXPECT_EQ(get("/otherplayer/5/" + std::to_string(ann.id)).json()["payload"]["multibalance"], "700");
}

TEST_P(Ledger, AHoldWhoseServerDiedIsSettledFromItsLastCheckpointNeverMore) {
    Player ann = registerGuest();
    Player bo = registerGuest();
    hold(ann, "a-1");
    checkpoint("a-1", 7000, 2);

    // The lease (120 s) is renewed by each checkpoint; past it, the next call settles.
    now_ += 100;
    checkpoint("a-1", 6000, 3);
    now_ += 100;
    EXPECT_EQ(hold(ann, "a-2", "node-a", 409)["message"], "seat held elsewhere");
    now_ += 21;
    // Another server seats the player: the dead visit is settled first, from its checkpoint.
    EXPECT_EQ(hold(ann, "a-2", "node-c")["held"], 6000);
    // The first server's late write-back pays nothing more.
    const Json late = release("a-1", 50000, 409);
    EXPECT_EQ(late["settled"], 6000);
    Json w = wallet(ann);
    EXPECT_EQ(w["held"], 6000);
    EXPECT_EQ(entriesOf(w, "release:a-1"), 1);

    // A game server that starts again settles its node's holds: without a checkpoint, the
    // chips the seat brought.
    hold(bo, "b-1", "node-b");
    const Reply recovered = internal("recover", {{"node", "node-b"}});
    EXPECT_EQ(recovered.json(), (Json{{"success", true}, {"settled", 1}}));
    w = wallet(bo);
    EXPECT_EQ(w["balance"], 10000);
    EXPECT_EQ(w["held"], 0);
    EXPECT_EQ(internal("recover", {{"node", "node-b"}}).json()["settled"], 0);
    release("b-1", 10, 409);
    EXPECT_EQ(wallet(bo)["balance"], 10000);

    // A tournament seat's winnings ride with its checkpoints: settled here for a server that
    // died, each visit still reaches the board with them, once.
    Player cy = registerGuest();
    Player di = registerGuest();
    for (const auto& [who, visit] : {std::pair{&cy, "c-1"}, std::pair{&di, "d-1"}}) {
        hold(*who, visit, "node-t");
        EXPECT_EQ(internal("checkpoint", {{"visit", visit}, {"money", 11500}, {"round", 3}, {"node", "node-t"},
                                          {"tournament", "tournament_3"}, {"winnings", 900}})
                      .status,
                  200u);
    }
    EXPECT_EQ(internal("recover", {{"node", "node-t"}}).json()["settled"], 2);
    for (const Player* who : {&cy, &di}) {
        EXPECT_EQ(wallet(*who)["balance"], 11500);
        EXPECT_EQ(get("/otherplayer/5/" + std::to_string(who->id)).json()["payload"]["multibalance"], "900");
    }
    // The server's own credit, come late, counts nothing twice.
    EXPECT_EQ(internal("tournament", {{"user", std::to_string(cy.id)}, {"tournament", "tournament_3"}, {"amount", 900},
                                      {"visit", "c-1"}})
                  .json()["multibalance"],
              900);
}

// Only the node playing a visit writes it: another node's checkpoint or release is refused
// until that node takes the table over, and from then on the first node is refused.
TEST_P(Ledger, OnlyTheNodePlayingAVisitCheckpointsOrReleasesIt) {
    const std::string otherNode = "the visit is played on another game-server node now";
    Player ann = registerGuest();
    hold(ann, "f-1", "node-a");
    checkpoint("f-1", 9000, 2);
    EXPECT_EQ(checkpoint("f-1", 50000, 3, 409, "node-b")["message"], otherNode);
    EXPECT_EQ(release("f-1", 50000, 409, "node-b")["message"], otherNode);
    // The node is required: no caller writes a visit without saying which node it is.
    EXPECT_EQ(internal("checkpoint", {{"visit", "f-1"}, {"money", 1}, {"round", 9}}).status, 400u);
    EXPECT_EQ(internal("release", {{"visit", "f-1"}, {"money", 1}, {"reason", "leave"}}).status, 400u);
    EXPECT_EQ(internal("checkpoint", {{"visit", "f-1"}, {"money", 1}, {"round", 9}, {"node", "node-a"}, {"takeover", 1}})
                  .status,
              400u);

    // node-b takes the table over from an older checkpoint of its own store: the visit is its
    // own now, the ledger's later round stands.
    EXPECT_EQ(checkpoint("f-1", 8000, 1, 200, "node-b", true)["money"], 9000);
    EXPECT_EQ(checkpoint("f-1", 9500, 3, 409)["message"], otherNode);
    EXPECT_EQ(release("f-1", 50000, 409)["message"], otherNode);
    // The old node's recovery leaves the new node's visit be.
    EXPECT_EQ(internal("recover", {{"node", "node-a"}}).json()["settled"], 0);
    checkpoint("f-1", 9700, 4, 200, "node-b");
    EXPECT_EQ(release("f-1", 9700, 200, "node-b")["balance"], 9700);
    // A retried release answers the first and pays nothing more.
    EXPECT_EQ(release("f-1", 9700, 200, "node-b")["balance"], 9700);
    Json w = wallet(ann);
    EXPECT_EQ(w["balance"], 9700);
    EXPECT_EQ(w["held"], 0);
    EXPECT_EQ(entriesOf(w, "release:f-1"), 1);

    // A release of the old node that lands before the take-over: the visit is closed, the new
    // node's checkpoint and release pay nothing more.
    hold(ann, "f-2", "node-a");
    checkpoint("f-2", 9000, 5);
    EXPECT_EQ(release("f-2", 9000)["balance"], 9000);
    EXPECT_EQ(checkpoint("f-2", 9000, 5, 409, "node-b", true)["message"], "the visit is closed");
    release("f-2", 9900, 200, "node-b");
    w = wallet(ann);
    EXPECT_EQ(w["balance"], 9000);
    EXPECT_EQ(entriesOf(w, "release:f-2"), 1);
}

// Gifts received on top of the most one call may carry: the seat takes that most and the rest
// waits in the balance, so the write-back (which carries no more) loses no chip.
TEST_P(Ledger, ASeatHoldsAtMostWhatOneCallCarriesAndTheRestStays) {
    Player ann = registerGuest();
    constexpr std::int64_t kMost = 1'000'000'000'000'000;
    database()->run("UPDATE accounts SET balance = $2 WHERE id = $1", {ann.id, kMost + 2500});
    EXPECT_EQ(hold(ann, "big"), (Json{{"success", true}, {"visit", "big"}, {"held", kMost}, {"balance", 2500}}));
    EXPECT_EQ(hold(ann, "big"), (Json{{"success", true}, {"visit", "big"}, {"held", kMost}, {"balance", 2500}}));
    EXPECT_EQ(wallet(ann)["held"], kMost);
    EXPECT_EQ(release("big", kMost)["balance"], kMost + 2500);
    EXPECT_EQ(wallet(ann)["balance"], kMost + 2500);
}

TEST_P(Ledger, TheServersCallsNeedTheServiceSecretAndWholeMoney) {
    Player ann = registerGuest();
    const Json good{{"visit", "v"}, {"money", 1}, {"round", 0}};
    EXPECT_EQ(post("/internal/checkpoint", good.dump()).status, 401u);
    const Reply wrong = post("/internal/checkpoint", good.dump(), {{"Authorization", "Bearer not-the-secret"}});
    EXPECT_EQ(wrong.status, 401u);
    EXPECT_EQ(wrong.json(), (Json{{"success", false}, {"message", "unauthorized"}}));
    // The players' session token is no service secret.
    EXPECT_EQ(post("/internal/checkpoint", good.dump(), ann.auth()).status, 401u);

    const Json bad[] = {
        {{"visit", "v"}, {"money", -1}, {"round", 0}},
        {{"visit", "v"}, {"money", 1.5}, {"round", 0}},
        {{"visit", "v"}, {"money", "5"}, {"round", 0}},
        {{"visit", "v"}, {"money", 1'000'000'000'000'001}, {"round", 0}},
        {{"visit", "v"}, {"money", 18446744073709551615u}, {"round", 0}},
        {{"visit", "v w"}, {"money", 1}, {"round", 0}},
        {{"visit", std::string(65, 'v')}, {"money", 1}, {"round", 0}},
        {{"money", 1}, {"round", 0}},
        {{"visit", "v"}, {"money", 1}, {"round", 0}, {"tournament", "tournament_9"}, {"winnings", 1}},
        {{"visit", "v"}, {"money", 1}, {"round", 0}, {"tournament", "tournament_1"}, {"winnings", -1}},
        {{"visit", "v"}, {"money", 1}, {"round", 0}, {"tournament", "tournament_1"}},
    };
    for (const auto& body : bad) EXPECT_EQ(internal("checkpoint", body).status, 400u) << body.dump();

    Player bo = registerGuest();
    const Reply stolen = internal("hold", {{"user", std::to_string(ann.id)}, {"token", bo.token}, {"visit", "x"},
                                           {"table", "t"}, {"node", "n"}});
    EXPECT_EQ(stolen.status, 401u);
    EXPECT_EQ(stolen.json()["message"], "invalid token");
    EXPECT_EQ(wallet(ann)["held"], 0);
    // Another account's token cannot read the wallet.
    EXPECT_EQ(get("/wallet/" + std::to_string(ann.id), bo.auth()).status, 403u);

    // An empty secret file keeps the server from starting; without a service secret there
    // are no internal calls at all.
    inProcess_->stop();
    std::ofstream(dir_.path / "empty-secret") << "  \n";
    std::vector<std::string> args{"--port", "0", "--data-dir", (dir_.path / "data").string(), "--config",
                                  (dir_.path / "backend.json").string()};
    if (!dbUri_.empty()) args.insert(args.end(), {"--db", dbUri_});
    auto parsed = backend::parseBackendSettings(args, nullptr);
    ASSERT_TRUE(parsed.settings) << parsed.error;
    auto settings = *parsed.settings;
    settings.serviceSecretFile = (dir_.path / "empty-secret").string();
    backend::BackendServer refused(settings, [](const std::string&) {});
    EXPECT_NE(refused.start().find("is empty"), std::string::npos);
    backend::BackendServer plain(*parsed.settings, [](const std::string&) {});
    ASSERT_EQ(plain.start(), "");
    port_ = plain.port();
    EXPECT_EQ(internal("checkpoint", good).status, 404u);
    plain.stop();
}

TEST_P(Ledger, AnImplausibleUploadIsRefusedWithTheLedgersBalance) {
    Player ann = registerGuest();
    for (const char* claim : {"9223372036854775807", "-5", "3000000"}) {
        const Reply refused = upload(ann, {{"balance", claim}, {"username", "Ann"}});
        EXPECT_EQ(refused.status, 409u) << claim;
        const Json json = refused.json();
        EXPECT_FALSE(json["success"].get<bool>());
        EXPECT_EQ(json["payload"]["balance"], "10000") << claim;
        // The rest of the record is kept, and the token renewed all the same.
        EXPECT_EQ(json["payload"]["username"], "Ann");
        EXPECT_EQ(json["payload"]["token"].get<std::string>().rfind(std::to_string(ann.id) + ".", 0), 0u);
    }
    EXPECT_NE(inProcessLog().find("balance claim -5 refused"), std::string::npos) << inProcessLog();
    // The boards rank by the ledger.
    EXPECT_EQ(get("/userleaderboard/5/" + std::to_string(ann.id)).json()["payload"][0]["balance"], "10000");
    // An hour of play at the first tables could have paid that much.
    now_ += 3600;
    EXPECT_EQ(upload(ann, {{"balance", "3000000"}}).status, 200u);
    // And any loss is taken.
    EXPECT_EQ(upload(ann, {{"balance", "2500"}}).status, 200u);
    EXPECT_EQ(wallet(ann)["balance"], 2500);
    // While a game server holds the seat, the device's figure is not the balance.
    hold(ann, "seat");
    EXPECT_EQ(upload(ann, {{"balance", "1"}}).status, 200u);
    EXPECT_EQ(release("seat", 4000)["balance"], 4000);
}

// Uploads of one account from many connections at once (two devices, retries) take turns on
// the account: each claim is applied whole from where the one before it left the balance.
TEST_P(Ledger, ConcurrentUploadsOfOneAccountEachApplyFromTheBalanceBeforeThem) {
    Player ann = registerGuest();
    // Claims that differ from each other and from the start balance: each one is an entry.
    constexpr int kUploads = 16;
    std::vector<std::thread> clients;
    std::vector<Reply> replies(kUploads);
    for (int i = 0; i < kUploads; ++i) {
        clients.emplace_back([&, i] { replies[i] = upload(ann, {{"balance", std::to_string(9001 + 500 * i)}}); });
    }
    for (auto& client : clients) client.join();
    for (int i = 0; i < kUploads; ++i) {
        ASSERT_EQ(replies[i].status, 200u) << replies[i].body;
        EXPECT_EQ(replies[i].json()["payload"]["balance"], std::to_string(9001 + 500 * i)) << replies[i].body;
    }
    // Newest first: every entry starts from the balance the one before it left.
    const Json w = wallet(ann);
    const Json& entries = w["entries"];
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kUploads + 1));
    EXPECT_EQ(w["balance"], entries[0]["balance"]);
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        EXPECT_EQ(entries[i]["balance"].get<std::int64_t>() - entries[i]["amount"].get<std::int64_t>(),
                  entries[i + 1]["balance"].get<std::int64_t>())
            << entries.dump();
        EXPECT_EQ(entriesOf(w, entries[i]["ref"].get<std::string>()), 1);
    }
}

// A statement sent with the next one (PostgreSQL's pipeline) runs first, in order; when it fails,
// the next one throws its error, the transaction rolls back and the connection serves on.
TEST_P(Ledger, StatementsSentWithTheNextRunInOrderAndTheirFailureRollsBack) {
    auto db = database();
    db->script("CREATE TABLE probe (n BIGINT PRIMARY KEY)");
    db->runWithNext("INSERT INTO probe (n) VALUES ($1)", {std::int64_t{1}});
    db->runWithNext("INSERT INTO probe (n) VALUES ($1)", {std::int64_t{2}});
    EXPECT_EQ(db->run("SELECT COUNT(*) FROM probe").rows.at(0).at(0), "2");
    EXPECT_THROW(backend::inTransaction(*db,
                                        [&] {
                                            db->run("INSERT INTO probe (n) VALUES ($1)", {std::int64_t{3}});
                                            db->runWithNext("INSERT INTO probe (n) VALUES ($1)", {std::int64_t{1}});
                                            db->run("SELECT n FROM probe");
                                        }),
                 backend::SqlError);
    EXPECT_EQ(db->run("SELECT COUNT(*) FROM probe").rows.at(0).at(0), "2");
    // A transaction whose BEGIN and writes wait for its COMMIT commits them all.
    backend::inTransaction(*db, [&] { db->runWithNext("INSERT INTO probe (n) VALUES ($1)", {std::int64_t{4}}); });
    EXPECT_EQ(db->run("SELECT MAX(n) FROM probe").rows.at(0).at(0), "4");
}

TEST_P(Ledger, AGiftMovesLedgerMoneyOnceUnderTwentyConcurrentConsumes) {
    Player ann = facebookPlayer("1001");
    Player bo = facebookPlayer("1002");
    // A first social login's chips are in the ledger, once.
    EXPECT_EQ(wallet(ann)["balance"], 110000);
    const std::string gift = R"({"giftname":"5000","from_username":"Ann","giftfrom":"1001","giftto":"1002","gifttype":1,"appid":"5","giftid":0})";
    const Reply sent = post("/creategift", gift, ann.auth());
    ASSERT_EQ(sent.status, 200u) << sent.body;
    const std::int64_t id = sent.json()["payload"]["giftid"].get<std::int64_t>();
    EXPECT_EQ(wallet(ann)["balance"], 105000);

    std::atomic<int> granted{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 20; ++i) {
        clients.emplace_back([&] {
            const Reply reply =
                testhttp::Connection(port_).send(http::verb::patch, "/giftpatch/" + std::to_string(id), "", bo.auth());
            if (reply.status == 200) ++granted;
        });
    }
    for (auto& client : clients) client.join();
    EXPECT_EQ(granted.load(), 1);
    const Json w = wallet(bo);
    EXPECT_EQ(w["balance"], 115000);
    EXPECT_EQ(entriesOf(w, "gift:" + std::to_string(id) + ":received"), 1);

    // No more chips than the sender has.
    const std::string tooMuch = R"({"giftname":"200000","from_username":"Ann","giftfrom":"1001","giftto":"1002","gifttype":1,"appid":"5","giftid":0})";
    EXPECT_EQ(post("/creategift", tooMuch, ann.auth()).status, 409u);
    EXPECT_EQ(wallet(ann)["balance"], 105000);
    EXPECT_EQ(get("/sendgift/5/1002", bo.auth()).json()["payload"].size(), 0u);
}

TEST_P(Ledger, ChipRequestsAreLimitedPerFriendAndDay) {
    Player ann = facebookPlayer("1001");
    facebookPlayer("1002");
    facebookPlayer("1003");
    const auto ask = [&](const char* to) {
        return post("/creategift",
                    std::string(R"({"giftname":"0","from_username":"Ann","giftfrom":"1001","giftto":")") + to +
                        R"(","gifttype":3,"appid":"5","giftid":0})",
                    ann.auth())
            .status;
    };
    EXPECT_EQ(ask("1002"), 200u);
    EXPECT_EQ(ask("1002"), 429u);
    EXPECT_EQ(ask("1003"), 200u);
    now_ += 86400;
    EXPECT_EQ(ask("1002"), 200u);
}

BACKEND_ENGINES(Ledger);

}  // namespace
}  // namespace bs::testbackend
