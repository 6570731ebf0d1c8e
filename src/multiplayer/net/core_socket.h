// The client's one connection to the game server, made once for the run and kept across scenes.
//
// The bytes move on the socket's own two loops (engine/websocket.h: the receive loop and the
// send loop). Here, on the main thread: whole messages wait in `receiveQueue` and are handed to
// ServerResponseHandler once per frame; `Send` encodes a message, appends "<EOF>" and queues it;
// the connection tracker reopens a lost connection, introduces the player again after each
// reconnect, and asks for the table state while the table scene is still loading.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/websocket.h"
#include "multiplayer/net/zo_codec.h"
#include "multiplayer/net/zo_messages.h"
#include "profile/repeated_failure.h"

namespace bs {

inline constexpr const char* kMultiplayerTableScene = "Craps_Multiplayer3D2";

class CoreSocket : public engine::Behaviour<CoreSocket> {
public:
    static inline CoreSocket* instance = nullptr;

    static constexpr std::uint64_t MAXREADSIZE = 1048576;
    static constexpr int kDefaultPort = 5566;
    static constexpr const char* kDefaultHost = "127.0.0.1";

    // The table scene's loading screen, while it waits for its first table state: the tracker
    // asks for "table_info" every second while this is shown in that scene. Goes null with it.
    static inline engine::Ref<engine::GameObject> tableLoadingScreen;

    std::string hostIP = kDefaultHost;
    std::int32_t port = kDefaultPort;
    bool useLocalhost = false;
    std::string server;
    std::string serverUri;
    std::unique_ptr<engine::WebSocket> ws;
    std::string PlayerIP_V4;

    CoreSocket() = default;
    // A copy has the settings only: the connection belongs to the original.
    CoreSocket(const CoreSocket& o)
        : Behaviour(o), hostIP(o.hostIP), port(o.port), useLocalhost(o.useLocalhost), server(o.server) {}

    // Makes the run's connection on a persistent object, from the settings "game.host" and
    // "game.port"; a second call returns the one made first.
    // With "game.hosts" (a list of HOST or HOST:PORT, separated by commas or spaces; the port
    // defaults to "game.port"), the hosts are tried in turn: a connect that fails moves on to
    // the next one.
    static CoreSocket* Create();
    static CoreSocket* Create(const std::string& host, std::int32_t port, std::vector<std::string> hosts = {});
    // The servers "game.hosts" names, as WebSocket addresses, in order; entries that name no
    // host or no port are left out.
    static std::vector<std::string> GameServers(const std::string& hosts, std::int32_t defaultPort);

    // Encodes the message, appends "<EOF>" and queues it on the current client. Never blocks and
    // never reports failure: a message that cannot go out is logged and lost.
    template <class Message>
    static void Send(const Message& message) {
        SendText(protocol::encode(message));
    }
    static void SendText(const std::string& json);

    void CreateAndConnectSocket();
    bool IsConnecting() const;
    bool IsConnectionOpen() const;
    static bool CheckNetwork();
    static std::string getPlayerIP_V4();
    bool IsClientIpChnaged();
    // "set_player_info", only while the connection is open.
    void SendPlayerInfo();
    static ZoRequest::SetPlayerInfo playerInfo();
    // Who the player is at the game server, and so the token of its own seat: the backend's
    // server id once there is one; until then a number drawn on first use and kept for the
    // run, so that every introduction, the table and a reconnect all name the same player.
    // It lives here only, never in the profile, so that a later registration takes over.
    static std::string PlayerToken();
    // Forgets the run's number (a new run, as tests start one).
    static void ForgetGuestToken() {
        guestToken_.clear();
        reconnectKey_.clear();
    }
    // The key the game server gave this run in its first "valid_info", sent back in every
    // introduction: a seat kept for a lost connection is given back only with it.
    static const std::string& ReconnectKey() { return reconnectKey_; }
    // Notes the key of a "valid_info" (the first one of the run counts).
    static void NoteValidInfo(const std::string& raw);
    // Closes the current connection with the closing handshake; the tracker opens a new one.
    void DestroyCoreSocket();

    // Statically reachable forms of the above for callers that hold no reference.
    static bool Open() { return instance && instance->IsConnectionOpen(); }
    static bool Connecting() { return instance && instance->IsConnecting(); }

    // Connection attempts made so far (for diagnostics and tests).
    int connectAttempts() const { return connectAttempts_; }
    // Connects that failed in a row since the last one that opened; the reconnecting callers
    // wait longer the more there are.
    int failedConnectsInRow() const { return connectFailures_.inRow(); }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onApplicationQuit() override;

    engine::Task connectionTracker(bool startedConnecting);

private:
    RepeatedFailure connectFailures_{"Core Socket connect error"};
    void buildServer();
    void wire(engine::WebSocket& client);
    void onFailed(engine::WebSocket* client, const std::string& error);
    void retire();
    bool tableWaitingForState() const;
    void drainReceived();

    // Written by the socket's events, read by the frame's hand-off; each access holds the lock.
    std::mutex receiveLock_;
    std::deque<std::string> receiveQueue_;
    // Clients being closed or dropped; freed at a later frame, outside their own events, once
    // their closing handshake is over (or has taken too long).
    struct Retired {
        std::unique_ptr<engine::WebSocket> client;
        double since = 0;  // real time of the engine's clock
    };
    std::vector<Retired> retired_;
    static constexpr double kCloseWaitSeconds = 5;
    bool wasOpen_ = false;
    int connectAttempts_ = 0;
    std::vector<std::string> hostList_;  // from "game.hosts"; empty: the one host above
    std::size_t hostIndex_ = 0;
    static inline std::string guestToken_;
    static inline std::string reconnectKey_;
};

}  // namespace bs
