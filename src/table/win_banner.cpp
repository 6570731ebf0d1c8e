// The big-win banner: its words, its size, its pulse and fade.
#include "table/win_banner.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"
#include "profile/money_text.h"

namespace bs {
namespace {

// Turns a round's stake and payout into a celebration that runs on a clock. celebrate fills the
// texts, fixes the size and sets shownFor_ to zero; update then advances that value each frame,
// drives scale and opacity from it, and sets it negative again at the end. The component sits on a
// holder that stays active here, and only the holder's children are switched on and off.
// makeWinBanner builds the objects and hands over the two texts.
constexpr engine::Color kGold{1.0f, 0.84f, 0.25f, 1};

// Whole multiples of the stake won over it; 0 for a round that staked nothing or lost.
std::int64_t multiple(std::int64_t bets, std::int64_t winnings) {
    if (bets <= 0 || winnings <= bets) return 0;
    // Integer division drops the remainder, so a stake of 100 that gets back 599 counts as 4 and
    // shows nothing, while 600 counts as 5.
    return (winnings - bets) / bets;
}

}  // namespace

std::string WinBanner::titleFor(std::int64_t bets, std::int64_t winnings) {
    const std::int64_t times = multiple(bets, winnings);
    // Tested from the highest down, because the first match decides the words.
    if (times >= 40) return "MEGA WIN!";
    if (times >= 15) return "HUGE WIN!";
    if (times >= kBigWinFactor) return "BIG WIN!";
    return {};
}

float WinBanner::scaleFor(std::int64_t bets, std::int64_t winnings) {
    const std::int64_t times = multiple(bets, winnings);
    // Leaving here also keeps a multiple of 0 out of the logarithm below.
    if (times < kBigWinFactor) return 1;
    // 5 times: 1, 40 times and more: 1.5, evenly on the way in the logarithm of the win.
    const double t = std::log(static_cast<double>(times) / kBigWinFactor) / std::log(8.0);
    // The 8 is 40 / 5. A multiple of 15 gives log 3 / log 8, about 0.53, so a scale of about 1.26;
    // the clamp holds everything past 40 at 1.5.
    return static_cast<float>(1 + 0.5 * std::clamp(t, 0.0, 1.0));
}

void WinBanner::awake() { instance = this; }

void WinBanner::onDestroy() {
    // A banner that woke later may own the pointer by now, and destroying this one must not clear
    // it.
    if (instance == this) instance = nullptr;
}

bool WinBanner::celebrate(std::int64_t bets, std::int64_t winnings) {
    const std::string words = titleFor(bets, winnings);
    // Nothing has been changed yet, so a banner still on show from an earlier round runs on
    // undisturbed.
    if (words.empty()) return false;
    if (engine::Text* t = title.get()) t->text = words;
    if (engine::Text* a = amount.get()) a->text = "+$" + ToKMBT(winnings - bets);
    scale_ = scaleFor(bets, winnings);
    // Restarts the clock even when a banner is already up, so the newer win gets its full time.
    shownFor_ = 0;
    for (const auto& child : gameObject()->children()) child->setActive(true);
    if (GeneralFX* fx = GeneralFX::instance) fx->PlayClip("big_win");
    return true;
}

bool WinBanner::showing() const { return shownFor_ >= 0; }

void WinBanner::update() {
    if (shownFor_ < 0) return;
    shownFor_ += engine::Time::unscaledDeltaTime();
    // It springs up, breathes while it stays, and fades over its last half second.
    const double t = shownFor_;
    const float rise = static_cast<float>(std::min(1.0, t / 0.25));
    const float pulse = 1 + 0.04f * static_cast<float>(std::sin(t * 9));
    // Starts at 0.6 of the final size and reaches all of it after a quarter second, with the pulse
    // adding or taking at most 4 percent.
    const float s = scale_ * (0.6f + 0.4f * rise) * pulse;
    for (const auto& child : gameObject()->children()) child->localScale = {s, s, 1};
    // Unclamped this starts at 5.6; it drops below 1 at 2.3 seconds, is 0.5 at 2.55 and 0 at 2.8.
    if (auto* group = gameObject()->get<engine::CanvasGroup>())
        group->alpha = static_cast<float>(std::clamp((kShowSeconds - t) / 0.5, 0.0, 1.0));
    if (t >= kShowSeconds) {
        shownFor_ = -1;
        for (const auto& child : gameObject()->children()) child->setActive(false);
    }
}

WinBanner* makeWinBanner(engine::GameObject* canvas) {
    engine::GameObject* holder = engine::GameObject::create("WinBanner", canvas);
    ui::place(holder, {0, 110}, {0, 0});
    ui::ensureGroup(holder);
    engine::GameObject* plate = ui::makePanel(holder, "WinBannerPlate", {900, 260}, {0.09f, 0.05f, 0.12f, 0.92f});
    plate->get<engine::Image>()->raycastTarget = false;
    engine::Text* title = ui::makeText(plate, "WinBannerTitle", "", {0, 45}, {860, 120}, 96, kGold);
    title->bold = true;
    engine::Text* amount = ui::makeText(plate, "WinBannerAmount", "", {0, -70}, {860, 90}, 64, ui::kTextColour);
    amount->bold = true;
    // Matches the initial negative shownFor_; celebrate switches both over together.
    plate->setActive(false);
    return holder->addWith<WinBanner>([&](WinBanner& b) {
        b.title = title;
        b.amount = amount;
    });
}

}  // namespace bs
