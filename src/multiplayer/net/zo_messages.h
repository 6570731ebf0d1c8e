// The game-server messages: one plain record per message kind, members named exactly as they
// travel, in the order they are written. Requests (client to server) live in ZoRequest, answers
// and table events (server to client) in ZoResponse.
//
// Each record lists its members once, in `fields(self, visit)`, and the codec (zo_codec.h) walks
// that list both ways, so the names and their order are written down in one place only.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace bs {

// One seated player as the server knows it.
struct ServerPlayer {
    std::string server_id;   // the backend id the client gave in "set_player_info"
    std::string token;       // the seat token used in every table event
    std::int64_t balance = 0;
    std::string fb_id;
    std::string name;
    std::int64_t level = 0;
    std::string id;          // not read by the client
    std::int32_t avatar_id = 0;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("server_id", s.server_id);
        v("token", s.token);
        v("balance", s.balance);
        v("fb_id", s.fb_id);
        v("name", s.name);
        v("level", s.level);
        v("id", s.id);
        v("avatar_id", s.avatar_id);
    }
};

// One static room of the lobby.
struct Room {
    std::string name;
    std::int64_t min_bet = 0;
    std::int64_t max_bet = 0;
    std::int64_t max_players = 0;
    std::int64_t active_players = 0;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("name", s.name);
        v("min_bet", s.min_bet);
        v("max_bet", s.max_bet);
        v("max_players", s.max_players);
        v("active_players", s.active_players);
    }
};

namespace ZoRequest {

struct SetPlayerInfo {
    std::string type = "set_player_info";
    std::string server_id;
    std::string fb_id;
    std::string name;
    std::int64_t balance = 0;
    std::int64_t level = 0;
    std::int32_t avatar_id = 0;
    std::string timestamp;
    // The backend's signed session token, proof of `server_id` for a server that checks it. An
    // extra member, written last and only when there is one; a server reads it on its own.
    std::string session_token;
    // The key the server gave this run in "valid_info": a seat kept for a lost connection is
    // given back only to a connection that brings it. Extra, written only when there is one.
    std::string reconnect_key;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("type", s.type);
        v("server_id", s.server_id);
        v("fb_id", s.fb_id);
        v("name", s.name);
        v("balance", s.balance);
        v("level", s.level);
        v("avatar_id", s.avatar_id);
        v("timestamp", s.timestamp);
        if constexpr (std::is_const_v<Self>) {
            if (!s.session_token.empty()) v("session_token", s.session_token);
            if (!s.reconnect_key.empty()) v("reconnect_key", s.reconnect_key);
        }
    }
};

// The one request whose type the sender chooses: "table_info", "table_update",
// "static_lobby_info", "leave_room_terminate", "Bot_Stats". It carries nothing else.
struct DynamicRequest {
    std::string type;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("type", s.type);
    }
};

struct JoinStaticRoom {
    std::string type = "join_static_room";
    std::string player_id;
    std::string room_name;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("type", s.type);
        v("player_id", s.player_id);
        v("room_name", s.room_name);
    }
};

struct JoinPrivateRoom {
    std::string type = "join_private_room";
    std::string player_id;
    std::string room_name;   // "room" followed by the code the player typed
    std::string room_pass;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("type", s.type);
        v("player_id", s.player_id);
        v("room_name", s.room_name);
        v("room_pass", s.room_pass);
    }
};

struct CreatePrivateRoom {
    std::string type = "create_private_room";
    std::string fb_id;
    std::string room_pass;
    std::vector<std::int32_t> chips;
    std::int32_t room_index = 0;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("type", s.type);
        v("fb_id", s.fb_id);
        v("room_pass", s.room_pass);
        v("chips", s.chips);
        v("room_index", s.room_index);
    }
};

struct JoinTournament {
    std::string type = "join_tournament";
    std::string tournament_name;  // "tournament_1" to "tournament_3"

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("type", s.type);
        v("tournament_name", s.tournament_name);
    }
};

struct CrapsBet {
    std::string type = "CRAPS_BET";
    std::int64_t chip_index = 0;
    std::string bet_name;
    std::int64_t bet_value = 0;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("type", s.type);
        v("chip_index", s.chip_index);
        v("bet_name", s.bet_name);
        v("bet_value", s.bet_value);
    }
};

struct CrapsClearBet {
    std::string type = "CRAPS_CLEAR";
    std::string bet_name;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("type", s.type);
        v("bet_name", s.bet_name);
    }
};

struct KickFriend {
    std::string type = "kick_private_room";
    std::string friend_token;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("type", s.type);
        v("friend_token", s.friend_token);
    }
};

struct InviteFriend {
    std::string type = "invite_private_room";
    std::string friend_id;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("type", s.type);
        v("friend_id", s.friend_id);
    }
};

}  // namespace ZoRequest

namespace ZoResponse {

// Read first from every incoming message to find its type; `token` and `id` are not used.
struct ZoServerBaseResponse {
    std::string type;
    std::int64_t token = 0;
    std::int64_t id = 0;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("type", s.type);
        v("token", s.token);
        v("id", s.id);
    }
};

// Base of the upper-case table events. `TOKEN` names the seat the event concerns. Every message
// on the wire also carries the lower-case `type` the client dispatches on, so it is written
// first, ahead of `TYPE` (which holds the same text and is not read).
struct ZoServerResponse {
    std::string type;
    std::string TYPE;
    std::string TOKEN;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("type", s.type);
        v("TYPE", s.TYPE);
        v("TOKEN", s.TOKEN);
    }

    ZoServerResponse() = default;
    explicit ZoServerResponse(const char* kind) : type(kind), TYPE(kind) {}
};

struct LobbyInfo : ZoServerBaseResponse {
    std::vector<Room> rooms;

    LobbyInfo() { type = "static_lobby_info"; }

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        ZoServerBaseResponse::fields(s, v);
        v("rooms", s.rooms);
    }
};

// The answer to "join_static_room", "create_private_room", "join_private_room" and
// "join_tournament"; `type` names which.
struct SuccessMsgResponse : ZoServerBaseResponse {
    bool success = false;
    std::string msg;         // shown to the player
    std::string room_name;
    std::int32_t room_index = 0;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        ZoServerBaseResponse::fields(s, v);
        v("success", s.success);
        v("msg", s.msg);
        v("room_name", s.room_name);
        v("room_index", s.room_index);
    }
};

// The full state of the table the player sits at ("table_info"), also the answer to
// "table_update" (of which the client reads the players' balances and levels).
struct TableInfo : ZoServerBaseResponse {
    std::string name;
    std::int64_t min_bet = 0;
    std::int64_t max_bet = 0;
    std::vector<std::int64_t> chips;
    std::int64_t max_players = 0;
    std::int64_t active_players = 0;
    std::string card;
    bool can_bet = false;
    std::string dice;        // integer text
    std::string COMEROLL;    // boolean text
    std::string MARKER;      // integer text
    std::string SHOOTER;
    std::string roundID;
    bool is_private = false;
    std::int64_t round_time = 0;
    std::vector<ServerPlayer> players;
    std::vector<std::string> bets_t;
    std::vector<std::string> bets_l;
    std::vector<std::int64_t> bets_v;
    std::int32_t avatar_id = 0;
    // An extra member: while bets are open, the commitment of this round's seed (as in
    // "ROUND_STARTED"), so a player who sits down mid-round can check its dice too.
    std::string COMMIT;

    TableInfo() { type = "table_info"; }

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        ZoServerBaseResponse::fields(s, v);
        v("name", s.name);
        v("min_bet", s.min_bet);
        v("max_bet", s.max_bet);
        v("chips", s.chips);
        v("max_players", s.max_players);
        v("active_players", s.active_players);
        v("card", s.card);
        v("can_bet", s.can_bet);
        v("dice", s.dice);
        v("COMEROLL", s.COMEROLL);
        v("MARKER", s.MARKER);
        v("SHOOTER", s.SHOOTER);
        v("roundID", s.roundID);
        v("is_private", s.is_private);
        v("round_time", s.round_time);
        v("players", s.players);
        v("bets_t", s.bets_t);
        v("bets_l", s.bets_l);
        v("bets_v", s.bets_v);
        v("avatar_id", s.avatar_id);
        // Written only when there is one, so the table state keeps its members otherwise.
        if constexpr (std::is_const_v<Self>) {
            if (!s.COMMIT.empty()) v("COMMIT", s.COMMIT);
        } else {
            v("COMMIT", s.COMMIT);
        }
    }
};

struct PlayerJoined : ZoServerBaseResponse {
    ServerPlayer player;

    PlayerJoined() { type = "PLAYER_JOINED"; }

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        ZoServerBaseResponse::fields(s, v);
        v("player", s.player);
    }
};

struct PlayerLeft : ZoServerBaseResponse {
    std::string TOKEN;

    PlayerLeft() { type = "PLAYER_LEFT"; }

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        ZoServerBaseResponse::fields(s, v);
        v("TOKEN", s.TOKEN);
    }
};

struct RoundHistory : ZoServerResponse {
    std::vector<std::int32_t> DICE1;
    std::vector<std::int32_t> DICE2;

    RoundHistory() : ZoServerResponse("ROUND_HISTORY") {}

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        ZoServerResponse::fields(s, v);
        v("DICE1", s.DICE1);
        v("DICE2", s.DICE2);
    }
};

struct RoundStarted : ZoServerResponse {
    std::string ROUND_ID;
    std::string SHOOTER;
    std::string COMEROLL;  // boolean text
    std::string MARKER;    // integer text
    // An extra member: the lowercase hex SHA-256 of the round's seed text, revealed as SEED in
    // "DICE_ROLLED" (rules/fair_dice.h).
    std::string COMMIT;

    RoundStarted() : ZoServerResponse("ROUND_STARTED") {}

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        ZoServerResponse::fields(s, v);
        v("ROUND_ID", s.ROUND_ID);
        v("SHOOTER", s.SHOOTER);
        v("COMEROLL", s.COMEROLL);
        v("MARKER", s.MARKER);
        v("COMMIT", s.COMMIT);
    }
};

struct ClockUpdate : ZoServerResponse {
    std::int32_t TIME = 0;   // seconds left in the betting window
    std::int32_t TOTAL = 0;  // length of the window

    ClockUpdate() : ZoServerResponse("CLOCK_UPDATE") {}

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        ZoServerResponse::fields(s, v);
        v("TIME", s.TIME);
        v("TOTAL", s.TOTAL);
    }
};

struct DiceRolledMark : ZoServerResponse {
    std::string DICE1;  // integer texts, 1 to 6
    std::string DICE2;
    std::string SHOOTER;
    // An extra member: the seed text committed to in this round's "ROUND_STARTED"; the dice
    // follow from it.
    std::string SEED;

    DiceRolledMark() : ZoServerResponse("DICE_ROLLED") {}

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        ZoServerResponse::fields(s, v);
        v("DICE1", s.DICE1);
        v("DICE2", s.DICE2);
        v("SHOOTER", s.SHOOTER);
        v("SEED", s.SEED);
    }
};

// One of the player's last rounds as the server's round record holds it: the table, the round,
// its time (UTC), commitment, seed and dice, the player's bets (`bets_l`/`bets_v`), what came
// back for each line (`paid_l`/`paid_v`: wins with their stake, pushed stakes) and the seat's
// money before and after the settlement.
struct RecalledRound {
    std::string table;
    std::int64_t round = 0;
    std::string time;
    std::string commit;
    std::string seed;
    std::vector<std::int32_t> dice;
    std::vector<std::string> bets_l;
    std::vector<std::int64_t> bets_v;
    std::vector<std::string> paid_l;
    std::vector<std::int64_t> paid_v;
    std::int64_t money_before = 0;
    std::int64_t money_after = 0;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("table", s.table);
        v("round", s.round);
        v("time", s.time);
        v("commit", s.commit);
        v("seed", s.seed);
        v("dice", s.dice);
        v("bets_l", s.bets_l);
        v("bets_v", s.bets_v);
        v("paid_l", s.paid_l);
        v("paid_v", s.paid_v);
        v("money_before", s.money_before);
        v("money_after", s.money_after);
    }
};

// The answer to the request "round_recall" (a DynamicRequest): the player's last rounds at any
// table, oldest first, at most ten.
struct RoundRecall : ZoServerBaseResponse {
    std::vector<RecalledRound> rounds;

    RoundRecall() { type = "round_recall"; }

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        ZoServerBaseResponse::fields(s, v);
        v("rounds", s.rounds);
    }
};

// The phase after the roll of the last "DICE_ROLLED".
struct RoundResult : ZoServerResponse {
    std::string COMEROLL;
    std::string MARKER;

    RoundResult() : ZoServerResponse("ROUND_RESULT") {}

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        ZoServerResponse::fields(s, v);
        v("COMEROLL", s.COMEROLL);
        v("MARKER", s.MARKER);
    }
};

struct CrapsBet : ZoServerResponse {
    std::string LINE;
    std::string AMOUNT;  // integer text
    ServerPlayer player;
    std::string bet_name;
    std::int64_t bet_value = 0;

    CrapsBet() : ZoServerResponse("CRAPS_BET") {}

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        ZoServerResponse::fields(s, v);
        v("LINE", s.LINE);
        v("AMOUNT", s.AMOUNT);
        v("player", s.player);
        v("bet_name", s.bet_name);
        v("bet_value", s.bet_value);
    }
};

struct CrapsClear : ZoServerResponse {
    std::string LINE;
    // Set only when the server takes back one refused chip (integer text): the line's other
    // chips stay. Without it the whole line comes down.
    std::string AMOUNT;

    CrapsClear() : ZoServerResponse("CRAPS_CLEAR") {}

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        ZoServerResponse::fields(s, v);
        v("LINE", s.LINE);
        if constexpr (std::is_const_v<Self>) {
            if (!s.AMOUNT.empty()) v("AMOUNT", s.AMOUNT);
        } else {
            v("AMOUNT", s.AMOUNT);
        }
    }
};

struct Sync : ZoServerResponse {
    std::string KEY;  // "MONEY" or "LEVEL"
    std::string VAL;  // integer text

    Sync() : ZoServerResponse("SYNC") {}

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        ZoServerResponse::fields(s, v);
        v("KEY", s.KEY);
        v("VAL", s.VAL);
    }
};

struct TimeStamp : ZoServerBaseResponse {
    std::string timestamp;  // the server's local time, "MM/dd/yyyy HH:mm:ss"

    TimeStamp() { type = "timestamp"; }

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        ZoServerBaseResponse::fields(s, v);
        v("timestamp", s.timestamp);
    }
};

// A bot's statistics for its profile card; every member is a text, the amounts integer texts.
struct BotStatistics {
    std::string type = "Bot_Stats";
    std::string tournamentplayed;
    std::string multiplayerplayed;
    std::string totalroundsplayed;
    std::string totalbets;
    std::string totalwins;
    std::string winrate;
    std::string rewardcompleted;
    std::string badgesearned;
    std::string rank;
    std::string botname;
    std::string botBalance;
    std::string botLevel;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("type", s.type);
        v("tournamentplayed", s.tournamentplayed);
        v("multiplayerplayed", s.multiplayerplayed);
        v("totalroundsplayed", s.totalroundsplayed);
        v("totalbets", s.totalbets);
        v("totalwins", s.totalwins);
        v("winrate", s.winrate);
        v("rewardcompleted", s.rewardcompleted);
        v("badgesearned", s.badgesearned);
        v("rank", s.rank);
        v("botname", s.botname);
        v("botBalance", s.botBalance);
        v("botLevel", s.botLevel);
    }
};

}  // namespace ZoResponse

}  // namespace bs
