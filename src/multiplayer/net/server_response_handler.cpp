// The listeners of each message type, the broadcast and the clearing at every scene change.
#include "multiplayer/net/server_response_handler.h"

#include <exception>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "multiplayer/net/zo_texts.h"
#include "profile/craps_game_var.h"

namespace bs {
namespace {

// Keeps the listeners for each message type and passes every received text to those registered for
// its type. A text is parsed here only to learn its type; the listeners get the raw text and
// decode it themselves. The signal does the calling, while the list beside it serves to find a
// connection again by receiver and name, so subscribing, unsubscribing and clearing must change
// both. The map has no lock, which ties all of this to one thread.
struct Listener {
    const void* receiver = nullptr;
    std::string name;
    engine::Connection connection;
};

struct TypeListeners {
    // Emission order is connection order; a re-subscription disconnects and connects anew.
    engine::Signal<const std::string&> signal;
    std::vector<Listener> listeners;
};

// Held by pointer so that the signals stay put while the map changes around them.
std::map<std::string, std::unique_ptr<TypeListeners>>& subscribers() {
    static std::map<std::string, std::unique_ptr<TypeListeners>> map;
    return map;
}

// The hook on the current engine's scene changes; renewed when that engine has gone.
engine::ScopedConnection& sceneHook() {
    static engine::ScopedConnection hook;
    return hook;
}

}  // namespace

void ServerResponseHandler::watchSceneChanges() {
    if (sceneHook().connected() || !engine::Engine::exists()) return;
    // Cleared once the previous scene has gone and before the next one is built, so that a
    // listener subscribed while the new scene is made, wakes or starts stays.
    sceneHook() = engine::Engine::current().scenes.onSceneBuilding(
        [](const std::string&, const std::string&) { ClearResponse(); });
}

void ServerResponseHandler::SubscribeResponse(const std::string& responseType, const engine::Component* receiver,
                                              std::string_view listenerName, OnServerResponse listener) {
    watchSceneChanges();
    auto& entry = subscribers()[responseType];
    if (!entry) entry = std::make_unique<TypeListeners>();
    UnsubscribeResponse(responseType, receiver, listenerName);
    // The listener's own failures are caught here, so the signal never drops it for one bad message.
    auto guarded = [listener = std::move(listener), responseType](const std::string& raw) {
        try {
            listener(raw);
        } catch (const std::exception& e) {
            engine::DebugLog::write(std::string(kListenerFailure) + responseType + ": " + e.what());
        } catch (...) {
            engine::DebugLog::write(std::string(kListenerFailure) + responseType + ": an unknown exception");
        }
    };
    engine::Connection c = receiver ? entry->signal.connect(receiver, std::move(guarded))
                                    : entry->signal.connectUnbound(std::move(guarded));
    entry->listeners.push_back({receiver, std::string(listenerName), c});
}

void ServerResponseHandler::UnsubscribeResponse(const std::string& responseType, const engine::Component* receiver,
                                                std::string_view listenerName) {
    auto found = subscribers().find(responseType);
    if (found == subscribers().end()) return;
    auto& list = found->second->listeners;
    std::erase_if(list, [&](Listener& l) {
        // Entries whose connection has already ended are swept out on the way, whoever owned them.
        // The receiver pointer is only compared, never dereferenced, so it may be stale.
        if (!l.connection.connected()) return true;
        if (l.receiver != receiver || l.name != listenerName) return false;
        l.connection.disconnect();
        return true;
    });
}

void ServerResponseHandler::ClearResponse() {
    // The map entries stay and are only emptied, so a signal still exists if one of its own
    // listeners causes the clearing while it is being emitted.
    for (auto& [type, entry] : subscribers()) {
        entry->signal.disconnectAll();
        entry->listeners.clear();
    }
}

void ServerResponseHandler::DeserializeAndBroadcastResponse(const std::string& rawString, const std::string& type) {
    auto found = subscribers().find(type);
    if (found == subscribers().end()) return;
    found->second->signal.emit(rawString);
}

bool ServerResponseHandler::Dispatch(const std::string& text) {
    protocol::ParsedObject parsed = protocol::parseObject(text);
    if (!parsed.error.empty()) {
        CrapsGameVar::LogString("server message not read: " + parsed.error);
        return false;
    }
    const std::optional<std::string> type = protocol::typeOf(parsed.json);
    if (!type) return false;
    DeserializeAndBroadcastResponse(text, *type);
    // True means the text had a usable type, even if nobody listens for it.
    return true;
}

std::size_t ServerResponseHandler::listenerCount(const std::string& type) {
    auto found = subscribers().find(type);
    // Counts the signal's connections, as the list may still hold ended ones until the next
    // unsubscription of this type.
    return found == subscribers().end() ? 0 : found->second->signal.size();
}

std::int64_t readIntegerText(std::string_view text, std::string_view member) {
    if (auto v = protocol::parseIntegerText(text)) return *v;
    // Thrown inside a listener, this ends in the guard around it and is logged. Member "MARKER"
    // with text "x" reads: MARKER: not a whole number: "x".
    throw BadServerMessage(std::string(member) + ": not a whole number: \"" + std::string(text) + "\"");
}

bool readBooleanText(std::string_view text, std::string_view member) {
    if (auto v = protocol::parseBooleanText(text)) return *v;
    throw BadServerMessage(std::string(member) + ": not True or False: \"" + std::string(text) + "\"");
}

}  // namespace bs
