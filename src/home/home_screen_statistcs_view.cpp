// The statistics screen's look: the profile column, the grid of figures and the edit box.
#include "home/board_kit.h"
#include "home/home_scene_parts.h"
#include "home/home_screen_statistcs.h"
#include "presentation/ui_kit.h"

namespace bs {
namespace {

using engine::GameObject;
using engine::Vec2;

// Builds the statistics panel in code and hands its widgets to the HomeScreenStatistcs component
// through its public pointers. buildStatisticsPanel() makes the frame and the component first,
// since the later steps store their widgets in it and bind their listeners to it; then come the
// profile column, the grid of figures and the edit box. The texts for changing values start empty
// and are filled by Display() or by opening the edit box. The child order inside the avatar grid
// is a contract with onEditBoxDIsplay(), which finds cells, pictures and buttons by index.
engine::Button* plainButton(GameObject* parent, const std::string& name, const std::string& caption, Vec2 at, Vec2 size,
                            engine::Color colour, engine::Color text) {
    engine::Button* b = ui::makeButton(parent, name, caption, at, size, colour);
    auto* label = b->gameObject()->find("Label")->get<engine::Text>();
    label->color = text;
    label->bold = true;
    return b;
}

// Four thin bars leave the middle open, so the cell inside the frame stays visible.
GameObject* frameOf(GameObject* parent, const std::string& name, Vec2 size, float thickness) {
    GameObject* frame = GameObject::create(name, parent);
    ui::place(frame, {}, size);
    const float t = thickness;
    // Each bar is moved inwards by half its thickness to keep the frame within its size: for 146
    // by 146 and a thickness of 6, the top bar is centred at y = 73 - 3 = 70. The bars ignore
    // raycasts, so they do not take taps meant for a cell.
    for (auto [n, s, at] : {std::tuple{"Top", Vec2{size.x, t}, Vec2{0, size.y / 2 - t / 2}},
                            std::tuple{"Bottom", Vec2{size.x, t}, Vec2{0, -size.y / 2 + t / 2}},
                            std::tuple{"Left", Vec2{t, size.y}, Vec2{-size.x / 2 + t / 2, 0}},
                            std::tuple{"Right", Vec2{t, size.y}, Vec2{size.x / 2 - t / 2, 0}}})
        ui::makePanel(frame, n, s, boards::kGold, at)->get<engine::Image>()->raycastTarget = false;
    return frame;
}

void buildEditBox(GameObject* card, HomeScreenStatistcs* screen) {
    GameObject* box = ui::makePanel(card, "EditBox", card->size, boards::kShade);
    // Hidden until onEditBoxDIsplay() opens it, which also wires the avatar buttons.
    box->setActive(false);
    screen->EditBox = box;
    GameObject* inner = ui::makePanel(box, "EditCard", {1200, 780}, boards::kCard, {0, -30});
    ui::makePanel(inner, "Rim", {1200, 6}, boards::kGold, {0, 387});
    ui::makeText(inner, "Title", "EDIT PROFILE", {0, 320}, {1000, 80}, 56)->bold = true;

    ui::makeText(inner, "NameCaption", "NAME", {-470, 220}, {160, 50}, 32, boards::kSoft);
    GameObject* nameBack = ui::makePanel(inner, "NameBack", {620, 90}, boards::kInset, {-70, 220});
    screen->PlayernameEditbox = ui::makeText(nameBack, "PlayernameEditbox", "", {}, {590, 80}, 46, ui::kTextColour,
                                             engine::Text::Align::Left);
    // Has the same place and size as NameBack, so field and label cover each other;
    // OnNameEditClick() swaps them and only one is meant to be on show at a time.
    screen->NameInput = ui::makeInputField(inner, "NameInput", "Your name", {-70, 220}, {620, 90});
    auto* style = screen->NameInput->gameObject()->add<engine::Text>();
    style->fontSize = 46;
    style->color = {0.1f, 0.1f, 0.12f, 1};
    style->align = engine::Text::Align::Left;
    screen->NameInput->gameObject()->setActive(false);
    screen->NameEditBtn = plainButton(inner, "NameEditBtn", "EDIT", {360, 220}, {180, 84}, boards::kTabOff, ui::kTextColour);
    screen->NameEditBtn->addListener(screen, [screen] { screen->OnNameEditClick(); });
    // This wording repeats the rule that validName() enforces on SAVE; the two have to change
    // together.
    ui::makeText(inner, "NameRule", "Letters and digits only, 1 to 12, no spaces", {-70, 155}, {700, 40}, 26, boards::kSoft);

    ui::makePanel(inner, "PreviewBack", {184, 184}, boards::kInset, {0, 20});
    screen->previewImage = ui::makeImage(inner, "previewImage", "", {0, 20}, {170, 170});

    GameObject* grid = GameObject::create("ImageGridParent", inner);
    ui::place(grid, {0, -160}, {1100, 150});
    screen->ImageGridParent = grid;
    for (int i = 0; i < HomeScreenStatistcs::kAvatarCells; ++i) {
        GameObject* cell = GameObject::create("Cell" + std::to_string(i), grid);
        // Centres lie 145 apart around the middle: cell 0 at -435, cell 3 at 0 and cell 6 at 435.
        // Cells 130 wide leave gaps of 15, and the row ends at 500, inside the grid's half width
        // of 550.
        ui::place(cell, {-435.0f + 145.0f * static_cast<float>(i), 0}, {130, 130});
        ui::makePanel(cell, "Back", {130, 130}, boards::kInset);
        // Second child after Back; onEditBoxDIsplay() redraws the built-in avatars through this
        // position.
        engine::Image* picture = ui::makeImage(cell, "Picture", "", {}, {112, 112});
        picture->raycastTarget = false;
        // The numbers 5 and 6 used here match kNoPictureCell and kSocialCell in the behaviour, so
        // another count of built-in avatars means a change in both places.
        if (i < 5) {
            boards::showAvatar(picture, i);
        } else if (i == 5) {
            boards::clearPicture(picture);
            ui::makeText(cell, "None", "NONE", {}, {120, 50}, 28, boards::kSoft);
        } else {
            // The cell keeps this fixed look; the player's own social picture is loaded into the
            // preview, not here.
            picture->color = home_scene::kFacebookBlue;
            ui::makeText(cell, "Social", "f", {}, {120, 100}, 72)->bold = true;
        }
        // The tap button is the cell's third child, over the whole cell.
        GameObject* tap = GameObject::create("Tap", cell);
        ui::place(tap, {}, {130, 130});
        // Clear, so that the picture and caption under the button stay visible.
        tap->add<engine::Image>()->color = engine::Color::clear();
        tap->add<engine::Button>();
        // Cells 5 and 6 already have a caption as third child, which would leave the button at
        // index 3. In cells 0 to 4 it is third anyway.
        tap->setSiblingIndex(2);
    }
    // Created after the seven cells, so it is child 7 and stays out of the loop over cells 0 to 6.
    // It reaches 8 beyond a cell on each side.
    GameObject* selector = frameOf(grid, "ImageSelector", {146, 146}, 6);
    selector->setActive(false);
    screen->ImageSelector = selector;

    plainButton(inner, "close", "CANCEL", {-170, -300}, {280, 90}, boards::kTabOff, ui::kTextColour)
        ->addListener(screen, [screen] { screen->HideEditBox(); });
    plainButton(inner, "save", "SAVE", {170, -300}, {280, 90}, boards::kGold, ui::kButtonTextColour)
        ->addListener(screen, [screen] { screen->SaveEditChanges(); });
}

}  // namespace

HomeScreenStatistcs* buildStatisticsPanel(GameObject* canvas) {
    const boards::PanelFrame frame = boards::makePanelFrame(canvas, "StatisticsPanel", "STATISTICS");
    GameObject* card = frame.card;
    auto* screen = frame.root->add<HomeScreenStatistcs>();
    // Set here too, so the pointer is valid when this function returns, whether or not awake() has
    // run by then.
    HomeScreenStatistcs::instance = screen;
    // The button comes from makePanelFrame() and is used untested, so the frame has to contain a
    // "back" object with a Button.
    card->findDeep("back")->get<engine::Button>()->addListener(screen, [screen] { screen->OnButtonclick("back"); });

    // The player.
    GameObject* profile = ui::makePanel(card, "Profile", {520, 820}, boards::kRow, {-620, -50});
    ui::makePanel(profile, "AvatarFrame", {224, 224}, boards::kGold, {0, 250});
    ui::makePanel(profile, "AvatarBack", {210, 210}, boards::kInset, {0, 250});
    screen->playerimage = ui::makeImage(profile, "playerimage", "", {0, 250}, {200, 200});
    screen->Playername = ui::makeText(profile, "Playername", "", {0, 105}, {480, 70}, 50);
    screen->Playername->bold = true;
    engine::Button* edit =
        plainButton(profile, "editprofile", "EDIT PROFILE", {0, 30}, {320, 76}, boards::kTabOff, ui::kTextColour);
    edit->gameObject()->find("Label")->get<engine::Text>()->fontSize = 32;
    edit->addListener(screen, [screen] { screen->onEditBoxDIsplay(); });
    ui::makeText(profile, "LevelCaption", "LEVEL", {-150, -60}, {160, 50}, 32, boards::kSoft);
    screen->PlayerLevel = ui::makeText(profile, "PlayerLevel", "", {150, -60}, {160, 56}, 44, ui::kTextColour);
    screen->PlayerLevel->bold = true;
    // Only the moving part of the bar is kept, because showAvatar() sets its fillAmount.
    screen->playerlevelprogress = ui::makeFillBar(profile, "playerlevelprogress", {0, -115}, {440, 26}).fill;
    ui::makeText(profile, "BalanceCaption", "BALANCE", {0, -185}, {300, 44}, 30, boards::kSoft);
    screen->PlayerBalance = ui::makeText(profile, "PlayerBalance", "", {0, -240}, {480, 70}, 56, boards::kGold);
    screen->PlayerBalance->bold = true;
    screen->playerrank = ui::makeText(profile, "playerrank", "", {0, -330}, {480, 60}, 42, ui::kTextColour);

    // The figures.
    struct Cell {
        // A pointer to member lets one loop create each label and store it in the matching field
        // of the screen.
        engine::Text* HomeScreenStatistcs::*field;
        const char* name;
        const char* caption;
    };
    // The order sets the place, row by row with three in a row. Eleven entries leave the twelfth
    // place, x 660 and y -260, to the DAILY TASKS button; one more entry would land on it.
    const Cell cells[] = {
        {&HomeScreenStatistcs::TotalRoundsNo, "TotalRoundsNo", "ROUNDS PLAYED"},
        {&HomeScreenStatistcs::WinRate, "WinRate", "WIN RATE"},
        {&HomeScreenStatistcs::RewardsCompleteNotext, "RewardsCompleteNotext", "ACHIEVEMENTS"},
        {&HomeScreenStatistcs::TotalBets, "TotalBets", "TOTAL BETS"},
        {&HomeScreenStatistcs::TotalWIns, "TotalWIns", "TOTAL WINS"},
        {&HomeScreenStatistcs::TournmentBalance, "TournmentBalance", "TOURNAMENT WINNINGS"},
        {&HomeScreenStatistcs::MaxBetNo, "MaxBetNo", "BIGGEST BET"},
        {&HomeScreenStatistcs::MaxWinNo, "MaxWinNo", "BIGGEST WIN"},
        {&HomeScreenStatistcs::TaskCompleteText, "TaskCompleteText", "DAILY TASKS DONE"},
        {&HomeScreenStatistcs::TableMP, "TableMP", "TABLES UNLOCKED"},
        {&HomeScreenStatistcs::TableSP, "TableSP", "TOURNAMENTS OPEN"},
    };
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        // The remainder gives the column and the whole division the row. Entry 7, MaxWinNo, has
        // column 1 and row 2: x = -140 + 400 = 260 and y = 250 - 340 = -90.
        const float x = -140.0f + 400.0f * static_cast<float>(i % 3);
        const float y = 250.0f - 170.0f * static_cast<float>(i / 3);
        screen->*cells[i].field = boards::makeStat(card, cells[i].name, cells[i].caption, {x, y}, {380, 150}, 50);
    }
    plainButton(card, "tasks", "DAILY TASKS", {660, -260}, {380, 150}, boards::kGold, ui::kButtonTextColour)
        ->addListener(screen, [screen] { screen->onTaskbuttonClick(); });

    // Comes last, so the box follows everything on the card that it has to cover.
    buildEditBox(card, screen);
    return screen;
}

}  // namespace bs
