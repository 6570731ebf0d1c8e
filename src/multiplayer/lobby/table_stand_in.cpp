// The stand-in table: the room it reached, and a way back that leaves the seat.
#include "multiplayer/lobby/table_stand_in.h"

#include "engine/engine.h"
#include "engine/widgets.h"
#include "multiplayer/net/core_socket.h"
#include "multiplayer/net/server_response_handler.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"

namespace bs {
namespace {

// Asks the server for the table's details, shows the room's name from the answer and, on leaving,
// gives the seat back, saves the player and loads the home scene. The builder below makes the
// scene's objects in code and ties them to this component: it hands over the text to fill and
// connects the back button to leave().
class TableStandIn : public engine::Behaviour<TableStandIn> {
public:
    engine::Text* room = nullptr;

    void start() override {
        // The listener is registered before the request goes out, so the answer has somewhere to
        // land.
        ServerResponseHandler::SubscribeResponse("table_info", this, &TableStandIn::OnTableInfo);
        CoreSocket::Send(ZoRequest::DynamicRequest{"table_info"});
    }
    void OnTableInfo(const std::string& raw) {
        const auto info = readResponse<ZoResponse::TableInfo>(raw);
        // Only the part before the first | is shown: "Gold|7" becomes "Gold". Without a |, find
        // returns npos and substr keeps the whole name.
        if (room) room->text = info.name.substr(0, info.name.find('|'));
    }
    void leave() {
        CoreSocket::Send(ZoRequest::DynamicRequest{"leave_room_terminate"});
        LocalPlayer::SaveLocalPlayer();
        engine::Engine::current().scenes.loadScene("HomeScene");
    }
};

}  // namespace

void buildMultiplayerTableStandIn(engine::Scene&) {
    engine::GameObject* camera = engine::GameObject::create("Main Camera");
    camera->tag = "MainCamera";
    camera->add<engine::Camera>();
    engine::GameObject* canvas = ui::makeCanvas();
    makeGeneralFX();
    engine::GameObject* screen = ui::makeScreen(canvas, "MultiplayerTable");
    ui::makeText(screen, "Title", "MULTIPLAYER TABLE", {0, 300}, {1200, 110}, ui::kTitleFont, ui::kButtonColour);
    engine::Text* room = ui::makeText(screen, "RoomName", "", {0, 150}, {1200, 90}, 56);
    ui::makeText(screen, "Blurb", "You have a seat. The live table opens here in the next update.", {0, 20},
                 {1400, 80}, 36);
    engine::Button* back = ui::makeButton(screen, "leavetable", "BACK TO LOBBY", {0, -200}, {460, 110});
    auto* standIn = screen->add<TableStandIn>();
    standIn->room = room;
    back->addListener(standIn, [standIn] { standIn->leave(); });
}

}  // namespace bs
