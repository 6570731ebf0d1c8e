// The directory of tables and identities.
#include "lobby.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "cluster_node.h"
#include "cluster_relay.h"
#include "seat_money.h"
#include "secure_random.h"

#include <nlohmann/json.hpp>

namespace bs::game {

namespace {

// Unambiguous when read aloud or typed: no 0/O, 1/I/L. 10 of 31 symbols is about 50 bits: with
// the rate limit and the few wrong codes a connection may try, finding any open room by guessing
// would take a crowd of connections weeks.
constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr std::size_t kCodeLength = 10;

// Takes the text by value, so the caller's string stays as it was. The lambda's unsigned char
// matters: toupper on a negative char is undefined behaviour.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

// No lock is taken here because no other thread has the lobby yet. The tables get a reference to
// this lobby as their host, so they are made in the body, after every member is initialised.
// settings_ and metrics_ are references and must outlive the lobby. The guess window is a number
// of seconds, cut down to whole ticks of the limiter's clock.
Lobby::Lobby(const GameSettings& settings, Metrics& metrics, ExecutorPicker pick, LogSink log)
    : settings_(settings), metrics_(metrics), pick_(std::move(pick)), log_(std::move(log)),
      codeGuesses_(settings.codeGuessesPerAddress,
                   std::chrono::duration_cast<GuessLimiter::Clock::duration>(std::chrono::duration<double>(settings.codeGuessWindow))) {
    for (std::size_t i = 0; i < settings_.rooms.size(); ++i) {
        rooms_.push_back(makeTable(settings_.rooms[i], TableKind::Public, static_cast<int>(i)));
    }
    for (std::size_t i = 0; i < settings_.tournaments.size(); ++i) {
        tournaments_.push_back(makeTable(settings_.tournaments[i], TableKind::Tournament, static_cast<int>(i)));
    }
}

// roomIndex is the position in the table's own settings list, so the first public room and the
// first tournament both have index 0. The id sets them apart: it comes from one counter for all
// kinds. With three rooms and two tournaments these get 1 to 5, and the first private room gets 6.
std::shared_ptr<Table> Lobby::makeTable(const RoomSpec& spec, TableKind kind, int roomIndex) {
    TableConfig config;
    config.spec = spec;
    config.kind = kind;
    config.roomIndex = roomIndex;
    config.id = nextTableId_++;
    auto table = std::make_shared<Table>(pick_(), std::move(config), settings_, metrics_, *this);
    table->open();
    return table;
}

ZoResponse::LobbyInfo Lobby::lobbyInfo() const {
    ZoResponse::LobbyInfo info;
    std::lock_guard lock(mutex_);
    for (const auto& table : rooms_) {
        const RoomSpec& spec = table->config().spec;
        int seated = table->activePlayers();
        // A room another node plays shows that node's count.
        if (cluster_ && !cluster_->owns(clusterKey(table->config()))) {
            // A count the cluster cannot give is shown as 0, so the room stays in the list.
            seated = cluster_->seatsElsewhere(clusterKey(table->config())).value_or(0);
        }
        info.rooms.push_back({spec.name, spec.min_bet, spec.max_bet, spec.max_players, seated});
    }
    return info;
}

// The name must match exactly, letter case included. If two rooms share a name, the one listed
// first in the settings is found.
std::shared_ptr<Table> Lobby::staticRoom(const std::string& name) const {
    std::lock_guard lock(mutex_);
    for (const auto& table : rooms_) {
        if (table->name() == name) return table;
    }
    return nullptr;
}

std::shared_ptr<Table> Lobby::tournament(const std::string& name) const {
    std::lock_guard lock(mutex_);
    for (const auto& table : tournaments_) {
        if (table->name() == name) return table;
    }
    return nullptr;
}

std::shared_ptr<Table> Lobby::privateRoom(const std::string& code) const {
    std::lock_guard lock(mutex_);
    // The map's keys are in upper case, so the typed code is raised before the search: "ab2c"
    // finds "AB2C".
    const auto found = private_.find(upper(code));
    return found == private_.end() ? nullptr : found->second;
}

std::shared_ptr<Table> Lobby::createPrivateRoom(const std::string& creatorToken, const std::string& creatorFbId,
                                                const std::array<std::int64_t, 4>& chips, std::string& error) {
    // A unique_lock, because the lock has to be dropped and taken again around the claim in the
    // shared store.
    std::unique_lock lock(mutex_);
    if (private_.size() >= settings_.maxPrivateRooms) {
        error = "Too many private rooms are open, please try again later.";
        return nullptr;
    }
    std::string code;
    // An empty code means "draw again": a code already used here or held by another node is
    // cleared, and the loop goes round. The loop ends with a code that this node may use.
    for (int attempt = 0; code.empty(); ++attempt) {
        code = secureCode(kCodeLength, kCodeAlphabet);
        if (private_.count(code) != 0) {
            code.clear();
            continue;
        }
        // A node of its own needs no claim: the search of private_ just above has shown the code
        // to be free.
        if (!cluster_) break;
        // Unique across the nodes too: the code is this node's in the shared store first.
        lock.unlock();
        const auto claimed = cluster_->claimCode(code);
        lock.lock();
        // `claimed` has two layers: empty means the store gave no answer, false means another
        // holder has the code. No answer ends the attempt at once, since the code's state is
        // unknown. The counter bounds the loop: attempts run from 0, so the ninth pass is the
        // last. A code granted on that pass is handed back, or it would stay claimed with no room
        // behind it.
        if (!claimed || attempt >= 8) {
            if (claimed && *claimed) cluster_->forgetRoom(code);
            error = "Private rooms cannot be made right now. Please try again in a moment.";
            return nullptr;
        }
        if (!*claimed) code.clear();
    }
    return makePrivateTable(code, creatorToken, creatorFbId, chips);
}

// The caller holds mutex_, which guards both nextTableId_ and private_. The code must already be
// in upper case, since privateRoom searches for it in that form. The assignment into private_
// would replace a room already under the code, so callers look for one first.
std::shared_ptr<Table> Lobby::makePrivateTable(const std::string& code, const std::string& creatorToken,
                                               const std::string& creatorFbId, const std::array<std::int64_t, 4>& chips) {
    TableConfig config;
    config.spec.name = "Private Room";
    config.spec.min_bet = 0;
    config.spec.max_bet = settings_.privateLimit;
    config.spec.chips = chips;
    config.spec.bots = 0;
    config.kind = TableKind::Private;
    config.id = nextTableId_++;
    config.code = code;
    config.creatorToken = creatorToken;
    config.creatorFbId = creatorFbId;
    auto table = std::make_shared<Table>(pick_(), std::move(config), settings_, metrics_, *this);
    private_[code] = table;
    return table;
}

// Rebuilds the room from its checkpoint in two steps: the table is made from the "room" member,
// then restore() gets the whole text. Everything is checked before a table exists, so a bad
// checkpoint leaves the directory unchanged.
bool Lobby::takePrivateRoom(const std::string& code) {
    if (!cluster_) return false;
    const auto values = cluster_->store().getMany({"brightstake:checkpoint:" + privateKey(code)});
    // Three separate cases: the store did not answer, it answered with nothing, or it holds no
    // value for this key.
    if (!values || values->empty() || !values->front()) return false;
    // The room as its last node described it, checked as any other node's word is.
    const auto json = nlohmann::json::parse(*values->front(), nullptr, false);
    // Parsing was told not to throw, so broken text gives a discarded value. That is not an
    // object, and neither is a bare array or number; both end as "no room" here.
    const auto room = json.is_object() ? json.find("room") : json.end();
    if (room == json.end() || !room->is_object()) return false;
    // Gives nothing for a member that is missing, not a string, or longer than `most` bytes. An
    // empty string passes, so a creator field may be present but blank.
    const auto text = [&](const char* name, std::size_t most) -> std::optional<std::string> {
        const auto found = room->find(name);
        if (found == room->end() || !found->is_string() || found->get_ref<const std::string&>().size() > most) return std::nullopt;
        return found->get<std::string>();
    };
    const auto roomCode = text("code", 32);
    const auto creator = text("creator", 64);
    const auto creatorFb = text("creator_fb", 64);
    const auto chipList = room->find("chips");
    // The code inside the checkpoint must be the one asked for, or the room would open under a
    // different code than its key says.
    if (!roomCode || *roomCode != upper(code) || !creator || !creatorFb || chipList == room->end() ||
        !chipList->is_array() || chipList->size() != 4) {
        return false;
    }
    // Each chip is compared with the one stored just before it, so the values must rise strictly:
    // 100, 500, 500, 1000 fails at the third chip because 500 is not above 500. The upper bound
    // keeps each value within 32 bits.
    std::array<std::int64_t, 4> chips{};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& chip = (*chipList)[i];
        // The rule a new room's chips keep: four rising values from the lowest chip.
        if (!chip.is_number_integer() || chip.get<std::int64_t>() < kLowestChip ||
            chip.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max() ||
            (i > 0 && chip.get<std::int64_t>() <= chips[i - 1])) {
            return false;
        }
        chips[i] = chip.get<std::int64_t>();
    }
    std::shared_ptr<Table> table;
    {
        std::lock_guard lock(mutex_);
        // The room may already be open here, or another thread may have opened it while the
        // checkpoint was being read. That counts as success, and the running table is not restored
        // over.
        if (private_.count(*roomCode) != 0) return true;
        table = makePrivateTable(*roomCode, *creator, *creatorFb, chips);
    }
    // Called without the lock: mutex_ is not recursive, so a table calling back into a method such
    // as seatTaken would otherwise block on its own thread.
    table->restore(*values->front());
    return true;
}

// The decision is made under the lock, while close() and probe() run after it is released, since a
// link may call back into the lobby. The new link is stored before the old one is closed. The old
// connection's later unbind then finds a different live link and leaves the new one alone.
Lobby::Bind Lobby::bind(const std::string& serverId, const std::shared_ptr<SeatLink>& link, bool takeOver,
                        const std::string& reconnectKey) {
    std::shared_ptr<SeatLink> previous;
    bool bound = false;
    {
        std::lock_guard lock(mutex_);
        Identity& identity = identities_[serverId];
        // The seat's own client, back on a new connection, wins over whoever holds the id.
        if (!reconnectKey.empty() && reconnectKey == identity.seatKey && !identity.table.expired()) takeOver = true;
        previous = identity.link.lock();
        // A connection that binds the same id twice is not its own rival; without this it would be
        // closed or refused.
        if (previous == link) previous.reset();
        bound = !previous || takeOver;
        if (bound) {
            identity.link = link;
            if (identity.claimant.lock() == link) identity.claimant.reset();
        } else {
            // There is one place for a waiting connection, so a later refused one replaces an
            // earlier one.
            identity.claimant = link;
        }
    }
    if (!previous) return Bind::Bound;
    if (bound) {
        previous->close("the player connected again elsewhere");
        return Bind::Bound;
    }
    // Most often the holder is a connection whose peer vanished without a word.
    previous->probe();
    return Bind::Taken;
}

// Called for any connection that goes, whether it held the id or only waited for it. The raw
// pointer is used only for comparison.
void Lobby::unbind(const std::string& serverId, const SeatLink* link) {
    std::shared_ptr<SeatLink> heir;
    {
        std::lock_guard lock(mutex_);
        const auto found = identities_.find(serverId);
        if (found == identities_.end()) return;
        Identity& identity = found->second;
        // Comes before the check of the holder, so that a waiting connection that leaves gives up
        // its place even while the holder lives on.
        if (const auto claimant = identity.claimant.lock(); !claimant || claimant.get() == link) identity.claimant.reset();
        const auto live = identity.link.lock();
        // Someone else holds the id, for instance after a takeover, so this departure changes
        // nothing more.
        if (live && live.get() != link) return;
        identity.link.reset();
        heir = identity.claimant.lock();
        identity.claimant.reset();
        // The heir becomes the holder under the same lock, so no other bind can slip in between.
        // Without an heir the entry is kept while the player's table exists, which lets tableOf
        // and the seat key serve a reconnect.
        if (heir) identity.link = heir;
        else if (identity.table.expired()) identities_.erase(found);
    }
    if (heir) heir->claimGranted(serverId);
    // No live connection of the player here now: another node may take the player.
    else if (cluster_) cluster_->dropPresence(serverId);
}

std::shared_ptr<Table> Lobby::tableOf(const std::string& serverId) const {
    std::lock_guard lock(mutex_);
    const auto found = identities_.find(serverId);
    return found == identities_.end() ? nullptr : found->second.table.lock();
}

std::vector<std::shared_ptr<Table>> Lobby::allTables() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Table>> tables = rooms_;
    tables.insert(tables.end(), tournaments_.begin(), tournaments_.end());
    for (const auto& [code, table] : private_) tables.push_back(table);
    return tables;
}

// The tables are moved into a local list that outlives the inner block. Any table whose last
// reference this is gets destroyed after the lock is released, so its destructor cannot block on
// mutex_.
void Lobby::releaseTables() {
    std::vector<std::shared_ptr<Table>> tables;
    {
        std::lock_guard lock(mutex_);
        tables.swap(rooms_);
        tables.insert(tables.end(), tournaments_.begin(), tournaments_.end());
        tournaments_.clear();
        for (auto& [code, table] : private_) tables.push_back(std::move(table));
        private_.clear();
    }
}

// Replaces any earlier seat of the player. forgetSeat relies on this: a late release from the old
// table no longer matches and is ignored.
void Lobby::seatTaken(const std::string& token, const std::shared_ptr<Table>& table, const std::string& reconnectKey) {
    {
        std::lock_guard lock(mutex_);
        identities_[token].table = table;
        identities_[token].seatKey = reconnectKey;
    }
    // Where the player sits, for a reconnect through any node.
    if (relay_) relay_->seatTaken(token, clusterKey(table->config()));
}

void Lobby::seatReleased(const std::string& token, const Table* table) {
    // The relay hears of it only if the seat was really forgotten here. Otherwise a late release
    // from an old table would wipe the player's newer seat from the shared record.
    if (forgetSeat(token, table) && relay_) relay_->seatReleased(token);
}

void Lobby::seatLetGo(const std::string& token, const Table* table) {
    // Where the player sits stays in the shared store: the table's next owner seats them.
    forgetSeat(token, table);
}

// The entry itself goes only when no live connection uses it; a connected player keeps the id
// after leaving the table.
bool Lobby::forgetSeat(const std::string& token, const Table* table) {
    std::lock_guard lock(mutex_);
    const auto found = identities_.find(token);
    if (found == identities_.end()) return false;
    // A player who already sat down elsewhere keeps that seat.
    const auto current = found->second.table.lock();
    if (current && current.get() != table) return false;
    found->second.table.reset();
    found->second.seatKey.clear();
    if (found->second.link.expired()) identities_.erase(found);
    return true;
}

bool Lobby::leaseHeld(const Table& table) const {
    return cluster_ == nullptr || cluster_->leaseHeld(clusterKey(table.config()));
}

void Lobby::tableFenced(const std::shared_ptr<Table>& table) {
    if (!cluster_) return;
    if (table->config().kind == TableKind::Private) {
        // The room lives on in its checkpoint; the node that takes its code opens it again.
        std::lock_guard lock(mutex_);
        const auto found = private_.find(table->config().code);
        // The pointer is compared as well as the code, so a newer table under the same code is not
        // removed. The entry goes before letGo gives up the key, so this node stops handing the
        // room out first.
        if (found != private_.end() && found->second == table) private_.erase(found);
    }
    cluster_->letGo(clusterKey(table->config()));
}

void Lobby::tableClosed(const std::shared_ptr<Table>& table) {
    // Public and tournament tables stay in the directory after closing; only a private room gives
    // up its code.
    if (table->config().kind != TableKind::Private) return;
    {
        std::lock_guard lock(mutex_);
        private_.erase(table->config().code);
    }
    if (cluster_) cluster_->forgetRoom(table->config().code);
}

std::string Lobby::clusterKey(const TableConfig& config) {
    switch (config.kind) {
    case TableKind::Public: return "room:" + config.spec.name;
    case TableKind::Tournament: return "tournament:" + config.spec.name;
    case TableKind::Private: return "private:" + config.code;
    }
    return {};
}

std::vector<std::string> Lobby::clusterTables() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    for (const auto& table : rooms_) keys.push_back(clusterKey(table->config()));
    for (const auto& table : tournaments_) keys.push_back(clusterKey(table->config()));
    return keys;
}

// Private rooms are not searched, so a "private:" key gives no value.
std::optional<int> Lobby::seatsAt(const std::string& key) const {
    std::lock_guard lock(mutex_);
    for (const auto* list : {&rooms_, &tournaments_}) {
        for (const auto& table : *list) {
            if (clusterKey(table->config()) == key) return table->activePlayers();
        }
    }
    return std::nullopt;
}

std::string Lobby::seatRefusal(const Table& table) {
    if (!cluster_) return {};
    constexpr const char* unreachable =
        "The game servers cannot reach their shared directory right now, so no new seat can be taken. "
        "Please try again in a moment.";
    if (table.config().kind == TableKind::Private) {
        // The room's code stays this node's as long as the room is open here.
        return cluster_->confirmCode(table.config().code) ? std::string() : std::string(unreachable);
    }
    // Again two layers: no value means the directory gave no answer, false means another node has
    // the table. The first must be tested before the value is read.
    const auto mine = cluster_->confirm(clusterKey(table.config()));
    if (!mine) return unreachable;
    if (!*mine) return "This table is played on another game server. Please try again in a moment.";
    return {};
}

void Lobby::tableCheckpoint(const Table& table, const std::string& text) {
    if (cluster_) cluster_->writeCheckpoint(clusterKey(table.config()), text);
}

void Lobby::deliverToNode(const std::string& node, const std::vector<std::string>& players, const Text& message) {
    if (relay_) relay_->toSeatsOn(node, players, *message);
}

void Lobby::seatWaitingElsewhere(const std::string& serverId, const std::shared_ptr<Table>& table) {
    if (relay_) relay_->seatMoved(serverId, clusterKey(table->config()));
}

// Must be called without mutex_ held, since tableByKey takes it. A table with no checkpoint is
// left as it is.
void Lobby::takeOver(const std::string& key) {
    if (!cluster_) return;
    const auto table = tableByKey(key);
    if (!table) return;
    const auto values = cluster_->store().getMany({"brightstake:checkpoint:" + key});
    if (values && !values->empty() && values->front()) table->restore(*values->front());
}

std::string Lobby::privateKey(const std::string& code) { return "private:" + upper(code); }

std::shared_ptr<Table> Lobby::tableByKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (key.rfind("private:", 0) == 0) {
        // 8 is the length of "private:", so "private:AB2C" searches for "AB2C". The code is not
        // raised to upper case here; privateKey builds keys that already are.
        const auto found = private_.find(key.substr(8));
        return found == private_.end() ? nullptr : found->second;
    }
    for (const auto* list : {&rooms_, &tournaments_}) {
        for (const auto& table : *list) {
            if (clusterKey(table->config()) == key) return table;
        }
    }
    return nullptr;
}

std::shared_ptr<SeatLink> Lobby::linkOf(const std::string& serverId) const {
    std::lock_guard lock(mutex_);
    const auto found = identities_.find(serverId);
    return found == identities_.end() ? nullptr : found->second.link.lock();
}

bool Lobby::privateRoomElsewhere(const std::string& code) {
    return cluster_ && cluster_->codeElsewhere(upper(code));
}

void Lobby::log(const std::string& line) { log(line, {}); }

// A sink takes plain lines, so the fields are dropped when one is set.
void Lobby::log(const std::string& line, const servers::LogFields& fields) {
    if (log_) return log_(line);
    servers::writeLog(servers::LogLevel::Info, line, fields);
}

}  // namespace bs::game
