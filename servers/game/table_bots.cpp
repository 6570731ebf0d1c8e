// The server's bots: they keep public tables lively, bet through the same check as people with
// three simple styles (pass line with odds, don't pass with lay odds, field and centre bets), and
// keep statistics of their own for their profile cards.
#include <atomic>

#include "multiplayer/net/zo_codec.h"
#include "multiplayer/net/zo_texts.h"
#include "table.h"

namespace bs::game {

namespace {

std::atomic<int> nextBotNumber{1};

std::int32_t held(const rules::BetBook& book, std::string_view line) {
    const auto found = book.find(line);
    return found == book.end() ? 0 : found->second;
}

// A stable number for a bot's figures, the same on every ask.
std::uint64_t mix(std::uint64_t n) {
    n ^= n >> 33;
    n *= 0xff51afd7ed558ccdULL;
    n ^= n >> 33;
    return n;
}

}  // namespace

void Table::fillWithBots() {
    if (config_.kind == TableKind::Private || stage_ == Stage::Closed) return;
    int bots = static_cast<int>(std::count_if(seats_.begin(), seats_.end(), [](const Seat& s) { return s.bot; }));
    for (auto& seat : seats_) {
        if (bots >= config_.spec.bots) break;
        if (seat.taken) continue;
        seatBot(seat);
        ++bots;
    }
}

void Table::seatBot(Seat& seat) {
    const int number = nextBotNumber.fetch_add(1);
    ServerPlayer bot;
    bot.token = "bot" + std::to_string(number);
    bot.server_id = bot.token;
    bot.name = bot.token;
    bot.level = 3 + static_cast<std::int64_t>(mix(static_cast<std::uint64_t>(number)) % 40);
    bot.avatar_id = -1;
    bot.balance = config_.spec.max_bet * 4;
    takeSeat(seat, bot, true);
    seat.botRecord.number = number;
    seat.botRecord.style = number % 3;
    seat.botRecord.startMoney = bot.balance;
    ZoResponse::PlayerJoined joined;
    joined.player = bot;
    broadcast(std::make_shared<const std::string>(protocol::encode(joined)), &seat);
}

void Table::botsAct(int tick) {
    if (!model_.canBet) return;
    const std::int64_t chip = config_.spec.chips[0];
    const bool point = !model_.phase.isComeOutRoll;
    auto chance = [this](int percent) { return static_cast<int>(botRandom_() % 100) < percent; };
    for (auto& seat : seats_) {
        if (!seat.taken || !seat.bot || seat.botRecord.betTick != tick) continue;
        const auto& book = state(seat).book;
        switch (seat.botRecord.style) {
            case 0:
                if (!point && held(book, "passline") == 0) placeBet(seat, "passline", chip);
                if (point && held(book, "passline") > 0 && held(book, "passlineodds") == 0) {
                    placeBet(seat, "passlineodds", held(book, "passline"));
                }
                if (point && chance(30)) placeBet(seat, "come", chip);
                break;
            case 1:
                if (!point && held(book, "dontpassline") == 0) placeBet(seat, "dontpassline", chip);
                if (point && held(book, "dontpassline") > 0 && held(book, "dontpasslineodds") == 0) {
                    placeBet(seat, "dontpasslineodds", held(book, "dontpassline") * 2);
                }
                break;
            default:
                if (chance(60)) placeBet(seat, "field", chip);
                if (chance(25) && held(book, "big6") == 0) placeBet(seat, "big6", chip);
                if (point && chance(25) && held(book, "hard8") == 0) placeBet(seat, "hard8", chip);
                if (chance(10)) placeBet(seat, "prop7", chip);
                break;
        }
    }
}

void Table::sendBotStats(std::string token, std::string botToken) {
    run([token = std::move(token), botToken = std::move(botToken)](Table& t) {
        Seat* asker = t.seatOf(token);
        if (asker == nullptr) return;
        // The request names no bot: a bot named by an extra "TOKEN" member answers, else the
        // table's first bot.
        Seat* bot = botToken.empty() ? nullptr : t.seatOf(botToken);
        const bool named = bot != nullptr && bot->bot;
        if (!named) {
            bot = nullptr;
            for (auto& seat : t.seats_) {
                if (seat.taken && seat.bot) {
                    bot = &seat;
                    break;
                }
            }
        }
        if (bot == nullptr) return t.refuse(*asker, "Bot_Stats", "There is no bot at this table.");
        const BotRecord& r = bot->botRecord;
        const std::uint64_t seed = mix(static_cast<std::uint64_t>(r.number));
        // A history from before this table, fixed by the bot's number, plus what it did here.
        const std::int64_t pastRounds = 200 + static_cast<std::int64_t>(seed % 4000);
        const std::int64_t pastBets = pastRounds * t.config_.spec.chips[0] * 3;
        const std::int64_t pastWins = pastBets * (90 + static_cast<std::int64_t>(seed % 15)) / 100;
        const std::int64_t bets = pastBets + r.bets;
        const std::int64_t wins = pastWins + r.wins;
        ZoResponse::BotStatistics stats;
        stats.tournamentplayed = std::to_string(seed % 60);
        stats.multiplayerplayed = std::to_string(20 + (seed >> 8) % 500);
        stats.totalroundsplayed = std::to_string(pastRounds + static_cast<std::int64_t>(r.rounds));
        stats.totalbets = protocol::integerText(bets);
        stats.totalwins = protocol::integerText(wins);
        stats.winrate = std::to_string(bets > 0 ? wins * 100 / bets : 0);
        stats.rewardcompleted = std::to_string((seed >> 16) % 12);
        stats.badgesearned = std::to_string((seed >> 24) % 9);
        stats.rank = std::to_string(1 + (seed >> 32) % 5000);
        stats.botname = bot->player.name;
        stats.botBalance = protocol::integerText(t.state(*bot).record.money);
        stats.botLevel = protocol::integerText(bot->player.level);
        // The card already holds the bot's display name, and its money and level from the seat;
        // they are only sent for a bot the request named, and the name never (the client's list
        // of display names is the one the seat shows).
        protocol::Json answer = protocol::toJson(stats);
        answer.erase("botname");
        if (!named) {
            answer.erase("botBalance");
            answer.erase("botLevel");
        }
        t.sendTo(*asker, std::make_shared<const std::string>(answer.dump()));
    });
}

}  // namespace bs::game
