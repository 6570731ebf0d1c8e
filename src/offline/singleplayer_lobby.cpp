// The single-player lobby: its table looks, the locked-table toast and the join.
#include "offline/singleplayer_lobby.h"

#include <string>

#include "presentation/general_fx.h"
#include "presentation/scene_loading.h"
#include "presentation/ui_kit.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "profile/money_text.h"

namespace bs {
namespace {

using engine::GameObject;

// The first two colours go beside the sprite names in each card's open and locked look; the status
// pair colours the caption at the foot of the card.
constexpr engine::Color kOpenColour{0.05f, 0.42f, 0.22f, 1.0f};
constexpr engine::Color kLockedColour{0.22f, 0.24f, 0.27f, 1.0f};
constexpr engine::Color kOpenStatusColour{0.98f, 0.82f, 0.3f, 1.0f};
constexpr engine::Color kLockedStatusColour{0.75f, 0.75f, 0.78f, 1.0f};
// Must stay below the grid step of 420 by 280 used in the builder; at this size the gaps are 20
// across and 30 down.
constexpr engine::Vec2 kCardSize{400, 250};

// Accepts 0 to 10. Test a number here before passing it to at(), which does no check and would
// turn -1 into a huge index.
bool validTable(int tableno) { return tableno >= 0 && tableno < kSinglePlayerTableCount; }

std::size_t at(int tableno) { return static_cast<std::size_t>(tableno); }

std::string chipList(const std::array<std::int64_t, 4>& chips) {
    std::string out;
    for (std::size_t i = 0; i < chips.size(); ++i) out += (i ? " / " : "") + ToKMB(chips[i]);
    return out;
}

// May be null, so each caller in this file tests it before use and goes on without sound or toast.
GeneralFX* fx() { return GeneralFX::instance; }

}  // namespace

// The range test comes first and guards the array read. The level bound is inclusive: table 3
// needs 7, so level 7 opens it and 6 does not. A number outside the catalogue is closed at any
// level.
bool HomeScenesingleplayerLobby::isOpenAt(int tableno, std::int64_t level) {
    return validTable(tableno) && level >= UnlocAt[at(tableno)];
}

// A number outside the catalogue yields level 0 in the text rather than a read past the array.
std::string HomeScenesingleplayerLobby::lockedToast(int tableno) {
    const int level = validTable(tableno) ? UnlocAt[at(tableno)] : 0;
    return "Table is locked as your level is less than " + std::to_string(level);
}

// Balance and locks are read afresh at each opening, and before the panel is activated, so it does
// not appear with values from an earlier visit.
void HomeScenesingleplayerLobby::Display() {
    if (Balance) Balance->text = ToKMBT(LocalPlayer::balance());
    isActive = true;
    updatesingleplayerlobby();
    gameObject()->setActive(true);
}

void HomeScenesingleplayerLobby::Hide() {
    isActive = false;
    if (fx()) fx()->PlayClip("close_button_sound");
    gameObject()->setActive(false);
}

void HomeScenesingleplayerLobby::updatesingleplayerlobby() { SetTableLocks(); }

void HomeScenesingleplayerLobby::SetTableLocks() {
    if (!ScrollContentLobby) return;
    // Read once, so the whole pass judges the cards by the same level.
    const std::int64_t level = LocalPlayer::level();
    // Child order is the table number. The second bound keeps the loop within the cards that
    // exist.
    for (int i = 0; i < kSinglePlayerTableCount && i < ScrollContentLobby->childCount(); ++i) {
        GameObject* card = ScrollContentLobby->child(i);
        const bool open = isOpenAt(i, level);
        (open ? lobbyRoomONsprite : lobbyRoomOFFsprite)[at(i)].applyTo(card->get<engine::Image>());
        if (GameObject* lock = card->find("Lock")) lock->setActive(!open);
        // The card's caption tells the player why a table cannot be picked yet.
        if (GameObject* status = card->find("Status"))
            if (auto* text = status->get<engine::Text>()) {
                // A player of level 3 sees "UNLOCKS AT LEVEL 4" on table 2.
                text->text = open ? "PLAY" : "UNLOCKS AT LEVEL " + std::to_string(UnlocAt[at(i)]);
                text->color = open ? kOpenStatusColour : kLockedStatusColour;
            }
    }
}

// Locked cards stay clickable, which is how the toast gets shown. The level is read again at the
// click, so the decision does not depend on how the card was last drawn.
void HomeScenesingleplayerLobby::TableJoinClick(int tableno) {
    if (!validTable(tableno)) {
        CrapsGameVar::LogString("single-player lobby: no table " + std::to_string(tableno));
        return;
    }
    if (isOpenAt(tableno, LocalPlayer::level())) {
        onJoinTable(tableno);
        return;
    }
    if (fx()) fx()->ShowToast(lockedToast(tableno), 2, ToastPanel);
}

// Indexes the catalogue without a range test of its own; TableJoinClick has already made it. The
// choices are stored in CrapsGameVar before the load starts, because the same scene is loaded for
// whichever table was picked.
void HomeScenesingleplayerLobby::onJoinTable(int tableno) {
    if (LoadingScreen) LoadingScreen->setActive(true);
    CrapsGameVar::SinglePlayerTableno = tableno;
    CrapsGameVar::joinedUpperLimit = roomMaxlimit[at(tableno)];
    // A new table begins on the come-out with no point, whatever phase was stored there before.
    CrapsGameVar::ComeOut = true;
    CrapsGameVar::Marker = 0;
    if (fx()) fx()->StopClip("bgmusic");
    // Table 0 is also where any number outside the catalogue's paying tables falls back to.
    CrapsGameVar::ChipValue = tableChipValues[tableno >= 1 && tableno <= 10 ? at(tableno) : 0];
    CrapsGameVar::LogString("Reached Here1");
    startTask(LoadRealtime(kOfflineTableScene));
}

HomeScenesingleplayerLobby* buildSinglePlayerLobby(GameObject* canvas) {
    GameObject* panel = ui::makeScreen(canvas, "SinglePlayerLobby", {0.03f, 0.07f, 0.1f, 0.97f});
    // Hidden before anything is added, so nothing on it wakes before the player opens it.
    panel->setActive(false);

    ui::makeText(panel, "Title", "SINGLE PLAYER", {0, 455}, {1000, 110}, ui::kTitleFont, ui::kButtonColour);
    ui::makeText(panel, "Subtitle", "Pick a table - higher levels open higher stakes", {0, 370}, {1200, 60}, 32);
    engine::Button* back = ui::makeCloseButton(panel, "lobbyclose", ui::kReference);
    GameObject* wallet = ui::makePanel(panel, "Wallet", {360, 90}, ui::kBarBackColour, {620, 455});
    ui::makeImage(wallet, "ChipIcon", "chip", {-135, 0}, {64, 64}, ui::kButtonColour);
    engine::Text* balance = ui::makeText(wallet, "Balance", "", {30, 0}, {260, 80}, 44, ui::kTextColour);

    // Holds nothing but the cards, added in table order, since SetTableLocks and the listener loop
    // below take child i as table i.
    GameObject* content = GameObject::create("ScrollContentLobby", panel);
    ui::place(content, {0, -80}, {1760, 820});
    std::array<SpriteLook, kSinglePlayerTableCount> on, off;
    for (int i = 0; i < kSinglePlayerTableCount; ++i) {
        // Four cards to a row: table 6 is column 2 of row 1, so x = -630 + 840 = 210 and y = 280 -
        // 280 = 0. The last row holds three, tables 8 to 10.
        const float x = -630.0f + 420.0f * static_cast<float>(i % 4);
        const float y = 280.0f - 280.0f * static_cast<float>(i / 4);
        on[at(i)] = {"lobby_room_" + std::to_string(i) + "_on", kOpenColour};
        off[at(i)] = {"lobby_room_" + std::to_string(i) + "_off", kLockedColour};
        GameObject* card = ui::makeButton(content, "table" + std::to_string(i), "", {x, y}, kCardSize, kOpenColour)
                               ->gameObject();
        // The button's own caption is not used: the card has its own lines.
        engine::destroyImmediate(card->find("Label"));
        // Players count from 1, so the object "table0" reads "TABLE 1"; the toast, the log and the
        // catalogue work with the number from 0.
        ui::makeText(card, "Name", "TABLE " + std::to_string(i + 1), {0, 80}, {380, 60}, 44, ui::kTextColour)->bold =
            true;
        ui::makeText(card, "Limit", "LIMIT $" + ToKMBT(HomeScenesingleplayerLobby::roomMaxlimit[at(i)]), {0, 25},
                     {380, 50}, 32);
        ui::makeText(card, "Chips", chipList(HomeScenesingleplayerLobby::tableChipValues[at(i)]), {0, -25},
                     {380, 50}, 28, {0.85f, 0.9f, 0.88f, 1});
        // "PLAY" and the hidden lock are only starting values; the update at the end of this
        // function sets them by level.
        ui::makeText(card, "Status", "PLAY", {0, -85}, {380, 50}, 32, kOpenStatusColour);
        engine::Image* lock = ui::makeImage(card, "Lock", "lobby/lock", {160, 80}, {56, 56});
        // Lets a tap on the lock picture reach the card's button beneath it.
        lock->raycastTarget = false;
        lock->gameObject()->setActive(false);
    }

    // LoadingScreen and ToastPanel are not set here; onJoinTable skips a null LoadingScreen.
    auto* lobby = panel->addWith<HomeScenesingleplayerLobby>([&](HomeScenesingleplayerLobby& l) {
        l.ScrollContentLobby = content;
        l.lobbyRoomONsprite = on;
        l.lobbyRoomOFFsprite = off;
        l.Balance = balance;
    });
    // Added once the lobby exists, as the listeners call into it. Capturing i by value gives each
    // card its own number; a reference would outlive the loop variable.
    for (int i = 0; i < kSinglePlayerTableCount; ++i)
        content->child(i)->get<engine::Button>()->addListener([lobby, i] { lobby->TableJoinClick(i); });
    back->addListener([lobby] { lobby->Hide(); });
    lobby->updatesingleplayerlobby();
    return lobby;
}

}  // namespace bs
