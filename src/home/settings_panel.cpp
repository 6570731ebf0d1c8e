// The settings panel's switches, login and links, and the rules page.
#include "home/settings_panel.h"

#include "engine/services.h"
#include "home/home_links.h"
#include "home/home_ui_handler.h"
#include "home/homescene_feedback.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"
#include "profile/local_player.h"

namespace bs {
namespace {

using engine::GameObject;

GeneralFX* fx() { return GeneralFX::instance; }

// The message goes to the home screen's ToastPanel if there is a home screen and is passed nullptr
// otherwise. Without a GeneralFX instance it is dropped.
void toast(const std::string& message) {
    if (fx()) fx()->ShowToast(message, 2, HomeSceneUIHandler::Instance ? HomeSceneUIHandler::Instance->ToastPanel : nullptr);
}

// Null objects are skipped, so callers can pass panel parts without checking that they were set.
void show(GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

// The ON or OFF text sits below the button's image, so the panel keeps just the image pointer and
// finds the label from it on each call.
void setSwitchLabel(engine::Image* image, bool on) {
    if (!image) return;
    if (auto* label = image->gameObject()->getInChildren<engine::Text>(true)) label->text = on ? "ON" : "OFF";
}

constexpr engine::Color kGold{0.86f, 0.66f, 0.19f, 1.0f};
constexpr engine::Color kSoft{0.85f, 0.88f, 0.9f, 1.0f};
constexpr engine::Color kRow{0.1f, 0.13f, 0.18f, 1.0f};
constexpr engine::Color kFacebookBlue{0.23f, 0.35f, 0.6f, 1.0f};

}  // namespace

// ---- settings ----

void HomeSceneSettings::Display() {
    isActive = true;
    // Redrawn before the panel is made visible, because the profile may have changed since it was
    // last open and the buttons are built with fixed starting captions.
    UpdateSettingsUI();
    if (VersionNo) {
        // With no device service the text is just "V."; a device that reports 1.2 gives "V.1.2".
        const engine::DeviceServices* device = engine::services().device;
        VersionNo->text = "V." + (device ? device->appVersion() : std::string());
    }
    // The pop-up is a child of this panel and keeps its own active flag. Left open when the panel
    // was hidden, it would come back together with the panel if it were not closed here.
    show(Loginpop, false);
    gameObject()->setActive(true);
    show(ApplLoginBtn, false);
}

void HomeSceneSettings::Hide() {
    // Read before isActive is cleared, since the sound depends on it. Either flag counts as open,
    // so a panel that was activated without Display() still closes with the sound, while a second
    // Hide() in a row stays quiet.
    const bool wasOpen = isActive || gameObject()->activeSelf();
    isActive = false;
    if (wasOpen && fx()) fx()->PlayClip("close_button_sound");
    gameObject()->setActive(false);
}

// Redraws everything from LocalPlayer and keeps no copy of the settings, so a handler must change
// the profile first and call this afterwards.
void HomeSceneSettings::UpdateSettingsUI() {
    // Indexed by a bool: false is 0 and picks offSprite, true is 1 and picks onSprite. Swapping
    // the two entries would invert all three switches.
    const SpriteLook* looks[2] = {&offSprite, &onSprite};
    looks[LocalPlayer::isSoundEnabled()]->applyTo(Sound);
    setSwitchLabel(Sound, LocalPlayer::isSoundEnabled());
    looks[LocalPlayer::isNotificationsEnabled()]->applyTo(notification);
    setSwitchLabel(notification, LocalPlayer::isNotificationsEnabled());
    looks[LocalPlayer::isMusicEnabled()]->applyTo(music);
    setSwitchLabel(music, LocalPlayer::isMusicEnabled());
    const bool loggedIn = LocalPlayer::isLoggedIn();
    // The guest text and the share button are built at the same spot in the account row, so they
    // are shown by opposite conditions and never overlap.
    show(loggedOutLook, !loggedIn);
    show(shareButton, loggedIn);
    if (loginLabel) loginLabel->text = loggedIn ? "LOG OUT" : "LOG IN";
    // The home screen is refreshed in the same pass, so a change made here reaches both without
    // the handlers having to call it.
    if (HomeSceneUIHandler* home = HomeSceneUIHandler::Instance) home->updateUI();
}

// Chooses by the action string that buildSettingsPanel() gave each button. An unknown name gets
// the click sound and nothing else; "back" gets the click sound and then the close sound from
// Hide().
void HomeSceneSettings::OnUIButtonClick(std::string_view btnName) {
    if (fx()) fx()->PlayClip("click_button_sound");
    HomeSceneUIHandler* home = HomeSceneUIHandler::Instance;
    if (btnName == "sounds") {
        // The same name reads the setting when called without an argument and sets it when given
        // one, so this line flips the switch.
        LocalPlayer::isSoundEnabled(!LocalPlayer::isSoundEnabled());
        UpdateSettingsUI();
    } else if (btnName == "music") {
        LocalPlayer::isMusicEnabled(!LocalPlayer::isMusicEnabled());
        // Runs after the flip, so PlayBackgroundMusic() can see the new setting; it is called for
        // on and off alike. With no home screen only switching off has an effect here, by stopping
        // the clip directly.
        if (home)
            home->PlayBackgroundMusic();
        else if (fx() && !LocalPlayer::isMusicEnabled())
            fx()->StopClip("bgmusic");
        UpdateSettingsUI();
    } else if (btnName == "notifications") {
        LocalPlayer::isNotificationsEnabled(!LocalPlayer::isNotificationsEnabled());
        UpdateSettingsUI();
    } else if (btnName == "feedback") {
        // Checked before the panel opens, so an offline player gets the toast and stays on the
        // settings panel.
        if (!networkReachable()) {
            toast("You are Not connected to Internet");
            return;
        }
        if (home && home->Feedbackpanel) home->Feedbackpanel->Display();
        UpdateSettingsUI();
    } else if (btnName == "rules") {
        if (home && home->RulesPanel) home->RulesPanel->Display();
        UpdateSettingsUI();
    } else if (btnName == "login") {
        if (!networkReachable()) {
            toast("You are not connected to Internet");
            return;
        }
        // One button serves both directions. A guest gets the pop-up, from which
        // onFaceBookButtonClick() carries on; a player with a facebookID is logged out on the
        // spot.
        if (!LocalPlayer::isLoggedIn()) {
            show(Loginpop, true);
        } else if (!LocalPlayer::facebookID().empty()) {
            // The hook is a std::function that may not have been set, and calling an empty one
            // throws, hence the test.
            if (LogoutFacebook) LogoutFacebook();
            if (fx()) fx()->ShowDialog("You have logged out");
            // Must follow the hook, because it reads the login state again to choose between LOG
            // OUT and LOG IN and between the guest text and the share button.
            UpdateSettingsUI();
        }
    } else if (btnName == "share") {
        if (!networkReachable()) {
            toast("You are Not connected to Internet");
            return;
        }
        // The login state is tested again although the button is hidden from guests: what is on
        // screen dates from the last UpdateSettingsUI() and may be behind the profile.
        if (LocalPlayer::isLoggedIn() && ShareGame) ShareGame();
    } else if (btnName == "back") {
        Hide();
    }
}

// Starts the login and closes both the pop-up and the panel without looking at a result. The login
// label catches up when UpdateSettingsUI() next runs, at the latest on the next Display().
void HomeSceneSettings::onFaceBookButtonClick() {
    if (HomeSceneUIHandler::LoginFacebook) HomeSceneUIHandler::LoginFacebook();
    show(Loginpop, false);
    Hide();
}

// Wired straight to its button instead of going through OnUIButtonClick(), so no click sound is
// asked for here. Without a device service a tap does nothing.
void HomeSceneSettings::oNUpdateBtnClick() {
    if (engine::DeviceServices* device = engine::services().device) device->openUrl(ratingStoreLink());
}

// ---- rules ----

void HomeSceneRules::Display() {
    isActive = true;
    gameObject()->setActive(true);
}

void HomeSceneRules::Hide() {
    // Works as in HomeSceneSettings::Hide(): the open state has to be read before isActive is
    // cleared, or the sound would depend on the object's flag alone.
    const bool wasOpen = isActive || gameObject()->activeSelf();
    isActive = false;
    if (wasOpen && fx()) fx()->PlayClip("close_button_sound");
    gameObject()->setActive(false);
}

void HomeSceneRules::OnUIButtonClick(std::string_view btnName) {
    // Returns early because Hide() already plays the close sound; falling through to the last line
    // would play it twice.
    if (btnName == "back") {
        Hide();
        return;
    }
    if (fx()) fx()->PlayClip("close_button_sound");
}

// ---- building ----

HomeSceneSettings* buildSettingsPanel(GameObject* canvas) {
    GameObject* panel = ui::makeScreen(canvas, "SettingsPanel", {0, 0, 0, 0.72f});
    panel->setActive(false);
    auto* settings = panel->add<HomeSceneSettings>();
    GameObject* card = ui::makePanel(panel, "Card", {1160, 900}, ui::kPanelColour);
    // The card is 900 high, so its top edge is at 450. A ribbon 120 high centred at 390 spans 330
    // to 450 and ends flush with it.
    ui::makeImage(card, "Ribbon", "", {0, 390}, {1160, 120}, ui::kButtonAltColour);
    ui::makeText(card, "Title", "SETTINGS", {0, 390}, {700, 110}, ui::kTitleFont)->bold = true;

    auto wire = [settings](engine::Button* button, const char* action) {
        // Copied into a string that the listener holds, so the view handed to OnUIButtonClick()
        // refers to text that lives as long as the listener does.
        const std::string name = action;
        button->addListener(settings, [settings, name] { settings->OnUIButtonClick(name); });
    };

    // The three switches, one row each.
    struct Row {
        const char* caption;
        const char* button;
        // Has to match a branch in OnUIButtonClick(); a misspelt action would compile and leave a
        // switch that only clicks.
        const char* action;
        // A pointer to member lets one loop fill three different fields, which UpdateSettingsUI()
        // later uses to repaint the switches.
        engine::Image* HomeSceneSettings::*field;
    };
    const Row rows[] = {{"SOUND", "settingssounds", "sounds", &HomeSceneSettings::Sound},
                        {"MUSIC", "settingsmusic", "music", &HomeSceneSettings::music},
                        {"NOTIFICATIONS", "settingsnotifications", "notifications", &HomeSceneSettings::notification}};
    // Rows are 110 high and 120 apart, which leaves a gap of 10. The switches land at 250, 130 and
    // 10, and the account row follows at -110.
    float y = 250;
    for (const Row& row : rows) {
        GameObject* line = ui::makePanel(card, std::string("Row") + row.action, {1040, 110}, kRow, {0, y});
        ui::makeText(line, "Caption", row.caption, {-230, 0}, {520, 80}, 44, ui::kTextColour, engine::Text::Align::Left);
        // The caption is provisional: Display() runs UpdateSettingsUI(), which writes the real
        // state before the panel is seen.
        engine::Button* toggle = ui::makeButton(line, row.button, "ON", {380, 0}, {200, 80});
        toggle->gameObject()->find("Label")->get<engine::Text>()->bold = true;
        wire(toggle, row.action);
        settings->*row.field = toggle->gameObject()->get<engine::Image>();
        y -= 120;
    }

    // The account row: a guest's look beside the login button.
    GameObject* account = ui::makePanel(card, "RowAccount", {1040, 110}, kRow, {0, y});
    GameObject* guest = ui::makeText(account, "LoggedOutLook", "Playing as a guest", {-230, 0}, {520, 80}, 38, kSoft,
                                     engine::Text::Align::Left)
                            ->gameObject();
    settings->loggedOutLook = guest;
    engine::Button* share = ui::makeButton(account, "settingsshare", "SHARE", {-230, 0}, {280, 80}, kFacebookBlue);
    share->gameObject()->find("Label")->get<engine::Text>()->color = ui::kTextColour;
    wire(share, "share");
    settings->shareButton = share->gameObject();
    // Named for logging out, yet it handles both directions through the "login" action;
    // UpdateSettingsUI() changes its caption to suit.
    engine::Button* login = ui::makeButton(account, "fblogout", "LOG IN", {340, 0}, {280, 80}, kFacebookBlue);
    settings->loginLabel = login->gameObject()->find("Label")->get<engine::Text>();
    settings->loginLabel->color = ui::kTextColour;
    wire(login, "login");
    settings->fblogout = login->gameObject();
    GameObject* apple = ui::makeButton(account, "ApplLoginBtn", "APPLE", {60, 0}, {200, 80})->gameObject();
    apple->setActive(false);
    settings->ApplLoginBtn = apple;
    // Moves from -110 to -250. Half a row (55) and half a button (48) take up 103 of the 140,
    // leaving a gap of 37.
    y -= 140;

    engine::Button* feedback = ui::makeButton(card, "settingsfeedback", "FEEDBACK", {-350, y}, {300, 96});
    wire(feedback, "feedback");
    engine::Button* rules = ui::makeButton(card, "settingsrules", "RULES", {0, y}, {300, 96});
    wire(rules, "rules");
    engine::Button* update = ui::makeButton(card, "settingsupdate", "UPDATE", {350, y}, {300, 96});
    update->addListener(settings, [settings] { settings->oNUpdateBtnClick(); });

    settings->VersionNo = ui::makeText(card, "VersionNo", "V.", {-420, -390}, {260, 50}, 32, kSoft, engine::Text::Align::Left);
    engine::Button* back = ui::makeCloseButton(card, "settingsback", {1160, 900}, {70, 60});
    wire(back, "back");

    // The login pop-up, in front of the card.
    GameObject* pop = ui::makePanel(panel, "Loginpop", {820, 460}, {0.1f, 0.13f, 0.18f, 1});
    // The pop-up's top edge is at 230, half of 460, so a rim 10 high centred at 225 lies just
    // inside it.
    ui::makePanel(pop, "Rim", {820, 10}, kGold, {0, 225});
    ui::makeText(pop, "Title", "LOG IN", {0, 150}, {760, 80}, 56, kGold)->bold = true;
    ui::makeText(pop, "Blurb", "Log in to keep your chips on every device and play with friends.", {0, 40},
                 {740, 110}, 34, kSoft);
    engine::Button* facebook = ui::makeButton(pop, "loginpopfacebook", "FACEBOOK", {-180, -120}, {320, 96}, kFacebookBlue);
    facebook->gameObject()->find("Label")->get<engine::Text>()->color = ui::kTextColour;
    facebook->addListener(settings, [settings] { settings->onFaceBookButtonClick(); });
    engine::Button* closePop = ui::makeButton(pop, "loginpopclose", "LATER", {180, -120}, {320, 96}, ui::kBarBackColour);
    closePop->gameObject()->find("Label")->get<engine::Text>()->color = ui::kTextColour;
    // The listener keeps a Ref and asks it for the object on each tap, so a pop-up that is gone by
    // then yields null and the tap is ignored.
    const engine::Ref<GameObject> popRef(pop);
    closePop->addListener(settings, [popRef] {
        if (GameObject* p = popRef.get()) p->setActive(false);
    });
    pop->setActive(false);
    settings->Loginpop = pop;
    return settings;
}

HomeSceneRules* buildRulesPanel(GameObject* canvas) {
    GameObject* panel = ui::makeScreen(canvas, "RulesPanel", {0, 0, 0, 0.72f});
    panel->setActive(false);
    auto* rules = panel->add<HomeSceneRules>();
    GameObject* card = ui::makePanel(panel, "Card", {1760, 980}, ui::kPanelColour);
    ui::makeImage(card, "Ribbon", "", {0, 430}, {1760, 120}, ui::kButtonAltColour);
    ui::makeText(card, "Title", "HOW TO PLAY", {0, 430}, {800, 110}, ui::kTitleFont)->bold = true;

    struct Section {
        const char* heading;
        const char* body;
    };
    const Section sections[] = {
        {"THE COME-OUT",
         "The first roll of a round is the come-out. 7 or 11 wins the Pass Line, 2, 3 or 12 loses it. "
         "Any other number becomes the point."},
        {"THE POINT",
         "Once a point is set, roll it again before a 7 and the Pass Line wins even money. A 7 first "
         "loses the Pass Line and ends the round."},
        {"DON'T PASS",
         "The opposite of the Pass Line: wins on 2 or 3 at the come-out, pushes on 12, and wins when a 7 "
         "comes before the point. Pays even money."},
        {"COME AND DON'T COME",
         "Like the Pass and Don't Pass lines, but placed after the point is set: the next roll is their "
         "own come-out."},
        {"ODDS",
         "Back a line bet with odds once its point is set. Odds pay true odds: 2 to 1 on 4 and 10, 3 to 2 "
         "on 5 and 9, 6 to 5 on 6 and 8."},
        {"BUY AND LAY",
         "Buy a number to win if it rolls before a 7: 39 to 20 on 4 and 10, 7 to 5 on 5 and 9, 7 to 6 on "
         "6 and 8. Lay a number to win if the 7 comes first."},
        {"FIELD AND BIG 6 / 8",
         "The Field wins on 2, 3, 4, 9, 10, 11 and 12 in one roll: 2 pays double, 12 triple. Big 6 and "
         "Big 8 win even money when their number rolls before a 7."},
        {"HARDWAYS AND PROPOSITIONS",
         "Hard 4 and 10 pay 7 to 1, hard 6 and 8 pay 9 to 1. Any Craps pays 7 to 1, Any Seven 4 to 1, "
         "3 or 11 pays 15 to 1, 2 or 12 pays 30 to 1."},
    };
    // The bound must equal the number of sections. There is no room for a ninth: its box would be
    // centred at -465 and reach -550, past the card's lower edge at -490.
    for (int i = 0; i < 8; ++i) {
        // Even entries go left and odd ones right. Boxes 840 wide centred at -430 and 430 leave 20
        // between the columns.
        const float x = i % 2 == 0 ? -430.0f : 430.0f;
        // The integer division has to happen before the cast, so that two neighbours share a row.
        // Entry 5 gives 2, hence 275 - 370 = -95.
        const float y = 275.0f - 185.0f * static_cast<float>(i / 2);
        GameObject* box = ui::makePanel(card, "Rule" + std::to_string(i), {840, 170}, kRow, {x, y});
        ui::makeText(box, "Heading", sections[i].heading, {0, 55}, {800, 44}, 32, kGold, engine::Text::Align::Left)
            ->bold = true;
        ui::makeText(box, "Body", sections[i].body, {0, -20}, {800, 110}, 25, ui::kTextColour, engine::Text::Align::Left);
    }
    engine::Button* back = ui::makeCloseButton(card, "rulesback", {1760, 980}, {70, 60});
    back->addListener(rules, [rules] { rules->OnUIButtonClick("back"); });
    return rules;
}

}  // namespace bs
