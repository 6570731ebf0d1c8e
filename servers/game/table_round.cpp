// The round of a table: ROUND_STARTED, the betting clock, the dice, the settlement of every seat
// with the rules library's dealer, ROUND_RESULT, and each seat's money with SYNC.
#include <boost/asio/post.hpp>

#include <chrono>
#include <ctime>
#include <fstream>
#include <utility>

#include "multiplayer/net/zo_codec.h"
#include "multiplayer/net/zo_texts.h"
#include "secure_random.h"
#include "table.h"

namespace bs::game {

namespace {

// Runs a table through repeating rounds as a chain of timed steps. startRound opens the betting,
// tick counts down and calls roll, then announceResult and endRound follow after their own delays,
// and endRound calls startRound again. stage_ records where the chain stands, roundTimer_ carries
// the next step, and model_ holds the phase and the seats' state that each step reads and updates.
// The chain comes to rest when no people are seated, and ends when the table is closed.
template <class Message>
Text encoded(const Message& message) {
    return std::make_shared<const std::string>(protocol::encode(message));
}

constexpr std::size_t kHistoryLength = 20;

}  // namespace

void Table::after(double seconds, void (Table::*step)()) {
    roundTimer_.expires_after(
        std::chrono::duration_cast<asio::steady_timer::duration>(std::chrono::duration<double>(seconds)));
    roundTimer_.async_wait([self = shared_from_this(), step](boost::system::error_code ec) {
        if (ec || self->stage_ == Stage::Closed || !self->mayPlay()) return;
        ((*self).*step)();
    });
}

// Acts only from Idle, so a call during a running round cannot start a second chain of steps.
void Table::startRounds() {
    if (stage_ == Stage::Idle && peopleSeated() > 0) startRound();
}

void Table::startRound() {
    if (stage_ == Stage::Closed) return;
    // Rounds run while somebody is there to play them; an empty table rests.
    if (peopleSeated() == 0) {
        stage_ = Stage::Idle;
        model_.canBet = false;
        return;
    }
    stage_ = Stage::Betting;
    model_.apply(table::RoundStarted{model_.phase});
    ++roundId_;
    ticksLeft_ = ticksTotal_;
    if (!seats_[static_cast<std::size_t>(shooter_)].taken) {
        for (int i = 0; i < 4; ++i) {
            if (seats_[static_cast<std::size_t>(i)].taken) {
                shooter_ = i;
                break;
            }
        }
    }
    drawSeed();
    ZoResponse::RoundStarted started;
    started.TOKEN = seats_[static_cast<std::size_t>(shooter_)].player.token;
    started.ROUND_ID = std::to_string(roundId_);
    started.SHOOTER = started.TOKEN;
    started.COMEROLL = protocol::booleanText(model_.phase.isComeOutRoll);
    started.MARKER = protocol::integerText(model_.phase.marker);
    started.COMMIT = commit_;
    broadcast(encoded(started));
    for (auto& seat : seats_) {
        if (seat.taken && seat.link) seat.link->stamp();
        if (seat.taken && seat.bot) {
            seat.botRecord.betTick = 1 + static_cast<int>(botRandom_() % static_cast<std::uint64_t>(ticksTotal_));
        }
    }
    tick();
}

// With ticksTotal_ at 3 the clients see 3, 2, 1, 0 over three waits, and the dice are thrown in
// the same call that sent 0. Bots act before that check, so they are also called on the last tick.
void Table::tick() {
    ZoResponse::ClockUpdate clock;
    clock.TIME = ticksLeft_;
    clock.TOTAL = ticksTotal_;
    broadcast(encoded(clock));
    botsAct(ticksLeft_);
    if (ticksLeft_ <= 0) return roll();
    --ticksLeft_;
    after(settings_.clockTick, &Table::tick);
}

void Table::roll() {
    const auto started = std::chrono::steady_clock::now();
    stage_ = Stage::Rolling;
    const auto [dice1, dice2] = seededDice();
    const rules::Phase before = model_.phase;
    model_.apply(table::DiceRolled{dice1, dice2});
    rules::RoundEntry entry = roundEntry(before, dice1, dice2);

    // Every seat is settled now, in the phase the dice were thrown in, the way the clients settle
    // it: the kept entries, losses, wins, pushes, then moves.
    dealer_.SetCurrentTableSettings(before.isComeOutRoll, before.marker);
    for (auto& seat : seats_) {
        if (!seat.taken) continue;
        rules::RecordSeat line{seat.player.token, state(seat).book, {}, state(seat).record.money, 0};
        const rules::SettlementLists kept = table::keptEntries(dealer_.rollForPlayer(state(seat).book, dice1, dice2));
        const table::SettledSeat settled = model_.apply(table::SeatSettled{indexOf(seat), kept});
        line.payouts = payoutsOf(kept, settled);
        line.moneyAfter = state(seat).record.money;
        entry.seats.push_back(std::move(line));
        if (seat.bot) {
            ++seat.botRecord.rounds;
            seat.botRecord.wins += settled.paid;
        } else {
            countWinnings(seat);
        }
    }
    model_.apply(table::PhaseSet{rules::phaseAfterRoll(before, dice1 + dice2)});
    // The seat that threw these dice, named in DICE_ROLLED also when it just sevened out.
    const std::string thrower = seats_[static_cast<std::size_t>(shooter_)].player.token;
    const rules::Phase& phase_ = model_.phase;
    if (!before.isComeOutRoll && phase_.isComeOutRoll && dice1 + dice2 == 7) {
        // Seven-out: the dice pass to the next seat.
        for (int step = 1; step <= 4; ++step) {
            const int next = (shooter_ + step) % 4;
            if (seats_[static_cast<std::size_t>(next)].taken) {
                shooter_ = next;
                break;
            }
        }
    }
    history_.emplace_back(dice1, dice2);
    if (history_.size() > kHistoryLength) history_.pop_front();

    ZoResponse::DiceRolledMark rolled;
    rolled.TOKEN = thrower;
    rolled.DICE1 = protocol::integerText(dice1);
    rolled.DICE2 = protocol::integerText(dice2);
    rolled.SHOOTER = rolled.TOKEN;
    rolled.SEED = seed_;
    broadcast(encoded(rolled));
    metrics_.rounds.fetch_add(1, std::memory_order_relaxed);
    metrics_.roundLatency(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    host_.recordRound(std::move(entry));

    if (shutdownDone_) return announceResult();
    after(settings_.rollSeconds, &Table::announceResult);
}

void Table::announceResult() {
    stage_ = Stage::Result;
    ZoResponse::RoundResult result;
    result.COMEROLL = protocol::booleanText(model_.phase.isComeOutRoll);
    result.MARKER = protocol::integerText(model_.phase.marker);
    broadcast(encoded(result));
    if (shutdownDone_) {
        closeRoom("the server is stopping", "stop");
        auto done = std::move(shutdownDone_);
        shutdownDone_ = nullptr;
        return done();
    }
    after(settings_.resultSeconds, &Table::endRound);
}

void Table::endRound() {
    // By now every client has settled the roll itself; the table's own money is the authority.
    for (auto& seat : seats_) {
        if (!seat.taken || !seat.bot) continue;
        const table::SeatState& st = state(seat);
        if (st.record.money < config_.spec.chips[0] * 4 && st.record.totalBets == 0) {
            model_.apply(table::MoneySynced{indexOf(seat), seat.botRecord.startMoney});
        }
    }
    // The money each player is about to hear is on its way to the ledger and the shared store
    // first.
    checkpointSeats();
    checkpointTable();
    for (auto& seat : seats_) {
        if (!seat.taken) continue;
        ZoResponse::Sync sync;
        sync.TOKEN = seat.player.token;
        sync.KEY = "MONEY";
        sync.VAL = protocol::integerText(state(seat).record.money);
        broadcast(encoded(sync));
    }
    if (handOverDone_) {
        finishHandOver();
        return std::exchange(handOverDone_, nullptr)();
    }
    startRound();
}

void Table::shutdown(std::function<void()> done) {
    run([done = std::move(done)](Table& t) mutable {
        if (t.stage_ == Stage::Closed) return done();
        if (t.stage_ == Stage::Rolling) {
            // The dice are out: the players see the result before the room closes.
            t.roundTimer_.cancel();
            t.shutdownDone_ = std::move(done);
            return t.announceResult();
        }
        t.closeRoom("the server is stopping", "stop");
        done();
    });
}

}  // namespace bs::game
