// The dispatch by type: who is called, in which order, what is dropped, and what a failing
// listener or an unreadable message leaves behind. No server needed: the texts are handed in.
#include <gtest/gtest.h>

#include "multiplayer/net/server_response_handler.h"
#include "net_fixture.h"

using namespace bs;
using namespace bs::nettest;

namespace {

// Subscriptions live in static state of ServerResponseHandler, so they are cleared on both sides
// of a test: one left over would change the order and the counts the tests check. The teardown
// clears them before the base fixture goes.
struct DispatchTest : uitest::UiTest {
    void SetUp() override {
        UiTest::SetUp();
        ServerResponseHandler::ClearResponse();
    }
    void TearDown() override {
        ServerResponseHandler::ClearResponse();
        UiTest::TearDown();
    }
};

TEST_F(DispatchTest, ListenersAreCalledOncePerMessageInSubscriptionOrder) {
    Listener* a = makeListener("a");
    Listener* b = makeListener("b");
    std::vector<std::string> order;
    // Both receivers use the same key "x" and still count as two listeners, so the receiver is
    // part of what identifies a subscription. Subscribing a again with that key moves it to the
    // end: a, b becomes b, a, and the count stays 2.
    ServerResponseHandler::SubscribeResponse("DICE_ROLLED", a, "x", [&](const std::string&) { order.push_back("a"); });
    ServerResponseHandler::SubscribeResponse("DICE_ROLLED", b, "x", [&](const std::string&) { order.push_back("b"); });
    // The same listener again: still called once, now after b.
    ServerResponseHandler::SubscribeResponse("DICE_ROLLED", a, "x", [&](const std::string&) { order.push_back("a"); });
    EXPECT_TRUE(ServerResponseHandler::Dispatch(R"({"type":"DICE_ROLLED","DICE1":"3","DICE2":"4"})"));
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(ServerResponseHandler::listenerCount("DICE_ROLLED"), 2u);

    // A listener goes with its receiver.
    engine::destroyImmediate(b->gameObject());
    // Emptied so that the next check sees this dispatch alone; b never unsubscribes, its
    // destruction is enough.
    order.clear();
    ServerResponseHandler::Dispatch(R"({"type":"DICE_ROLLED"})");
    EXPECT_EQ(order, std::vector<std::string>{"a"});
}

TEST_F(DispatchTest, UnreadableTypelessAndUnknownMessagesAreDropped) {
    Listener* l = makeListener();
    l->listen("CRAPS_CLEAR");
    // Listening for the empty type as well would expose a message with a missing, empty or
    // non-text type being passed on as "".
    l->listen("");
    // Broken JSON comes first, then valid JSON that is no object, then objects without a usable
    // type. Keys are case-sensitive, so "TYPE" does not count, and 17 is not a text.
    const char* dropped[] = {
        "not json at all", "{\"type\":", "[1,2,3]", "\"CRAPS_CLEAR\"", "{}", R"({"type":""})",
        R"({"type":17})", R"({"TYPE":"CRAPS_CLEAR"})", R"({"type":"UNKNOWN"})",
    };
    for (const char* text : dropped) ServerResponseHandler::Dispatch(text);
    EXPECT_TRUE(l->heard.empty());
    EXPECT_NE(logText().find("server message not read"), std::string::npos);

    // The next good message is handled normally.
    ServerResponseHandler::Dispatch(R"({"type":"CRAPS_CLEAR","TOKEN":"7","LINE":"field"})");
    EXPECT_EQ(l->heard.size(), 1u);
}

TEST_F(DispatchTest, AFailingListenerIsLoggedAndNeitherStopsTheOthersNorItself) {
    Listener* l = makeListener();
    std::vector<std::int64_t> markers;
    // The key "reader" differs from the one listen() builds, "test:ROUND_RESULT", so both
    // subscriptions stand side by side on the same receiver.
    ServerResponseHandler::SubscribeResponse("ROUND_RESULT", l, "reader", [&](const std::string& raw) {
        const auto result = readResponse<ZoResponse::RoundResult>(raw);
        markers.push_back(readIntegerText(result.MARKER, "MARKER"));
    });
    l->listen("ROUND_RESULT");
    // Each of the first two messages fails at a different step: "six" is a text but no whole
    // number, so readIntegerText rejects it, while the bare 17 is already rejected for not being a
    // text. Only "6" reaches markers, yet the recording listener hears all three.
    ServerResponseHandler::Dispatch(R"({"type":"ROUND_RESULT","COMEROLL":"False","MARKER":"six"})");
    ServerResponseHandler::Dispatch(R"({"type":"ROUND_RESULT","COMEROLL":"False","MARKER":17})");
    ServerResponseHandler::Dispatch(R"({"type":"ROUND_RESULT","COMEROLL":"False","MARKER":"6"})");
    EXPECT_EQ(markers, std::vector<std::int64_t>{6});
    EXPECT_EQ(l->heard.size(), 3u);
    const std::string log = logText();
    EXPECT_NE(log.find("DeserializeAndBroadcastResponse exception:ROUND_RESULT: MARKER: not a whole number"),
              std::string::npos);
    EXPECT_NE(log.find("MARKER: expected a text"), std::string::npos) << log;
}

// Subscribes when it wakes or when it starts, as the scenes' objects do.
struct StartListener : Listener {
    void start() override { listen("CLOCK_UPDATE"); }
    // The override keeps the derived type in a copy; a plain Listener would have no start() and
    // would never subscribe.
    std::unique_ptr<engine::Component> clone() const override { return std::make_unique<StartListener>(*this); }
};
struct AwakeListener : Listener {
    void awake() override { listen("CLOCK_UPDATE"); }
    std::unique_ptr<engine::Component> clone() const override { return std::make_unique<AwakeListener>(*this); }
};

TEST_F(DispatchTest, ASceneChangeClearsTheOldScenesListenersButNoneTheNewSceneMakes) {
    engine->scenes.registerScene("A", [](engine::Scene&) {});
    engine->scenes.registerScene("B", [](engine::Scene&) {
        // The three objects subscribe at different moments: "built" while the scene is being set
        // up, "woken" in awake() and "started" in start(). The clearing of old listeners has to
        // come before the earliest of them.
        engine::GameObject::create("started")->add<StartListener>();
        engine::GameObject::create("woken")->add<AwakeListener>();
        makeListener("built")->listen("CLOCK_UPDATE");
    });
    Listener* keeper = makeListener("keeper");
    engine->dontDestroyOnLoad(keeper->gameObject());
    keeper->listen("CLOCK_UPDATE");
    engine->scenes.loadScene("B");
    runner->step(2);
    // The persistent listener went with the change; every one of the new scene's stays,
    // whenever during the scene's start it subscribed.
    ServerResponseHandler::Dispatch(R"({"type":"CLOCK_UPDATE","TIME":3,"TOTAL":15})");
    EXPECT_TRUE(keeper->heard.empty());
    for (const char* name : {"started", "woken", "built"}) {
        // Looked up by the base type, which also finds the StartListener and AwakeListener
        // components.
        auto* l = runner->find(name)->get<Listener>();
        EXPECT_EQ(l->heard.size(), 1u) << name;
    }

    engine->scenes.loadScene("A");
    // Scene A creates nothing, so any count above 0 would be a subscription left from scene B.
    runner->step(1);
    EXPECT_EQ(ServerResponseHandler::listenerCount("CLOCK_UPDATE"), 0u);
}

TEST_F(DispatchTest, OutgoingMessagesCarryEveryFieldInOrder) {
    ZoRequest::JoinPrivateRoom join;
    join.room_name = "room4711";
    // The whole text is compared, so the field order counts, and fields left unset, such as
    // player_id, are sent as empty texts instead of being omitted.
    EXPECT_EQ(protocol::encode(join),
              R"({"type":"join_private_room","player_id":"","room_name":"room4711","room_pass":""})");
    LocalPlayer::serverID("");
    LocalPlayer::isLoggedIn(false);
    LocalPlayer::name("Guest");
    // With no server id and no remembered guest number, playerInfo() has to make up a new number,
    // here one of five digits.
    CoreSocket::ForgetGuestToken();
    const auto info = CoreSocket::playerInfo();
    EXPECT_EQ(info.fb_id, "");
    const auto id = std::stoll(info.server_id);
    EXPECT_GE(id, 10000);
    EXPECT_LE(id, 99999);
    // The number stays the player's for the run, until the backend gives it an id of its own.
    EXPECT_EQ(CoreSocket::playerInfo().server_id, info.server_id);
    LocalPlayer::serverID("s-42");
    EXPECT_EQ(CoreSocket::playerInfo().server_id, "s-42");
    // The shared player id is put back to empty; info was taken earlier and is not affected by
    // either change.
    LocalPlayer::serverID("");
    EXPECT_EQ(info.timestamp, "06/15/2026 14:30:00");
    // The type comes first only if the JSON object keeps insertion order; sorted keys would put
    // fb_id ahead of it.
    EXPECT_EQ(protocol::toJson(info).begin().key(), "type");
}

}  // namespace
