// The private-room panel's look: selection, creating, the code to share, and the code entry.
#include "multiplayer/lobby/private_rooms.h"
#include "presentation/ui_kit.h"

namespace bs {
namespace {

using engine::GameObject;

// Builds the private-room screen: one full-screen panel with a wallet and a back button, and four
// cards laid over the same spot for choosing, creating, sharing a code and entering one. The panel
// and the cards are left hidden, so building them shows nothing. The widgets are made first, then
// their pointers go into a PrivateRoomLogic on the panel, and the listeners come last because they
// capture that component and forward the taps to it.
constexpr engine::Color kPrivateTeal{0.06f, 0.4f, 0.42f, 1.0f};

// Returns the card already hidden; callers add their own parts to it afterwards. The four cards
// share one size and place, so two shown at once would cover each other. The ribbon sits flush
// with the top edge: the card is 640 high, so its top is at 320, and the ribbon reaches from 200
// to 320.
GameObject* makeCard(GameObject* parent, const std::string& name, const std::string& title) {
    GameObject* card = ui::makePanel(parent, name, {1100, 640}, ui::kPanelColour, {0, -40});
    ui::makeImage(card, "Ribbon", "", {0, 260}, {1100, 120}, kPrivateTeal);
    ui::makeText(card, "Title", title, {0, 260}, {1000, 110}, ui::kTitleFont)->bold = true;
    card->setActive(false);
    return card;
}

}  // namespace

PrivateRoomLogic* buildPrivateRooms(GameObject* canvas) {
    GameObject* panel = ui::makeScreen(canvas, "PrivateRoomPanel", {0.02f, 0.08f, 0.09f, 1});
    // Hidden before the logic is added, so its start waits until the panel is first shown.
    panel->setActive(false);
    ui::makeText(panel, "Heading", "PRIVATE ROOM", {0, 455}, {1000, 110}, ui::kTitleFont, ui::kButtonColour);
    // Belongs to the panel and not to a card, so it does not go away when the cards change; the
    // creating card has no button of its own.
    engine::Button* back = ui::makeCloseButton(panel, "privateback", ui::kReference);
    GameObject* wallet = ui::makePanel(panel, "Wallet", {360, 90}, ui::kBarBackColour, {620, 455});
    ui::makeImage(wallet, "ChipIcon", "chip", {-135, 0}, {64, 64}, ui::kButtonColour);
    engine::Text* balance = ui::makeText(wallet, "BalanceText", "", {30, 0}, {260, 80}, 44, ui::kTextColour);

    GameObject* selection = makeCard(panel, "SelectionPanel", "PLAY WITH FRIENDS");
    ui::makeText(selection, "Blurb", "Open a table of your own and share its code,\nor join a friend's table by code.",
                 {0, 90}, {1000, 140}, 38);
    engine::Button* create = ui::makeButton(selection, "createroom", "CREATE ROOM", {-240, -130}, {400, 110});
    engine::Button* joinRoom =
        ui::makeButton(selection, "joinroom", "JOIN ROOM", {240, -130}, {400, 110}, kPrivateTeal);

    GameObject* creating = makeCard(panel, "CreateRoomPanel", "CREATING YOUR ROOM");
    ui::makeText(creating, "Blurb", "Asking the table server for a room...", {0, 40}, {1000, 100}, 40);

    GameObject* share = makeCard(panel, "RoomCodeSharepanel", "YOUR ROOM IS READY");
    ui::makeText(share, "CodeCaption", "ROOM CODE", {0, 130}, {1000, 60}, 34);
    engine::Text* code = ui::makeText(share, "CodeSharetext", "", {0, 50}, {1000, 110}, 80, ui::kButtonColour);
    code->bold = true;
    ui::makeText(share, "Blurb", "Share the code - friends type it under JOIN ROOM.", {0, -40}, {1000, 60}, 32);
    engine::Button* shareButton =
        ui::makeButton(share, "sharecode", "SHARE CODE", {-240, -190}, {400, 110}, kPrivateTeal);
    engine::Button* play = ui::makeButton(share, "playroom", "PLAY", {240, -190}, {400, 110});

    GameObject* join = makeCard(panel, "JoinRoompanel", "JOIN A ROOM");
    ui::makeText(join, "Blurb", "Type the code your friend shared with you.", {0, 130}, {1000, 60}, 36);
    engine::InputField* input = ui::makeInputField(join, "RoomIdInput", "ROOM CODE", {0, 20}, {700, 110}, 32);
    engine::Button* joinCode = ui::makeButton(join, "joincode", "JOIN", {0, -170}, {400, 110});

    // LoadingScreen and ToastPanel lie outside this panel and stay null here until the caller sets
    // them.
    auto* logic = panel->addWith<PrivateRoomLogic>([&](PrivateRoomLogic& p) {
        p.RoomIdInput = input;
        p.CodeSharetext = code;
        p.SelectionPanel = selection;
        p.CreateRoomPanel = creating;
        p.JoinRoompanel = join;
        p.RoomCodeSharepanel = share;
        p.PrivatePanel = panel;
        p.BalanceText = balance;
    });
    create->addListener(logic, [logic] { logic->onCreateBtnClick(); });
    joinRoom->addListener(logic, [logic] { logic->onJoinRoomBtnClick(); });
    shareButton->addListener(logic, [logic] { logic->OnCodeShareClick(); });
    play->addListener(logic, [logic] { logic->onPalyClick(); });
    joinCode->addListener(logic, [logic] { logic->OnJoinClick(); });
    back->addListener(logic, [logic] { logic->Onback(); });
    return logic;
}

}  // namespace bs
