// One table of the game server: four seats, the round (betting window, dice, settlement,
// result), the server's bots, and everything the seats are told. The seats' money, books, the
// phase and whether bets are open live in a table model, the same plain state the game's tables
// keep, and every bet is checked with its validateBet.
//
// A table lives on one network thread's io_context (run by that thread alone), and the
// connections seated at it move there when they sit down, so a bet and the relays it causes
// never cross threads. Every entry point below may be called from any thread: it posts its work
// to the table's context (a bet or a clear from the table's own thread runs at once), so the
// table's state is only ever touched by that one thread.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "common/guarded_run.h"
#include "game_settings.h"
#include "metrics.h"
#include "multiplayer/net/zo_messages.h"
#include "rules/bet_book.h"
#include "rules/dealer.h"
#include "rules/phase.h"
#include "rules/round_record.h"
#include "table/table_model.h"

namespace bs::game {

namespace asio = boost::asio;
using Text = std::shared_ptr<const std::string>;

class Table;

// A seated person's connection, as the table sees it.
class SeatLink {
public:
    virtual ~SeatLink() = default;
    // Queues one message; safe from any thread, and from the connection's own thread it is
    // queued at once (the same text may go to every seat: it is encoded once).
    virtual void deliver(Text message) = 0;
    // The table this connection now sits at, or none once the seat is gone.
    virtual void seated(std::shared_ptr<Table> table) = 0;
    // Sends "timestamp" in the client's own clock.
    virtual void stamp() = 0;
    // Ends the connection (another connection took the seat over).
    virtual void close(std::string_view reason) = 0;
    // Another connection claims this one's player: a connection that does not answer a ping
    // soon is taken for gone and closed.
    virtual void probe() = 0;
    // The player this connection asked to be (and was refused while another connection held
    // it) is free now and bound to this connection.
    virtual void claimGranted(const std::string& serverId) = 0;
    // Several nodes: the connection's seat is at the table of another node (named by its
    // cluster key), or none when empty.
    virtual void seatedAt(const std::string& tableKey) { (void)tableKey; }
    // A seat of this connection's player waits at `table` (taken over from another node): the
    // connection asks for it back as a reconnecting one would.
    virtual void seatWaiting(const std::shared_ptr<Table>& table) { (void)table; }
    // Several nodes: the other node's table this connection sits at (`tableKey`) has moved to
    // another node, which keeps the seat: the connection asks the new owner for it.
    virtual void tableMoved(const std::string& tableKey) { (void)tableKey; }
    // The node that relays this seat's messages, none for a connection on this node: what the
    // table tells every seat goes once to each such node, which hands it to its seats.
    virtual const std::string* relayNode() const { return nullptr; }
};

// What a table tells the rest of the server.
class TableHost {
public:
    virtual ~TableHost() = default;
    virtual void seatTaken(const std::string& token, const std::shared_ptr<Table>& table, const std::string& reconnectKey) = 0;
    virtual void seatReleased(const std::string& token, const Table* table) = 0;
    virtual void tableClosed(const std::shared_ptr<Table>& table) = 0;
    virtual void log(const std::string& line) = 0;
    // A line about one table, round or player, which the log keeps as fields of their own.
    virtual void log(const std::string& line, const servers::LogFields& fields) {
        (void)fields;
        log(line);
    }
    // The ledger's client when the server has a backend; none for local play.
    virtual class Bank* bank() { return nullptr; }
    // One settled roll for the round record; must not wait for the disk.
    virtual void recordRound(rules::RoundEntry entry) { (void)entry; }
    // Several nodes: the table's state at a result (cluster_checkpoint.cpp), for another node to
    // take the table over from.
    virtual bool keepsCheckpoints() const { return false; }
    virtual std::shared_ptr<SeatLink> linkOf(const std::string& serverId) const {
        (void)serverId;
        return nullptr;
    }
    virtual void tableCheckpoint(const Table& table, const std::string& text) {
        (void)table;
        (void)text;
    }
    // One message for the seats of `players`, whose connections are on the node `node`.
    virtual void deliverToNode(const std::string& node, const std::vector<std::string>& players, const Text& message) {
        (void)node;
        (void)players;
        (void)message;
    }
    // Several nodes: this node may still play the table (its lease is surely its own). A table
    // that may not stops at once (`Table::fence`) and writes nothing more anywhere.
    virtual bool leaseHeld(const Table& table) const {
        (void)table;
        return true;
    }
    // The table stopped so (its seats are gone from here, unwritten): another node, or this one
    // again, takes it from its checkpoint.
    virtual void tableFenced(const std::shared_ptr<Table>& table) { (void)table; }
    // A seat is gone from this node's table without being written back anywhere.
    virtual void seatLetGo(const std::string& token, const Table* table) {
        (void)token;
        (void)table;
    }
    // A seat taken over from another node waits for a player whose connection is on neither
    // this node nor (perhaps) any: its node, if any, is told where the seat is now.
    virtual void seatWaitingElsewhere(const std::string& serverId, const std::shared_ptr<Table>& table) {
        (void)serverId;
        (void)table;
    }
};

enum class TableKind { Public, Tournament, Private };

struct TableConfig {
    RoomSpec spec;
    TableKind kind = TableKind::Public;
    int roomIndex = 0;
    int id = 0;                 // names the roll log; private rooms are never named by their code
    std::string code;           // private rooms: what joiners type
    std::string creatorToken;
    std::string creatorFbId;
};

struct JoinAsk {
    ServerPlayer player;          // token and server id set; balance is the money brought
    std::shared_ptr<SeatLink> link;
    std::string answerType;       // the request being answered: "join_static_room", ...
    std::string code;             // for private rooms: must match
    std::string reconnectKey;     // the connection's key: the one that can take the seat back
    bool proven = false;          // the player is proven by a signed session token
    std::string sessionToken;     // the player's session token, for the ledger's hold
    std::string visit;            // with a backend: the hold this seat's money is in, once answered
};

class Table : public std::enable_shared_from_this<Table> {
public:
    Table(asio::any_io_executor executor, TableConfig config, const GameSettings& settings, Metrics& metrics,
          TableHost& host);
    ~Table();

    // Seats the table's bots; called once the table is made.
    void open();
    void join(JoinAsk ask);
    void leave(std::string token);
    // The connection behind a seat went away: the seat waits out the grace time.
    void detach(std::string token, const SeatLink* link);
    // The same player is back on a new connection: the seat goes to it when it brings the
    // seat's reconnect key or a proof of the player.
    void reattach(std::string token, std::shared_ptr<SeatLink> link, std::string reconnectKey, bool proven);
    void bet(std::string token, std::string line, std::int64_t amount);
    void clear(std::string token, std::string line);
    void sendTableInfo(std::string token, bool withHistory);
    // The seat's full state soon, once however often it is asked for meanwhile.
    void resync(std::string token);
    void sendTableUpdate(std::string token);
    void sendBotStats(std::string token, std::string botToken);
    // The player says its level changed: the seat takes it and every seat hears it in "SYNC".
    void setLevel(std::string token, std::int64_t level);
    void kick(std::string byToken, std::string target);
    void invite(std::string byToken, std::string friendId);
    // Stops the table: a roll under way is finished, every seat gets its bets back and the room
    // closes. `done` runs on the table's thread when it is over.
    void shutdown(std::function<void()> done);

    // Several nodes (cluster_checkpoint.cpp): the table as a node taking it over needs it, and
    // that node's side: a table of no seated person takes the checkpoint's seats, which wait out
    // the grace time for their players to come back through any node.
    std::string checkpointText() const;
    void restore(std::string text);
    // A node on its way out: once the round under way has ended (or at once between rounds) the
    // table is checkpointed and stops here, its seats kept for the node that takes it next:
    // nobody hears "game_over" and no seat is written back. `done` runs on the table's strand.
    void handOver(std::function<void()> done);
    // Several nodes: this node can no longer be sure the table is its own (its lease was not
    // renewed in time, or is another node's). The table stops where it is: no bet, roll,
    // settlement, checkpoint or ledger call more; its connections are closed as dropped ones
    // are, so their players come back through any node to the table's next owner; nothing is
    // written back. The table is left empty, ready to be taken again from its checkpoint.
    void fence();

    const TableConfig& config() const { return config_; }
    // The context the table runs on; a connection sitting down moves there.
    const asio::any_io_executor& executor() const { return executor_; }
    const std::string& name() const { return config_.spec.name; }
    // Seats taken, bots included; safe from any thread.
    int activePlayers() const { return activePlayers_.load(std::memory_order_relaxed); }

    // A snapshot of one seat for tests and the benchmark (runs on the caller's thread: only call
    // it while the table's executor is not running).
    struct SeatView {
        std::string token;
        std::int64_t money = 0;
        rules::BetBook book;
        bool bot = false;
        bool connected = false;
    };
    std::vector<SeatView> seatsForTesting() const;

private:
    enum class Stage { Idle, Betting, Rolling, Result, Closed };

    struct BotRecord {
        int number = 0;
        std::int64_t startMoney = 0;
        int style = 0;
        int betTick = 0;            // the clock tick at which this round's bets go down
        std::uint64_t rounds = 0;
        std::int64_t bets = 0;
        std::int64_t wins = 0;
    };

    // Who sits in a seat and how to reach them; the seat's money and book are in `model_`.
    struct Seat {
        bool taken = false;
        bool bot = false;
        ServerPlayer player;
        std::shared_ptr<SeatLink> link;
        std::string reconnectKey;
        std::string visit;             // the ledger's hold of the seat's money, with a backend
        std::int64_t winnings = 0;     // paid on won lines during the visit (tournament board)
        std::unique_ptr<asio::steady_timer> grace;
        std::unique_ptr<asio::steady_timer> resync;
        BotRecord botRecord;
    };

    // Runs `work` on the table's thread, keeping the table alive until it has.
    template <class F>
    void run(F&& work) {
        asio::post(executor_, [self = shared_from_this(), work = std::forward<F>(work)]() mutable {
            const servers::HandlerScope scope({}, std::to_string(self->config_.id));
            work(*self);
        });
    }
    // The same, but at once when called from the table's own thread (a seated connection's bet).
    template <class F>
    void runHere(F&& work) {
        asio::dispatch(executor_, [self = shared_from_this(), work = std::forward<F>(work)]() mutable {
            const servers::HandlerScope scope({}, std::to_string(self->config_.id));
            work(*self);
        });
    }

    Seat* seatOf(std::string_view token);
    int indexOf(const Seat& seat) const { return static_cast<int>(&seat - seats_.data()); }
    table::SeatState& state(const Seat& seat) { return model_.seats[static_cast<std::size_t>(indexOf(seat))]; }
    const table::SeatState& state(const Seat& seat) const {
        return model_.seats[static_cast<std::size_t>(indexOf(seat))];
    }
    int peopleSeated() const;
    void countSeats();

    void broadcast(const Text& message, const Seat* except = nullptr);
    void sendTo(Seat& seat, const Text& message);
    void refuse(Seat& seat, std::string_view request, std::string_view why);

    ZoResponse::TableInfo tableInfoMessage(std::string_view type) const;
    ZoResponse::RoundHistory historyMessage() const;

    void seatPerson(JoinAsk& ask);
    void answerJoin(const JoinAsk& ask, bool success, const std::string& msg);
    // `tellLeaver`: the seat's own player hears its PLAYER_LEFT too (it was removed).
    // `reason` goes with the seat's money back to the ledger: "leave", "drop", "game_over", "stop".
    void releaseSeat(Seat& seat, bool announce, bool tellLeaver = false, std::string_view reason = "leave");
    void fillWithBots();
    void seatBot(Seat& seat);
    void takeSeat(Seat& seat, const ServerPlayer& player, bool bot);
    int freeSeatForPerson();
    void closeRoom(std::string_view why, std::string_view reason = "game_over");

    // The seat's money and the ledger (table_money.cpp). With a backend, a join first holds the
    // player's balance and comes back to seatPerson with it; false when the join waits for that.
    bool holdFirst(JoinAsk& ask);
    // A join that got its hold and was then refused gives the money straight back.
    void giveBackHold(const JoinAsk& ask);
    // The seat's money and its bets on the layout, written back once when it goes.
    void writeBack(const Seat& seat, std::int64_t money, std::string_view reason);
    // `takeOver`: the first checkpoint of seats taken over from another node.
    void checkpointSeats(bool takeOver = false);
    // The holds are renewed on this timer too, so a table that checkpoints no round for long
    // (a long betting window, rounds at rest) does not let them lapse at the ledger.
    void armHoldRenewal();
    // The whole table for the other nodes, when the host keeps checkpoints.
    void checkpointTable();
    void finishHandOver();
    // True while the table may play here; otherwise fences it (at once) and says false.
    bool mayPlay();
    void fenceNow();
    void countWinnings(Seat& seat);
    void touchActivity();
    void scheduleResync(Seat& seat);

    bool placeBet(Seat& seat, std::string_view line, std::int64_t amount);
    void botsAct(int tick);

    void startRounds();
    void startRound();
    void tick();
    void roll();
    void announceResult();
    void endRound();
    void after(double seconds, void (Table::*step)());

    // The fair dice of the round (table_fairness.cpp): a fresh seed before the betting window,
    // its dice at the roll, and the roll's line in the round record.
    void drawSeed();
    std::pair<int, int> seededDice() const;
    rules::RoundEntry roundEntry(rules::Phase before, int dice1, int dice2) const;
    static std::vector<std::pair<std::string, std::int64_t>> payoutsOf(const rules::SettlementLists& kept,
                                                                       const table::SettledSeat& settled);

    asio::any_io_executor executor_;
    TableConfig config_;
    const GameSettings& settings_;
    Metrics& metrics_;
    TableHost& host_;

    std::array<Seat, 4> seats_;
    std::atomic<int> activePlayers_{0};
    Stage stage_ = Stage::Idle;
    table::TableModel model_{TableMode::Multiplayer};
    rules::Dealer dealer_;
    std::uint64_t roundId_ = 0;
    int ticksTotal_ = 1;
    int ticksLeft_ = 0;
    int shooter_ = 0;
    std::deque<std::pair<int, int>> history_;
    std::vector<std::string> kicked_;
    std::mt19937_64 botRandom_;
    asio::steady_timer roundTimer_;
    asio::steady_timer idleTimer_;
    asio::steady_timer holdTimer_;
    std::function<void()> shutdownDone_;
    std::string seed_;      // this round's seed text, revealed with the dice
    std::string commit_;    // its commitment, sent with ROUND_STARTED
    std::function<void()> handOverDone_;
};

}  // namespace bs::game
