// The invite list of a private online table, filled from the social login's friends through
// the run's services, with the social stand-in and the backend as child processes. The table
// state arrives as the game server would send it, through the client's own dispatch.
#include "boards/boards_fixture.h"

#include "multiplayer/net/core_socket.h"
#include "multiplayer/net/server_response_handler.h"
#include "multiplayer/net/zo_codec.h"
#include "multiplayer/table/multiplayer_manager.h"
#include "multiplayer/table/multiplayer_scene.h"

namespace bs::boardstest {
namespace {

struct TableInviteTest : BoardsTest {
    Craps_MultiplayerScene3DManager& manager() const { return *Craps_MultiplayerScene3DManager::instance; }

    // The private table of the room "ROOM7", administered by `adminToken`, with this player seated.
    void openPrivateTable(const std::string& adminToken) {
        engine->scenes.registerScene(kMultiplayerTableScene, buildMultiplayerTableScene);
        engine->scenes.loadScene(kMultiplayerTableScene);
        runner->step(2);
        ASSERT_NE(Craps_MultiplayerScene3DManager::instance, nullptr);
        ZoResponse::TableInfo info;
        info.name = "ROOM7|" + adminToken;
        info.is_private = true;
        info.chips = {10, 50, 100, 500};
        info.COMEROLL = "true";
        info.MARKER = "0";
        ServerPlayer me;
        me.server_id = me.token = CoreSocket::PlayerToken();
        me.name = LocalPlayer::name();
        me.balance = LocalPlayer::balance();
        me.fb_id = LocalPlayer::facebookID();
        info.players = {me};
        ServerResponseHandler::Dispatch(protocol::encode(info));
        runner->step(1);
        ASSERT_TRUE(manager().isPrivateRoom);
    }
    engine::GameObject* friendRow(const std::string& id) const {
        engine::GameObject* container = manager().InviteContainer.get();
        for (const auto& child : container->children())
            if (child->name == "friend_" + id && !child->destroyed()) return child.get();
        return nullptr;
    }
};

TEST_F(TableInviteTest, TheAdminsInviteListsTheSocialFriendsAndMarksThoseInTheRoom) {
    linkedPlayer("1001", 8000);
    openPrivateTable(CoreSocket::PlayerToken());
    ASSERT_TRUE(manager().isAdmin());
    // The friends were asked for when the table opened; the invite lists them.
    ASSERT_TRUE(until([] { return !LocalPlayer::friends.empty(); }));
    manager().OnButtonClick("invite");
    EXPECT_TRUE(manager().FriendListPanel->activeSelf());
    engine::GameObject* blair = friendRow("1002");
    ASSERT_NE(blair, nullptr);
    EXPECT_EQ(textOf(blair, "Name"), "Blair Friend");
    EXPECT_EQ(textOf(blair, "Label"), "INVITE");
    EXPECT_EQ(friendRow("1003"), nullptr);  // not a friend
    ASSERT_TRUE(pressIn(blair, "invitefriend"));
    EXPECT_TRUE(shownText("Invitation sent!"));

    // Blair sits down: the list marks her as in the room.
    ZoResponse::PlayerJoined joined;
    joined.player.token = joined.player.server_id = "s-blair";
    joined.player.name = "Blair";
    joined.player.fb_id = "1002";
    ServerResponseHandler::Dispatch(protocol::encode(joined));
    manager().OnButtonClick("invite");
    runner->step(1);
    blair = friendRow("1002");
    ASSERT_NE(blair, nullptr);
    EXPECT_EQ(textOf(blair, "Label"), "IN ROOM");
    ASSERT_TRUE(pressIn(blair, "invitefriend"));
    EXPECT_TRUE(shownText("player is already in room!"));
}

TEST_F(TableInviteTest, OnlyTheAdminInvitesAndAPlayerWithoutFriendsIsTold) {
    linkedPlayer("1003", 8000);  // Casey has no friends on the network
    openPrivateTable("someone-else");
    ASSERT_TRUE(until([] { return LocalPlayer::isLoggedIn(); }));
    manager().OnButtonClick("invite");
    EXPECT_TRUE(shownText("Only Admin can invite players to the room!"));
    EXPECT_FALSE(manager().FriendListPanel->activeSelf());
    manager().PrivateRoomAdminToken = CoreSocket::PlayerToken();
    runner->advance(3);
    manager().OnButtonClick("invite");
    EXPECT_TRUE(shownText("You dont have any friends playing now! Kindly try again later."));
    EXPECT_FALSE(manager().FriendListPanel->activeSelf());
}

}  // namespace
}  // namespace bs::boardstest
