// The directory of tables and identities.
#include "lobby.h"

#include <algorithm>
#include <cctype>

#include "secure_random.h"

namespace bs::game {

namespace {

// Unambiguous when read aloud or typed: no 0/O, 1/I/L. 10 of 31 symbols is about 50 bits: with
// the rate limit and the few wrong codes a connection may try, finding any open room by guessing
// would take a crowd of connections weeks.
constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr std::size_t kCodeLength = 10;

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

Lobby::Lobby(const GameSettings& settings, Metrics& metrics, ExecutorPicker pick, LogSink log)
    : settings_(settings), metrics_(metrics), pick_(std::move(pick)), log_(std::move(log)) {
    for (std::size_t i = 0; i < settings_.rooms.size(); ++i) {
        rooms_.push_back(makeTable(settings_.rooms[i], TableKind::Public, static_cast<int>(i)));
    }
    for (std::size_t i = 0; i < settings_.tournaments.size(); ++i) {
        tournaments_.push_back(makeTable(settings_.tournaments[i], TableKind::Tournament, static_cast<int>(i)));
    }
}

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
        info.rooms.push_back({spec.name, spec.min_bet, spec.max_bet, spec.max_players, table->activePlayers()});
    }
    return info;
}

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
    const auto found = private_.find(upper(code));
    return found == private_.end() ? nullptr : found->second;
}

std::shared_ptr<Table> Lobby::createPrivateRoom(const std::string& creatorToken, const std::string& creatorFbId,
                                                const std::array<std::int64_t, 4>& chips, std::string& error) {
    std::lock_guard lock(mutex_);
    if (private_.size() >= settings_.maxPrivateRooms) {
        error = "Too many private rooms are open, please try again later.";
        return nullptr;
    }
    std::string code;
    do {
        code = secureCode(kCodeLength, kCodeAlphabet);
    } while (private_.count(code) != 0);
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

Lobby::Bind Lobby::bind(const std::string& serverId, const std::shared_ptr<SeatLink>& link, bool takeOver) {
    std::shared_ptr<SeatLink> previous;
    bool bound = false;
    {
        std::lock_guard lock(mutex_);
        Identity& identity = identities_[serverId];
        previous = identity.link.lock();
        if (previous == link) previous.reset();
        bound = !previous || takeOver;
        if (bound) {
            identity.link = link;
            if (identity.claimant.lock() == link) identity.claimant.reset();
        } else {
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

void Lobby::unbind(const std::string& serverId, const SeatLink* link) {
    std::shared_ptr<SeatLink> heir;
    {
        std::lock_guard lock(mutex_);
        const auto found = identities_.find(serverId);
        if (found == identities_.end()) return;
        Identity& identity = found->second;
        if (const auto claimant = identity.claimant.lock(); !claimant || claimant.get() == link) identity.claimant.reset();
        const auto live = identity.link.lock();
        if (live && live.get() != link) return;
        identity.link.reset();
        heir = identity.claimant.lock();
        identity.claimant.reset();
        if (heir) identity.link = heir;
        else if (identity.table.expired()) identities_.erase(found);
    }
    if (heir) heir->claimGranted(serverId);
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

void Lobby::seatTaken(const std::string& token, const std::shared_ptr<Table>& table) {
    std::lock_guard lock(mutex_);
    identities_[token].table = table;
}

void Lobby::seatReleased(const std::string& token, const Table* table) {
    std::lock_guard lock(mutex_);
    const auto found = identities_.find(token);
    if (found == identities_.end()) return;
    // A player who already sat down elsewhere keeps that seat.
    const auto current = found->second.table.lock();
    if (current && current.get() != table) return;
    found->second.table.reset();
    if (found->second.link.expired()) identities_.erase(found);
}

void Lobby::tableClosed(const std::shared_ptr<Table>& table) {
    std::lock_guard lock(mutex_);
    if (table->config().kind != TableKind::Private) return;
    private_.erase(table->config().code);
}

void Lobby::log(const std::string& line) { log(line, {}); }

void Lobby::log(const std::string& line, const servers::LogFields& fields) {
    if (log_) return log_(line);
    servers::writeLog(servers::LogLevel::Info, line, fields);
}

}  // namespace bs::game
