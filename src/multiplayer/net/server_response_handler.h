// The dispatch of the game server's messages by their `type`: per type, an ordered list of
// listeners, each tied to the component that receives it, all on the main thread.
//
//   ServerResponseHandler::SubscribeResponse("DICE_ROLLED", this, &Table::OnDiceRolled);
//   void Table::OnDiceRolled(const std::string& raw) {
//       auto dice = readResponse<ZoResponse::DiceRolledMark>(raw);   // throws on a bad message
//       ...
//   }
//
// A listener goes when its receiver is destroyed, and every listener goes when the active scene
// changes (once the old scene has gone and before the new one is built, so every subscription
// the new scene makes, in its builder, `awake()` or `start()`, stays). A listener that
// fails is logged and stays subscribed: one bad message never silences a listener.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/signal.h"
#include "multiplayer/net/zo_codec.h"

namespace bs {

class ServerResponseHandler {
public:
    // ZoResponse.OnServerResponse: takes the raw JSON text of one message.
    using OnServerResponse = std::function<void(const std::string& rawString)>;

    // Registers `listener` for `responseType`, tied to `receiver`. A listener is known by its
    // receiver and its name: subscribing the same one again moves it to the end of the list,
    // so it is called once per message.
    static void SubscribeResponse(const std::string& responseType, const engine::Component* receiver,
                                  std::string_view listenerName, OnServerResponse listener);

    // The same for a method of the receiver; the method is the listener's name.
    template <class T>
    static void SubscribeResponse(const std::string& responseType, T* receiver,
                                  void (T::*method)(const std::string&)) {
        std::string name(sizeof(method), '\0');
        std::memcpy(name.data(), &method, sizeof(method));
        SubscribeResponse(responseType, receiver, name, [receiver, method](const std::string& raw) {
            (receiver->*method)(raw);
        });
    }

    // Removes one listener (nothing when it is not registered).
    static void UnsubscribeResponse(const std::string& responseType, const engine::Component* receiver,
                                    std::string_view listenerName);

    // Empties the whole map: every type, every listener.
    static void ClearResponse();

    // Hands `rawString` to the listeners of `type` registered when the call begins, in order.
    // No listener: dropped silently. A failing listener is logged; the rest still run.
    static void DeserializeAndBroadcastResponse(const std::string& rawString, const std::string& type);

    // One received text: its `type` read, then broadcast. Unreadable JSON is logged and dropped,
    // a message without a type (or with an empty one) is dropped. False when dropped.
    static bool Dispatch(const std::string& text);

    // Listeners whose receivers are still there, for one type.
    static std::size_t listenerCount(const std::string& type);

    static constexpr const char* kListenerFailure = "DeserializeAndBroadcastResponse exception:";

private:
    static void watchSceneChanges();
};

// A message that a listener could not read.
class BadServerMessage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the raw text of a message into the record a listener expects; members the record lacks
// are ignored and members the message lacks keep their defaults. Throws BadServerMessage when
// the text is not a JSON object or a member has the wrong JSON type.
template <class T>
T readResponse(const std::string& rawString) {
    T out{};
    if (protocol::DecodeResult r = protocol::decodeText(rawString, out); !r)
        throw BadServerMessage(r.error);
    return out;
}

// An integer text (`MARKER`, `AMOUNT`, `VAL`…) read by a listener; throws BadServerMessage when
// it is not one.
std::int64_t readIntegerText(std::string_view text, std::string_view member);
// A boolean text ("True"/"False" in any case); throws BadServerMessage when it is not one.
bool readBooleanText(std::string_view text, std::string_view member);

}  // namespace bs
