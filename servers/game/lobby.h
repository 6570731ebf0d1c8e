// The server's directory: the lobby's rooms, the tournament tables, the private rooms by code,
// and which connection speaks for which player. Safe from any thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "guess_limit.h"
#include "table.h"

namespace bs::game {

class RoundRecorder;
class ClusterNode;
class ClusterRelay;

class Lobby : public TableHost {
public:
    using ExecutorPicker = std::function<asio::any_io_executor()>;
    using LogSink = std::function<void(const std::string&)>;

    // Without a sink, lines go to the server's JSON log with their fields.
    Lobby(const GameSettings& settings, Metrics& metrics, ExecutorPicker pick, LogSink log);

    ZoResponse::LobbyInfo lobbyInfo() const;
    std::shared_ptr<Table> staticRoom(const std::string& name) const;
    std::shared_ptr<Table> tournament(const std::string& name) const;
    // Codes are read without regard to letter case.
    std::shared_ptr<Table> privateRoom(const std::string& code) const;
    // A new private room with its creator's identity; none (with the reason) when no more can open.
    std::shared_ptr<Table> createPrivateRoom(const std::string& creatorToken, const std::string& creatorFbId,
                                             const std::array<std::int64_t, 4>& chips, std::string& error);

    enum class Bind { Bound, Taken };
    // Binds a player id to a connection. Another live connection keeps the id unless
    // `takeOver` (a valid signed token) says otherwise; that one is then closed. A refused
    // connection is remembered: the holder is probed, and when it goes the id passes on.
    // A connection that brings the key of the player's seat takes the id over as well.
    Bind bind(const std::string& serverId, const std::shared_ptr<SeatLink>& link, bool takeOver,
              const std::string& reconnectKey = {});
    void unbind(const std::string& serverId, const SeatLink* link);
    // The table the player sits at, if any.
    std::shared_ptr<Table> tableOf(const std::string& serverId) const;

    std::vector<std::shared_ptr<Table>> allTables() const;
    // Lets go of every table (the server's last step before its threads' contexts go).
    void releaseTables();

    // The round record the tables append to (none: nothing is recorded), and the player's last
    // rounds from it.
    void setRecorder(RoundRecorder* recorder) { recorder_ = recorder; }

    // Wrong private-room codes per network address.
    GuessLimiter& codeGuesses() { return codeGuesses_; }
    ZoResponse::RoundRecall recall(const std::string& serverId) const;

    // TableHost
    void seatTaken(const std::string& token, const std::shared_ptr<Table>& table, const std::string& reconnectKey) override;
    void seatReleased(const std::string& token, const Table* table) override;
    void tableClosed(const std::shared_ptr<Table>& table) override;
    void log(const std::string& line) override;
    void log(const std::string& line, const servers::LogFields& fields) override;
    Bank* bank() override { return bank_; }
    bool keepsCheckpoints() const override { return cluster_ != nullptr; }
    void tableCheckpoint(const Table& table, const std::string& text) override;
    bool leaseHeld(const Table& table) const override;
    void tableFenced(const std::shared_ptr<Table>& table) override;
    void seatLetGo(const std::string& token, const Table* table) override;
    void deliverToNode(const std::string& node, const std::vector<std::string>& players, const Text& message) override;
    void seatWaitingElsewhere(const std::string& serverId, const std::shared_ptr<Table>& table) override;
    // A table this node has just taken: its seats come back from the last owner's checkpoint.
    void takeOver(const std::string& key);
    // The same for a private room whose code this node has just taken: the room opens here
    // again from its checkpoint. False when there is none to take (the room is gone).
    bool takePrivateRoom(const std::string& code);
    // The ledger's client, set once before the server opens; none for local play.
    void setBank(Bank* bank) { bank_ = bank; }
    void recordRound(rules::RoundEntry entry) override;

    // Several nodes (cluster_node.h): set once before the server opens; none for a node of its own.
    void setCluster(ClusterNode* cluster) { cluster_ = cluster; }
    ClusterNode* cluster() const { return cluster_; }
    // A table's name among the nodes: "room:NAME", "tournament:NAME", "private:CODE".
    static std::string clusterKey(const TableConfig& config);
    // The public and tournament tables every node has, by their cluster keys.
    std::vector<std::string> clusterTables() const;
    // The seats taken at one of them, when this node has it.
    std::optional<int> seatsAt(const std::string& key) const;
    // Why no seat can be taken at `table` through this node now; empty when one can.
    std::string seatRefusal(const Table& table);
    // The code names a private room another node keeps.
    bool privateRoomElsewhere(const std::string& code);
    static std::string privateKey(const std::string& code);
    // The relay of table messages to and from other nodes, set with the cluster.
    void setRelay(ClusterRelay* relay) { relay_ = relay; }
    ClusterRelay* relay() const { return relay_; }
    // A table of this node by its cluster key.
    std::shared_ptr<Table> tableByKey(const std::string& key) const;
    // The live connection of a player on this node.
    std::shared_ptr<SeatLink> linkOf(const std::string& serverId) const override;

private:
    // The player's seat at `table` is gone from this node; false when they sit elsewhere.
    bool forgetSeat(const std::string& token, const Table* table);
    struct Identity {
        std::weak_ptr<SeatLink> link;
        std::weak_ptr<Table> table;
        std::weak_ptr<SeatLink> claimant;  // refused while `link` lived; gets the id when it goes
        std::string seatKey;               // the reconnect key of the player's seat
    };

    std::shared_ptr<Table> makeTable(const RoomSpec& spec, TableKind kind, int roomIndex);
    // Under the lock.
    std::shared_ptr<Table> makePrivateTable(const std::string& code, const std::string& creatorToken,
                                            const std::string& creatorFbId, const std::array<std::int64_t, 4>& chips);

    const GameSettings& settings_;
    Metrics& metrics_;
    ExecutorPicker pick_;
    LogSink log_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Table>> rooms_;
    std::vector<std::shared_ptr<Table>> tournaments_;
    std::map<std::string, std::shared_ptr<Table>> private_;
    std::map<std::string, Identity> identities_;
    int nextTableId_ = 1;
    Bank* bank_ = nullptr;
    RoundRecorder* recorder_ = nullptr;
    GuessLimiter codeGuesses_;
    ClusterNode* cluster_ = nullptr;
    ClusterRelay* relay_ = nullptr;
};

}  // namespace bs::game
