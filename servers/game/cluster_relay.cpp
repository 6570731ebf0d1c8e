// The relay between a connection's node and its table's owner.
#include "cluster_relay.h"

#include <algorithm>
#include <ctime>

#include "cluster_node.h"
#include "lobby.h"
#include "multiplayer/net/zo_codec.h"
#include "session_token.h"

namespace bs::game {

namespace {

using Json = nlohmann::json;

// A missing field and one of another type both read as an empty string, so callers need only one
// test and a malformed message cannot throw here.
std::string textOf(const Json& json, const char* name) {
    const auto found = json.find(name);
    return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The length is counted in bytes, and empty text fails. Taking each byte as unsigned lets UTF-8
// bytes from 0x80 up pass; as negative signed values they would fail the test against 0x20.
bool shortPrintable(const std::string& text, std::size_t most) {
    return !text.empty() && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c != 0x7F; });
}

// One key per player, holding the cluster key of the table where the seat is. seatOf, seatTaken
// and seatReleased must all build it the same way.
std::string seatKey(const std::string& player) { return "brightstake:seat:" + player; }

}  // namespace

// A seat whose connection is on another node: what the table says goes there.
class RemoteLink : public SeatLink {
public:
    // The relay is kept by reference, so it has to outlive every link through which a table may
    // still speak.
    RemoteLink(ClusterRelay& relay, std::string holder, std::string player)
        : relay_(relay), holder_(std::move(holder)), player_(std::move(player)) {}

    void deliver(Text message) override { relay_.toNode(holder_, player_, Json{{"op", "deliver"}, {"text", *message}}); }
    void seated(std::shared_ptr<Table> table) override {
        // No table is sent as an empty key, which fromOwner on the other node passes on as "no
        // seat" and for which it sends no detach back.
        relay_.toNode(holder_, player_, Json{{"op", "seated"}, {"table", table ? Lobby::clusterKey(table->config()) : ""}});
    }
    void stamp() override { relay_.toNode(holder_, player_, Json{{"op", "stamp"}}); }
    void close(std::string_view reason) override {
        relay_.toNode(holder_, player_, Json{{"op", "close"}, {"reason", std::string(reason)}});
    }
    // The player's presence across the nodes is the store's: nothing to ask here.
    void probe() override {}
    void claimGranted(const std::string&) override {}
    // The pointer is to this link's own string and is good only while the link lives.
    const std::string* relayNode() const override { return &holder_; }

private:
    ClusterRelay& relay_;
    std::string holder_;
    std::string player_;
};

ClusterRelay::ClusterRelay(const GameSettings& settings, ClusterNode& node, Lobby& lobby, RedisAddress address,
                           LogSink log)
    : settings_(settings), node_(node), lobby_(lobby), log_(std::move(log)) {
    // A third of the lease, but at least 20 ms: a 15-second lease gives 5000 ms, while one of 0.03
    // seconds would give 10 ms and is raised to 20.
    const auto retry = std::chrono::milliseconds(std::max<std::int64_t>(20, static_cast<std::int64_t>(settings.leaseSeconds * 1000 / 3)));
    // The channel carries the holder name, which includes a nonce of this run, so messages meant
    // for an earlier run of the same node do not arrive here. The callback uses this object, hence
    // the stop in the destructor.
    subscriber_ = std::make_unique<RedisSubscriber>(std::move(address), ClusterNode::nodeChannel(node.holder()), retry,
                                                    [this](std::string text) { onMessage(text); });
    node_.setPassHook([this] { checkNodes(); });
}

ClusterRelay::~ClusterRelay() { stop(); }

// Runs again from the destructor after an explicit call, so both steps have to bear repeating.
void ClusterRelay::stop() {
    node_.setPassHook(nullptr);
    if (subscriber_) subscriber_->stop();
}

// Runs on the node's thread after each pass. The lock covers only the reading and changing of
// links_; the question to the store and the calls into tables are made without it, so neither
// holds up incoming messages.
void ClusterRelay::checkNodes() {
    std::vector<std::string> holders;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, link] : links_) {
            // links_ is ordered by node first, then player, so comparing with the last name is
            // enough: (A,p1), (A,p2), (B,p3) give A and B.
            if (holders.empty() || holders.back() != key.first) holders.push_back(key.first);
        }
    }
    if (holders.empty()) return;
    const auto alive = node_.alive(holders);
    if (!alive) return;  // the store cannot say: nobody is taken for gone
    // The answers stand in the order of the names asked about, so one index serves both lists.
    for (std::size_t i = 0; i < holders.size(); ++i) {
        if ((*alive)[i]) continue;
        std::vector<std::pair<std::string, std::shared_ptr<RemoteLink>>> dropped;
        {
            std::lock_guard lock(mutex_);
            // An empty player sorts before any other, so the search lands on the node's first link
            // and the loop ends at the next node's.
            for (auto it = links_.lower_bound({holders[i], std::string()}); it != links_.end() && it->first.first == holders[i];) {
                // This copy keeps the link alive once it is erased from the map, as its address is
                // still needed for the detach below.
                dropped.emplace_back(it->first.second, it->second);
                it = links_.erase(it);
            }
        }
        log_("node " + holders[i] + " stopped answering: its " + std::to_string(dropped.size()) +
             " relayed players are dropped players here now");
        for (const auto& [player, link] : dropped) {
            // Their seats wait out the grace time, for their players to come back through any node.
            if (const auto table = lobby_.tableOf(player)) table->detach(player, link.get());
        }
    }
}

// Waits for the store, unlike toNode, because the caller needs the result: false when no owner is
// known, the store gives no answer, or the publish reports nothing delivered.
bool ClusterRelay::toTable(const std::string& tableKey, const std::string& player, Json request) {
    const auto owner = node_.ownerOf(tableKey);
    if (!owner) return false;
    request["from"] = node_.holder();
    request["player"] = player;
    request["table"] = tableKey;
    const auto sent = node_.store().publish(ClusterNode::nodeChannel(*owner), request.dump());
    return sent && *sent;
}

// Queued on the writer thread, in order with the node's other queued writes. The caller does not
// learn whether the message arrived.
void ClusterRelay::toNode(const std::string& holder, const std::string& player, Json message) {
    message["from"] = node_.holder();
    message["player"] = player;
    node_.later({"PUBLISH", ClusterNode::nodeChannel(holder), message.dump()});
}

// The text travels once for several players. The receiving onMessage drops the whole message if it
// names more than four, so callers must split longer lists.
void ClusterRelay::toSeatsOn(const std::string& holder, const std::vector<std::string>& players, const std::string& text) {
    Json message{{"op", "fanout"}, {"from", node_.holder()}, {"players", players}, {"text", text}};
    node_.later({"PUBLISH", ClusterNode::nodeChannel(holder), message.dump()});
}

void ClusterRelay::seatMoved(const std::string& player, const std::string& tableKey) {
    const auto holder = node_.presenceOf(player);
    if (!holder || *holder == node_.holder()) return;
    toNode(*holder, player, Json{{"op", "moved"}, {"table", tableKey}});
}

void ClusterRelay::evict(const std::string& holder, const std::string& player) {
    if (holder != node_.holder()) toNode(holder, player, Json{{"op", "evict"}});
}

// No seat, a store that cannot answer and a value over 200 bytes all come back as none, so none
// does not prove that the player has no seat.
std::optional<std::string> ClusterRelay::seatOf(const std::string& player) {
    const auto values = node_.store().getMany({seatKey(player)});
    if (!values || values->empty() || !values->front() || values->front()->size() > 200) return std::nullopt;
    return values->front();
}

// Written without an expiry: the record stays until seatReleased deletes it. Both go through the
// same ordered queue, so a seat taken and then released here ends as deleted.
void ClusterRelay::seatTaken(const std::string& player, const std::string& tableKey) {
    node_.later({"SET", seatKey(player), tableKey});
}

void ClusterRelay::seatReleased(const std::string& player) { node_.later({"DEL", seatKey(player)}); }

void ClusterRelay::onMessage(const std::string& text) {
    // Parsing without exceptions turns bad text into a discarded value, which the object test then
    // refuses.
    const Json message = Json::parse(text, nullptr, false);
    if (!message.is_object()) return;
    const std::string from = textOf(message, "from");
    const std::string op = textOf(message, "op");
    // Handled before the checks on sender and player, since a fanout has a list of players and no
    // single "player" field.
    if (op == "fanout") {
        // One message of a table for several of this node's connections, encoded once.
        const auto players = message.find("players");
        const auto body = message.find("text");
        if (players == message.end() || !players->is_array() || players->size() > 4 || body == message.end() ||
            !body->is_string()) {
            return;
        }
        const auto shared = std::make_shared<const std::string>(body->get<std::string>());
        for (const auto& player : *players) {
            // A bad name or a player no longer connected here is skipped, and the others still get
            // the message.
            if (!player.is_string() || !shortPrintable(player.get<std::string>(), 64)) continue;
            if (const auto link = lobby_.linkOf(player.get<std::string>())) link->deliver(shared);
        }
        return;
    }
    const std::string player = textOf(message, "player");
    if (!shortPrintable(from, 160) || !shortPrintable(player, 64) || op.empty()) return;
    // These six operations come from a table's owner to the player's connection; any other is
    // taken as a request to a table of this node.
    if (op == "deliver" || op == "seated" || op == "stamp" || op == "close" || op == "moved" || op == "evict") {
        return fromOwner(player, message);
    }
    fromConnectionNode(from, player, message);
}

void ClusterRelay::fromConnectionNode(const std::string& from, const std::string& player, const Json& message) {
    const std::string key = textOf(message, "table");
    const std::string op = textOf(message, "op");
    auto table = lobby_.tableByKey(key);
    // A private room found in the lobby counts as ours without asking owns(), as rooms are held by
    // their codes and not among the node's public tables.
    const bool ours = table && (table->config().kind == TableKind::Private || node_.owns(key));
    if (!ours) {
        if (op == "join") {
            // The table moved meanwhile: the player is told, as for any refused join.
            Json answer{{"type", textOf(message, "answer_type")}, {"success", false},
                        {"msg", "This table is moving to another game server. Please try again in a moment."}};
            toNode(from, player, Json{{"op", "deliver"}, {"text", answer.dump()}});
        } else if (op == "reattach") {
            toNode(from, player, Json{{"op", "seated"}, {"table", ""}});
        }
        return;
    }
    const std::string sessionToken = textOf(message, "session_token");
    // The other node checked the player's token; so does this one, with the secret they share.
    const bool proven = !settings_.sessionSecret.empty() && sessionToken.size() <= 256 &&
                        checkSessionToken(settings_.sessionSecret, sessionToken, player,
                                          static_cast<std::int64_t>(std::time(nullptr)),
                                          static_cast<std::int64_t>(settings_.sessionMaxAge))
                            .empty();
    // A fresh link replaces the stored one, so a new join or reattach has an address of its own,
    // distinct from a link the table may still hold. The lock is released before the table is
    // called.
    auto linkFor = [&](bool fresh) {
        std::lock_guard lock(mutex_);
        auto& link = links_[{from, player}];
        if (fresh || !link) link = std::make_shared<RemoteLink>(*this, from, player);
        return link;
    };
    if (op == "join") {
        if (!proven) return;
        JoinAsk ask;
        if (!protocol::decode(message.value("player_info", Json::object()), ask.player)) return;
        // The identity comes from the player name the token was checked against, overwriting
        // whatever player_info claimed.
        ask.player.server_id = player;
        ask.player.token = player;
        if (ask.player.balance < 0 || ask.player.balance > settings_.maxClaim || ask.player.level < 0 ||
            ask.player.name.size() > 64 || ask.player.fb_id.size() > 64) {
            return;
        }
        ask.link = linkFor(true);
        ask.answerType = textOf(message, "answer_type");
        if (ask.answerType != "join_static_room" && ask.answerType != "join_tournament" &&
            ask.answerType != "join_private_room") {
            return;
        }
        ask.code = table->config().code;
        ask.reconnectKey = textOf(message, "reconnect_key");
        ask.proven = true;
        ask.sessionToken = sessionToken;
        return table->join(std::move(ask));
    }
    if (op == "reattach") {
        // Unlike an unproven join, which is dropped silently, this is answered with an empty table
        // so the other node learns that there is no seat.
        if (!proven) return toNode(from, player, Json{{"op", "seated"}, {"table", ""}});
        return table->reattach(player, linkFor(true), textOf(message, "reconnect_key"), true);
    }
    std::shared_ptr<RemoteLink> link;
    {
        std::lock_guard lock(mutex_);
        const auto found = links_.find({from, player});
        if (found != links_.end()) link = found->second;
    }
    // Only a player seated here through that node speaks for the seat.
    if (!link) {
        // A seat of this table whose player speaks through a node this one does not know for it
        // (the table came here from another node, or that node went quiet for a while): the
        // connection is closed as a dropped one, so its client comes back and finds the seat.
        const bool seatedOnly = op == "bet" || op == "clear" || op == "info" || op == "update" || op == "resync";
        if (seatedOnly && lobby_.tableOf(player) == table) {
            toNode(from, player, Json{{"op", "close"}, {"reason", "the table moved to another game server"}});
        }
        return;
    }
    if (op == "detach") {
        // The table is called before the entry is erased and without the lock; the local copy
        // keeps the link alive throughout.
        table->detach(player, link.get());
        std::lock_guard lock(mutex_);
        links_.erase({from, player});
        return;
    }
    const std::string line = textOf(message, "line");
    if (op == "bet") {
        const auto amount = message.find("amount");
        // Only whole numbers pass: 50 does, 2.5 or "50" does not. The size of the amount is not
        // checked here and is left to the table.
        if (line.empty() || line.size() > 32 || amount == message.end() || !amount->is_number_integer()) return;
        return table->bet(player, line, amount->get<std::int64_t>());
    }
    if (op == "clear" && !line.empty() && line.size() <= 32) return table->clear(player, line);
    if (op == "info") return table->sendTableInfo(player, true);
    if (op == "update") return table->sendTableUpdate(player);
    if (op == "resync") return table->resync(player);
    if (op == "botstats") return table->sendBotStats(player, textOf(message, "bot"));
    if (op == "kick") return table->kick(player, textOf(message, "target"));
    if (op == "invite") return table->invite(player, textOf(message, "friend"));
    if (op == "leave") {
        table->leave(player);
        std::lock_guard lock(mutex_);
        links_.erase({from, player});
    }
}

void ClusterRelay::fromOwner(const std::string& player, const Json& message) {
    const std::string op = textOf(message, "op");
    const auto link = lobby_.linkOf(player);
    if (op == "seated") {
        const std::string key = textOf(message, "table");
        // An empty key goes to the connection as well, as the answer that no seat was given.
        if (link) return link->seatedAt(key);
        // The connection went while its seat was given: the seat starts its grace time.
        if (!key.empty()) toTable(key, player, Json{{"op", "detach"}});
        return;
    }
    if (!link) return;
    if (op == "deliver") {
        const auto text = message.find("text");
        if (text != message.end() && text->is_string()) link->deliver(std::make_shared<const std::string>(text->get<std::string>()));
    } else if (op == "stamp") {
        link->stamp();
    } else if (op == "close") {
        link->close(textOf(message, "reason"));
    } else if (op == "moved") {
        const std::string key = textOf(message, "table");
        // The same 200-byte limit as seatOf puts on a table key; an empty or longer one is
        // ignored.
        if (shortPrintable(key, 200)) link->tableMoved(key);
    } else if (op == "evict") {
        link->close("the player connected again elsewhere");
    }
}

}  // namespace bs::game
