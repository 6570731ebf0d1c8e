// Seats, joins and leaves of one table, and what its seats are told about it. The round itself
// is in table_round.cpp, the bots in table_bots.cpp.
#include "table.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <limits>

#include "clear_check.h"
#include "multiplayer/net/zo_codec.h"
#include "multiplayer/net/zo_texts.h"
#include "seat_money.h"
#include "secure_random.h"

namespace bs::game {

namespace {

// Keeps the seats of one table: who sits where, over which connection, and what each of them is
// told. The public calls pass their work to run or runHere as a lambda that looks the seat up by
// token, since the seat may have changed hands by then. Money and bets live in model_ and change
// through the events applied to it, while a Seat holds the link, the reconnect key and the timers.
// A person's seat outlives a lost connection for the grace time and is then settled and released;
// a private room closes as a whole when its creator goes.
template <class Message>
Text encoded(const Message& message) {
    return std::make_shared<const std::string>(protocol::encode(message));
}

}  // namespace

// All three timers run on the table's own executor, and the bots' generator gets its seed from the
// system's secure source. The constructor and destructor together keep the count of living tables
// in the metrics.
Table::Table(asio::any_io_executor executor, TableConfig config, const GameSettings& settings, Metrics& metrics,
             TableHost& host)
    : executor_(std::move(executor)),
      config_(std::move(config)),
      settings_(settings),
      metrics_(metrics),
      host_(host),
      botRandom_(secureBelow(UINT64_MAX)),
      roundTimer_(executor_),
      idleTimer_(executor_),
      holdTimer_(executor_) {
    // Adding 0.5 before the cast rounds to the nearest whole number of ticks: 10 seconds at 0.4 a
    // tick give 25, and 10 at 3 give 3. The floor of 1 keeps a very short betting time from having
    // no tick at all.
    ticksTotal_ = std::max(1, static_cast<int>(settings_.bettingSeconds / settings_.clockTick + 0.5));
    model_.upperLimit = config_.spec.max_bet;
    model_.chipValues = config_.spec.chips;
    metrics_.tables.fetch_add(1);
}

Table::~Table() { metrics_.tables.fetch_sub(1); }

// Gives null when nobody with this token sits here. The pointer goes to the seat's place at the
// table, not to the player: after releaseSeat it points to an empty seat, so don't read the player
// through it then.
Table::Seat* Table::seatOf(std::string_view token) {
    for (auto& seat : seats_) {
        if (seat.taken && seat.player.token == token) return &seat;
    }
    return nullptr;
}

int Table::peopleSeated() const {
    return static_cast<int>(std::count_if(seats_.begin(), seats_.end(), [](const Seat& s) { return s.taken && !s.bot; }));
}

// Must follow every change of a seat's taken flag. The count includes bots, unlike peopleSeated,
// and is an atomic so that it can be read without walking the seats; relaxed order is enough for a
// number nothing else depends on.
void Table::countSeats() {
    activePlayers_.store(static_cast<int>(std::count_if(seats_.begin(), seats_.end(), [](const Seat& s) { return s.taken; })),
                         std::memory_order_relaxed);
}

// A seat without a link, such as one waiting out its grace time, simply misses the message;
// reattach makes up for that by sending the whole table state.
void Table::sendTo(Seat& seat, const Text& message) {
    if (!seat.link) return;
    seat.link->deliver(message);
}

// Sends to every linked seat but `except`. Say one seat is local, two are on node A and one is on
// node B: the local link gets the message directly, nodes becomes [A, B], and two calls to the
// host carry the tokens of two seats and of one.
void Table::broadcast(const Text& message, const Seat* except) {
    // Seats relayed through another node: one message per node, which hands it to its seats.
    std::array<const std::string*, 4> nodes{};
    std::array<std::vector<std::string>, 4> players;
    std::size_t relayed = 0;
    for (auto& seat : seats_) {
        if (!seat.taken || &seat == except || !seat.link) continue;
        const std::string* node = seat.link->relayNode();
        if (node == nullptr) {
            seat.link->deliver(message);
            continue;
        }
        std::size_t at = 0;
        while (at < relayed && *nodes[at] != *node) ++at;
        // No earlier seat named this node, so it gets the next free slot. Names are compared by
        // value, because two links may hold equal names at different addresses.
        if (at == relayed) nodes[relayed++] = node;
        players[at].push_back(seat.player.token);
    }
    for (std::size_t i = 0; i < relayed; ++i) host_.deliverToNode(*nodes[i], players[i], message);
}

void Table::refuse(Seat& seat, std::string_view request, std::string_view why) {
    metrics_.refused(Refused::Bet);
    protocol::Json answer = {{"type", "refused"}, {"request", std::string(request)}, {"msg", std::string(why)}};
    sendTo(seat, std::make_shared<const std::string>(answer.dump()));
}

// Builds the full picture of the table, used under the type "table_info" or "table_update". It is
// the same for every seat and reads the state at the moment of the call, so it should be built
// right before it is sent.
ZoResponse::TableInfo Table::tableInfoMessage(std::string_view type) const {
    ZoResponse::TableInfo info;
    info.type = std::string(type);
    info.name = config_.kind == TableKind::Private
                    ? protocol::formatPrivateRoomName({config_.code, config_.creatorToken, config_.creatorFbId})
                    : config_.spec.name;
    info.min_bet = config_.spec.min_bet;
    info.max_bet = config_.spec.max_bet;
    info.chips.assign(config_.spec.chips.begin(), config_.spec.chips.end());
    info.max_players = config_.spec.max_players;
    info.active_players = activePlayers();
    info.can_bet = model_.canBet;
    info.dice = "0";
    info.COMEROLL = protocol::booleanText(model_.phase.isComeOutRoll);
    info.MARKER = protocol::integerText(model_.phase.marker);
    // The shooter's seat may be empty, and then the field is left blank instead of naming a player
    // who is gone.
    info.SHOOTER = seats_[static_cast<std::size_t>(shooter_)].taken ? seats_[static_cast<std::size_t>(shooter_)].player.token : "";
    info.roundID = std::to_string(roundId_);
    info.is_private = config_.kind == TableKind::Private;
    info.round_time = static_cast<std::int64_t>(settings_.bettingSeconds);
    // The commitment goes out during the betting stage alone; in any other stage the field keeps
    // its default.
    if (stage_ == Stage::Betting) info.COMMIT = commit_;
    for (const auto& seat : seats_) {
        if (!seat.taken) continue;
        ServerPlayer player = seat.player;
        // seat.player still has the balance the player arrived with; the current money is in the
        // model, so it is put into a copy here.
        player.balance = state(seat).record.money;
        info.players.push_back(std::move(player));
        for (const auto& [line, amount] : state(seat).book) {
            if (amount <= 0) continue;
            // The three lists run in parallel: entry i of each belongs to the same bet. A token
            // with 50 on one line and 100 on another appears twice in bets_t, so the three pushes
            // must stay together.
            info.bets_t.push_back(seat.player.token);
            info.bets_l.push_back(line);
            info.bets_v.push_back(amount);
        }
    }
    return info;
}

// Splits the pairs into two lists of equal length and order: rolls (3,4) and (6,1) become DICE1 =
// 3, 6 and DICE2 = 4, 1.
ZoResponse::RoundHistory Table::historyMessage() const {
    ZoResponse::RoundHistory history;
    for (const auto& [d1, d2] : history_) {
        history.DICE1.push_back(d1);
        history.DICE2.push_back(d2);
    }
    return history;
}

// Answers over the link that asked, not over a seat, because a refused player has none. Private
// rooms are named by their code here, while tableInfoMessage formats a longer name for them.
void Table::answerJoin(const JoinAsk& ask, bool success, const std::string& msg) {
    ZoResponse::SuccessMsgResponse answer;
    answer.type = ask.answerType;
    answer.success = success;
    answer.msg = msg;
    answer.room_name = config_.kind == TableKind::Private ? config_.code : config_.spec.name;
    answer.room_index = config_.roomIndex;
    if (!success) metrics_.refused(Refused::Room);
    ask.link->deliver(encoded(answer));
}

// Looks for an empty seat first and only then empties a bot's, which is announced to the table.
// Since it can remove a bot, call it once nothing but a full table can still refuse the player. It
// returns -1 when people hold all the seats.
int Table::freeSeatForPerson() {
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        if (!seats_[i].taken) return static_cast<int>(i);
    }
    // A full table gives a bot's seat to a person.
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        if (seats_[i].bot) {
            releaseSeat(seats_[i], true);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Table::open() {
    run([](Table& t) { t.fillWithBots(); });
}

void Table::join(JoinAsk ask) {
    run([ask = std::move(ask)](Table& t) mutable { t.seatPerson(ask); });
}

// The checks run from the cheapest refusals to the ones that need the money, and the seat is taken
// after all of them have passed. Refusals go through refuseJoin so that money already held is
// returned; a player who already has a seat here gets the old seat back and not a second one.
void Table::seatPerson(JoinAsk& ask) {
    // A refusal after the hold gives the held money straight back.
    auto refuseJoin = [&](const std::string& msg) {
        giveBackHold(ask);
        answerJoin(ask, false, msg);
    };
    if (stage_ == Stage::Closed) return refuseJoin("This room has closed.");
    // The lease went while the hold was under way: the new hold goes straight back.
    if (!host_.leaseHeld(*this)) {
        return refuseJoin("This table is played on another game server. Please try again in a moment.");
    }
    // The creator gets in without the code, and a private room whose code is empty does not ask
    // for one.
    if (config_.kind == TableKind::Private && !config_.code.empty() && ask.code != config_.code &&
        ask.player.token != config_.creatorToken) {
        return refuseJoin("No room with this code.");
    }
    if (std::find(kicked_.begin(), kicked_.end(), ask.player.token) != kicked_.end()) {
        return refuseJoin("You were removed from this room.");
    }
    if (Seat* seat = seatOf(ask.player.token)) {
        // Already here (a second tap, or back before the grace ran out): the seat is kept as it
        // is, for its own connection or one that brings its key.
        if (seat->link != ask.link && !ask.proven && ask.reconnectKey != seat->reconnectKey) {
            return refuseJoin("This seat is kept for a player who lost the connection. Please try again later.");
        }
        // The seat already has its money, so a hold made for this second join would count it
        // twice.
        giveBackHold(ask);
        // The grace timer has to stop, or it would go on to its handler for a seat that is in use
        // again.
        if (seat->grace) seat->grace->cancel();
        seat->grace.reset();
        // The old link is closed before it is replaced. If its detach arrives later it does no
        // harm, since detach compares links and ignores one the seat no longer has.
        if (seat->link && seat->link != ask.link) seat->link->close("the seat was taken over by a new connection");
        seat->link = ask.link;
        answerJoin(ask, true, "Welcome back to " + config_.spec.name + "!");
        ask.link->seated(shared_from_this());
        return;
    }
    // With a backend the seat's money is the ledger's balance, held first: never the claim.
    if (!holdFirst(ask)) return;
    // The larger of the two applies: with an entry of 500 and a lowest bet of 100 a player needs
    // 500, and exactly 500 is enough.
    const std::int64_t needed = std::max(config_.spec.entry, config_.spec.min_bet);
    if (ask.player.balance < needed) {
        return refuseJoin("You need at least " + std::to_string(needed) + " chips to join this table.");
    }
    const int index = freeSeatForPerson();
    if (index < 0) return refuseJoin("This table is full, please try another one.");

    Seat& seat = seats_[static_cast<std::size_t>(index)];
    // takeSeat wipes the whole seat first, so the link, the key and the visit have to be set after
    // it.
    takeSeat(seat, ask.player, false);
    seat.link = ask.link;
    seat.reconnectKey = ask.reconnectKey;
    seat.visit = ask.visit;
    metrics_.seatedPlayers.fetch_add(1);
    host_.seatTaken(seat.player.token, shared_from_this(), seat.reconnectKey);
    checkpointTable();
    if (!seat.visit.empty()) armHoldRenewal();
    ask.link->seated(shared_from_this());
    answerJoin(ask, true,
               config_.kind == TableKind::Private ? "Welcome to the private room!" : "Welcome to " + config_.spec.name + "!");

    ZoResponse::PlayerJoined joined;
    joined.player = seat.player;
    joined.player.balance = state(seat).record.money;
    // The newcomer is left out, having just had its own answer to the join.
    broadcast(encoded(joined), &seat);
    touchActivity();
    fillWithBots();
    startRounds();
}

// Fills an empty seat and opens its account in the model, whose record holds the money from here
// on. `player` must not refer to this seat's own player, because the first line clears it before
// it is copied.
void Table::takeSeat(Seat& seat, const ServerPlayer& player, bool bot) {
    seat = Seat{};
    seat.taken = true;
    seat.bot = bot;
    seat.player = player;
    CrapsPlayer3D record;
    record.token = player.token;
    record.name = player.name;
    record.fbID = player.fb_id;
    record.active = true;
    record.isbot = bot;
    record.money = player.balance;
    record.level = player.level;
    record.PlayerAvatarId = player.avatar_id;
    model_.apply(table::SeatTaken{indexOf(seat), record});
    countSeats();
}

// Settles a seat and empties it. For a person it does nothing when mayPlay says no, so callers
// can't assume the seat is free afterwards. `announce` tells the table, `tellLeaver` also tells
// the player who goes, and `reason` is passed on to writeBack.
void Table::releaseSeat(Seat& seat, bool announce, bool tellLeaver, std::string_view reason) {
    if (!seat.taken) return;
    // A person's seat is written back only by the node that surely plays the table.
    if (!seat.bot && !mayPlay()) return;
    // Kept aside because the seat and its link are cleared before the message goes out, and
    // broadcast would then pass this player by.
    const std::shared_ptr<SeatLink> leaver = tellLeaver ? seat.link : nullptr;
    // Chips still on the layout go back to the seat's money, as the client credits them back.
    table::SeatState& st = state(seat);
    // With 700 in hand and 300 on the layout the player leaves with 1000. Should the sum not fit
    // 64 bits, it stops at the largest value instead of wrapping below zero.
    const std::int64_t credited = table::bookTotal(st.book);
    std::int64_t settled = 0;
    if (!addChips(st.record.money, credited, settled)) settled = std::numeric_limits<std::int64_t>::max();
    // Written back before SeatLeft is applied, as the amount comes from the state that event ends.
    if (!seat.bot) writeBack(seat, settled, reason);
    model_.apply(table::SeatLeft{indexOf(seat)});
    // Copied because the seat is reset below, while the host, the log and the farewell message
    // still need the token.
    const std::string token = seat.player.token;
    const bool wasBot = seat.bot;
    if (!seat.bot) {
        metrics_.seatedPlayers.fetch_sub(1);
        host_.seatReleased(token, this);
        if (!settings_.dataDir.empty()) {
            host_.log("table " + std::to_string(config_.id) + ": seat of " + token + " settled with " +
                          std::to_string(settled) + " chips (" + std::to_string(credited) + " credited back)",
                      {{}, std::to_string(config_.id), std::to_string(roundId_), token});
        }
    }
    if (seat.link) seat.link->seated(nullptr);
    // A cancelled timer calls its handler with an error, and both handlers return on that.
    if (seat.grace) seat.grace->cancel();
    if (seat.resync) seat.resync->cancel();
    seat = Seat{};
    countSeats();
    if (!wasBot) checkpointTable();
    if (announce) {
        ZoResponse::PlayerLeft left;
        left.TOKEN = token;
        const Text message = encoded(left);
        if (leaver) leaver->deliver(message);
        broadcast(message);
    }
}

// A creator who leaves takes the private room along: closeRoom settles everyone, so there is no
// point in releasing that one seat or seating bots.
void Table::leave(std::string token) {
    run([token = std::move(token)](Table& t) {
        Seat* seat = t.seatOf(token);
        if (seat == nullptr) return;
        if (t.config_.kind == TableKind::Private && token == t.config_.creatorToken) return t.closeRoom("its creator left");
        t.releaseSeat(*seat, true);
        t.fillWithBots();
    });
}

// `link` serves for comparison and is not followed, so it may belong to a connection that has
// ended. If the seat has moved to a newer connection, the late news of the old one changes
// nothing.
void Table::detach(std::string token, const SeatLink* link) {
    run([token = std::move(token), link](Table& t) {
        Seat* seat = t.seatOf(token);
        if (seat == nullptr || seat->link.get() != link) return;
        seat->link.reset();
        seat->grace = std::make_unique<asio::steady_timer>(t.executor_);
        seat->grace->expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(
            std::chrono::duration<double>(t.settings_.graceSeconds)));
        // The handler keeps the table alive but holds the token, not the seat: by the time it runs
        // the place may be empty or someone else's. It looks the player up again and does nothing
        // if a link is back.
        seat->grace->async_wait([self = t.shared_from_this(), token](boost::system::error_code ec) {
            if (ec) return;
            Seat* gone = self->seatOf(token);
            if (gone == nullptr || gone->link) return;
            if (self->config_.kind == TableKind::Private && token == self->config_.creatorToken) {
                return self->closeRoom("its creator did not come back");
            }
            // The player is gone, so there is nobody to tell directly; the others are told, and
            // the free place may go to a bot.
            self->releaseSeat(*gone, true, false, "drop");
            self->fillWithBots();
        });
    });
}

// Puts a returning connection back on its seat, given the seat's key or `proven`. Unlike the
// second join in seatPerson it sends no join answer but the table state and the history, which
// replace what was missed. seated(nullptr) tells the link that it has no seat here.
void Table::reattach(std::string token, std::shared_ptr<SeatLink> link, std::string reconnectKey, bool proven) {
    run([token = std::move(token), link = std::move(link), key = std::move(reconnectKey), proven](Table& t) {
        Seat* seat = t.seatOf(token);
        if (seat == nullptr) {
            link->seated(nullptr);
            return;
        }
        if (!proven && key != seat->reconnectKey) {
            // Somebody else under the same id: it plays afresh, the seat keeps waiting.
            t.host_.log("table " + std::to_string(t.config_.id) + ": a connection without the seat's key named " +
                        "a seated player; the seat stays kept");
            link->seated(nullptr);
            return;
        }
        if (seat->grace) seat->grace->cancel();
        seat->grace.reset();
        if (seat->link && seat->link != link) seat->link->close("the seat was taken over by a new connection");
        seat->link = link;
        link->seated(t.shared_from_this());
        t.sendTo(*seat, encoded(t.tableInfoMessage("table_info")));
        t.sendTo(*seat, encoded(t.historyMessage()));
    });
}

void Table::sendTableInfo(std::string token, bool withHistory) {
    run([token = std::move(token), withHistory](Table& t) {
        Seat* seat = t.seatOf(token);
        if (seat == nullptr) return;
        t.sendTo(*seat, encoded(t.tableInfoMessage("table_info")));
        if (withHistory) t.sendTo(*seat, encoded(t.historyMessage()));
    });
}

void Table::resync(std::string token) {
    run([token = std::move(token)](Table& t) {
        if (Seat* seat = t.seatOf(token)) t.scheduleResync(*seat);
    });
}

void Table::sendTableUpdate(std::string token) {
    run([token = std::move(token)](Table& t) {
        if (Seat* seat = t.seatOf(token)) t.sendTo(*seat, encoded(t.tableInfoMessage("table_update")));
    });
}

// An armed timer stands for every refusal until it fires. The state is built at that moment, not
// now, so bets accepted in between are part of it.
void Table::scheduleResync(Seat& seat) {
    // The client's chips still fly for a moment after a refusal; its full state is sent once
    // they have landed, and several refusals in a row share one.
    if (seat.resync) return;
    seat.resync = std::make_unique<asio::steady_timer>(executor_);
    seat.resync->expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(
        std::chrono::duration<double>(settings_.resyncDelay)));
    seat.resync->async_wait([self = shared_from_this(), token = seat.player.token](boost::system::error_code ec) {
        if (ec) return;
        Seat* seat = self->seatOf(token);
        if (seat == nullptr) return;
        // Cleared so that the next refusal can arm a new timer; if it stayed set, this seat would
        // get no further resync.
        seat->resync.reset();
        self->sendTo(*seat, encoded(self->tableInfoMessage("table_info")));
    });
}

namespace {

// The answer for a refusal: the table's own message where it has one.
std::string_view betRefusalText(table::BetRefusal refusal) {
    // The model's wording comes first; the switch below covers the reasons for which it has none.
    const std::string_view text = table::refusalText(refusal);
    if (!text.empty()) return text;
    switch (refusal) {
        case table::BetRefusal::LineClosed: return "This bet is not open now";
        case table::BetRefusal::BadAmount: return "Bets are whole positive amounts";
        default: return "This bet is not possible";
    }
}

}  // namespace

// The model checks the bet, then people are also held to the table's chips. An accepted bet is
// applied first and then sent to every linked seat, the bettor included. Gives false when refused,
// with nothing changed in the model.
bool Table::placeBet(Seat& seat, std::string_view line, std::int64_t amount) {
    const int index = indexOf(seat);
    table::BetCheck check = model_.validateBet(index, line, amount);
    // A person's chip is one of the table's chips; the bots bet with them anyway.
    const std::string notAChip = seat.bot ? std::string() : chipRefusal(config_.spec, amount);
    // Turns an accepted check into a refusal; a reason the model gave already stays as it is. With
    // chips of 10, 50, 100 and 500 an amount of 60 ends here. For 0 or less chipRefusal is silent,
    // so the model's own verdict decides.
    if (!notAChip.empty() && check.accepted()) check.refusal = table::BetRefusal::BadAmount;
    if (!check.accepted()) {
        if (!seat.bot) {
            // The message about the chips goes before the model's reason when both object, since
            // it tells the player which amounts would do.
            refuse(seat, "CRAPS_BET", notAChip.empty() ? std::string(betRefusalText(check.refusal)) : notAChip);
            // The client put the chip down before asking: the undo takes back that chip alone,
            // so the line's accepted chips stay where they are. No client puts down a chip of
            // nothing or less, so there is nothing to take back then.
            if (amount > 0) {
                ZoResponse::CrapsClear undo;
                undo.TOKEN = seat.player.token;
                undo.LINE = check.line;
                undo.AMOUNT = protocol::integerText(amount);
                sendTo(seat, encoded(undo));
            }
        }
        return false;
    }
    model_.apply(table::BetPlaced{index, check.line, static_cast<std::int32_t>(amount)});
    if (seat.bot) seat.botRecord.bets += amount;

    ZoResponse::CrapsBet relay;
    // Uses the line as the check returned it, the same one the model was given, so clients and
    // model name the bet alike.
    relay.TOKEN = seat.player.token;
    relay.LINE = check.line;
    relay.AMOUNT = protocol::integerText(amount);
    relay.player = seat.player;
    // Read after the bet was applied, so the clients see the money left once the chip is down.
    relay.player.balance = state(seat).record.money;
    relay.bet_name = relay.LINE;
    relay.bet_value = amount;
    broadcast(encoded(relay));
    if (!seat.bot) {
        sendTo(seat, std::make_shared<const std::string>(R"({"type":"BET_SUCCESS"})"));
        touchActivity();
    }
    return true;
}

void Table::bet(std::string token, std::string line, std::int64_t amount) {
    runHere([token = std::move(token), line = std::move(line), amount](Table& t) {
        Seat* seat = t.seatOf(token);
        if (seat != nullptr && t.mayPlay()) t.placeBet(*seat, line, amount);
    });
}

// Takes a player's chips off one line if checkClear allows it for the current phase, the open or
// closed betting and the player's own book. The others hear of it after the model has changed; a
// refusal goes to the asking seat alone.
void Table::clear(std::string token, std::string line) {
    runHere([token = std::move(token), line = std::move(line)](Table& t) {
        Seat* seat = t.seatOf(token);
        if (seat == nullptr || !t.mayPlay()) return;
        const ClearRefusal refusal = checkClear(t.model_.phase, t.model_.canBet, t.state(*seat).book, line);
        if (refusal != ClearRefusal::None) return t.refuse(*seat, "CRAPS_CLEAR", clearRefusalText(refusal));
        t.model_.apply(table::LineCleared{t.indexOf(*seat), line});
        ZoResponse::CrapsClear relay;
        relay.TOKEN = seat->player.token;
        relay.LINE = line;
        t.broadcast(encoded(relay));
        t.touchActivity();
    });
}

// Open to the creator of a private room, who can't be the target. Others get a refusal, and a
// token without a seat gets no answer at all.
void Table::kick(std::string byToken, std::string target) {
    run([byToken = std::move(byToken), target = std::move(target)](Table& t) {
        Seat* by = t.seatOf(byToken);
        if (by == nullptr) return;
        if (t.config_.kind != TableKind::Private || byToken != t.config_.creatorToken) {
            t.metrics_.refused(Refused::Identity);
            return t.refuse(*by, "kick_private_room", "Only Admin can remove players from the room!");
        }
        Seat* seat = t.seatOf(target);
        if (seat == nullptr || seat == by) return t.refuse(*by, "kick_private_room", "There is no such player here.");
        // Remembered for as long as the table lives, so seatPerson turns the same token away if it
        // tries to come back, even with the right code.
        t.kicked_.push_back(target);
        t.releaseSeat(*seat, true, true);
    });
}

void Table::invite(std::string byToken, std::string friendId) {
    run([byToken = std::move(byToken), friendId = std::move(friendId)](Table& t) {
        Seat* by = t.seatOf(byToken);
        if (by == nullptr) return;
        if (t.config_.kind != TableKind::Private || byToken != t.config_.creatorToken) {
            return t.refuse(*by, "invite_private_room", "Only Admin can invite players to the room!");
        }
        // The invitation reaches the friend through the social network; the server only notes it.
        t.host_.log("private room " + std::to_string(t.config_.id) + ": invitation sent by its creator");
    });
}

// Ends the table for everyone, and does nothing when it is closed already or mayPlay says no. The
// seats are settled while the table still counts as open; then the stage changes, which makes
// seatPerson refuse newcomers, and the host is told last.
void Table::closeRoom(std::string_view why, std::string_view reason) {
    if (stage_ == Stage::Closed || !mayPlay()) return;
    host_.log((config_.kind == TableKind::Private ? "private room " : "table ") + std::to_string(config_.id) +
                  " closes: " + std::string(why),
              {{}, std::to_string(config_.id), std::to_string(roundId_), {}});
    const Text over = std::make_shared<const std::string>(R"({"type":"game_over","token":0,"id":0})");
    for (auto& seat : seats_) {
        if (!seat.taken) continue;
        // Sent before the release, which clears the link. The release itself isn't announced, as
        // every seat is being emptied.
        sendTo(seat, over);
        releaseSeat(seat, false, false, reason);
    }
    stage_ = Stage::Closed;
    model_.canBet = false;
    roundTimer_.cancel();
    idleTimer_.cancel();
    holdTimer_.cancel();
    host_.tableClosed(shared_from_this());
}

// Starts the idle time of a private room again after a join, a person's bet or a cleared line;
// bots' bets don't count. Setting a new expiry cancels the wait in progress, whose handler gets an
// error and leaves the room open.
void Table::touchActivity() {
    if (config_.kind != TableKind::Private) return;
    idleTimer_.expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(
        std::chrono::duration<double>(settings_.privateIdleSeconds)));
    idleTimer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (!ec) self->closeRoom("nobody played for a while");
    });
}

// Returns copies of the taken seats, with money and bets from the model, so a later change at the
// table doesn't show in them.
std::vector<Table::SeatView> Table::seatsForTesting() const {
    std::vector<SeatView> views;
    for (const auto& seat : seats_) {
        if (seat.taken) {
            const auto& st = state(seat);
            views.push_back({seat.player.token, st.record.money, st.book, seat.bot, seat.link != nullptr});
        }
    }
    return views;
}

}  // namespace bs::game
