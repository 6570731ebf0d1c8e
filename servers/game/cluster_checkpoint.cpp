// A table's checkpoint for the other nodes: its people's seats (player, money as of the last
// SYNC, bets standing, reconnect key, the ledger's visit), the phase, the shooter, the history and
// the round. Written by the owner at every result, read by the node that takes the table over.
#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "multiplayer/net/zo_codec.h"
#include "table.h"

namespace bs::game {

namespace {

using Json = nlohmann::json;

constexpr int kCheckpointVersion = 1;

// Stands for a restored seat's connection until its player comes back: hears nothing.
class DetachedLink : public SeatLink {
public:
    void deliver(Text) override {}
    void seated(std::shared_ptr<Table>) override {}
    void stamp() override {}
    void close(std::string_view) override {}
    void probe() override {}
    void claimGranted(const std::string&) override {}
};

bool printableText(const Json& value, std::size_t most) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    return text.size() <= most && std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c != 0x7F; });
}

bool wholeIn(const Json& value, std::int64_t low, std::int64_t high) {
    return value.is_number_integer() && value.get<std::int64_t>() >= low && value.get<std::int64_t>() <= high;
}

}  // namespace

std::string Table::checkpointText() const {
    Json seats = Json::array();
    for (const auto& seat : seats_) {
        if (!seat.taken || seat.bot) continue;
        const table::SeatState& st = state(seat);
        Json book = Json::object();
        for (const auto& [line, amount] : st.book) book[line] = amount;
        seats.push_back({{"index", indexOf(seat)}, {"player", protocol::toJson(seat.player)}, {"money", st.record.money},
                         {"book", book}, {"reconnect_key", seat.reconnectKey}, {"visit", seat.visit},
                         {"winnings", seat.winnings}});
    }
    Json history = Json::array();
    for (const auto& [d1, d2] : history_) history.push_back({d1, d2});
    // A private room is made again from these on the node that takes it.
    Json room = nullptr;
    if (config_.kind == TableKind::Private) {
        room = {{"code", config_.code}, {"creator", config_.creatorToken}, {"creator_fb", config_.creatorFbId},
                {"chips", config_.spec.chips}, {"kicked", kicked_}};
    }
    return Json{{"version", kCheckpointVersion},
                {"room", room},
                {"round", roundId_},
                {"comeout", model_.phase.isComeOutRoll},
                {"marker", model_.phase.marker},
                {"shooter", shooter_},
                {"history", history},
                // The next round's commitment goes here once the rounds commit to their dice.
                {"commit", nullptr},
                {"seats", seats}}
        .dump();
}

void Table::checkpointTable() {
    if (host_.keepsCheckpoints() && stage_ != Stage::Closed && mayPlay()) host_.tableCheckpoint(*this, checkpointText());
}

void Table::handOver(std::function<void()> done) {
    run([done = std::move(done)](Table& t) mutable {
        if (t.stage_ == Stage::Closed) return done();
        if (t.stage_ == Stage::Idle) {
            t.finishHandOver();
            return done();
        }
        t.handOverDone_ = std::move(done);  // endRound, after the round's SYNC and checkpoint
    });
}

void Table::finishHandOver() {
    checkpointTable();
    host_.log("table " + std::to_string(config_.id) + " handed over after round " + std::to_string(roundId_),
              {{}, std::to_string(config_.id), std::to_string(roundId_), {}});
    stage_ = Stage::Closed;
    model_.canBet = false;
    roundTimer_.cancel();
    idleTimer_.cancel();
    holdTimer_.cancel();
    // The seats are the next node's now: their connections here are let go.
    for (auto& seat : seats_) {
        if (seat.grace) seat.grace->cancel();
        if (seat.resync) seat.resync->cancel();
        seat.link.reset();
    }
}

void Table::fence() {
    run([](Table& t) { t.fenceNow(); });
}

bool Table::mayPlay() {
    if (host_.leaseHeld(*this)) return true;
    fenceNow();
    return false;
}

void Table::fenceNow() {
    // (A table nobody plays here has nothing to stop: another node's, or one at rest.)
    if (stage_ == Stage::Closed || (peopleSeated() == 0 && stage_ == Stage::Idle)) return;
    host_.log("table " + std::to_string(config_.id) + " stopped in round " + std::to_string(roundId_) +
                  ": this node can no longer be sure it is the table's own; its seats go to the next owner",
              {{}, std::to_string(config_.id), std::to_string(roundId_), {}});
    model_.canBet = false;
    roundTimer_.cancel();
    idleTimer_.cancel();
    holdTimer_.cancel();
    for (auto& seat : seats_) {
        if (!seat.taken) continue;
        const std::shared_ptr<SeatLink> link = seat.link;
        if (seat.grace) seat.grace->cancel();
        if (seat.resync) seat.resync->cancel();
        const std::string token = seat.player.token;
        const bool person = !seat.bot;
        model_.apply(table::SeatLeft{indexOf(seat)});
        seat = Seat{};
        if (person) {
            metrics_.seatedPlayers.fetch_sub(1);
            host_.seatLetGo(token, this);
        }
        // Told as a dropped connection is: the client comes back through any node. A seat
        // relayed through another node is left to it: that node reaches the table by its key,
        // wherever it is played, and the next owner tells it where the seat went (a word
        // from here could come after the next owner's and undo it).
        if (link && link->relayNode() == nullptr) {
            link->seated(nullptr);
            link->close("the table moved to another game server");
        }
    }
    countSeats();
    stage_ = Stage::Idle;
    if (handOverDone_) std::exchange(handOverDone_, nullptr)();
    host_.tableFenced(shared_from_this());
}

void Table::restore(std::string text) {
    run([text = std::move(text)](Table& t) {
        const Json json = Json::parse(text, nullptr, false);
        // Another node's word is checked as a client's would be: what is out of form is not taken.
        if (!json.is_object() || json.value("version", 0) != kCheckpointVersion || !json["seats"].is_array() ||
            !json["history"].is_array() || !wholeIn(json["marker"], 0, 12) || !json["comeout"].is_boolean() ||
            !wholeIn(json["shooter"], 0, 3) || !json["round"].is_number_unsigned()) {
            t.host_.log("table " + std::to_string(t.config_.id) + ": a checkpoint out of form is not taken");
            // A private room lives on its checkpoint alone: without one it is gone.
            if (t.config_.kind == TableKind::Private) t.closeRoom("its checkpoint is out of form");
            return;
        }
        if (t.peopleSeated() > 0 || t.stage_ == Stage::Closed) return;
        int restored = 0;
        for (const auto& entry : json["seats"]) {
            if (!entry.is_object() || !wholeIn(entry["index"], 0, 3) || !wholeIn(entry["money"], 0, t.settings_.maxClaim) ||
                !entry["book"].is_object() || !printableText(entry["reconnect_key"], 64) ||
                !printableText(entry["visit"], 64) || !wholeIn(entry["winnings"], 0, t.settings_.maxClaim)) {
                continue;
            }
            ServerPlayer player;
            if (!protocol::decode(entry["player"], player) || player.server_id.empty() || player.server_id.size() > 64 ||
                player.token != player.server_id || player.server_id.rfind("bot", 0) == 0 || t.seatOf(player.token)) {
                continue;
            }
            Seat& seat = t.seats_[entry["index"].get<std::size_t>()];
            if (seat.taken) t.releaseSeat(seat, true);  // a bot the table seated meanwhile
            player.balance = entry["money"].get<std::int64_t>();
            t.takeSeat(seat, player, false);
            for (const auto& [line, amount] : entry["book"].items()) {
                if (line.size() > 32 || !wholeIn(amount, 1, t.config_.spec.max_bet)) continue;
                t.model_.apply(table::BetRestored{t.indexOf(seat), line, amount.get<std::int32_t>()});
            }
            seat.reconnectKey = entry["reconnect_key"].get<std::string>();
            seat.visit = entry["visit"].get<std::string>();
            seat.winnings = entry["winnings"].get<std::int64_t>();
            t.metrics_.seatedPlayers.fetch_add(1);
            t.host_.seatTaken(seat.player.token, t.shared_from_this(), seat.reconnectKey);
            // Nobody is connected yet: the seat waits for its player as a dropped one does.
            seat.link = std::make_shared<DetachedLink>();
            t.detach(seat.player.token, seat.link.get());
            ++restored;
            // A player already back through this node gets the seat at once.
            if (const auto link = t.host_.linkOf(seat.player.token)) link->seatWaiting(t.shared_from_this());
            else t.host_.seatWaitingElsewhere(seat.player.token, t.shared_from_this());
        }
        if (restored == 0) {
            if (t.config_.kind == TableKind::Private) t.closeRoom("nobody was seated in it");
            return;
        }
        t.model_.apply(table::PhaseSet{rules::Phase{json["comeout"].get<bool>(), json["marker"].get<int>()}});
        t.history_.clear();
        for (const auto& pair : json["history"]) {
            if (pair.is_array() && pair.size() == 2 && wholeIn(pair[0], 1, 6) && wholeIn(pair[1], 1, 6)) {
                t.history_.emplace_back(pair[0].get<int>(), pair[1].get<int>());
            }
        }
        t.roundId_ = json["round"].get<std::uint64_t>();
        // Whoever the room's creator sent away stays away on this node too.
        const auto room = json.find("room");
        if (t.config_.kind == TableKind::Private && room != json.end() && room->is_object() && room->contains("kicked") &&
            (*room)["kicked"].is_array()) {
            for (const auto& token : (*room)["kicked"]) {
                if (printableText(token, 64) && t.kicked_.size() < 64) t.kicked_.push_back(token.get<std::string>());
            }
        }
        t.shooter_ = json["shooter"].get<int>();
        t.host_.log("table " + std::to_string(t.config_.id) + ": taken over with " + std::to_string(restored) +
                    " seats from round " + std::to_string(t.roundId_));
        // The visits are this node's now: the ledger hears so at once.
        t.checkpointSeats(true);
        t.touchActivity();
        t.fillWithBots();
        t.startRounds();
    });
}

}  // namespace bs::game
