// A seat's money and the backend's ledger: the hold before a person sits down, a checkpoint
// after every result, and the one write-back when the seat goes, whatever the road out.
#include <algorithm>

#include "bank.h"
#include "seat_money.h"
#include "secure_random.h"
#include "table.h"

namespace bs::game {

namespace {

constexpr std::string_view kVisitAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The ledger keeps no more than this; a seat that won past it is paid the most it can hold.
std::int64_t ledgerMoney(std::int64_t money) { return std::clamp<std::int64_t>(money, 0, kMoneyCeiling); }

}  // namespace

bool Table::holdFirst(JoinAsk& ask) {
    Bank* bank = host_.bank();
    if (bank == nullptr || !ask.visit.empty()) return true;
    if (ask.sessionToken.empty()) {
        answerJoin(ask, false, "Online tables need your account. Please wait until it is ready and try again.");
        return false;
    }
    // One visit id per seat visit: the ledger's entries and every retry name it.
    ask.visit = "t" + std::to_string(config_.id) + "-" + secureCode(24, kVisitAlphabet);
    const std::string user = ask.player.server_id;
    const std::string token = ask.sessionToken;
    const std::string visit = ask.visit;
    bank->hold(user, token, visit, name(), [self = shared_from_this(), ask = std::move(ask)](HoldAnswer answer) mutable {
        self->run([ask = std::move(ask), answer = std::move(answer)](Table& t) mutable {
            if (!answer.held) return t.answerJoin(ask, false, answer.message);
            ask.player.balance = answer.money;
            t.seatPerson(ask);
        });
    });
    return false;
}

void Table::giveBackHold(const JoinAsk& ask) {
    Bank* bank = host_.bank();
    if (bank == nullptr || ask.visit.empty()) return;
    bank->release(ask.player.server_id, ask.visit, ledgerMoney(ask.player.balance), "leave");
}

void Table::writeBack(const Seat& seat, std::int64_t money, std::string_view reason) {
    Bank* bank = host_.bank();
    if (bank == nullptr || seat.visit.empty()) return;
    // (releaseSeat has made sure the table is still this node's.)
    if (money > kMoneyCeiling) {
        host_.log("table " + std::to_string(config_.id) + ": seat of " + seat.player.token + " holds " +
                  std::to_string(money) + " chips, more than the ledger keeps; it is paid " + std::to_string(kMoneyCeiling));
    }
    if (config_.kind == TableKind::Tournament && seat.winnings > 0) {
        bank->tournament(seat.player.server_id, name(), ledgerMoney(seat.winnings), seat.visit);
    }
    bank->release(seat.player.server_id, seat.visit, ledgerMoney(money), std::string(reason));
}

void Table::checkpointSeats(bool takeOver) {
    Bank* bank = host_.bank();
    if (bank == nullptr || !mayPlay()) return;
    for (const auto& seat : seats_) {
        if (!seat.taken || seat.bot || seat.visit.empty()) continue;
        // What leaving now would pay: the money and the bets standing on the layout.
        const table::SeatState& st = state(seat);
        std::int64_t money = 0;
        if (!addChips(st.record.money, table::bookTotal(st.book), money)) money = kMoneyCeiling;
        if (config_.kind == TableKind::Tournament) {
            bank->checkpoint(seat.player.server_id, seat.visit, ledgerMoney(money), roundId_, name(),
                             ledgerMoney(seat.winnings), takeOver);
        } else {
            bank->checkpoint(seat.player.server_id, seat.visit, ledgerMoney(money), roundId_, {}, 0, takeOver);
        }
    }
    armHoldRenewal();
}

void Table::armHoldRenewal() {
    if (host_.bank() == nullptr || stage_ == Stage::Closed) return;
    // Every checkpoint starts the wait again: a table playing its rounds never needs it.
    holdTimer_.expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(
        std::chrono::duration<double>(settings_.holdRenewSeconds)));
    holdTimer_.async_wait([weak = weak_from_this()](boost::system::error_code ec) {
        const auto self = weak.lock();
        if (ec || !self || self->stage_ == Stage::Closed) return;
        const bool held = std::any_of(self->seats_.begin(), self->seats_.end(),
                                      [](const Seat& seat) { return seat.taken && !seat.bot && !seat.visit.empty(); });
        if (held) self->checkpointSeats();
    });
}

void Table::countWinnings(Seat& seat) {
    if (config_.kind != TableKind::Tournament) return;
    std::int64_t sum = 0;
    seat.winnings = addChips(seat.winnings, state(seat).record.totalWins, sum) ? sum : kMoneyCeiling;
}

}  // namespace bs::game
