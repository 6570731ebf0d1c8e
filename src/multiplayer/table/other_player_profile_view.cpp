// The profile card's look: a framed card over the table with the picture, name, balance, level
// and rank along the top, the eight statistics in two columns, the close button, and the removal
// button beside the header (shown only in private rooms).
#include "multiplayer/table/other_player_profile_view.h"

#include "multiplayer/table/other_player_profile.h"
#include "presentation/ui_kit.h"
#include "table/craps_table.h"
#include "table/seat_block.h"

namespace bs {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Text;
using engine::Vec2;

constexpr Vec2 kCard{1000, 720};
constexpr Color kCaption{0.75f, 0.78f, 0.82f, 1};
constexpr Color kRowShade{1, 1, 1, 0.05f};
constexpr float kRowFont = 28;

struct StatRow {
    const char* name;
    const char* caption;
    engine::Ref<Text> Craps_MultiplayerScene3DOtherPlayerprofile::*field;
};

// The eight statistics: left column first, top to bottom.
constexpr std::array<StatRow, 8> kRows{{
    {"TournmentPlayedNo", "Tournaments", &Craps_MultiplayerScene3DOtherPlayerprofile::TournmentPlayedNo},
    {"MultiplayerPlayedNo", "Multiplayer Games", &Craps_MultiplayerScene3DOtherPlayerprofile::MultiplayerPlayedNo},
    {"RoundsPlayedNo", "Rounds Played", &Craps_MultiplayerScene3DOtherPlayerprofile::RoundsPlayedNo},
    {"WinRate", "Win Rate", &Craps_MultiplayerScene3DOtherPlayerprofile::WinRate},
    {"TotalBets", "Total Bets", &Craps_MultiplayerScene3DOtherPlayerprofile::TotalBets},
    {"TotalWins", "Total Wins", &Craps_MultiplayerScene3DOtherPlayerprofile::TotalWins},
    {"RewardsCompleted", "Rewards Completed", &Craps_MultiplayerScene3DOtherPlayerprofile::RewardsCompleted},
    {"BadgesEarned", "Badges Earned", &Craps_MultiplayerScene3DOtherPlayerprofile::BadgesEarned},
}};

Text* leftText(GameObject* parent, const std::string& name, Vec2 at, float width, float font, Color colour = ui::kTextColour) {
    return ui::makeText(parent, name, "", at, {width, font + 14}, font, colour, Text::Align::Left);
}

void noPresses(GameObject* object) {
    if (auto* image = object->get<engine::Image>()) image->raycastTarget = false;
}

}  // namespace

Craps_MultiplayerScene3DOtherPlayerprofile* buildOtherPlayerProfile(GameObject* canvas, GameObject* sceneObject,
                                                                    const std::array<CrapsSeatBlock3D*, 4>& seats,
                                                                    CrapsTable3D* table) {
    // A modal card: presses around it go nowhere, and it draws over the seats and the table. The
    // box is the gold frame, its first child the card's face.
    GameObject* box = ui::makePanel(canvas, "OtherPlayerBox", {kCard.x + 12, kCard.y + 12}, Color{0.86f, 0.66f, 0.19f, 0.7f},
                                    {0, -30});
    box->get<engine::Image>()->modal = true;
    noPresses(ui::makePanel(box, "Face", kCard, Color{0.06f, 0.09f, 0.13f, 0.98f}));

    Text* title = ui::makeText(box, "Title", "PLAYER PROFILE", {0, 318}, {680, 56}, 42, ui::kButtonColour);
    title->bold = true;

    // The header: picture on the left, the player's figures beside it.
    GameObject* pictureBack = ui::makePanel(box, "PictureFrame", {212, 212}, Color{0, 0, 0, 0.45f}, {-345, 150});
    noPresses(pictureBack);
    engine::Image* picture = ui::makeImage(box, "OtherplayerImage", "", {-345, 150}, {200, 200}, Color::clear());
    picture->raycastTarget = false;
    Text* name = leftText(box, "OtherPlayerName", {40, 228}, 480, 44);
    name->bold = true;
    Text* balance = leftText(box, "OtherPlayerBalance", {40, 168}, 480, 38, ui::kButtonColour);
    Text* level = leftText(box, "OtherPlayerlevel", {40, 114}, 480, 30);
    Text* rank = leftText(box, "OtherPlayerrank", {40, 66}, 480, 30);
    engine::Button* remove = ui::makeButton(box, "removeplayer", "REMOVE", {385, 90}, {190, 70}, ui::kButtonAltColour);
    remove->gameObject()->setActive(false);

    GameObject* divider = ui::makePanel(box, "Divider", {920, 3}, Color{0.86f, 0.66f, 0.19f, 0.6f}, {0, 24});
    noPresses(divider);

    auto* card = sceneObject->addWith<Craps_MultiplayerScene3DOtherPlayerprofile>(
        [&](Craps_MultiplayerScene3DOtherPlayerprofile& p) {
            p.OtherPlayerBox = box;
            p.OtherplayerImage = picture;
            p.OtherPlayerName = name;
            p.OtherPlayerBalance = balance;
            p.OtherPlayerlevel = level;
            p.OtherPlayerrank = rank;
            p.RemovePlayer = remove;
        });

    // The statistics: two columns of four, each row its caption and its value.
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const float x = i < 4 ? -240.0f : 240.0f;
        const float y = -12.0f - 66.0f * static_cast<float>(i % 4);
        GameObject* row = ui::makePanel(box, std::string("Row") + kRows[i].name, {460, 56}, kRowShade, {x, y});
        noPresses(row);
        ui::makeText(row, "Caption", kRows[i].caption, {-85, 0}, {270, 44}, 26, kCaption, Text::Align::Left);
        card->*kRows[i].field = leftText(row, std::string("Card") + kRows[i].name, {140, 0}, 170, kRowFont);
    }

    engine::Button* close = ui::makeCloseButton(box, "profileclose", kCard, {60, 50});
    close->addListener(card, [card] { card->OtherPlayerProfileHide(); });
    box->setActive(false);

    // Every other seat's panel opens that seat's card.
    for (int i = 1; i < static_cast<int>(seats.size()); ++i) {
        CrapsSeatBlock3D* seat = seats[static_cast<std::size_t>(i)];
        GameObject* panel = seat ? seat->panel.get() : nullptr;
        if (!panel) continue;
        auto* button = panel->get<engine::Button>();
        if (!button) button = panel->add<engine::Button>();
        const int number = i + 1;
        button->addListener(card, [card, number] { card->PlayerBoxClick(number); });
    }
    if (table) table->OtherPlayerPanel = box;
    return card;
}

}  // namespace bs
