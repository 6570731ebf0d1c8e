// What a connection's messages mean: identity, the lobby and rooms, and the table requests,
// each checked before anything is done with it.
#include <algorithm>
#include <cctype>
#include <ctime>
#include <limits>

#include "client_clock.h"
#include "cluster_node.h"
#include "cluster_relay.h"
#include "connection.h"
#include "multiplayer/net/zo_texts.h"
#include "seat_money.h"
#include "secure_random.h"
#include "session_token.h"

namespace bs::game {

namespace {

using protocol::Json;
using protocol::Missing;

// Counted in bytes, not letters, since it is compared with std::string::size(); the same limit
// serves server_id and fb_id.
constexpr std::size_t kMaxIdLength = 64;
constexpr std::size_t kMaxNameLength = 64;
// Wrong private-room codes one connection may try: enough for typing mistakes, too few to guess.
constexpr int kMaxWrongCodes = 5;

// The parameter is unsigned char so that the bytes of UTF-8 letters, 0x80 and up, pass; as signed
// chars they would be negative and fail the first test. Empty text passes too, so a caller that
// needs a value checks for that itself.
bool printable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c != 0x7F; });
}

// A reconnect key as the server makes them: 64 lower-case hex digits. Anything else is no key.
std::string wellFormedKey(std::string key) {
    // The length is part of the test, so an empty or shortened key yields the empty string, which
    // completeIdentity reads as "the client brought none".
    const bool hex = key.size() == 64 && std::all_of(key.begin(), key.end(), [](char c) {
                         return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                     });
    return hex ? key : std::string();
}

// Length and digits must stay in step with wellFormedKey, or a key handed out here would be
// dropped when the client brings it back.
std::string newReconnectKey() { return secureCode(64, "0123456789abcdef"); }

// A missing member and one of another JSON type both read as empty, so a caller cannot tell them
// apart, and a wrong type does not throw.
std::string textMember(const Json& json, const char* name) {
    const auto found = json.find(name);
    return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

// Writes one line per kind of refusal for each connection, however often it happens, so a client
// repeating a bad message cannot flood the log. A kind whose index lies beyond the bits of logged_
// is written each time.
void Connection::note(Refused kind, const std::string& why) {
    const auto index = static_cast<std::size_t>(kind);
    if (index < logged_.size()) {
        if (logged_.test(index)) return;
        logged_.set(index);
    }
    const std::string line = "connection " + peer_ + (serverId_.empty() ? "" : " (player " + serverId_ + ")") + ": " + why;
    if (shared_.logWith) return shared_.logWith(line, logFields());
    shared_.log(line);
}

void Connection::reply(const Json& message) { push(std::make_shared<const std::string>(message.dump())); }

// The metric counts every refusal, while note() may stay silent after the first of its kind. With
// answer false the client is told nothing, but the refusal is still counted and noted. The
// connection is not closed here.
void Connection::refuse(Refused kind, std::string_view request, const std::string& why, bool answer) {
    shared_.metrics.refused(kind);
    note(kind, std::string(refusedName(kind)) + (request.empty() ? "" : " in " + std::string(request)) + ": " + why);
    // Clients ignore types they do not know; this one says what was refused, for tools and tests.
    if (answer) reply(Json{{"type", "refused"}, {"request", std::string(request)}, {"msg", why}});
}

// The checks run from general to particular: readable, typed, known, identified, speaking for
// itself, and last whether a table is there to act on. Each branch relies on those above it, so a
// new message type has to be placed after the checks it needs.
void Connection::handle(std::string_view text) {
    protocol::ParsedObject parsed = protocol::parseObject(protocol::stripEndMarker(text));
    if (!parsed.error.empty()) return refuse(Refused::Malformed, "", parsed.error);
    const Json& json = parsed.json;
    const auto type = protocol::typeOf(json);
    if (!type) return refuse(Refused::BadFields, "", "the message has no type");
    const std::string& t = *type;

    if (t == "set_player_info") return onSetPlayerInfo(json);
    // Answered before any identity is known, so a client can look at the lobby first.
    if (t == "static_lobby_info") return reply(protocol::toJson(shared_.lobby.lobbyInfo()));
    // Tests identity itself because it is answered above the common check. It reads nothing but
    // the type from the message and looks up the sender's own id, so it does not need
    // namesAnotherSeat either.
    if (t == "round_recall") {
        if (serverId_.empty()) return refuse(Refused::NotIdentified, t, "say who you are with set_player_info first");
        return reply(protocol::toJson(shared_.lobby.recall(serverId_)));
    }

    // This list and the branches below must change together: a type added only here would fall
    // through to the invitation at the end, and one added only below would be refused as unknown.
    const bool known = t == "join_static_room" || t == "join_tournament" || t == "join_private_room" ||
                       t == "create_private_room" || t == "table_info" || t == "table_update" ||
                       t == "leave_room_terminate" || t == "Bot_Stats" || t == "CRAPS_BET" || t == "CRAPS_CLEAR" ||
                       t == "kick_private_room" || t == "invite_private_room";
    if (!known) return refuse(Refused::UnknownType, t, "unknown message type");
    if (serverId_.empty()) return refuse(Refused::NotIdentified, t, "say who you are with set_player_info first");
    if (namesAnotherSeat(json)) return refuse(Refused::Identity, t, "a message can only speak for its own seat");

    // rfind with position 0 is a prefix test, so it covers the three join types. Creating a room
    // is turned down while draining even for a seated player, because it would open a new table.
    if (isDraining() && (t == "create_private_room" || (t.rfind("join_", 0) == 0 && !shared_.lobby.tableOf(serverId_)))) {
        // A node on its way out takes no new seats; a player already seated here may come back.
        shared_.metrics.refused(Refused::Room);
        // Counted directly instead of through refuse(): the client gets an answer under its own
        // request type, and nothing is logged for what is a normal state of the server.
        ZoResponse::SuccessMsgResponse answer;
        answer.type = t;
        answer.msg = "This server is about to restart. Please join again in a moment.";
        return reply(protocol::toJson(answer));
    }
    if (t == "join_static_room" || t == "join_tournament" || t == "join_private_room") return onJoin(json, t);
    if (t == "create_private_room") return onCreatePrivate(json);
    // Handled before the seat checks, so leaving without a seat is no error; leaveTable then has
    // nothing to do.
    if (t == "leave_room_terminate") return leaveTable();
    // A table on this node comes first; a request is relayed only when there is none here and
    // remoteTable_ names one elsewhere. Past the next check table_ is set, which the branches
    // below and onBet rely on when they dereference it.
    if (!table_ && !remoteTable_.empty()) return relayRequest(t, json);
    if (!table_) return refuse(Refused::NotSeated, t, "not seated at a table");

    if (t == "table_info") return table_->sendTableInfo(serverId_, true);
    if (t == "table_update") return table_->sendTableUpdate(serverId_);
    // Here TOKEN names the bot asked about, not the sender, which is why namesAnotherSeat lets it
    // through for this type.
    if (t == "Bot_Stats") return table_->sendBotStats(serverId_, textMember(json, "TOKEN"));
    if (t == "CRAPS_BET") return onBet(json);
    if (t == "CRAPS_CLEAR") {
        ZoRequest::CrapsClearBet clear;
        if (auto r = protocol::decode(json, clear, Missing::Refuse); !r) return refuse(Refused::BadFields, t, r.error);
        return table_->clear(serverId_, clear.bet_name);
    }
    if (t == "kick_private_room") {
        ZoRequest::KickFriend kick;
        if (auto r = protocol::decode(json, kick, Missing::Refuse); !r) return refuse(Refused::BadFields, t, r.error);
        return table_->kick(serverId_, kick.friend_token);
    }
    // Reached by elimination: invite_private_room is the one known type without a branch above.
    ZoRequest::InviteFriend invite;
    if (auto r = protocol::decode(json, invite, Missing::Refuse); !r) return refuse(Refused::BadFields, t, r.error);
    table_->invite(serverId_, invite.friend_id);
}

// For a connection identified as "p7", a player_id of "p7" or "" passes, while "p8" or the number
// 7 counts as another seat.
bool Connection::namesAnotherSeat(const Json& json) const {
    // No request needs to name its sender's seat; one that names somebody else's is refused
    // rather than quietly applied to the sender.
    for (const char* member : {"TOKEN", "player_id", "server_id"}) {
        const auto found = json.find(member);
        if (found == json.end()) continue;
        if (std::string_view(member) == "TOKEN" && json.value("type", "") == "Bot_Stats") continue;
        // A value that is not text cannot be compared with the id, so it is treated as a foreign
        // one instead of being ignored.
        if (!found->is_string()) return true;
        const auto value = found->get<std::string>();
        if (!value.empty() && value != serverId_) return true;
    }
    return false;
}

// All checks of the fields and the token come before the first change of state, so a message
// refused by them leaves an earlier identity as it was. After that the order is: give up the old
// id, claim presence in the cluster, bind in the lobby, and then take the identity on in
// completeIdentity.
void Connection::onSetPlayerInfo(const Json& json) {
    ZoRequest::SetPlayerInfo info;
    if (auto r = protocol::decode(json, info); !r) return refuse(Refused::BadFields, "set_player_info", r.error);
    // The prefix test takes in every id that begins with "bot": "bot3" and "bottle" are both
    // refused, "robot" is not.
    if (info.server_id.empty() || info.server_id.size() > kMaxIdLength || !printable(info.server_id) ||
        info.server_id.rfind("bot", 0) == 0) {
        return refuse(Refused::BadFields, "set_player_info", "server_id must be a short printable id");
    }
    // Unlike server_id, both of these may be empty.
    if (info.name.size() > kMaxNameLength || !printable(info.name) || info.fb_id.size() > kMaxIdLength ||
        !printable(info.fb_id)) {
        return refuse(Refused::BadFields, "set_player_info", "name and fb_id must be short printable texts");
    }
    if (info.balance < 0 || info.level < 0) {
        return refuse(Refused::BadFields, "set_player_info", "balance and level cannot be negative");
    }
    // A balance equal to maxClaim is still accepted.
    if (info.balance > shared_.settings.maxClaim) {
        return refuse(Refused::BadFields, "set_player_info",
                      "a balance above " + std::to_string(shared_.settings.maxClaim) + " chips cannot be brought to a table");
    }
    // Stays false when no session secret is configured, and the id is then just what the client
    // says. The flag goes on to the presence claim, the lobby's bind and the table, which receives
    // it beside the reconnect key.
    bool proven = false;
    if (!shared_.settings.sessionSecret.empty()) {
        // A missing token arrives here as an empty string. An empty result means the token was
        // accepted; otherwise it is the reason sent to the client.
        const std::string why = checkSessionToken(shared_.settings.sessionSecret, textMember(json, "session_token"),
                                                  info.server_id, static_cast<std::int64_t>(std::time(nullptr)),
                                                  static_cast<std::int64_t>(shared_.settings.sessionMaxAge));
        if (!why.empty()) return refuse(Refused::Identity, "set_player_info", why);
        proven = true;
    }
    // Sending the same id again skips this block and serves to update the name, balance or level.
    if (!serverId_.empty() && serverId_ != info.server_id) {
        // Seated, a connection keeps the id it sat down with.
        if (table_) return refuse(Refused::Identity, "set_player_info", "this connection already plays as another player");
        // The unbinding needs the old id, so it comes before the clearing. With serverId_ empty,
        // completeIdentity treats the new id as a fresh one and looks for its seat; it also means
        // that a refusal further down leaves the connection without an identity.
        shared_.lobby.unbind(serverId_, this);
        serverId_.clear();
    }
    // A malformed key does not refuse the player; it becomes empty and counts as no key.
    info.reconnect_key = wellFormedKey(textMember(json, "reconnect_key"));
    info.session_token = textMember(json, "session_token");
    // The token check has already run, so this limits just the copy that is kept and later sent
    // along with joins.
    if (info.session_token.size() > 256) info.session_token.clear();
    if (ClusterNode* cluster = shared_.lobby.cluster()) {
        // One live connection per player across the nodes. (A store out of reach cannot say:
        // the player is let in here, where no new seat can be taken until it answers.)
        // A player proved by a signed token takes its presence over, as a newer connection does
        // on one node: the node of the older one closes it.
        std::string previous;
        if (cluster->claimPresence(info.server_id, proven, &previous) == ClusterNode::Presence::Elsewhere) {
            return refuse(Refused::Identity, "set_player_info", "this player is already connected to another game server");
        }
        if (!previous.empty() && shared_.lobby.relay()) shared_.lobby.relay()->evict(previous, info.server_id);
    }
    // Binding comes before completeIdentity, so serverId_ is not set to an id that the lobby gave
    // to another connection.
    if (shared_.lobby.bind(info.server_id, shared_from_this(), proven, info.reconnect_key) == Lobby::Bind::Taken) {
        // Kept: should the other connection turn out to be gone, this one becomes the player.
        claim_ = info;
        return refuse(Refused::Identity, "set_player_info", "this player is already connected");
    }
    // A connection may have asked for "p1" while it was taken and now be accepted as "p2". The
    // waiting claim to "p1" is withdrawn, so that it cannot turn this connection into "p1" later.
    if (claim_ && claim_->server_id != info.server_id) shared_.lobby.unbind(claim_->server_id, this);
    claim_.reset();
    completeIdentity(info, proven);
}

void Connection::completeIdentity(const ZoRequest::SetPlayerInfo& info, bool proven) {
    // Must be read before serverId_ is set on the next line; afterwards a first identification and
    // an update would look the same.
    const bool fresh = serverId_.empty();
    serverId_ = info.server_id;
    proven_ = proven;
    sessionToken_ = info.session_token;
    // The client's key of its run, or a new one for a client that has none yet.
    if (!info.reconnect_key.empty()) reconnectKey_ = info.reconnect_key;
    else if (reconnectKey_.empty()) reconnectKey_ = newReconnectKey();
    // profile_ is what later joins send as the player, here or through the relay. A changed name
    // or balance therefore counts from the next join, while a seat already held at a table here is
    // told just the new level, below.
    profile_.server_id = info.server_id;
    profile_.token = info.server_id;
    profile_.name = info.name;
    profile_.fb_id = info.fb_id;
    profile_.balance = info.balance;
    profile_.level = info.level;
    profile_.avatar_id = info.avatar_id;
    // When the timestamp yields no clock, the one from an earlier message stays.
    if (auto clock = ClientClock::read(info.timestamp, static_cast<std::int64_t>(std::time(nullptr)))) {
        clientClock_ = std::move(*clock);
    }
    // Sent before the search for a seat, and with the key actually in use, so a client that
    // brought none learns the new one it needs to get its seat back later.
    reply(Json{{"type", "valid_info"}, {"reconnect_key", reconnectKey_}});
    // Back on a new connection: the seat, its money and its bets come back with the table's
    // state, to the connection that brings the seat's key (or proves the player).
    if (fresh && !table_) {
        if (auto table = shared_.lobby.tableOf(serverId_)) {
            // The work carries its own copies of id, key and level, so it reads no member of this
            // connection when it runs, and self keeps the connection alive until then. The seat is
            // reattached first, then given its level.
            goTo(table, [table, id = serverId_, self = shared_from_this(), key = reconnectKey_, proven = proven_,
                         level = info.level] {
                table->reattach(id, self, key, proven);
                table->setLevel(id, level);
            });
        } else if (ClusterRelay* relay = shared_.lobby.relay()) {
            // The seat may be at another node's table: its owner gives it back through this node.
            const auto key = relay->seatOf(serverId_);
            // A table object can exist here although another node plays it, so finding one is not
            // enough: a private room found here counts as ours, any other must also be owned by
            // this node. GameServer::start makes a relay only together with a cluster, so
            // cluster() is set on this path.
            const auto here = key ? shared_.lobby.tableByKey(*key) : nullptr;
            const bool ours = here && (here->config().kind == TableKind::Private || shared_.lobby.cluster()->owns(*key));
            if (key && !ours) {
                relay->toTable(*key, serverId_,
                               Json{{"op", "reattach"}, {"reconnect_key", reconnectKey_}, {"session_token", sessionToken_}});
            }
        }
    } else if (table_) {
        // A new level told while seated reaches the other seats.
        table_->setLevel(serverId_, info.level);
    }
}

// Ends the seat wherever it is, at a table here, at another node's, or nowhere, and leaves both
// table_ and remoteTable_ empty. The relay needs the key, so remoteTable_ is cleared last.
void Connection::leaveTable() {
    if (table_) table_->leave(serverId_);
    table_.reset();
    if (!remoteTable_.empty() && shared_.lobby.relay()) shared_.lobby.relay()->toTable(remoteTable_, serverId_, Json{{"op", "leave"}});
    remoteTable_.clear();
}

// False has two meanings for the seat: without a relay nothing has changed, but when toTable fails
// the old seat has already been given up.
bool Connection::relayJoin(const std::string& tableKey, const std::string& type) {
    ClusterRelay* relay = shared_.lobby.relay();
    if (relay == nullptr) return false;
    leaveTable();
    // The owner seats the player and answers the join through this node.
    return relay->toTable(tableKey, serverId_,
                          Json{{"op", "join"}, {"answer_type", type}, {"player_info", protocol::toJson(profile_)},
                               {"reconnect_key", reconnectKey_}, {"session_token", sessionToken_}});
}

// Turns a client's request into the relay's own form, an "op" with its arguments: CRAPS_BET, for
// example, becomes op "bet" with "line" and "amount". The fields are decoded here, so a malformed
// message is refused on this node and not sent across the cluster.
void Connection::relayRequest(const std::string& t, const Json& json) {
    ClusterRelay* relay = shared_.lobby.relay();
    if (relay == nullptr) return refuse(Refused::NotSeated, t, "not seated at a table");
    Json request;
    if (t == "table_info") request = {{"op", "info"}};
    else if (t == "table_update") request = {{"op", "update"}};
    else if (t == "Bot_Stats") request = {{"op", "botstats"}, {"bot", textMember(json, "TOKEN")}};
    else if (t == "CRAPS_BET") {
        ZoRequest::CrapsBet bet;
        if (auto r = protocol::decode(json, bet, Missing::Refuse); !r) return refuse(Refused::BadFields, t, r.error);
        // The same limit as in onBet, so a bet is judged alike whether the table is here or on
        // another node.
        if (bet.bet_name.size() > 32) return refuse(Refused::BadFields, t, "bet_name names no line");
        request = {{"op", "bet"}, {"line", bet.bet_name}, {"amount", bet.bet_value}};
    } else if (t == "CRAPS_CLEAR") {
        ZoRequest::CrapsClearBet clear;
        if (auto r = protocol::decode(json, clear, Missing::Refuse); !r) return refuse(Refused::BadFields, t, r.error);
        request = {{"op", "clear"}, {"line", clear.bet_name}};
    } else if (t == "kick_private_room") {
        ZoRequest::KickFriend kick;
        if (auto r = protocol::decode(json, kick, Missing::Refuse); !r) return refuse(Refused::BadFields, t, r.error);
        request = {{"op", "kick"}, {"target", kick.friend_token}};
    } else {
        // As in handle, the last branch stands for invite_private_room; a new relayed type needs
        // its own branch above.
        ZoRequest::InviteFriend invite;
        if (auto r = protocol::decode(json, invite, Missing::Refuse); !r) return refuse(Refused::BadFields, t, r.error);
        request = {{"op", "invite"}, {"friend", invite.friend_id}};
    }
    relay->toTable(remoteTable_, serverId_, std::move(request));
}

// Works in three steps: find the table the message names, decide whether this node or another
// plays it, then hand the table a JoinAsk. A message that cannot be read goes to refuse(), while a
// room that cannot be had goes to fail(), which answers under the join's own type.
void Connection::onJoin(const Json& json, const std::string& type) {
    std::shared_ptr<Table> table;
    std::string code;
    auto fail = [&](const std::string& msg) {
        shared_.metrics.refused(Refused::Room);
        ZoResponse::SuccessMsgResponse answer;
        answer.type = type;
        answer.msg = msg;
        reply(protocol::toJson(answer));
    };
    if (type == "join_static_room") {
        ZoRequest::JoinStaticRoom join;
        if (auto r = protocol::decode(json, join); !r) return refuse(Refused::BadFields, type, r.error);
        table = shared_.lobby.staticRoom(join.room_name);
        if (!table) return fail("This room does not exist any more.");
    } else if (type == "join_tournament") {
        ZoRequest::JoinTournament join;
        if (auto r = protocol::decode(json, join); !r) return refuse(Refused::BadFields, type, r.error);
        table = shared_.lobby.tournament(join.tournament_name);
        if (!table) return fail("This tournament table does not exist.");
    } else {
        ZoRequest::JoinPrivateRoom join;
        if (auto r = protocol::decode(json, join); !r) return refuse(Refused::BadFields, type, r.error);
        // A view into join, which lives until the end of this block; code is used after it and so
        // gets its own copy.
        const std::string_view name = join.room_name;
        const auto prefix = protocol::kPrivateRoomPrefix;
        // The code is accepted with or without the prefix: prefix plus "4821" and plain "4821"
        // both give "4821". A name shorter than the prefix is taken whole, and the bare prefix
        // gives an empty code, which counts as a wrong one below.
        code = name.substr(0, prefix.size()) == prefix ? std::string(name.substr(prefix.size())) : std::string(name);
        // Counted per connection and per address: a reconnect does not start the count again.
        const std::string address = peer_.substr(0, peer_.rfind(':'));
        // Tested before the lookup, so once the limit is reached even a right code is not
        // confirmed. After five wrong codes the sixth try on this connection ends here.
        if (wrongCodes_ >= kMaxWrongCodes || !shared_.lobby.codeGuesses().mayGuess(address)) {
            note(Refused::Room, "too many wrong private-room codes");
            return fail("Too many wrong codes. Please wait a few minutes and try again.");
        }
        // An empty code or one over 32 bytes is not looked up at all, but it still ends as a wrong
        // guess below.
        table = code.empty() || code.size() > 32 ? nullptr : shared_.lobby.privateRoom(code);
        // A code known on another node is a right one, so it is not added to the wrong guesses,
        // even if the relay cannot deliver the join.
        if (!table && !code.empty() && code.size() <= 32 && shared_.lobby.privateRoomElsewhere(code)) {
            if (relayJoin(Lobby::privateKey(code), type)) return;
            return fail("This room is played on another game server. Please try again in a moment.");
        }
        if (!table) {
            ++wrongCodes_;
            shared_.lobby.codeGuesses().wrongGuess(address);
            return fail("No room with this code. Please check the code and try again.");
        }
        code = table->config().code;
    }
    // A player whose seat is already at this table skips the ownership and seat checks: coming
    // back takes no new seat and must not be refused like a newcomer.
    if (shared_.lobby.tableOf(serverId_) != table) {
        ClusterNode* cluster = shared_.lobby.cluster();
        const std::string key = Lobby::clusterKey(table->config());
        // A table another node plays: the join goes there, and so does everything after it.
        if (cluster && shared_.lobby.relay() && table->config().kind != TableKind::Private && !cluster->owns(key) &&
            cluster->reachable()) {
            // If the relay cannot take the join, control goes on to seatRefusal, which decides
            // whether a seat may be given here.
            if (relayJoin(key, type)) return;
        }
        // Asked before leaveTable below, so a player turned away here keeps the seat at the
        // present table.
        if (auto why = shared_.lobby.seatRefusal(*table); !why.empty()) return fail(why);
    }
    // Joining the table one already sits at must not leave it first, as that would end the seat
    // the player is coming back to.
    if (table_ && table_ != table) leaveTable();
    JoinAsk ask;
    ask.player = profile_;
    ask.link = shared_from_this();
    ask.answerType = type;
    ask.code = code;
    ask.reconnectKey = reconnectKey_;
    ask.proven = proven_;
    ask.sessionToken = sessionToken_;
    // The lambda is mutable because it moves ask out of its own capture; in a const one the move
    // would turn into a copy.
    goTo(table, [table, ask = std::move(ask)]() mutable { table->join(std::move(ask)); });
}

// The chips are checked while the old seat is still held, so a bad list costs nothing. A failure
// to create the room comes after leaveTable, and the player is then without a seat.
void Connection::onCreatePrivate(const Json& json) {
    ZoRequest::CreatePrivateRoom create;
    if (auto r = protocol::decode(json, create); !r) return refuse(Refused::BadFields, "create_private_room", r.error);
    std::array<std::int64_t, 4> chips = shared_.settings.privateChips;
    if (!create.chips.empty()) {
        // Starting from the size test makes the loop skip a list of any other length, so no
        // missing element is read. The values must rise strictly: 100, 500, 500, 1000 fails at i =
        // 2, because 500 is not above 500. Each must also fit a signed 32-bit integer.
        bool rising = create.chips.size() == 4;
        for (std::size_t i = 0; rising && i < 4; ++i) {
            rising = create.chips[i] >= kLowestChip && create.chips[i] <= std::numeric_limits<std::int32_t>::max() &&
                     (i == 0 || create.chips[i] > create.chips[i - 1]);
        }
        if (!rising) {
            return refuse(Refused::BadFields, "create_private_room",
                          "chips must be four rising values from " + std::to_string(kLowestChip));
        }
        for (std::size_t i = 0; i < 4; ++i) chips[i] = create.chips[i];
    }
    leaveTable();
    std::string error;
    auto table = shared_.lobby.createPrivateRoom(serverId_, profile_.fb_id, chips, error);
    if (!table) {
        shared_.metrics.refused(Refused::Room);
        ZoResponse::SuccessMsgResponse answer;
        answer.type = "create_private_room";
        answer.msg = error;
        return reply(protocol::toJson(answer));
    }
    // Creating the room does not seat its creator here; that takes the same join any player makes,
    // with the code read from the new table.
    JoinAsk ask;
    ask.player = profile_;
    ask.link = shared_from_this();
    ask.reconnectKey = reconnectKey_;
    ask.proven = proven_;
    ask.sessionToken = sessionToken_;
    ask.answerType = "create_private_room";
    ask.code = table->config().code;
    goTo(table, [table, ask = std::move(ask)]() mutable { table->join(std::move(ask)); });
}

// Called from handle once table_ is known to be set. Only the length of the name is judged here;
// the name and amount go to the table as they came.
void Connection::onBet(const Json& json) {
    ZoRequest::CrapsBet bet;
    if (auto r = protocol::decode(json, bet, Missing::Refuse); !r) return refuse(Refused::BadFields, "CRAPS_BET", r.error);
    if (bet.bet_name.size() > 32) return refuse(Refused::BadFields, "CRAPS_BET", "bet_name names no line");
    table_->bet(serverId_, bet.bet_name, bet.bet_value);
}

}  // namespace bs::game
