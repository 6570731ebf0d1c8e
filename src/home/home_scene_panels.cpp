// The home screen's panels: the lobbies, private rooms and tournaments, the meta-game panels,
// the free-chips panel, the watch-a-video panels and the more-games pop-up template.
#include <string>

#include "home/home_controller.h"
#include "home/home_scene_gift.h"
#include "home/home_scene_parts.h"
#include "home/home_scene_rank.h"
#include "home/home_screen_statistcs.h"
#include "home/homescene_feedback.h"
#include "multiplayer/lobby/multiplayer_lobby.h"
#include "multiplayer/lobby/private_rooms.h"
#include "multiplayer/lobby/tournament_panel.h"
#include "offline/singleplayer_lobby.h"
#include "presentation/ui_kit.h"

namespace bs::home_scene {
namespace {

using engine::GameObject;

// Builds the home screen's panels and stores their pointers in the HomeSceneUIHandler, through
// which the rest of the screen reaches them. buildPanels() has to run before the overlays are
// built, since those hand the loading bar, splash and toast panel to the lobbies found in the
// handler. The video cards and the more-games pop-up share the card made here: a modal panel with
// ribbon, title and message, to which each caller adds its own buttons. Cards that must not show
// at first are switched off, or put under a switched-off parent.
GameObject* makeCardPanel(GameObject* parent, const std::string& name, const std::string& title,
                          const std::string& message) {
    GameObject* card = ui::makePanel(parent, name, {1000, 600}, ui::kPanelColour);
    // A dialog like the others: the screen behind lies under its shade and waits for it.
    card->get<engine::Image>()->modal = true;
    ui::makeImage(card, "Ribbon", "", {0, 240}, {1000, 120}, ui::kButtonAltColour);
    ui::makeText(card, "Title", title, {0, 240}, {960, 110}, ui::kTitleFont)->bold = true;
    ui::makeText(card, "Message", message, {0, 60}, {920, 160}, 40);
    return card;
}

}  // namespace

void buildPanels(GameObject* canvas, HomeSceneUIHandler* ui) {
    ui->SinglePlayerPanel = buildSinglePlayerLobby(canvas);
    ui->MultiplayerPanel = buildMultiplayerLobby(canvas);
    // The lobby can change the player's profile, so the header is redrawn on its signal.
    ui->MultiplayerPanel->profileChanged.connect(ui, [ui] { ui->updateUI(); });
    ui->PrivateRoomPanel = buildPrivateRooms(canvas);

    ui->tournamentPanel = buildTournamentPanel(canvas);
    // The reconnect offer of a tournament join: the connection is started again when it is down
    // (the introduction follows each reconnect), and the home screen introduces the player.
    ui->tournamentPanel->SendHomePlayerInfo = [] {
        const HomeConnections& link = HomeSceneController::connections;
        // Down means neither open nor connecting, so an attempt in progress is not doubled.
        // Entries that are not set count as neither.
        const bool down = !(link.socketOpen && link.socketOpen()) && !(link.socketConnecting && link.socketConnecting());
        if (down && link.connectSocket) link.connectSocket();
        // Sends at once when the socket is open and does nothing otherwise.
        if (HomeSceneController* controller = HomeSceneController::instance) controller->SendPlayerInfo();
    };

    ui->RankPanel = buildRankPanel(canvas);
    ui->GiftPanel = buildGiftPanel(canvas);
    ui->Feedbackpanel = buildFeedbackPanel(canvas);
    ui->StatisticsPanel = buildStatisticsPanel(canvas);
    ui->BounsPanel = buildBonusPanel(canvas);
    ui->GiftPanelGO = buildFreeChipsPanel(canvas);
    // The spin and mystery panels belong to the free-chips panel, so that one must be built first;
    // the handler only keeps shortcuts to them.
    ui->SpinwheelPanel = ui->GiftPanelGO->SpinPanel;
    ui->MysterAnimationPanel = ui->GiftPanelGO->MysteryPanel;
    if (auto* wheel = ui->SpinwheelPanel->get<SpinWheelAnimation>()) ui->spinWheelButton = wheel->SpinWheelButtonEnable;
    ui->DailyTaskPanel = buildDailyTaskPanel(canvas);
    // The rewards panel comes with the daily tasks, so it can be read only after they are built.
    ui->RewardsPanel = ui->DailyTaskPanel->rewards;
    ui->SettingsPanel = buildSettingsPanel(canvas);
    ui->RulesPanel = buildRulesPanel(canvas);
}

void buildWatchVideo(GameObject* canvas, HomeSceneUIHandler* ui) {
    // One dark full-screen parent holds the three cards. It starts hidden while the earn card
    // below stays switched on, so activating the parent brings up the offer first.
    GameObject* parent = ui::makeScreen(canvas, "watchVideoPanelParent", {0, 0, 0, 0.72f});
    parent->setActive(false);
    ui->watchVideoPanelParent = parent;
    ui->AdsPanel = parent;

    GameObject* earn = makeCardPanel(parent, "earnChipsPanel", "FREE CHIPS",
                                     "Watch a short video and the chips are yours.");
    ui->earnChipsPanel = earn;
    route(ui::makeButton(earn, "watchavideo", "WATCH", {-170, -200}, {300, 96}), ui);

    GameObject* congrats = makeCardPanel(parent, "congratsPanel", "CONGRATULATIONS!", "");
    engine::Text* amount = ui::makeText(congrats, "RewardAmountDisplay", "", {0, 10}, {900, 90}, 56, ui::kButtonColour);
    // A child of the amount text, so it is shown and hidden together with it.
    ui::makeText(amount->gameObject(), "RewardAmountLine", "", {0, -80}, {900, 56}, 34, ui::kTextColour);
    congrats->setActive(false);
    ui->congratsPanel = congrats;

    GameObject* failed = makeCardPanel(parent, "failedPanel", "NO VIDEO RIGHT NOW",
                                       "There is no video to watch at the moment.\nPlease try again later.");
    failed->setActive(false);
    ui->failedPanel = failed;

    for (GameObject* card : {earn, congrats, failed}) {
        // The earn card has WATCH at -170, so its CLOSE goes to 170: two 300-wide buttons with a
        // gap of 40. The other cards have one button, in the centre.
        const float x = card == earn ? 170.0f : 0.0f;
        engine::Button* close =
            ui::makeButton(card, "closeadspanel", "CLOSE", {x, -200}, {300, 96}, ui::kButtonAltColour);
        // The three buttons share a name and call the handler directly instead of going through
        // route().
        close->addListener(ui, [ui] { ui->CloseAdsPanel(); });
    }
}

void buildMoreGamesTemplate(GameObject* canvas, HomeSceneUIHandler* ui) {
    GameObject* holder = GameObject::create("HomeTemplates", canvas);
    // The holder is inactive, not the pop-up itself, so the template stays unseen while a copy
    // under an active parent shows without being switched on.
    holder->setActive(false);
    GameObject* pop = makeCardPanel(holder, "MoreGamesPop", "MORE GAMES", "More games from us are on their way.");
    ui::makeButton(pop, "ok", "OK", {0, -200});
    ui->moreGamesTemplate = pop;
}

}  // namespace bs::home_scene
