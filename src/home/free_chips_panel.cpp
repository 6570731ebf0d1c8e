// The free-chips panel: the wheel's spin, the chest's opening, their countdowns and payments.
#include "home/free_chips_panel.h"

#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/random.h"
#include "home/home_ui_handler.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"
#include "profile/local_player.h"
#include "profile/money_text.h"
#include "profile/timed_bonus.h"

namespace bs {
namespace {

using engine::GameObject;

GeneralFX* fx() { return GeneralFX::instance; }

void refreshHome() {
    if (HomeSceneUIHandler* home = HomeSceneUIHandler::Instance) home->updateUI();
}

// The padding is a minimum width, not a limit: 5 becomes "05" and 120 stays "120". The buffer has
// room for any 64-bit value with its sign.
std::string twoDigits(std::int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

std::string chipsText(std::int64_t amount) { return "$" + std::to_string(amount) + " Chips"; }

// Accepts null, so a panel built without one of its parts can still switch the others.
void show(GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

constexpr engine::Color kGold{0.86f, 0.66f, 0.19f, 1.0f};
constexpr engine::Color kSoft{0.85f, 0.88f, 0.9f, 1.0f};

}  // namespace

// A due time already past counts as zero, so the texts stop at 00 and never go negative. With 3725
// seconds left they read 01, 02 and 05. Each text is optional.
void CountdownTexts::show(engine::DateTime due) const {
    const std::int64_t left = std::max<std::int64_t>(0, due.seconds - engine::DateTime::now().seconds);
    if (hours) hours->text = twoDigits(left / 3600);
    // The operators run left to right: the remainder of the hour is taken first, then turned into
    // minutes. For 3725 that is 125 / 60 = 2.
    if (minutes) minutes->text = twoDigits(left % 3600 / 60);
    if (seconds) seconds->text = twoDigits(left % 60);
}

// ---- spin wheel ----

void SpinWheelAnimation::awake() { instance = this; }

// Clears the shared pointer only if it still points here, so destroying an older wheel does not
// unhook a newer one.
void SpinWheelAnimation::onDestroy() {
    if (instance == this) instance = nullptr;
}

// Showing the spin panel again, by a toggle or by reopening, runs this. The choice of sub-panel
// and the slot labels are therefore renewed each time.
void SpinWheelAnimation::onEnable() { Display(); }

// The comparison is strict: exactly 24 hours after the last spin the wheel is still closed, and it
// opens once the clock has moved past that moment.
bool SpinWheelAnimation::available() const { return LocalPlayer::SpinWheelTime().addHours(24) < engine::DateTime::now(); }

void SpinWheelAnimation::Display() {
    CheckAndSetMysteryGift();
    // Allow is armed again only between spins. OnSpinButtonClicked clears it and spin() does not
    // restore it, so this is where the next spin gets its permission.
    if (!spinning_) Allow = true;
    const auto& values = spinWheelValues(storedBonusTier());
    // Stops at the shorter of the two lists, so labels and values may differ in number. Label k
    // always shows the value that slot k pays.
    for (std::size_t k = 0; k < SpinWheelText.size() && k < values.size(); ++k)
        if (SpinWheelText[k]) SpinWheelText[k]->text = std::to_string(values[k]);
}

void SpinWheelAnimation::CheckAndSetMysteryGift() {
    // A spin under way keeps its panel until it has paid.
    if (spinning_) return;
    // Read once and used for both panels, so exactly one of the two is shown even if the time
    // limit passes between the calls.
    const bool open = available();
    show(availablePanel, open);
    show(notAvailablePanel, !open);
}

// Only writes the countdown, and only while the waiting panel can be seen. The choice between the
// panels is made in CheckAndSetMysteryGift.
void SpinWheelAnimation::update() {
    if (notAvailablePanel && notAvailablePanel->activeInHierarchy())
        timeLeft.show(LocalPlayer::SpinWheelTime().addHours(24));
}

void SpinWheelAnimation::HideCongratsPanel() {
    if (fx()) fx()->PlayClip("buttonclick");
    show(congratsPanel, false);
}

void SpinWheelAnimation::OnSpinButtonClicked() {
    // One spin a day: a press during the spin, or once the wheel has been spun, does nothing.
    if (!Allow || spinning_ || !available()) return;
    // Blocks Toggle and Hide alike, so the panel stays up until spin() has paid and releases it at
    // its end.
    if (GiftsPanel::instance) GiftsPanel::instance->canToggle = false;
    Allow = false;
    // Set before the task starts, so a second press is refused from this moment on, whatever the
    // task has done so far.
    spinning_ = true;
    startTask(spin());
}

// Runs as a task over many frames: it turns the wheel step by step, pays and saves, and only then
// shows the result. The waits after the save are for display alone.
engine::Task SpinWheelAnimation::spin() {
    RandomVal = engine::Random::range(15, 25);
    // The whole course of the spin is fixed here from one random number. The loop below only plays
    // the steps back with their sounds and pauses.
    const WheelSpin plan = planWheelSpin(RandomVal);
    for (const WheelStep& step : plan.steps) {
        if (fx()) fx()->PlayClip(wheelSound(step.phase));
        // The remainder keeps the angle within one turn, so it does not grow over many steps: 350
        // plus 20 gives 10.
        if (spinWheel) spinWheel->localEulerAngles.z = std::fmod(spinWheel->localEulerAngles.z + step.angle, 360.0f);
        TimeInterval = step.wait;
        co_await engine::WaitSeconds{TimeInterval};
    }
    const float angle = spinWheel ? spinWheel->localEulerAngles.z : 0.0f;
    // Rounding comes before the test for a multiple of 30 so that small float errors do not count
    // as a miss: 59.9999 is taken as 60 and the wheel stays where it is.
    const int rounded = static_cast<int>(std::lround(angle));
    if (rounded % 30 != 0 && spinWheel) spinWheel->localEulerAngles.z = std::fmod(angle + 30, 360.0f);
    const int slot = wheelSlotForAngle(angle);
    lastSlot_ = slot;

    // The tier is read again at payment, and the slot number is used directly as an index, so it
    // must lie within the list of values.
    const std::int64_t prize = spinWheelValues(storedBonusTier())[static_cast<std::size_t>(slot)];
    LocalPlayer::balance(LocalPlayer::balance() + prize);
    // The spin is marked taken in the same save that holds its chips.
    LocalPlayer::SpinWheelTime(engine::DateTime::now());
    LocalPlayer::SaveLocalPlayer();
    co_await engine::WaitSeconds{0.5};

    if (congratsText) congratsText->text = chipsText(prize);
    show(congratsPanel, true);
    refreshHome();
    co_await engine::WaitSeconds{1};

    show(SpinWheelButtonEnable, false);
    // The panels are switched by hand because CheckAndSetMysteryGift does nothing while spinning_
    // is still set.
    show(availablePanel, false);
    show(notAvailablePanel, true);
    // The spin ends here, after the panels have changed. Clearing the flag sooner would let a
    // refresh switch them while the result is still being shown.
    spinning_ = false;
    if (GiftsPanel::instance) GiftsPanel::instance->canToggle = true;
}

// ---- mystery gift ----

void MysteryGiftAnimation::start() { CheckAndSetMysteryGift(); }

// Shown again after a toggle or a reopening, hours may have passed.
void MysteryGiftAnimation::onEnable() { CheckAndSetMysteryGift(); }

// The waiting time is not fixed: open() draws it and stores it in the profile beside the time of
// opening. Both values are needed to tell when the next chest is due.
bool MysteryGiftAnimation::available() const {
    return LocalPlayer::MystryTime().addHours(LocalPlayer::lastMysteryAddTime()) < engine::DateTime::now();
}

void MysteryGiftAnimation::CheckAndSetMysteryGift() {
    // During an opening the available panel must stay, although the new due time is stored before
    // the prize is paid.
    if (opening_) return;
    const bool open = available();
    show(availablePanel, open);
    show(notAvailablePanel, !open);
}

void MysteryGiftAnimation::update() {
    if (notAvailablePanel && notAvailablePanel->activeInHierarchy())
        timeLeft.show(LocalPlayer::MystryTime().addHours(LocalPlayer::lastMysteryAddTime()));
}

void MysteryGiftAnimation::HideCongratsPanel() {
    if (fx()) fx()->PlayClip("buttonclick");
    show(congratsPanel, false);
}

// Draws one step of the opening: the chest's picture and the lid's position. An index outside the
// picture list leaves the picture as it was but still moves the lid.
void MysteryGiftAnimation::showFrame(int index) {
    if (index >= 0 && index < static_cast<int>(MystryGift.size()))
        MystryGift[static_cast<std::size_t>(index)].applyTo(MystryGiftSingleFrame);
    if (lid) {
        // Each frame lifts the lid by 14 and tilts it by 4 degrees. Frame 0 gives height 70 and no
        // tilt, the closed chest; frame 6 gives 154 and 24 degrees.
        lid->localPosition.y = 70 + 14.0f * static_cast<float>(index);
        lid->localEulerAngles.z = 4.0f * static_cast<float>(index);
    }
}

void MysteryGiftAnimation::Display() {
    // One chest per opening window: a second press during the opening does nothing.
    if (opening_ || !available()) return;
    // Set before the task starts, so further presses are refused and the panel choice is frozen
    // until open() clears it.
    opening_ = true;
    if (GiftsPanel::instance) GiftsPanel::instance->canToggle = false;
    startTask(open());
}

engine::Task MysteryGiftAnimation::open() {
    // Seven frames of 0.2 seconds take 1.4 seconds in all. The sound starts with the third frame,
    // 0.4 seconds in.
    for (int i = 0; i < kShownFrames; ++i) {
        showFrame(i);
        if (i == 2 && fx()) fx()->PlayClip("cheatbox");
        co_await engine::WaitSeconds{0.2};
    }
    // Draws the hours until the next chest, between 4 and 13, and then stamps the opening. From
    // here available() is false, and only opening_ keeps the old panel in place.
    LocalPlayer::lastMysteryAddTime(engine::Random::range(4.0f, 13.0f));
    LocalPlayer::MystryTime(engine::DateTime::now());
    co_await engine::WaitSeconds{0.5};

    // The prize is the tier's drawn base times 200, so a base of 5 would pay 1000 chips.
    const std::int64_t prize = drawBonusBase(storedBonusTier()) * 200;
    lastPrize_ = prize;
    LocalPlayer::balance(LocalPlayer::balance() + prize);
    // One save covers the new due time and the chips together, so the profile is written with
    // both.
    LocalPlayer::SaveLocalPlayer();
    refreshHome();
    if (amount) amount->text = chipsText(prize);
    show(congratsPanel, true);
    // Must be cleared before the check two lines down, which would otherwise return at once and
    // leave the OPEN button showing behind the popup.
    opening_ = false;
    // Puts the lid back and shows the closed chest, ready for the next opening.
    showFrame(0);
    CheckAndSetMysteryGift();
    if (GiftsPanel::instance) GiftsPanel::instance->canToggle = true;
}

// ---- the panel ----

void GiftsPanel::awake() { instance = this; }

void GiftsPanel::onDestroy() {
    if (instance == this) instance = nullptr;
}

// The balance is read anew on every update, so a payment by the wheel or the chest shows here
// without either having to report it.
void GiftsPanel::update() {
    if (balance) balance->text = ToBT(LocalPlayer::balance());
}

void GiftsPanel::Display() {
    isActive = true;
    gameObject()->setActive(true);
}

// Refused while a spin or an opening is running, since both hold canToggle false until they
// finish.
void GiftsPanel::Hide() {
    if (!canToggle) return;
    if (fx()) fx()->PlayClip("buttonclick");
    isActive = false;
    gameObject()->setActive(false);
}

void GiftsPanel::Toggle() {
    if (!canToggle) return;
    if (fx()) fx()->PlayClip("buttonclick");
    // The gift panel takes the old value of spinActive and the spin panel the new one, so exactly
    // one is shown. From the wheel, true shows the gift, then the flag turns false and hides the
    // wheel.
    show(MysteryPanel, spinActive);
    spinActive = !spinActive;
    show(SpinPanel, spinActive);
    // The label names the panel the button leads to, not the one on view.
    if (toggleLabel) toggleLabel->text = spinActive ? "MYSTERY GIFT" : "SPIN WHEEL";
}

// ---- building ----

namespace {

// "Next in HH : MM : SS" with the three texts.
CountdownTexts makeCountdown(GameObject* parent, const std::string& caption, engine::Vec2 at) {
    GameObject* box = ui::makePanel(parent, "Countdown", {560, 200}, ui::kBarBackColour, at);
    ui::makeText(box, "Caption", caption, {0, 60}, {540, 50}, 34, kSoft);
    CountdownTexts texts;
    const char* names[3] = {"timeLeftHoursText", "timeLeftMinutesText", "timeLeftSecondsText"};
    // The addresses of the struct's three members, in the same order as the names, so one loop can
    // create each text and store it in its field.
    engine::Text** slots[3] = {&texts.hours, &texts.minutes, &texts.seconds};
    for (int i = 0; i < 3; ++i) {
        // The texts stand at -160, 0 and 160. A colon follows the first two, 80 to the right,
        // which puts it midway between neighbours.
        const float x = -160.0f + 160.0f * static_cast<float>(i);
        *slots[i] = ui::makeText(box, names[i], "00", {x, -25}, {130, 90}, 72, kGold);
        (*slots[i])->bold = true;
        if (i < 2) ui::makeText(box, "Colon", ":", {x + 80, -25}, {30, 90}, 64, kGold);
    }
    return texts;
}

// Builds the hidden popup and hands its amount text back through the pointer. The button has no
// action yet: the caller finds it by buttonName and adds one, so both must use the same name.
GameObject* makeCongrats(GameObject* parent, engine::Text** amountText, const std::string& buttonName) {
    GameObject* pop = ui::makePanel(parent, "congratsPanel", {760, 420}, {0.1f, 0.13f, 0.18f, 1});
    ui::makePanel(pop, "Rim", {760, 10}, kGold, {0, 205});
    ui::makeText(pop, "Title", "CONGRATULATIONS!", {0, 120}, {720, 80}, 56, kGold)->bold = true;
    ui::makeText(pop, "YouWon", "You won", {0, 40}, {720, 50}, 36, kSoft);
    *amountText = ui::makeText(pop, "Amount", "", {0, -30}, {720, 80}, 60);
    (*amountText)->bold = true;
    ui::makeButton(pop, buttonName, "OK", {0, -140}, {240, 90});
    pop->setActive(false);
    return pop;
}

}  // namespace

GiftsPanel* buildFreeChipsPanel(GameObject* canvas) {
    GameObject* panel = ui::makeScreen(canvas, "FreeChipsPanel", {0, 0, 0, 0.72f});
    // Switched off before anything is built under it, so the panel is not active while half
    // finished.
    panel->setActive(false);
    GameObject* card = ui::makePanel(panel, "Card", {1500, 880}, ui::kPanelColour);
    ui::makeImage(card, "Ribbon", "", {0, 375}, {1500, 130}, ui::kButtonAltColour);
    ui::makeText(card, "Title", "FREE CHIPS", {0, 375}, {800, 110}, ui::kTitleFont)->bold = true;
    GameObject* wallet = ui::makePanel(card, "Wallet", {300, 70}, ui::kBarBackColour, {-560, 375});
    ui::makeImage(wallet, "ChipIcon", "chip", {-115, 0}, {50, 50}, kGold);
    engine::Text* balance = ui::makeText(wallet, "balance", "", {30, 0}, {220, 64}, 40, kGold);
    balance->bold = true;

    // ---- the wheel ----
    GameObject* spinPanel = GameObject::create("SpinPanel", card);
    ui::place(spinPanel, {0, -50}, {1500, 740});
    // The behaviour sits on the panel that Toggle switches, which is what makes its onEnable run
    // when the wheel comes back into view.
    auto* wheel = spinPanel->add<SpinWheelAnimation>();

    // The wheel: twelve wedges round a hub, their labels drawn after every wedge so that no
    // wedge covers a neighbour's label.
    GameObject* rim = GameObject::create("WheelRim", spinPanel);
    ui::place(rim, {-330, -10}, {600, 600});
    GameObject* disc = GameObject::create("spinWheel", rim);
    ui::place(disc, {}, {580, 580});
    wheel->spinWheel = disc;
    const engine::Color wedgeColours[2] = {{0.62f, 0.12f, 0.12f, 1}, {0.08f, 0.3f, 0.16f, 1}};
    for (int k = 0; k < 12; ++k) {
        // Slot k sits k steps clockwise from the pointer, so a wheel turned by k × 30 degrees
        // brings it under the pointer.
        GameObject* spoke = GameObject::create("Slot" + std::to_string(k), disc);
        ui::place(spoke, {}, {10, 10});
        spoke->localEulerAngles.z = -30.0f * static_cast<float>(k);
        // Placed along the spoke's own upward axis, so turning the spoke about the hub carries the
        // rim piece and the wedge round to their slot.
        ui::makePanel(spoke, "Rim", {150, 24}, kGold, {0, 282});
        ui::makePanel(spoke, "Wedge", {140, 250}, wedgeColours[k % 2], {0, 150});
    }
    for (int k = 0; k < 12; ++k) {
        GameObject* spoke = GameObject::create("Label" + std::to_string(k), disc);
        ui::place(spoke, {}, {10, 10});
        spoke->localEulerAngles.z = -30.0f * static_cast<float>(k);
        engine::Text* label = ui::makeText(spoke, "SpinWheelText", "", {0, 200}, {130, 50}, 30, ui::kTextColour);
        label->bold = true;
        // Added in slot order, because Display matches labels to values by position alone.
        wheel->SpinWheelText.push_back(label);
    }
    // The hub hangs on the rim and not on the disc, so it stays upright while the disc turns
    // beneath it. The pointer likewise belongs to the panel.
    ui::makePanel(rim, "HubRim", {130, 130}, kGold);
    ui::makePanel(rim, "Hub", {110, 110}, {0.38f, 0.07f, 0.09f, 1});
    ui::makeText(rim, "HubStar", "SPIN", {0, 0}, {100, 50}, 30, kGold)->bold = true;
    // The pointer above the wheel.
    ui::makePanel(spinPanel, "PointerRim", {48, 84}, kGold, {-330, 318});
    ui::makePanel(spinPanel, "Pointer", {32, 68}, ui::kButtonAltColour, {-330, 318});

    GameObject* spinAvailable = GameObject::create("availablePanel", spinPanel);
    ui::place(spinAvailable, {340, 0}, {620, 600});
    ui::makeText(spinAvailable, "Heading", "DAILY SPIN", {0, 200}, {600, 80}, 56, kGold)->bold = true;
    ui::makeText(spinAvailable, "Blurb", "Spin the wheel once a day and win up to the biggest slot!", {0, 90},
                 {580, 120}, 36, kSoft);
    engine::Button* spinButton = ui::makeButton(spinAvailable, "spinbutton", "SPIN", {0, -80}, {340, 120});
    spinButton->gameObject()->find("Label")->get<engine::Text>()->bold = true;
    spinButton->addListener(wheel, [wheel] { wheel->OnSpinButtonClicked(); });
    wheel->SpinWheelButtonEnable = spinButton->gameObject();
    wheel->availablePanel = spinAvailable;

    GameObject* spinLater = GameObject::create("notAvailablePanel", spinPanel);
    ui::place(spinLater, {340, 0}, {620, 600});
    ui::makeText(spinLater, "Heading", "COME BACK TOMORROW", {0, 200}, {600, 80}, 48, kGold)->bold = true;
    wheel->timeLeft = makeCountdown(spinLater, "Next spin in", {0, 0});
    spinLater->setActive(false);
    wheel->notAvailablePanel = spinLater;

    wheel->congratsPanel = makeCongrats(spinPanel, &wheel->congratsText, "spincongratsok");
    wheel->congratsPanel->find("spincongratsok")->get<engine::Button>()->addListener(wheel, [wheel] {
        wheel->HideCongratsPanel();
    });

    // ---- the mystery gift ----
    GameObject* mysteryPanel = GameObject::create("MysteryPanel", card);
    ui::place(mysteryPanel, {0, -50}, {1500, 740});
    auto* mystery = mysteryPanel->add<MysteryGiftAnimation>();
    // Fully transparent: it only groups the body and the lid so that both are placed relative to
    // one point.
    GameObject* chest = ui::makePanel(mysteryPanel, "Chest", {420, 420}, {0, 0, 0, 0}, {-330, -20});
    mystery->MystryGiftSingleFrame = ui::makeImage(chest, "MystryGiftSingleFrame", "chest_frame_0", {0, -95},
                                                   {380, 220}, {0.55f, 0.32f, 0.12f, 1});
    // The lid is a picture of its own, so it can lift off the body when the chest opens.
    GameObject* lid = ui::makePanel(chest, "Lid", {396, 112}, {0.6f, 0.36f, 0.15f, 1}, {0, 70});
    lid->get<engine::Image>()->sprite = "chest_lid";
    mystery->lid = lid;
    // Ten looks are made, their tint rising from 0.55 to 0.91. The opening plays the first
    // kShownFrames of them and so ends at 0.79.
    for (int i = 0; i < 10; ++i) {
        const float glow = 0.55f + 0.04f * static_cast<float>(i);
        mystery->MystryGift.push_back({"chest_frame_" + std::to_string(i), {glow, glow * 0.6f, 0.12f, 1}});
    }

    GameObject* giftAvailable = GameObject::create("availablePanel", mysteryPanel);
    ui::place(giftAvailable, {340, 0}, {620, 600});
    ui::makeText(giftAvailable, "Heading", "MYSTERY GIFT", {0, 200}, {600, 80}, 56, kGold)->bold = true;
    ui::makeText(giftAvailable, "Blurb", "A chest full of chips is waiting. Open it!", {0, 90}, {580, 120}, 36, kSoft);
    engine::Button* openButton = ui::makeButton(giftAvailable, "mysteryopen", "OPEN", {0, -80}, {340, 120});
    openButton->gameObject()->find("Label")->get<engine::Text>()->bold = true;
    openButton->addListener(mystery, [mystery] { mystery->Display(); });
    mystery->availablePanel = giftAvailable;

    GameObject* giftLater = GameObject::create("notAvailablePanel", mysteryPanel);
    ui::place(giftLater, {340, 0}, {620, 600});
    ui::makeText(giftLater, "Heading", "NEXT CHEST SOON", {0, 200}, {600, 80}, 48, kGold)->bold = true;
    mystery->timeLeft = makeCountdown(giftLater, "Next gift in", {0, 0});
    giftLater->setActive(false);
    mystery->notAvailablePanel = giftLater;

    mystery->congratsPanel = makeCongrats(mysteryPanel, &mystery->amount, "mysterycongratsok");
    mystery->congratsPanel->find("mysterycongratsok")->get<engine::Button>()->addListener(mystery, [mystery] {
        mystery->HideCongratsPanel();
    });
    // The wheel is the panel shown first. This has to agree with spinActive starting as true and
    // with the toggle's first label, or the first press would show the wrong state.
    mysteryPanel->setActive(false);

    auto* gifts = panel->add<GiftsPanel>();
    gifts->SpinPanel = spinPanel;
    gifts->MysteryPanel = mysteryPanel;
    gifts->balance = balance;
    engine::Button* toggle = ui::makeButton(card, "toggle", "MYSTERY GIFT", {430, 375}, {330, 90});
    gifts->toggleLabel = toggle->gameObject()->find("Label")->get<engine::Text>();
    gifts->toggleLabel->fontSize = 36;
    toggle->addListener(gifts, [gifts] { gifts->Toggle(); });
    engine::Button* close = ui::makeCloseButton(card, "freechipsclose", {1500, 880});
    close->addListener(gifts, [gifts] { gifts->Hide(); });
    return gifts;
}

}  // namespace bs
