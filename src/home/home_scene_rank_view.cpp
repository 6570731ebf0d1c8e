// The leaderboards' look: tabs, the countdown, the four lists with their rows, the own-rank
// bars and the detail card, on one card of the home screen.
#include "home/board_kit.h"
#include "home/home_scene_rank.h"
#include "presentation/ui_kit.h"
#include "services/core_web_api.h"

namespace bs {
namespace {

using engine::GameObject;
using engine::Vec2;

// Placement is from the centre of the parent, so the list spans x from -880 to 280 and y from -300
// to 260. That leaves 50 units before the detail card, whose left edge is at 600 - 540 / 2 = 330.
// The loading text, the error line and the own-rank bars are placed from the same two values and
// move with them.
constexpr Vec2 kListAt{-300, -20};
constexpr Vec2 kListSize{1160, 560};
constexpr float kRowHeight = 96;
// Rows are 16 units narrower than the list. The own-rank bar lies outside the list and takes its
// full width instead.
constexpr float kRowWidth = 1144;

// A thin gold frame around the row, shown on the row whose card is open.
void makeSelectionMark(GameObject* row, Vec2 size) {
    GameObject* mark = GameObject::create("Selfselect", row);
    ui::place(mark, {}, size);
    // Each strip is moved inwards by half its thickness, so its outer edge meets the row's edge.
    // On a 96 high row the top strip is centred at 48 - 2.5 = 45.5.
    const float t = 5;
    ui::makePanel(mark, "Top", {size.x, t}, boards::kGold, {0, size.y / 2 - t / 2});
    ui::makePanel(mark, "Bottom", {size.x, t}, boards::kGold, {0, -size.y / 2 + t / 2});
    ui::makePanel(mark, "Left", {t, size.y}, boards::kGold, {-size.x / 2 + t / 2, 0});
    ui::makePanel(mark, "Right", {t, size.y}, boards::kGold, {size.x / 2 - t / 2, 0});
    mark->setActive(false);
}

// A label that shows through to its row: presses go to the row's list, for dragging.
engine::Text* label(GameObject* parent, const std::string& name, Vec2 at, Vec2 size, float font, engine::Color colour,
                    engine::Text::Align align = engine::Text::Align::Center) {
    return ui::makeText(parent, name, "", at, size, font, colour, align);
}

}  // namespace

// Builds the widgets and stores their pointers in the `RankElement`; the texts and the picture
// stay empty until the row is given its data. List rows and own-rank bars share this layout and
// differ in size, background and right end.
RankElement* makeRankRow(GameObject* parent, HomeSceneRank* screen, int kind, bool ownBar) {
    const Vec2 size{ownBar ? kListSize.x : kRowWidth, ownBar ? 110.0f : kRowHeight};
    GameObject* row = GameObject::create(ownBar ? "OwnRank" : "RankElement", parent);
    ui::place(row, {}, size);
    auto* element = row->add<RankElement>();
    element->PlayerRanke = ownBar;
    element->kind = kind;
    element->screen = screen;

    // The row has already been created under `parent`, so the count includes it: the first row
    // counts 1 and gets `kRow`, the second counts 2 and gets `kRowAlt`. Counting before the row is
    // created would swap the two colours.
    const bool odd = parent && parent->childCount() % 2 == 0;
    // Made before the other parts because it has to be the row's first child.
    GameObject* back = ui::makePanel(row, "rannkbgobject", size, ownBar ? boards::kTabOff : (odd ? boards::kRowAlt : boards::kRow));
    if (ownBar) ui::makePanel(back, "Accent", {8, size.y}, boards::kGold, {-size.x / 2 + 4, 0});
    makeSelectionMark(back, size);
    element->rannkbgobject = back;

    // Offsets run from the left edge, so the columns line up for both widths: the rank sits at
    // -572 + 70 = -502 in a list row and at -580 + 70 = -510 in the own bar.
    const float left = -size.x / 2;
    engine::Image* medal = ui::makeImage(row, "Medal", "#circle", {left + 70, 0}, {70, 70});
    // The picture must not take presses, or a drag begun on it would not reach the list behind.
    medal->raycastTarget = false;
    ui::makeText(medal->gameObject(), "MedalRank", "", {0, 0}, {70, 60}, 36, ui::kButtonTextColour)->bold = true;
    // The medal and the plain rank number share one spot, so showing both would overlap them.
    // `MedalRank` is a child of the medal and is hidden along with it.
    medal->gameObject()->setActive(false);
    element->medal = medal;
    element->playerrank = label(row, "playerrank", {left + 70, 0}, {120, 60}, 38, ui::kTextColour);
    element->playerrank->bold = true;

    ui::makePanel(row, "AvatarBack", {80, 80}, boards::kInset, {left + 175, 0})->get<engine::Image>()->raycastTarget = false;
    element->playerimg = ui::makeImage(row, "playerimg", "", {left + 175, 0}, {74, 74});
    element->playerimg->raycastTarget = false;
    element->playername = label(row, "playername", {left + 415, 0}, {360, 60}, 36, ui::kTextColour,
                                engine::Text::Align::Left);
    element->playerlevel = label(row, "playerlevel", {left + 700, 0}, {200, 56}, 30, boards::kSoft);
    element->playerbalance = label(row, "playerbalance", {left + 920, 0}, {230, 60}, 36, boards::kGold);
    element->playerbalance->bold = true;
    // `InfoBtn` is set in the other branch only and stays null on an own bar, so code that handles
    // both sorts of row has to check it.
    if (ownBar) {
        // The own bar has no info button; its caption says whose row it is.
        ui::makeText(row, "YouCaption", "YOU", {size.x / 2 - 55, 0}, {100, 56}, 34, boards::kGold)->bold = true;
    } else {
        engine::Button* info = ui::makeButton(row, "InfoBtn", "i", {size.x / 2 - 50, 0}, {68, 68}, boards::kTabOff);
        info->gameObject()->get<engine::Image>()->sprite = "#circle";
        // Depends on `makeButton` naming its caption child "Label"; the tab captions further down
        // are found the same way.
        auto* caption = info->gameObject()->find("Label")->get<engine::Text>();
        caption->color = boards::kGold;
        caption->bold = true;
        element->InfoBtn = info;
    }
    return element;
}

// The component goes on the frame's root and the widgets under its card. The order matters in
// places: the tabs and boards must exist before their pointers are used, and the stat cells before
// they are recoloured by name.
HomeSceneRank* buildRankPanel(GameObject* canvas) {
    const boards::PanelFrame frame = boards::makePanelFrame(canvas, "RankPanel", "LEADERBOARD");
    GameObject* card = frame.card;
    auto* screen = frame.root->add<HomeSceneRank>();
    HomeSceneRank::instance = screen;

    // The two boards and, under them, everybody or friends.
    screen->weeklyTab = boards::makeTab(card, "weekly", "WEEKLY", {-745, 330}, {250, 80});
    screen->tournamentTab = boards::makeTab(card, "tournament", "TOURNAMENT", {-475, 330}, {270, 80});
    screen->globalTab = boards::makeTab(card, "global", "GLOBAL", {-160, 330}, {220, 70});
    screen->friendsTab = boards::makeTab(card, "friends", "FRIENDS", {75, 330}, {220, 70});
    screen->tournamentTab->gameObject()->find("Label")->get<engine::Text>()->fontSize = 34;
    screen->weeklyTab->gameObject()->find("Label")->get<engine::Text>()->fontSize = 34;
    screen->weeklyTab->addListener(screen, [screen] { screen->onTabClick(0); });
    screen->tournamentTab->addListener(screen, [screen] { screen->onTabClick(1); });
    // One pair of buttons serves both boards, so `istournment` is read at the moment of the press.
    // The index passed is 1 for global and 0 for friends, the reverse of `kind`, where the global
    // board has the lower number.
    screen->globalTab->addListener(screen, [screen] {
        boards::playClip("buttonclick");
        if (screen->istournment)
            screen->onIneerTabClickTournment(1);
        else
            screen->onIneerTabClickWeekly(1);
    });
    screen->friendsTab->addListener(screen, [screen] {
        boards::playClip("buttonclick");
        if (screen->istournment)
            screen->onIneerTabClickTournment(0);
        else
            screen->onIneerTabClickWeekly(0);
    });
    // The back button comes with the panel frame and is looked up by name at any depth.
    card->findDeep("back")->get<engine::Button>()->addListener(screen, [screen] { screen->OnRankingBtnClick("back"); });

    // The weekly reset, in the right column's top.
    GameObject* clock = ui::makePanel(card, "WeeklyReset", {540, 110}, boards::kRow, {600, 325});
    screen->weeklyReset = clock;
    clock->setActive(false);
    ui::makeText(clock, "Caption", "WEEK ENDS IN", {0, 32}, {500, 36}, 26, boards::kSoft);
    screen->dayLeftText = ui::makeText(clock, "dayLeftText", "", {-150, -18}, {200, 56}, 40, ui::kTextColour);
    screen->dayLeftText->bold = true;
    const float hx[3] = {20, 120, 220};
    // Addresses of the screen's own fields, so the loop below fills the three members directly.
    engine::Text** parts[3] = {&screen->timeLeftHrText, &screen->timeLeftMinText, &screen->timeLeftSecText};
    const char* names[3] = {"timeLeftHrText", "timeLeftMinText", "timeLeftSecText"};
    for (int i = 0; i < 3; ++i) {
        *parts[i] = ui::makeText(clock, names[i], "", {hx[i], -18}, {80, 56}, 44, ui::kTextColour);
        (*parts[i])->bold = true;
        // A colon stands halfway between two numbers, at x 70 and 170, and none follows the
        // seconds. They are collected so that they can be changed together.
        if (i < 2) screen->timeColons.push_back(ui::makeText(clock, "Colon", ":", {hx[i] + 50, -16}, {20, 56}, 44));
    }

    // The lists: one tab object per board, each with its global and friends list.
    auto makeBoard = [&](const char* name, const char* global, const char* social, RankElement*& own, int kind) {
        GameObject* tab = GameObject::create(name, card);
        // The tab has the card's size and centre, so positions inside it equal positions on the
        // card.
        ui::place(tab, {}, card->size);
        engine::ScrollRect* g = boards::makeScrollList(tab, global, kListAt, kListSize);
        engine::ScrollRect* s = boards::makeScrollList(tab, social, kListAt, kListSize);
        // Both lists occupy the same place, so only one of them may be active at a time. The
        // global one starts visible.
        s->gameObject()->setActive(false);
        GameObject* ownHolder = GameObject::create("OwnRankHolder", tab);
        // The bar's centre is at -20 - 280 - 75 = -375. With a height of 110 its top is at -320,
        // 20 units below the list's bottom edge.
        ui::place(ownHolder, {kListAt.x, kListAt.y - kListSize.y / 2 - 75}, {kListSize.x, 110});
        // `own` is a reference to the screen's pointer, so this sets `localRank` or
        // `Tournmentrank`. One bar serves both lists of its board and carries the global kind, 0
        // or 2.
        own = makeRankRow(ownHolder, screen, kind, true);
        return std::pair{tab, std::pair{g, s}};
    };
    auto weekly = makeBoard("WeeklyBoard", "WGlobalContainer", "WSocialContainer", screen->localRank, 0);
    auto tournament = makeBoard("TournamentBoard", "TGlobalContainer", "TSocialContainer", screen->Tournmentrank, 2);
    screen->weeklyTabObject = weekly.first;
    screen->WGlobalContainer = weekly.second.first;
    screen->WSocialContainer = weekly.second.second;
    screen->tournamentTabObject = tournament.first;
    screen->TGlobalContainer = tournament.second.first;
    screen->TSocialContainer = tournament.second.second;
    // Matches `istournment`, which starts false; the flag and the visible tab have to change
    // together.
    tournament.first->setActive(false);
    // The own-rank bar sits under the list; the holder is the row's place.
    screen->localRank->gameObject()->parent()->setActive(true);

    engine::Text* loading = ui::makeText(card, "LoadingText", "LOADING...", kListAt, {600, 80}, 44, boards::kSoft);
    screen->loadingText = loading->gameObject();
    // Text and button share this parent, so a single `setActive` shows or hides both. It takes the
    // same place as the loading text, so the two should not be visible together.
    GameObject* error = GameObject::create("BoardError", card);
    ui::place(error, kListAt, {700, 260});
    ui::makeText(error, "ErrorText", HomeSceneRank::kBoardAway, {0, 50}, {700, 110}, 36, boards::kSoft);
    ui::makeButton(error, "rankretry", "RETRY", {0, -70}, {240, 90})->addListener(screen, [screen] { screen->retryBoard(); });
    error->setActive(false);
    screen->errorLine = error;

    // The detail card of the row tapped.
    GameObject* detail = ui::makePanel(card, "DetailCard", {540, 740}, boards::kRow, {600, -110});
    ui::makePanel(detail, "PictureBack", {160, 160}, boards::kInset, {0, 262});
    screen->cardPicture = ui::makeImage(detail, "CardPicture", "", {0, 262}, {150, 150});
    screen->cardName = ui::makeText(detail, "CardName", "", {0, 150}, {520, 60}, 36, ui::kTextColour);
    screen->cardName->bold = true;
    ui::makeText(detail, "LevelCaption", "LEVEL", {-60, 100}, {120, 40}, 28, boards::kSoft);
    screen->cardLevel = ui::makeText(detail, "CardLevel", "", {60, 100}, {120, 40}, 32, ui::kTextColour);
    screen->cardRank = ui::makeText(detail, "CardRank", "", {-130, 40}, {240, 60}, 44, boards::kGold);
    screen->cardRank->bold = true;
    screen->cardBalance = ui::makeText(detail, "CardBalance", "", {130, 40}, {240, 60}, 44, boards::kGold);
    screen->cardBalance->bold = true;
    screen->cardRounds = boards::makeStat(detail, "CardRounds", "ROUNDS", {-130, -50}, {250, 110}, 40);
    screen->cardWinRate = boards::makeStat(detail, "CardWinRate", "WIN RATE", {130, -50}, {250, 110}, 40);
    screen->cardBet = boards::makeStat(detail, "CardBet", "TOTAL BET", {-130, -170}, {250, 110}, 40);
    screen->cardWin = boards::makeStat(detail, "CardWin", "TOTAL WON", {130, -170}, {250, 110}, 40);
    screen->cardRewards = boards::makeStat(detail, "CardRewards", "REWARDS COMPLETED", {0, -290}, {510, 110}, 40);
    // `makeStat` hands back the value text, so the cell behind it is found by the stat's name plus
    // "Cell". The cells get the inset colour because the card itself is `kRow`. A stat added above
    // needs an entry here as well.
    for (engine::GameObject* cell : {detail->find("CardRoundsCell"), detail->find("CardWinRateCell"),
                                     detail->find("CardBetCell"), detail->find("CardWinCell"),
                                     detail->find("CardRewardsCell")})
        cell->get<engine::Image>()->color = boards::kInset;

    // The friends boards come back through the backend client.
    const engine::Ref<HomeSceneRank> self(screen);
    // These callbacks belong to `CoreWebAPI`, not to the screen, and a reply can arrive after the
    // screen is gone. `self` then yields null and the reply is dropped, where a captured raw
    // pointer would dangle.
    CoreWebAPI::OnSocialRankeingLeaderBoard = [self](const DashboardHeader& h) {
        if (HomeSceneRank* s = self.get()) s->OnSocialRankeingLeaderBoard(h);
    };
    CoreWebAPI::OnSocialTournmentRankeingLeaderBoard = [self](const DashboardHeader& h) {
        if (HomeSceneRank* s = self.get()) s->OnSocialTournmentRankeingLeaderBoard(h);
    };
    return screen;
}

}  // namespace bs
