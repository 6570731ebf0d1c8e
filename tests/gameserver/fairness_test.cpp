// Provably fair rounds over a real server: each ROUND_STARTED commits to a seed that DICE_ROLLED
// reveals, every roll lands in the round record, `brightstake-game verify` accepts the record and
// names the first line of a changed, removed or wrongly paid one, and the player's recall
// survives a restart.
#include "game_fixture.h"

#include <filesystem>
#include <fstream>

#include "rules/fair_dice.h"
#include "rules/round_record.h"
#include "rules/sha256.h"
#include "support/child_process.h"

namespace bs::gametest {
namespace {

namespace fs = std::filesystem;

class FairnessTest : public GameServerTest {
protected:
    fs::path records() const { return dir.path / "data" / "rounds"; }

    // Plays `rounds` rounds with a few bets each; checks every commitment and reveal on the way.
    void playRounds(WsClient& client, int rounds) {
        for (int i = 0; i < rounds; ++i) {
            const auto started = client.waitForType("ROUND_STARTED");
            ASSERT_TRUE(started);
            const std::string commit = started->value("COMMIT", "");
            ASSERT_EQ(commit.size(), 64u);
            client.bet("field", 10);
            client.bet("big8", 50);
            client.bet("prop7", 10);
            const auto rolled = client.waitForType("DICE_ROLLED");
            ASSERT_TRUE(rolled);
            const std::string seed = rolled->value("SEED", "");
            const int d1 = std::stoi(rolled->value("DICE1", "0"));
            const int d2 = std::stoi(rolled->value("DICE2", "0"));
            EXPECT_EQ(rules::checkFairRound(commit, seed, d1, d2), rules::FairCheck::Checked) << seed;
        }
        ASSERT_TRUE(client.waitForType("ROUND_STARTED"));
    }

    // brightstake-game verify DIR: the exit code and what it printed.
    std::pair<int, std::string> verify(const fs::path& folder) {
        testfiles::ChildProcess child(serverBinary(), {"verify", folder.string()});
        std::string output = child.readAll();
        return {child.exitCode(), output};
    }

    static std::vector<std::string> linesOf(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static void writeLines(const fs::path& file, const std::vector<std::string>& lines) {
        std::ofstream out(file, std::ios::trunc);
        for (const auto& line : lines) out << line << '\n';
    }
    // The line with `from` replaced by `to` and its hash made anew, so only its content is wrong.
    static std::string rehashed(std::string line, const std::string& from, const std::string& to) {
        const auto at = line.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        line.replace(at, from.size(), to);
        const std::size_t suffix = std::string(",\"hash\":\"").size() + 64 + 2;
        const std::string body = line.substr(0, line.size() - suffix) + "}";
        return body.substr(0, body.size() - 1) + ",\"hash\":\"" + rules::hexText(rules::sha256(body)) + "\"}";
    }
};

TEST_F(FairnessTest, TheRecordIsVerifiedAndEachKindOfTamperingIsNamed) {
    startServer();
    {
        auto a = seated("5001");
        playRounds(*a, 4);
        a->dropAbruptly();
        EXPECT_EQ(server->terminate(), 0);
    }
    const auto [code, output] = verify(dir.path / "data");
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("rounds checked"), std::string::npos) << output;

    const fs::path file = records() / "rounds-000001.jsonl";
    const auto lines = linesOf(file);
    ASSERT_GE(lines.size(), 4u);
    const rules::LineCheck first = rules::checkRecordLine(lines[0]);
    ASSERT_TRUE(first) << first.error;
    EXPECT_EQ(first.prev, rules::kFirstPrev);
    EXPECT_EQ(first.entry.table, "Test Table");
    ASSERT_EQ(first.entry.seats.size(), 1u);
    EXPECT_EQ(first.entry.seats[0].token, "5001");
    EXPECT_EQ(first.entry.seats[0].bets.at("big8"), 50);

    struct Tamper {
        const char* what;
        std::function<std::vector<std::string>(std::vector<std::string>)> change;
        std::string where, error;
    };
    const std::string diceText = "\"dice\":[" + std::to_string(first.entry.dice1) + "," + std::to_string(first.entry.dice2) + "]";
    const std::string otherDice = "\"dice\":[" + std::to_string(first.entry.dice1 % 6 + 1) + "," +
                                  std::to_string(first.entry.dice2) + "]";
    const std::string lastPaid = "\"money_after\":" + std::to_string(rules::checkRecordLine(lines.back()).entry.seats[0].moneyAfter);
    const Tamper tampers[] = {
        {"a die edited", [&](auto l) { l[0].replace(l[0].find(diceText), diceText.size(), otherDice); return l; },
         ":1: ", "the hash does not match"},
        {"a die edited and the line hashed anew", [&](auto l) { l[0] = rehashed(l[0], diceText, otherDice); return l; },
         ":1: ", "the dice do not follow from the seed"},
        {"a line removed", [](auto l) { l.erase(l.begin() + 1); return l; }, ":2: ", "prev is not the hash"},
        {"a payout changed and hashed anew",
         [&](auto l) { l.back() = rehashed(l.back(), lastPaid, lastPaid + "0"); return l; },
         ":" + std::to_string(lines.size()) + ": ", "money_after is not money_before"},
    };
    for (const Tamper& t : tampers) {
        writeLines(file, t.change(lines));
        const auto [bad, said] = verify(dir.path / "data");
        EXPECT_EQ(bad, 1) << t.what << ": " << said;
        EXPECT_NE(said.find("rounds-000001.jsonl" + t.where), std::string::npos) << t.what << ": " << said;
        EXPECT_NE(said.find(t.error), std::string::npos) << t.what << ": " << said;
    }
    writeLines(file, lines);
    EXPECT_EQ(verify(dir.path / "data").first, 0);
    EXPECT_EQ(verify(dir.path / "nothing-here").first, 2);
}

TEST_F(FairnessTest, RecordFilesRotateByTheOperatorsSettingsAndTheChainRunsOn) {
    startServer({"--record-max-bytes", "1024", "--record-keep-files", "3"});
    auto a = seated("5101");
    auto b = seated("5102");
    playRounds(*a, 5);
    a->dropAbruptly();
    b->dropAbruptly();
    EXPECT_EQ(server->terminate(), 0);
    const auto files = [&] {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(records())) names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_NE(files.front(), "rounds-000001.jsonl");  // the oldest were removed
    for (const auto& name : files) EXPECT_LE(fs::file_size(records() / name), 1024u) << name;
    const auto [code, output] = verify(dir.path / "data");
    EXPECT_EQ(code, 0) << output;
}

TEST_F(FairnessTest, TheRecallGivesThePlayersLastRoundsAlsoAfterARestart) {
    startServer();
    std::vector<Json> before;
    {
        auto a = seated("5201");
        // A player sitting down while bets are open is told the round's commitment too.
        const auto started = a->waitForType("ROUND_STARTED");
        ASSERT_TRUE(started);
        auto late = seated("5202");
        late->sendJson(Json{{"type", "table_info"}});
        const auto info = late->waitForType("table_info");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->value("COMMIT", ""), info->value("can_bet", false) ? started->value("COMMIT", "") : "");
        late->dropAbruptly();
        ASSERT_TRUE(a->waitForType("DICE_ROLLED"));  // that round's, before ours
        playRounds(*a, 3);
        a->sendJson(Json{{"type", "round_recall"}});
        const auto recall = a->waitForType("round_recall");
        ASSERT_TRUE(recall);
        before = recall->at("rounds").get<std::vector<Json>>();
        ASSERT_GE(before.size(), 4u);  // the round it sat down in, then the three it bet in
        for (const auto& round : before) {
            EXPECT_EQ(round.value("table", ""), "Test Table");
            const auto dice = round.at("dice");
            EXPECT_EQ(rules::checkFairRound(round.value("commit", ""), round.value("seed", ""), dice[0], dice[1]),
                      rules::FairCheck::Checked);
        }
        for (auto it = before.end() - 3; it != before.end(); ++it) {
            const Json& round = *it;
            // One-roll bets go down afresh each round; big 8 stands until an 8 or a 7.
            ASSERT_EQ(round.at("bets_l"), Json({"big8", "field", "prop7"}));
            EXPECT_EQ(round.at("bets_v")[1], 10);
            EXPECT_EQ(round.at("bets_v")[2], 10);
            std::int64_t paid = 0;
            for (const auto& amount : round.at("paid_v")) paid += amount.get<std::int64_t>();
            EXPECT_EQ(round.value("money_after", std::int64_t{0}), round.value("money_before", std::int64_t{0}) + paid);
        }
        a->dropAbruptly();
        EXPECT_EQ(server->terminate(), 0);
    }
    // A crash in the middle of a line leaves it cut short: the next start removes it.
    std::ofstream(records() / "rounds-000001.jsonl", std::ios::app) << R"({"table":"Test Table","round":)";
    startServer();
    auto again = connect();
    ASSERT_TRUE(again->identify("5201"));
    again->sendJson(Json{{"type", "round_recall"}});
    const auto recall = again->waitForType("round_recall");
    ASSERT_TRUE(recall);
    EXPECT_EQ(recall->at("rounds").get<std::vector<Json>>(), before);

    // Another player's rounds are not this one's; a stranger has none.
    auto stranger = connect();
    ASSERT_TRUE(stranger->identify("5299"));
    stranger->sendJson(Json{{"type", "round_recall"}});
    EXPECT_EQ(stranger->waitForType("round_recall").value_or(Json::object()).value("rounds", Json::array()), Json::array());

    // The chain went on from the last whole line.
    ASSERT_TRUE(again->joinRoom("Test Table"));
    playRounds(*again, 1);
    again->dropAbruptly();
    stranger->dropAbruptly();
    EXPECT_EQ(server->terminate(), 0);
    const auto [code, output] = verify(dir.path / "data");
    EXPECT_EQ(code, 0) << output;
}

}  // namespace
}  // namespace bs::gametest
