// The home screen's always-visible layers: the felt, the player's header, the three mode cards,
// the free-chips column and the bottom bar.
#include <iterator>
#include <string>
#include <vector>

#include "home/home_scene_parts.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"

namespace bs::home_scene {
namespace {

using engine::GameObject;
using engine::Vec2;

// A button whose caption sits at `captionAt` instead of filling the button.
engine::Button* makeCard(GameObject* parent, const std::string& name, const std::string& caption, Vec2 at, Vec2 size,
                         engine::Color colour, Vec2 captionAt, float captionFont, engine::Color captionColour) {
    engine::Button* button = ui::makeButton(parent, name, caption, at, size, colour);
    // The label is shrunk to a strip around its new position: a 230 wide button with font 34 gets
    // a 210 by 54 label. A button without a label is returned as it was made.
    if (GameObject* label = button->gameObject()->find("Label")) {
        label->localPosition = {captionAt.x, captionAt.y, 0};
        label->size = {size.x - 20, captionFont + 20};
        auto* text = label->get<engine::Text>();
        text->fontSize = captionFont;
        text->color = captionColour;
        text->bold = true;
    }
    return button;
}

// A white die showing `face`, from the dice pictures.
void makeDie(GameObject* parent, const std::string& name, Vec2 at, float size, int face) {
    // A face outside 1 to 6 falls back to 1, so 0 or 7 still names an existing kind of picture.
    // The die takes no presses, which leaves them to the card beneath.
    ui::makeImage(parent, name, "dice/white_" + std::to_string(face < 1 || face > 6 ? 1 : face), at, {size, size})
        ->raycastTarget = false;
}

}  // namespace

// The name is copied when the button is wired, so the object must already have its final name;
// renaming it later does not change where its presses go.
void route(engine::Button* button, HomeSceneUIHandler* ui) {
    const std::string name = button->gameObject()->name;
    button->addListener(ui, [ui, name] { ui->OnUIButtonClick(name); });
}

// Stores the button's image with its two looks on the screen's list. "quick_play", for example,
// gives "quick_play_on" in the given colour and "quick_play_off" in grey. The order is fixed, as
// the looks are picked by index.
void addNetworkButton(HomeSceneUIHandler* ui, engine::Button* button, const std::string& sprite, engine::Color online) {
    HomeSceneUIHandler::NetworkButton entry;
    entry.image = button->gameObject()->get<engine::Image>();
    entry.looks = {SpriteLook{sprite + "_on", online}, SpriteLook{sprite + "_off", kOfflineGrey}};
    ui->networkButtons.push_back(entry);
}

void buildBackdrop(GameObject* canvas) {
    GameObject* backdrop = ui::makeScreen(canvas, "Background", ui::kBackdropColour);
    // A gold-rimmed felt behind the cards, like the edge of a craps table.
    ui::makePanel(backdrop, "FeltRim", {1860, 800}, kGold, {0, -20});
    // The felt is 20 smaller than the rim in both directions on the same centre, so 10 of gold
    // shows on every side.
    ui::makePanel(backdrop, "Felt", {1840, 780}, {0.04f, 0.27f, 0.15f, 1.0f}, {0, -20});
    ui::makeText(backdrop, "Logo", "BRIGHTSTAKE", {150, 310}, {1200, 110}, 96, kGold)->bold = true;
    ui::makeText(backdrop, "Tagline", "CASINO CRAPS", {150, 225}, {900, 50}, 36, kSoftText);
}

// Creates the header and hands its changing parts to the screen through pointers. The name, level
// and balance are left blank here, so the screen has to write them. At y 475 and 130 high, the
// bar's top edge is at 540.
void buildHeader(GameObject* canvas, HomeSceneUIHandler* ui) {
    GameObject* header = ui::makePanel(canvas, "Header", {1920, 130}, ui::kPanelColour, {0, 475});

    ui::makePanel(header, "AvatarFrame", {116, 116}, kGold, {-885, 0});
    // Three squares share one centre: 116 gold, 104 dark and 100 for the picture. They give a gold
    // ring 6 wide and a dark one 2 wide inside it.
    ui::makePanel(header, "AvatarBack", {104, 104}, ui::kBarBackColour, {-885, 0});
    ui->PlayerImage = ui::makeImage(header, "PlayerImage", "", {-885, 0}, {100, 100});
    // The built-in avatars: the same pictures as at the tables, shown in their own colours.
    for (int i = 0; i < 8; ++i) ui->AvtarSprite.push_back({"avatars/avatar" + std::to_string(i), engine::Color::white()});
    ui->PlayerName = ui::makeText(header, "PlayerName", "", {-620, 22}, {380, 54}, 40, ui::kTextColour,
                                  engine::Text::Align::Left);
    ui->PlayerName->bold = true;
    const ui::FillBar progress = ui::makeFillBar(header, "PlayerLevelProgress", {-640, -28}, {340, 24});
    ui->PlayerLevelProgress = progress.fill;
    GameObject* badge = ui::makePanel(header, "LevelBadge", {96, 96}, kGold, {-410, 0});
    ui::makeText(badge, "LevelCaption", "LV", {0, 28}, {90, 30}, 24, ui::kButtonTextColour);
    ui->Playerlevel = ui::makeText(badge, "Playerlevel", "", {0, -10}, {90, 54}, 44, ui::kButtonTextColour);
    ui->Playerlevel->bold = true;

    GameObject* wallet = ui::makePanel(header, "Wallet", {440, 90}, ui::kBarBackColour, {40, 0});
    ui::makeImage(wallet, "ChipIcon", "chip", {-180, 0}, {70, 70}, kGold);
    ui->PlayerBalance = ui::makeText(wallet, "PlayerBalance", "", {40, 0}, {340, 80}, 50, kGold);
    ui->PlayerBalance->bold = true;

    // The login button's first child is the call to log in, hidden once the account is linked.
    engine::Button* facebook = makeCard(header, "loginfacebook", "f", {540, 0}, {320, 90}, kFacebookBlue, {-125, 0},
                                        56, ui::kTextColour);
    GameObject* hint = ui::makeText(facebook->gameObject(), "Hint", "CONNECT", {30, 0}, {240, 80}, 36)->gameObject();
    // The button already has its caption as a child when the hint is added, so the hint has to be
    // moved to the front; otherwise the first child would be the caption.
    hint->setSiblingIndex(0);
    ui->FBbutton = facebook->gameObject();
    ui->fbButtonImage = facebook->gameObject()->get<engine::Image>();
    // The order matters: the first look invites the player to log in, the second is for a linked
    // account.
    ui->FbButtonSprite = {SpriteLook{"facebook_login", kFacebookBlue}, SpriteLook{"facebook_linked", {0.16f, 0.24f, 0.42f, 1}}};
    route(facebook, ui);

    engine::Button* settings = ui::makeButton(header, "settings", "SETTINGS", {830, 0}, {220, 90}, ui::kBarBackColour);
    GameObject* settingsLabel = settings->gameObject()->find("Label");
    settingsLabel->get<engine::Text>()->color = ui::kTextColour;
    // The label moves right to make room for the icon. It now starts at 32 - 80 = -48, while the
    // icon ends at -82 + 22 = -60.
    settingsLabel->localPosition = {32, 0, 0};
    settingsLabel->size = {160, 80};
    settingsLabel->get<engine::Text>()->fontSize = 34;
    ui::makeImage(settings->gameObject(), "SettingsIcon", "icons/settings", {-82, 0}, {44, 44})->raycastTarget = false;
    route(settings, ui);
}

// Builds the three cards from one table. Each name becomes the button's object name and so the key
// its presses are routed by; changing one means changing the screen's routing too.
void buildModeCards(GameObject* canvas, HomeSceneUIHandler* ui) {
    struct Mode {
        const char* name;
        const char* title;
        const char* blurb;
        engine::Color colour;
        const char* sprite;
        float x;
    };
    // The cards are 460 wide and 505 apart, which leaves gaps of 45.
    const Mode modes[] = {
        {"offlinemode", "SINGLE PLAYER", "11 tables vs the house", kSinglePlayerRed, "", -350},
        {"multiplayermode", "MULTIPLAYER", "4 seats, live tables", kMultiplayerBlue, "mode_multiplayer", 155},
        {"tournamentmode", "TOURNAMENT", "3 tables, big prizes", kTournamentPurple, "mode_tournament", 660},
    };
    for (const Mode& mode : modes) {
        engine::Button* card = makeCard(canvas, mode.name, mode.title, {mode.x, -90}, {460, 440}, mode.colour,
                                        {0, 150}, 46, ui::kTextColour);
        GameObject* object = card->gameObject();
        ui::makePanel(object, "Art", {300, 170}, {0, 0, 0, 0.25f}, {0, 10});
        makeDie(object, "DieLeft", {-60, 10}, 110, 5);
        makeDie(object, "DieRight", {60, 10}, 110, 2);
        ui::makeText(object, "Blurb", mode.blurb, {0, -110}, {420, 50}, 30, kSoftText);
        // The PLAY band is only a panel with text on it. The card itself is the button, so there
        // is nothing separate to wire here.
        ui::makePanel(object, "PlayBand", {300, 64}, kGold, {0, -170});
        ui::makeText(object, "Play", "PLAY", {0, -170}, {300, 64}, 40, ui::kButtonTextColour)->bold = true;
        route(card, ui);
        // Tests the first character of the sprite name. A card with a name gets online and offline
        // looks; a card without one keeps a single fixed picture whatever the connection does.
        if (*mode.sprite) addNetworkButton(ui, card, mode.sprite, mode.colour);
        else object->get<engine::Image>()->sprite = "mode_singleplayer";
    }
}

void buildOnlineShortcuts(GameObject* canvas, HomeSceneUIHandler* ui) {
    // Quick play and private rooms answer their own buttons; their looks follow the connection.
    engine::Button* quick = makeCard(canvas, "quickplay", "QUICK PLAY", {835, 305}, {230, 100}, kGold, {0, 0}, 34,
                                     ui::kButtonTextColour);
    auto* quickPlay = quick->gameObject()->add<HomeSceneQuickPlay>();
    // When quick play asks for the lobby, the screen acts just as if the MULTIPLAYER card had been
    // pressed.
    quickPlay->openLobby.connect(ui, [ui] { ui->OnUIButtonClick("multiplayermode"); });
    quick->addListener(quickPlay, [quickPlay] { quickPlay->Load(); });
    addNetworkButton(ui, quick, "quick_play", kGold);

    engine::Button* privateRoom = makeCard(canvas, "privateroom", "PRIVATE ROOM", {835, 190}, {230, 100},
                                           {0.06f, 0.4f, 0.42f, 1}, {0, 0}, 30, ui::kTextColour);
    // This button opens its panel directly instead of going through the routing. The panel pointer
    // is read at the press, so the panel may be built after this button; while it is null, a press
    // opens nothing.
    privateRoom->addListener(ui, [ui] {
        if (GeneralFX::instance) GeneralFX::instance->PlayClip("click_button_sound");
        if (ui->PrivateRoomPanel) ui->PrivateRoomPanel->OnDisplayPrivatePanel();
    });
    addNetworkButton(ui, privateRoom, "private_room", {0.06f, 0.4f, 0.42f, 1});
}

void buildSideColumn(GameObject* canvas, HomeSceneUIHandler* ui) {
    // The object name "bouns" is the routing key, so its spelling has to stay in step with the
    // screen's routing. The three buttons of this column are 150 high and 170 apart, leaving gaps
    // of 20.
    engine::Button* bonus =
        makeCard(canvas, "bouns", "BONUS", {-775, 140}, {300, 150}, kGold, {0, 30}, 44, ui::kButtonTextColour);
    ui->bounstext = ui::makeText(bonus->gameObject(), "bounstext", " ", {0, -32}, {280, 50}, 36, ui::kButtonTextColour);
    ui->bounsButton = bonus->gameObject()->get<engine::Image>();
    // The ready look comes first and the waiting look second; the screen picks between them by
    // position.
    ui->BounsSprite = {SpriteLook{"bonus_ready", kGold}, SpriteLook{"bonus_wait", kDimGold}};
    route(bonus, ui);

    engine::Button* freeChips = makeCard(canvas, "freechips", "FREE CHIPS", {-775, -30}, {300, 150}, kGold, {0, 20}, 44,
                                         ui::kButtonTextColour);
    // Free chips has one fixed picture and is not on the network list, unlike the video button
    // below it.
    freeChips->gameObject()->get<engine::Image>()->sprite = "free_chips";
    route(freeChips, ui);

    engine::Button* video = makeCard(canvas, "watchvideopanel", "WATCH VIDEO", {-775, -200}, {300, 150},
                                     {0.16f, 0.55f, 0.3f, 1}, {0, 30}, 40, ui::kTextColour);
    ui->watchVideoText = ui::makeText(video->gameObject(), "watchVideoText", "", {0, -32}, {280, 50}, 38, kGold);
    route(video, ui);
    addNetworkButton(ui, video, "watch_video", {0.16f, 0.55f, 0.3f, 1});
}

// Builds the bar from a table in left-to-right order, then decorates the gifts button with a login
// icon and a count badge.
void buildBottomBar(GameObject* canvas, HomeSceneUIHandler* ui) {
    GameObject* bar = ui::makePanel(canvas, "BottomBar", {1920, 140}, ui::kPanelColour, {0, -470});
    struct Entry {
        const char* name;
        const char* caption;
        bool network;
    };
    const Entry entries[] = {
        {"rewards", "DAILY TASKS", false}, {"statistics", "STATS", false}, {"ranking", "RANKING", true},
        {"gifts", "GIFTS", true},          {"feedback", "FEEDBACK", false}, {"rules", "RULES", false},
        {"invite", "INVITE", false},       {"moregames", "MORE GAMES", false},
    };
    // Eight buttons on a step of 230 run from -805 to -805 + 7 * 230 = 805, so the row is centred.
    // Adding or removing an entry calls for a new start value.
    float x = -805;
    for (const Entry& entry : entries) {
        engine::Button* button = ui::makeButton(bar, entry.name, entry.caption, {x, 0}, {210, 100}, ui::kBarBackColour);
        button->gameObject()->find("Label")->get<engine::Text>()->color = ui::kTextColour;
        route(button, ui);
        // The sprite name comes from the entry's name: "ranking" gives "ranking_button", which
        // then becomes "ranking_button_on" and "ranking_button_off".
        if (entry.network) addNetworkButton(ui, button, std::string(entry.name) + "_button", ui::kBarBackColour);
        x += 230;
    }
    // Finds the button made in the loop by its name and uses it without a check, so the table must
    // keep an entry called "gifts".
    GameObject* gifts = bar->find("gifts");
    ui->giftImage = ui::makeImage(gifts, "giftImage", "gift_logged_out", {-84, 0}, {40, 40}, kOfflineGrey);
    // The logged-out look is first and matches the picture and colour the icon was just created
    // with.
    ui->GiftImageSprte = {SpriteLook{"gift_logged_out", kOfflineGrey}, SpriteLook{"gift_logged_in", kGold}};
    GameObject* ping = ui::makePanel(gifts, "giftping", {44, 44}, ui::kButtonAltColour, {92, 38});
    ui::makeText(ping, "Count", "0", {}, {44, 44}, 28);
    // The badge starts hidden with a count of 0. The number is its child, so showing or hiding the
    // badge takes the number along.
    ping->setActive(false);
    ui->giftping = ping;
}

}  // namespace bs::home_scene
