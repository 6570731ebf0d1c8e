// The connection's life: creation, connects, the tracker, the per-frame hand-off and the closing.
#include "multiplayer/net/core_socket.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "engine/datetime.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "multiplayer/net/server_response_handler.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "profile/session_token.h"

namespace bs {
namespace {

using State = engine::WebSocket::State;

// Keeps one current WebSocket client on an object that outlives scene changes, replaces it when
// the connection is lost, and passes received messages to ServerResponseHandler. A tracker task
// looks at the connection about once a second, opens a new client when needed and then introduces
// the player. Incoming text is queued under a lock and dispatched from update. Replaced clients
// wait in retired_ until they have finished closing, and the opened, received and failed callbacks
// compare their client with ws, so a replaced client can no longer change the state.
void log(const std::string& text) { CrapsGameVar::LogString(text); }

}  // namespace

// Reads the address from the settings. A port outside 1 to 65535 is replaced by kDefaultPort and
// logged: 70000, for example, is not used. An empty "game.hosts" gives an empty list, and start
// then falls back to the single host and port.
CoreSocket* CoreSocket::Create() {
    const long long configured = engine::Settings::getInt("game.port", kDefaultPort);
    const std::int32_t p = configured > 0 && configured < 65536 ? static_cast<std::int32_t>(configured) : kDefaultPort;
    if (p != configured) log("game.port " + std::to_string(configured) + " is not a port; using " + std::to_string(p));
    return Create(engine::Settings::get("game.host", kDefaultHost), p, GameServers(engine::Settings::get("game.hosts", ""), p));
}

// There is one socket object: if it already exists it is returned and the arguments are ignored.
// Otherwise host and port are set in the callback, because awake builds the server address from
// them.
CoreSocket* CoreSocket::Create(const std::string& host, std::int32_t p, std::vector<std::string> hosts) {
    if (instance) return instance;
    engine::GameObject* object = engine::GameObject::create("CoreSocket");
    engine::Engine::current().dontDestroyOnLoad(object);
    return object->addWith<CoreSocket>([&](CoreSocket& s) {
        s.hostIP = host.empty() ? kDefaultHost : host;
        s.port = p;
        s.hostList_ = std::move(hosts);
    });
}

// Splits the setting at commas, spaces and tabs into WebSocket addresses. With default port 8000,
// "alpha:9001, beta" gives alpha on 9001 and beta on 8000; the empty piece between the comma and
// the space is skipped. A bad entry is logged and left out without affecting the others.
std::vector<std::string> CoreSocket::GameServers(const std::string& hosts, std::int32_t defaultPort) {
    std::vector<std::string> servers;
    std::string entry;
    auto take = [&] {
        if (entry.empty()) return;
        std::string host = entry;
        std::int32_t p = defaultPort;
        if (const auto colon = entry.rfind(':'); colon != std::string::npos) {
            host = entry.substr(0, colon);
            const std::string digits = entry.substr(colon + 1);
            // Five digits at most keep std::stoi within range. Anything else becomes port 0, which
            // the range check below refuses, as it does 99999.
            const bool number = !digits.empty() && digits.size() <= 5 &&
                                digits.find_first_not_of("0123456789") == std::string::npos;
            p = number ? std::stoi(digits) : 0;
        }
        // These characters would end or change the host part of the address. An entry that already
        // carries a scheme is refused too, because its slashes end up in the host.
        const bool hostOk = !host.empty() && host.find_first_of("/?#@[]") == std::string::npos;
        if (hostOk && p > 0 && p < 65536) servers.push_back("ws://" + host + ":" + std::to_string(p));
        else log("game.hosts: \"" + entry + "\" names no host and port; left out");
        entry.clear();
    };
    for (const char c : hosts) {
        if (c == ',' || c == ' ' || c == '\t') take();
        else entry.push_back(c);
    }
    // The last entry has no separator after it, so it is taken here.
    take();
    return servers;
}

void CoreSocket::buildServer() {
    server = "ws://" + (useLocalhost ? std::string("localhost") : hostIP) + ":" + std::to_string(port);
}

void CoreSocket::awake() {
    buildServer();
    PlayerIP_V4 = getPlayerIP_V4();
    instance = this;
}

void CoreSocket::start() {
    // The address is read once; the loops belong to each client (engine/websocket.h).
    serverUri = hostList_.empty() ? server : hostList_.front();
    const bool connecting = CheckNetwork();
    if (connecting) CreateAndConnectSocket();
    // The tracker is told whether a connect is already under way, so that it waits for it; without
    // a network it starts checking at once.
    startTask(connectionTracker(connecting));
}

void CoreSocket::onDestroy() {
    ws.reset();
    retired_.clear();
    // Cleared only if it still points here, so that destroying one object does not unhook another.
    if (instance == this) instance = nullptr;
}

// Aborts the client but keeps it in retired_ for update to remove, instead of destroying it on the
// spot. ws is empty afterwards, so the connection counts as not open and the tracker replaces it.
void CoreSocket::retire() {
    if (!ws) return;
    ws->abort();
    retired_.push_back({std::move(ws), engine::Time::realtimeSinceStartup()});
}

void CoreSocket::CreateAndConnectSocket() {
    // A connect that never opened moves on to the next of the hosts.
    if (connectAttempts_ > 0 && !wasOpen_ && hostList_.size() > 1) {
        // Wraps around: with three hosts, index 2 is followed by 0. The choice reads wasOpen_ of
        // the previous client, so it has to come before the reset below.
        hostIndex_ = (hostIndex_ + 1) % hostList_.size();
        serverUri = hostList_[hostIndex_];
        log("Core Socket: trying " + serverUri);
    }
    retire();
    wasOpen_ = false;
    engine::WebSocketFactory* sockets = engine::services().sockets;
    if (!sockets) {
        log("Core Socket: no WebSocket client on this platform");
        return;
    }
    ws = sockets->create();
    // Wired before connect, so that no event of the new client is missed.
    wire(*ws);
    ++connectAttempts_;
    ws->connect(serverUri.empty() ? server : serverUri);
}

// The raw pointer is captured to tell this client from its successors: once ws holds another one,
// late events fail the comparison.
void CoreSocket::wire(engine::WebSocket& client) {
    engine::WebSocket* which = &client;
    client.opened.connect(this, [this, which] {
        if (which != ws.get()) return;
        wasOpen_ = true;
        connectFailures_.succeeded();
    });
    client.received.connect(this, [this, which](const std::string& text) {
        if (which != ws.get()) return;
        // An oversized message is only warned about; it is still queued.
        if (text.size() > MAXREADSIZE) std::cerr << "Warning: Message is bigger than expected!\n";
        std::lock_guard lock(receiveLock_);
        receiveQueue_.push_back(text);
    });
    client.failed.connect(this, [this, which](const std::string& error) { onFailed(which, error); });
    // Does not compare with ws, so the closing of a retired client is logged as well. It changes
    // no state.
    client.closed.connect(this, [which](int code, const std::string& reason) {
        if (CrapsGameVar::IsLogActive)
            log("Core Socket closed (" + std::to_string(code) + (reason.empty() ? "" : " " + reason) + ") " +
                engine::WebSocket::stateName(which->state()));
    });
}

// Sorts failures by the client's state. Closed or Aborted means the connection has ended, and
// wasOpen_ then separates a lost connection from a connect that never succeeded. In other states a
// send failed on a client that still stood, so it is aborted here.
void CoreSocket::onFailed(engine::WebSocket* client, const std::string& error) {
    if (client != ws.get()) return;
    const State state = client->state();
    if (state == State::Closed || state == State::Aborted) {
        // The connection itself ended: a refused connect, or a read that failed.
        if (wasOpen_)
            engine::DebugLog::write("core socket :recv error " + error);
        else
            connectFailures_.failed(error);
        if (wasOpen_ && CrapsGameVar::IsLogActive) log(std::string("cs recv abort :") + engine::WebSocket::stateName(state));
        return;
    }
    // A message could not go out: the client is dropped and the tracker opens a new one.
    engine::DebugLog::write("Core Socket RunSend error: " + error);
    client->abort();
    if (CrapsGameVar::IsLogActive) log(std::string("Ws Abort: ") + engine::WebSocket::stateName(client->state()));
}

// Adds the end marker to a copy of the text and sends it. Nothing is kept for later: without an
// open connection the message is lost, and the caller learns of it only through the log. A client
// that is still connecting counts as not open and is retired too.
void CoreSocket::SendText(const std::string& json) {
    std::string bytes = json;
    bytes += protocol::kEndMarker;
    if (!instance || !instance->ws) {
        engine::DebugLog::write("Core Socket RunSend error: no connection");
        return;
    }
    // What the send loop would find, decided here so that it does not depend on how soon the
    // loop looks: a message for a client that is not open is lost and the client dropped.
    if (!instance->IsConnectionOpen()) {
        engine::DebugLog::write("Core Socket RunSend error: the connection is not open");
        instance->retire();
        if (CrapsGameVar::IsLogActive) log("Ws Abort: Aborted");
        return;
    }
    instance->ws->send(std::move(bytes));
}

bool CoreSocket::IsConnecting() const { return ws && ws->state() == State::Connecting; }

bool CoreSocket::IsConnectionOpen() const { return ws && ws->state() == State::Open; }

// Tells only whether the device has a network, not whether the game server answers. Without a
// network service the answer is false.
bool CoreSocket::CheckNetwork() {
    engine::Network* network = engine::services().network;
    return network && network->isReachable();
}

// Takes the last address the device reports, without looking at its form; with none it gives an
// empty string.
std::string CoreSocket::getPlayerIP_V4() {
    engine::Network* network = engine::services().network;
    if (!network) return "";
    const std::vector<std::string> addresses = network->addresses();
    return addresses.empty() ? std::string() : addresses.back();
}

// Stores the new address as it reports the change, so one change gives true once and the next call
// gives false.
bool CoreSocket::IsClientIpChnaged() {
    const std::string now = getPlayerIP_V4();
    if (now == PlayerIP_V4) return false;
    PlayerIP_V4 = now;
    return true;
}

// The server id wins as soon as there is one. Until then a guest number is drawn once and kept, so
// repeated introductions carry the same token.
std::string CoreSocket::PlayerToken() {
    if (!LocalPlayer::serverID().empty()) return LocalPlayer::serverID();
    if (guestToken_.empty()) guestToken_ = std::to_string(engine::Random::range(10000, 100000));
    return guestToken_;
}

ZoRequest::SetPlayerInfo CoreSocket::playerInfo() {
    ZoRequest::SetPlayerInfo info;
    info.server_id = PlayerToken();
    info.fb_id = LocalPlayer::isLoggedIn() ? LocalPlayer::facebookID() : "";
    info.name = LocalPlayer::name();
    info.balance = LocalPlayer::balance();
    info.level = LocalPlayer::level();
    info.avatar_id = LocalPlayer::AvatarIndex();
    info.timestamp = engine::DateTime::now().toString();
    info.session_token = SessionToken::get();
    info.reconnect_key = reconnectKey_;
    return info;
}

// Keeps the first reconnect key received and ignores later ones; playerInfo sends it with each
// introduction. Text that does not parse, or a key that is not a string, changes nothing.
void CoreSocket::NoteValidInfo(const std::string& raw) {
    if (!reconnectKey_.empty()) return;
    const protocol::Json json = protocol::Json::parse(raw, nullptr, false);
    if (!json.is_object()) return;
    const auto key = json.find("reconnect_key");
    if (key != json.end() && key->is_string()) reconnectKey_ = key->get<std::string>();
}

void CoreSocket::SendPlayerInfo() {
    // Lets callers such as the tracker call this after a wait without knowing whether the connect
    // succeeded.
    if (!IsConnectionOpen()) return;
    Send(playerInfo());
}

// An open client closes with a handshake and waits in retired_ for its end; one in another state
// is aborted. The tracker keeps running and connects again while there is a network.
void CoreSocket::DestroyCoreSocket() {
    if (!ws) return;
    if (ws->state() == State::Open) {
        ws->close();
        retired_.push_back({std::move(ws), engine::Time::realtimeSinceStartup()});
    } else {
        retire();
    }
    wasOpen_ = false;
}

// True while the table scene is active and its loading screen still shows; the tracker then asks
// for the table's state at each check.
bool CoreSocket::tableWaitingForState() const {
    engine::GameObject* loading = tableLoadingScreen.get();
    return loading && loading->activeInHierarchy() &&
           engine::Engine::current().activeScene().name() == kMultiplayerTableScene;
}

void CoreSocket::drainReceived() {
    std::deque<std::string> batch;
    {
        std::lock_guard lock(receiveLock_);
        // Swapping empties the queue in one short step, so handlers run without the lock. Messages
        // that arrive meanwhile wait for the next update.
        batch.swap(receiveQueue_);
    }
    for (const std::string& text : batch) {
        // Caught per message, so one that fails does not cost the rest of the batch.
        try {
            // The key is the connection's own business, whichever scene listens for the message.
            if (text.find("\"valid_info\"") != std::string::npos) NoteValidInfo(text);
            ServerResponseHandler::Dispatch(text);
        } catch (...) {
            log("Core Socket: " + engine::DebugLog::describe(std::current_exception()));
        }
    }
}

void CoreSocket::update() {
    // Clients replaced or closed earlier go once they have nothing more to say.
    const double now = engine::Time::realtimeSinceStartup();
    // Only a client still closing is kept, for at most kCloseWaitSeconds; aborted ones go at the
    // next update.
    std::erase_if(retired_, [now](const Retired& r) {
        return r.client->state() != State::Closing || now - r.since > kCloseWaitSeconds;
    });
    drainReceived();
}

// Never ends by itself. A new connect gets 3 seconds before the introduction and 2 more after it,
// so 5 seconds pass before the inner loop judges the connection again.
engine::Task CoreSocket::connectionTracker(bool startedConnecting) {
    // A connect begun at start-up is the tracker's own first attempt: it is given its time
    // instead of being abandoned by a check in the same frame.
    if (startedConnecting) {
        co_await engine::WaitRealSeconds{3};
        SendPlayerInfo();
        co_await engine::WaitRealSeconds{1};
        co_await engine::WaitRealSeconds{1};
    }
    for (;;) {
        for (;;) {
            // The address is compared only when the connection is open. A changed address replaces
            // even an open connection.
            if (IsConnectionOpen() && !IsClientIpChnaged()) {
                if (tableWaitingForState()) Send(ZoRequest::DynamicRequest{"table_info"});
                co_await engine::WaitRealSeconds{1};
                continue;
            }
            // Not open (a connect still under way counts as lost), or the device changed network.
            if (CheckNetwork()) {
                CreateAndConnectSocket();
                co_await engine::WaitRealSeconds{3};
                // Leaves the inner loop for the introduction below, which each new connect needs.
                break;
            }
            // Offline, no connect is tried, so the host list does not move on either.
            co_await engine::WaitRealSeconds{1};
        }
        SendPlayerInfo();
        co_await engine::WaitRealSeconds{1};
        co_await engine::WaitRealSeconds{1};
    }
}

void CoreSocket::onApplicationQuit() {
    if (!ws) return;
    if (ws->state() == State::Open) {
        ws->close();
        // The closing handshake is waited for, briefly: the game is ending anyway.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // Blocks the calling thread for at most 2 seconds, in steps of 5 milliseconds, and stops
        // as soon as the state leaves Closing.
        while (ws->state() == State::Closing && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ws.reset();
    retired_.clear();
}

}  // namespace bs
