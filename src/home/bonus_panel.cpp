// The bonus panel: the reel, the lever, the roll and its payment.
#include "home/bonus_panel.h"

#include "engine/datetime.h"
#include "engine/engine.h"
#include "engine/services.h"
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

std::string dollars(std::int64_t amount) { return std::string("$").append(std::to_string(amount)); }

constexpr engine::Color kGold{0.86f, 0.66f, 0.19f, 1.0f};
constexpr engine::Color kCabinet{0.38f, 0.07f, 0.09f, 1.0f};
constexpr engine::Color kReelFace{0.97f, 0.95f, 0.88f, 1.0f};
constexpr engine::Color kInk{0.12f, 0.08f, 0.04f, 1.0f};

}  // namespace

void HomeSceneBouns::Display() {
    isActive = true;
    gameObject()->setActive(true);
    // Opening again while a roll runs changes nothing: that roll pays and closes the panel.
    if (rolling_) return;
    canRoll = true;
    showFrame(0);
    if (BalanceText) BalanceText->text = "$" + ToBT(LocalPlayer::balance());
    if (!contentPage || contentPage->childCount() == 0) return;
    for (int i = contentPage->childCount() - 1; i >= 1; --i) engine::destroyImmediate(contentPage->child(i));
    GameObject* templ = contentPage->child(0);
    const int tier = storedBonusTier();
    for (int k = 0; k < kReelCells; ++k) {
        GameObject* cell = templ->clone(contentPage);
        cell->setActive(true);
        // The prize cell sits in the middle of the window, the next ones below it.
        cell->localPosition = {0, static_cast<float>(kPrizeCell - k) * cellHeight, 0};
        if (auto* text = cell->getInChildren<engine::Text>(true)) text->text = dollars(drawBonusBase(tier) * 300);
    }
    contentPage->localPosition = {0, 0, 0};
}

void HomeSceneBouns::Hide() {
    if (rolling_) return;
    const bool wasOpen = isActive || gameObject()->activeSelf();
    isActive = false;
    if (wasOpen && fx()) fx()->PlayClip("close_button_sound");
    gameObject()->setActive(false);
}

void HomeSceneBouns::OnUIButtonClick(std::string_view btnName) {
    if (fx()) fx()->PlayClip("buttonclick");
    if (btnName == "bouns") {
        // One roll per opening: a second press, or one during the roll, does nothing.
        if (!canRoll || rolling_) return;
        canRoll = false;
        rolling_ = true;
        startTask(BounsPlayProcess());
    } else if (btnName == "back") {
        Hide();
    }
}

std::vector<engine::Text*> HomeSceneBouns::cells() const {
    std::vector<engine::Text*> out;
    if (!contentPage) return out;
    for (int i = 1; i < contentPage->childCount(); ++i)
        if (auto* text = contentPage->child(i)->getInChildren<engine::Text>(true)) out.push_back(text);
    return out;
}

void HomeSceneBouns::showFrame(std::size_t index) {
    if (index < frames.size()) frames[index].applyTo(SlotImage);
    if (lever && !frames.empty()) {
        // The knob is pulled down the slot and springs back on the last frame.
        const float travel = index + 1 == frames.size() ? 0.0f : static_cast<float>(index) * 40.0f;
        lever->localPosition.y = 120 - travel;
    }
}

// Cells scrolled out of the window are hidden: the interface has no clipping, and the shutters
// above and below the window cover the cells that are half in.
void HomeSceneBouns::update() {
    if (!contentPage) return;
    const float reelY = contentPage->localPosition.y;
    // Three cells fill the window; one that has moved more than half a cell past its edge is
    // mostly under the shutters.
    const float limit = cellHeight * 1.45f;
    for (int i = 1; i < contentPage->childCount(); ++i) {
        GameObject* cell = contentPage->child(i);
        const float y = cell->localPosition.y + reelY;
        const bool inside = y < limit && y > -limit;
        if (cell->activeSelf() != inside) cell->setActive(inside);
    }
}

engine::Task HomeSceneBouns::BounsPlayProcess() {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        showFrame(i);
        co_await engine::WaitSeconds{kFrameSeconds};
    }

    if (fx()) fx()->PlayClip("bonus");
    while (contentPage && contentPage->localPosition.y < kReelStop) {
        contentPage->localPosition.y += kReelSpeed * engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (fx()) fx()->StopClip("bonus");

    const int tier = storedBonusTier();
    std::vector<engine::Text*> reel = cells();
    std::int64_t prize = 0;
    for (std::size_t k = 0; k < 8 && k < reel.size(); ++k) {
        const std::int64_t amount = drawBonusBase(tier) * 200;
        reel[k]->text = dollars(amount);
        if (k == kPrizeCell) prize = amount;
    }
    lastPrize_ = prize;

    const engine::DateTime now = engine::DateTime::now();
    LocalPlayer::lastBounsTime(now);
    if (engine::Preferences* prefs = engine::services().prefs) prefs->setString("_lastBouns", now.toString());
    if (HomeSceneUIHandler* home = HomeSceneUIHandler::Instance) {
        home->setBonusSprite = false;
        home->SetBonusSprite();
    }
    if (contentPage) contentPage->localPosition = {0, 0, 0};

    LocalPlayer::balance(LocalPlayer::balance() + prize);
    if (BalanceText) BalanceText->text = ToBT(LocalPlayer::balance());
    if (engine::Preferences* prefs = engine::services().prefs) prefs->flush();
    if (fx())
        fx()->ShowToast("You won " + dollars(prize) + " Chips ", 2.5f,
                        HomeSceneUIHandler::Instance ? HomeSceneUIHandler::Instance->ToastPanel : nullptr);
    LocalPlayer::SaveLocalPlayer();
    if (HomeSceneUIHandler* home = HomeSceneUIHandler::Instance) home->updateUI();

    co_await engine::WaitRealSeconds{kCloseAfterSeconds};
    rolling_ = false;
    Hide();
}

HomeSceneBouns* buildBonusPanel(GameObject* canvas) {
    GameObject* panel = ui::makeScreen(canvas, "BonusPanel", {0, 0, 0, 0.72f});
    panel->setActive(false);
    auto* bonus = panel->add<HomeSceneBouns>();

    GameObject* card = ui::makePanel(panel, "Card", {1240, 820}, ui::kPanelColour);
    ui::makeImage(card, "Ribbon", "", {0, 345}, {1240, 130}, ui::kButtonAltColour);
    ui::makeText(card, "Title", "BONUS", {0, 345}, {500, 110}, ui::kTitleFont)->bold = true;
    GameObject* wallet = ui::makePanel(card, "Wallet", {300, 70}, ui::kBarBackColour, {-430, 345});
    bonus->BalanceText = ui::makeText(wallet, "BalanceText", "", {}, {290, 64}, 40, kGold);
    bonus->BalanceText->bold = true;

    // The cabinet: a gold rim, the reel window in the middle, the payline across it.
    GameObject* cabinet = ui::makePanel(card, "Cabinet", {640, 480}, kGold, {-90, 20});
    ui::makePanel(cabinet, "CabinetFace", {616, 456}, kCabinet);
    GameObject* window = ui::makePanel(cabinet, "ReelWindow", {420, 360}, kReelFace);
    GameObject* reel = GameObject::create("contentPage", window);
    ui::place(reel, {}, {420, 360});
    bonus->contentPage = reel;
    bonus->cellHeight = 120;
    // The template cell: sized to the window's width, one third of its height.
    GameObject* templ = ui::makePanel(reel, "ReelCell", {400, 112}, {1, 1, 1, 0}, {0, 120});
    ui::makeText(templ, "Amount", "$0", {}, {400, 110}, 64, kInk)->bold = true;
    templ->setActive(false);
    // Shutters over the window's top and bottom edges, drawn after the reel.
    ui::makePanel(cabinet, "ShutterTop", {616, 48}, kCabinet, {0, 204});
    ui::makePanel(cabinet, "ShutterBottom", {616, 48}, kCabinet, {0, -204});
    ui::makePanel(cabinet, "PaylineLeft", {36, 12}, ui::kButtonAltColour, {-228, 0});
    ui::makePanel(cabinet, "PaylineRight", {36, 12}, ui::kButtonAltColour, {228, 0});
    ui::makePanel(cabinet, "PaylineTop", {420, 4}, {0.62f, 0.18f, 0.16f, 0.6f}, {0, 60});
    ui::makePanel(cabinet, "PaylineBottom", {420, 4}, {0.62f, 0.18f, 0.16f, 0.6f}, {0, -60});

    // The lever beside the cabinet: its slot picture and the knob that moves down it.
    GameObject* leverBase = ui::makePanel(card, "LeverBase", {90, 300}, ui::kBarBackColour, {310, 40});
    bonus->SlotImage = ui::makeImage(leverBase, "SlotImage", "slot_frame_0", {0, 0}, {24, 260}, kGold);
    GameObject* knob = ui::makePanel(leverBase, "LeverKnob", {76, 76}, ui::kButtonAltColour, {0, 120});
    bonus->lever = knob;
    for (int i = 0; i < 6; ++i) {
        const float shade = 0.6f + 0.08f * static_cast<float>(i);
        bonus->frames.push_back({"slot_frame_" + std::to_string(i), {shade, shade * 0.77f, 0.22f, 1}});
    }

    ui::makeText(card, "Hint", "Pull the lever every two hours for free chips.", {0, -285}, {1100, 50}, 34,
                 {0.85f, 0.88f, 0.9f, 1});
    engine::Button* roll = ui::makeButton(card, "bonusroll", "SPIN", {410, -80}, {300, 110});
    roll->gameObject()->find("Label")->get<engine::Text>()->bold = true;
    roll->addListener(bonus, [bonus] { bonus->OnUIButtonClick("bouns"); });
    engine::Button* back = ui::makeCloseButton(card, "bonusback", {1240, 820});
    back->addListener(bonus, [bonus] { bonus->OnUIButtonClick("back"); });
    return bonus;
}

}  // namespace bs
