// The lobby's look: its panel, the room-row template and the not-enough-balance pop-up.
#include "multiplayer/lobby/multiplayer_lobby.h"
#include "presentation/ui_kit.h"

namespace bs {
namespace {

using engine::GameObject;

// The row colours follow the status passed to SetRoomBar(): this one for 0, kLockedRow for 1 and
// kThirdRow for 2.
constexpr engine::Color kOpenRow{0.07f, 0.25f, 0.5f, 1.0f};
constexpr engine::Color kLockedRow{0.22f, 0.24f, 0.27f, 1.0f};
constexpr engine::Color kThirdRow{0.3f, 0.2f, 0.45f, 1.0f};
constexpr engine::Color kJoinOpen{0.98f, 0.78f, 0.22f, 1.0f};
constexpr engine::Color kSoft{0.85f, 0.88f, 0.9f, 1.0f};

// One row: number, name, limit, seats and the join button; the behaviour holds its parts.
GameObject* makeRowTemplate(GameObject* holder) {
    GameObject* row = ui::makePanel(holder, "RoomBar", {1500, 130}, kOpenRow);
    // The pointers stored below lead to the template's own widgets. Each clone has them redirected
    // to its own parts in MultiplayerLobbyBar::onCloned(), so a widget pointer added here needs a
    // line there too.
    auto* bar = row->add<MultiplayerLobbyBar>();
    bar->roombar = row->get<engine::Image>();
    // The order is fixed by SetRoomBar(), which uses the status as the index.
    bar->RoomBarSprites = {SpriteLook{"lobby_bar_open", kOpenRow}, SpriteLook{"lobby_bar_locked", kLockedRow},
                           SpriteLook{"lobby_bar_other", kThirdRow}};
    // Two looks only: the first for an open row, the second shared by statuses 1 and 2.
    bar->JoinBtn = {SpriteLook{"lobby_join_open", kJoinOpen}, SpriteLook{"lobby_join_locked", kLockedRow}};
    bar->tableNo = ui::makeText(row, "tableNo", "1", {-680, 0}, {100, 100}, 56, kJoinOpen);
    bar->tableNo->bold = true;
    bar->TableName = ui::makeText(row, "TableName", "", {-330, 0}, {560, 100}, 44, ui::kTextColour,
                                  engine::Text::Align::Left);
    bar->tablelimit = ui::makeText(row, "tablelimit", "", {120, 18}, {260, 60}, 40, ui::kTextColour);
    ui::makeText(row, "LimitCaption", "TABLE LIMIT", {120, -32}, {260, 40}, 26, kSoft);
    bar->TablePlayers = ui::makeText(row, "TablePlayers", "", {380, 18}, {200, 60}, 40, ui::kTextColour);
    ui::makeText(row, "PlayersCaption", "PLAYERS", {380, -32}, {200, 40}, 26, kSoft);
    bar->JoinButton = ui::makeButton(row, "join", "JOIN", {620, 0}, {220, 90}, kJoinOpen);
    bar->JoinBtnDummy = bar->JoinButton->gameObject()->get<engine::Image>();
    // Has the same place and size as the join button, so its text appears where a locked row's
    // button has been made transparent. SetRoomBar() shows it for status 1 only.
    bar->ButtonText = ui::makeText(row, "ButtonText", "", {620, 0}, {220, 90}, 30, ui::kTextColour);
    bar->ButtonText->gameObject()->setActive(false);
    return row;
}

}  // namespace

HomeSceneMultiplayerLobby* buildMultiplayerLobby(GameObject* canvas) {
    GameObject* panel = ui::makeScreen(canvas, "MultiplayerLobby", {0.02f, 0.05f, 0.12f, 1});
    // Hidden before anything is added, so nothing on it wakes before the player opens it.
    panel->setActive(false);
    ui::makeText(panel, "Title", "MULTIPLAYER", {0, 455}, {1000, 110}, ui::kTitleFont, ui::kButtonColour);
    ui::makeText(panel, "Subtitle", "Live tables - four seats, one shooter, real players", {0, 370}, {1300, 60}, 32);
    engine::Button* back = ui::makeCloseButton(panel, "lobbyclose", ui::kReference);
    GameObject* wallet = ui::makePanel(panel, "Wallet", {360, 90}, ui::kBarBackColour, {620, 455});
    ui::makeImage(wallet, "ChipIcon", "chip", {-135, 0}, {64, 64}, ui::kButtonColour);
    // Stays empty until Display() writes the player's balance into it.
    engine::Text* balance = ui::makeText(wallet, "Balance", "", {30, 0}, {260, 80}, 44, ui::kTextColour);

    GameObject* rows = GameObject::create("RoomContainer", panel);
    ui::place(rows, {0, -60}, {1600, 780});
    GameObject* templates = GameObject::create("LobbyTemplates", panel);
    // An inactive holder keeps the template out of sight and asleep. addRow() clones it into
    // RoomContainer, outside this holder, and activates the copy.
    templates->setActive(false);
    GameObject* rowTemplate = makeRowTemplate(templates);

    GameObject* pop = ui::makeScreen(panel, "NotEnoughbalancePop", {0, 0, 0, 0.6f});
    GameObject* card = ui::makePanel(pop, "Card", {900, 420}, ui::kPanelColour);
    ui::makeText(card, "Title", "NOT ENOUGH CHIPS", {0, 130}, {860, 90}, 56, ui::kButtonColour)->bold = true;
    ui::makeText(card, "Message", "Your balance is below this table's limit.\nPick a smaller table or get free chips.",
                 {0, 10}, {860, 140}, 34);
    engine::Button* ok = ui::makeButton(card, "notenoughok", "OK", {0, -140});
    // OnRoomClick() shows it when the balance is below the chosen table's max_bet.
    pop->setActive(false);

    // Hands over the parts made above as the lobby is added. LoadingScreen, SplashLoadingscreen
    // and RigsterUser are not set here, and the lobby tests each of them before use.
    auto* lobby = panel->addWith<HomeSceneMultiplayerLobby>([&](HomeSceneMultiplayerLobby& l) {
        l.RoomContainer = rows;
        l.roomBlock = rowTemplate;
        l.Balance = balance;
        l.NotEnoughbalancePop = pop;
    });
    // Goes through Hide() instead of only deactivating the panel, so that the request cycle stops
    // as well.
    back->addListener(lobby, [lobby] { lobby->Hide(); });
    ok->addListener(lobby, [pop] { pop->setActive(false); });
    return lobby;
}

}  // namespace bs
