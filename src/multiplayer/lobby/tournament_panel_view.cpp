// The tournament panel's look: the three table cards with their stake, padlock and join button,
// the balance and the back button.
#include "multiplayer/lobby/tournament_panel.h"
#include "presentation/ui_kit.h"
#include "profile/money_text.h"

namespace bs {
namespace {

using engine::GameObject;

// Builds the tournament panel hidden, with one card per table, and hands its widgets to a
// HomeSceneTournment. For each table it prepares an open and a locked look; the component picks
// one by comparing the balance with the stake when the panel is displayed. Card order carries
// meaning, since the component takes a card's place in the grid as its table number.
constexpr engine::Color kTournamentPurple{0.42f, 0.18f, 0.58f, 1.0f};
constexpr engine::Color kLockedCard{0.22f, 0.24f, 0.27f, 1.0f};
constexpr engine::Color kSoft{0.85f, 0.88f, 0.9f, 1.0f};
constexpr engine::Vec2 kCardSize{500, 600};

// Indexed by table like kTableStakes. If kTableCount grows without a new title here, the last
// entries are null pointers, which the text calls below cannot take.
constexpr const char* kTableTitles[HomeSceneTournment::kTableCount] = {"BRONZE CUP", "SILVER CUP", "GOLD CUP"};

// The table number counts from 0 here, so sprite(0, "on") gives "tournament_table_0_on", while the
// button of that same table is named "tournament1".
std::string sprite(int table, const char* state) { return "tournament_table_" + std::to_string(table) + "_" + state; }

}  // namespace

HomeSceneTournment* buildTournamentPanel(GameObject* canvas) {
    GameObject* panel = ui::makeScreen(canvas, "TournamentPanel", {0.05f, 0.03f, 0.1f, 1});
    // Hidden before anything is added, so nothing on it wakes before the player opens it.
    panel->setActive(false);
    ui::makeText(panel, "Title", "TOURNAMENT", {0, 455}, {1000, 110}, ui::kTitleFont, ui::kButtonColour);
    ui::makeText(panel, "Subtitle", "Every chip you win at these tables counts on the tournament board", {0, 370},
                 {1400, 60}, 32);
    engine::Button* back =
        ui::makeCloseButton(panel, "tournamentclose", ui::kReference);
    GameObject* wallet = ui::makePanel(panel, "Wallet", {360, 90}, ui::kBarBackColour, {620, 455});
    ui::makeImage(wallet, "ChipIcon", "chip", {-135, 0}, {64, 64}, ui::kButtonColour);
    engine::Text* balance = ui::makeText(wallet, "Balance", "", {30, 0}, {260, 80}, 44, ui::kTextColour);

    // Holds nothing but the cards: another child placed before or between them would shift the
    // table numbers.
    GameObject* grid = GameObject::create("TournamentGrid", panel);
    ui::place(grid, {0, -70}, {1700, 640});
    std::array<SpriteLook, HomeSceneTournment::kTableCount> locked, open;
    std::array<engine::Text*, HomeSceneTournment::kTableCount> states{};
    for (int i = 0; i < HomeSceneTournment::kTableCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::int64_t stake = HomeSceneTournment::kTableStakes[at];
        open[at] = {sprite(i, "on"), kTournamentPurple};
        locked[at] = {sprite(i, "off"), kLockedCard};
        // The whole card is the table's button, as the cards of the single-player lobby are.
        GameObject* card = ui::makeButton(grid, "tournament" + std::to_string(i + 1), "",
                                          {-560.0f + 560.0f * static_cast<float>(i), 0}, kCardSize, kTournamentPurple)
                               ->gameObject();
        // The card writes its own captions below, so the empty label that came with the button is
        // removed.
        engine::destroyImmediate(card->find("Label"));
        ui::makeText(card, "Name", kTableTitles[i], {0, 230}, {460, 70}, 48, ui::kButtonColour)->bold = true;
        ui::makeText(card, "Number", "TABLE " + std::to_string(i + 1), {0, 165}, {460, 50}, 30, kSoft);
        engine::Text* stakeLabel =
            ui::makeText(card, "Stake", HomeSceneTournment::stakeText(stake), {0, 40}, {460, 130}, 96, ui::kTextColour);
        stakeLabel->bold = true;
        ui::makeText(card, "Entry", "ENTRY AND TABLE LIMIT", {0, -60}, {460, 44}, 26, kSoft);
        // OPEN and the hidden padlock are starting values that agree with each other;
        // showTableLooks sets both again on each display.
        states[at] = ui::makeText(card, "State", "OPEN", {0, -175}, {300, 60}, 40, ui::kButtonColour);
        states[at]->bold = true;
        // The padlock stands beside the state caption, clear of the title.
        engine::Image* lock = ui::makeImage(card, "Lock", "lobby/lock", {-140, -175}, {60, 60});
        // The padlock lies on top of the card's button and must not catch the taps meant for it.
        lock->raycastTarget = false;
        lock->gameObject()->setActive(false);
    }

    auto* tournament = panel->addWith<HomeSceneTournment>([&](HomeSceneTournment& t) {
        t.GridParent = grid;
        t.LockTournament = locked;
        t.UnlockTournament = open;
        t.Balance = balance;
        t.stateLabels = states;
    });
    // Only the back button is wired here. InatializeTournment wires the cards and first removes
    // their listeners, so one added to a card at this point would be lost.
    back->addListener(tournament, [tournament] { tournament->Hide(); });
    return tournament;
}

}  // namespace bs
