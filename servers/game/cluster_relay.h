// The table messages of players whose connection is on one node and whose table is on another.
// Every node reads one channel of its own ("brightstake:node:HOLDER"). A connection's node sends
// the player's table requests to the owner's channel; the owner seats the player with a link
// (`RemoteLink`) that sends what the table says to the player back to the connection's node,
// which hands it to the connection. Each message names its sender's holder, the player and the
// table, and is checked as any client's request would be before it reaches a table.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cluster_store.h"
#include "game_settings.h"

namespace bs::game {

class ClusterNode;
class Lobby;

class ClusterRelay {
public:
    using LogSink = std::function<void(const std::string&)>;

    ClusterRelay(const GameSettings& settings, ClusterNode& node, Lobby& lobby, RedisAddress address, LogSink log);
    ~ClusterRelay();
    ClusterRelay(const ClusterRelay&) = delete;
    ClusterRelay& operator=(const ClusterRelay&) = delete;

    // Stops reading the channel; what this node still sends goes out as before.
    void stop();

    // The connection's node: one request of `player` ("op" and its members) for the table
    // `tableKey` goes to the table's owner. False when no owner can be reached.
    bool toTable(const std::string& tableKey, const std::string& player, nlohmann::json request);
    // Where the player sits, as the table's owner recorded it.
    std::optional<std::string> seatOf(const std::string& player);

    // The owner: the record of where a player sits, for a reconnect through any node.
    void seatTaken(const std::string& player, const std::string& tableKey);
    void seatReleased(const std::string& player);

    // The owner: what a table tells a player seated through the node `holder`.
    void toNode(const std::string& holder, const std::string& player, nlohmann::json message);
    // The owner: one message of a table for several players seated through the node `holder`.
    void toSeatsOn(const std::string& holder, const std::vector<std::string>& players, const std::string& text);
    // The new owner of a table taken over: the node of the player's live connection, if it is
    // another, hears that the seat is here now.
    void seatMoved(const std::string& player, const std::string& tableKey);
    // This node took the player's live connection over from the node `holder`: that one closes
    // its connection.
    void evict(const std::string& holder, const std::string& player);

private:
    void onMessage(const std::string& text);
    void fromConnectionNode(const std::string& from, const std::string& player, const nlohmann::json& message);
    void fromOwner(const std::string& player, const nlohmann::json& message);
    // The owner, after each pass of the node: the seats relayed through a node that stopped
    // saying it is alive are dropped players now.
    void checkNodes();

    const GameSettings& settings_;
    ClusterNode& node_;
    Lobby& lobby_;
    LogSink log_;
    std::mutex mutex_;
    // The links of players seated here through another node, by that node's holder and the player.
    std::map<std::pair<std::string, std::string>, std::shared_ptr<class RemoteLink>> links_;
    std::unique_ptr<RedisSubscriber> subscriber_;
};

}  // namespace bs::game
