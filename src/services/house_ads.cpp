// The house ads' overlay and their load and show life cycle.
#include "services/house_ads.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/widgets.h"
#include "presentation/ui_kit.h"

namespace bs {
namespace {

using engine::GameObject;

// Runs the overlay's clock and ends it; the rewarded kind pays only after its full length.
class HouseAdView : public engine::Behaviour<HouseAdView> {
public:
    // Points at the service's own pointer, which the HouseAds destructor sets to null, so an
    // overlay that outlives the service ends without reporting to it.
    std::shared_ptr<HouseAds*> owner;
    bool rewardedAd = false;
    double length = 0;
    double elapsed = 0;
    // Set by whichever of close() and onDestroy() comes first, so overlayEnded() hears of each
    // overlay once.
    bool ended = false;
    engine::Text* countdown = nullptr;
    engine::Text* closeLabel = nullptr;
    engine::Image* fill = nullptr;

    void update() override {
        // An interstitial has no clock, and a rewarded ad stops counting once it reaches its
        // length, so the texts below change a single time.
        if (!rewardedAd || elapsed >= length) return;
        elapsed += engine::Time::unscaledDeltaTime();
        if (fill) fill->fillAmount = static_cast<float>(std::min(1.0, length > 0 ? elapsed / length : 1.0));
        if (elapsed >= length) {
            if (countdown) countdown->text = "Reward earned!";
            if (closeLabel) closeLabel->text = "CLOSE";
        } else if (countdown) {
            // Rounded up, so the count never reads 0 while time remains: with 14.2 s left it shows
            // 15, with 0.3 s left it shows 1.
            countdown->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(length - elapsed))) + " s";
        }
    }

    void close() {
        if (ended) return;
        // Must be set before destroy(), or onDestroy() would report the same ending a second time.
        ended = true;
        // A rewarded ad of length 0 counts as watched from the start, since 0 >= 0; an
        // interstitial never does.
        const bool watched = rewardedAd && elapsed >= length;
        engine::destroy(gameObject());
        if (owner && *owner) (*owner)->overlayEnded(rewardedAd, watched);
    }

    // The scene went while the ad was up: it counts as closed, unwatched unless it ran out.
    void onDestroy() override {
        if (ended) return;
        ended = true;
        if (owner && *owner) (*owner)->overlayEnded(rewardedAd, rewardedAd && elapsed >= length);
    }
};

std::vector<HousePromotion> defaultPromotions() {
    return {
        {"ELEVEN TABLES", "From friendly low stakes to the high-roller room:\na new table opens as you level up."},
        {"PLAY WITH FRIENDS", "Open a private room, share its code\nand roll the dice together."},
        {"TOURNAMENTS", "Three tournament tables and a weekly board.\nHow high can you climb?"},
        {"FREE CHIPS", "A bonus every two hours, a daily spin\nand a mystery gift: come back often."},
        {"DAILY TASKS", "Four tasks a day and eleven achievements:\nevery roll counts."},
    };
}

}  // namespace

HouseAds::HouseAds() : promotions(defaultPromotions()), self_(std::make_shared<HouseAds*>(this)) {
    videoSeconds = static_cast<double>(engine::Settings::getInt("ads.video_seconds", 15));
    // A negative setting becomes 0.
    if (videoSeconds < 0) videoSeconds = 0;
    enabled = engine::Settings::getInt("ads.enabled", 1) != 0;
}

// The shared pointer is cleared before the overlay is destroyed: the overlay's onDestroy() and any
// events still queued then find null and don't call into a half-destroyed service.
HouseAds::~HouseAds() {
    *self_ = nullptr;
    if (GameObject* o = overlay_.get()) engine::destroy(o);
}

bool HouseAds::showing() const { return overlay_.get() != nullptr; }

// Events go through the main thread's queue, not straight out of the load or show call. The
// handler is looked up when the event fires, so one assigned after the call still gets it. With no
// engine there is no queue, and the event fires inside the call.
void HouseAds::emitLater(bool rewardedAd, Event event) {
    auto self = self_;
    auto fire = [self, rewardedAd, event] {
        if (*self && (*self)->onEvent) (*self)->onEvent(rewardedAd, event);
    };
    if (engine::Engine::exists())
        engine::Engine::current().mainThread.post(fire);
    else
        fire();
}

// Nothing is fetched: loading only decides readiness, and a failed load also withdraws the
// readiness of an earlier one. The unit id serves the log line alone.
void HouseAds::loadRewarded(const std::string& unitId) {
    const bool ok = enabled && !promotions.empty();
    rewardedReady_ = ok;
    engine::DebugLog::write("house ads: rewarded " + unitId + (ok ? " loaded" : " has nothing to show"));
    emitLater(true, ok ? Event::Loaded : Event::FailedToLoad);
}

void HouseAds::loadInterstitial(const std::string& unitId) {
    const bool ok = enabled && !promotions.empty();
    interstitialReady_ = ok;
    engine::DebugLog::write("house ads: interstitial " + unitId + (ok ? " loaded" : " has nothing to show"));
    emitLater(false, ok ? Event::Loaded : Event::FailedToLoad);
}

const HousePromotion& HouseAds::nextPromotion() {
    // Needs a non-empty list, as the remainder would otherwise divide by zero; the loads grant
    // readiness only when there is one. The counter keeps growing and wraps here: with five
    // promotions, a count of 7 picks index 2.
    const HousePromotion& p = promotions[nextPromotion_ % promotions.size()];
    ++nextPromotion_;
    return p;
}

void HouseAds::showRewarded() {
    // One load pays for one show. A call made while another ad is up returns before the flag is
    // cleared, so the loaded ad can still be shown later.
    if (!rewardedReady_ || showing()) return;
    rewardedReady_ = false;
    open(true);
}

void HouseAds::showInterstitial() {
    if (!interstitialReady_ || showing()) return;
    interstitialReady_ = false;
    open(false);
}

void HouseAds::open(bool rewardedAd) {
    if (!engine::Engine::exists()) return;
    // Taken before nextPromotion() advances the counter, so both start from the same count: count
    // 4 gives slide 1 with promotion 4 of the default five.
    const std::size_t slide = nextPromotion_ % kSlides;
    const HousePromotion& promo = nextPromotion();
    GameObject* canvas = ui::makeCanvas(kOverlay, 100);
    GameObject* screen = ui::makeScreen(canvas, "HouseAdScreen", {0.03f, 0.05f, 0.09f, 1});
    if (auto* face = screen->get<engine::Image>()) face->modal = true;
    ui::makeImage(screen, "HouseAdRibbon", "", {0, 300}, {1920, 150}, ui::kButtonAltColour);
    ui::makeText(screen, kTitle, promo.title, {0, 300}, {1800, 140}, 88)->bold = true;
    // A picture of the game under the title, the promotion's words below it.
    ui::makeImage(screen, "HouseAdSlide", "ads/slide" + std::to_string(slide), {0, 112}, {640, 252})->raycastTarget = false;
    ui::makeText(screen, "HouseAdText", promo.text, {0, -72}, {1600, 96}, 42);
    ui::makeText(screen, "HouseAdBrand", "Brightstake Craps", {0, 470}, {900, 70}, 36, ui::kButtonColour);

    auto* view = canvas->add<HouseAdView>();
    view->owner = self_;
    view->rewardedAd = rewardedAd;
    view->length = rewardedAd ? videoSeconds : 0;
    if (rewardedAd) {
        const ui::FillBar bar = ui::makeFillBar(screen, "HouseAdProgress", {0, -160});
        bar.fill->fillAmount = 0;
        view->fill = bar.fill;
        view->countdown = ui::makeText(screen, kCountdown,
                                       "Reward in " + std::to_string(static_cast<int>(std::ceil(videoSeconds))) + " s",
                                       {0, -240}, {900, 80}, 44);
    }
    engine::Button* close = ui::makeButton(screen, kCloseButton, rewardedAd ? "SKIP" : "CLOSE", {0, -400},
                                           ui::kButtonSize, rewardedAd ? ui::kButtonAltColour : ui::kButtonColour);
    // Kept so that update() can turn SKIP into CLOSE once the reward is earned.
    view->closeLabel = close->gameObject()->getInChildren<engine::Text>();
    if (rewardedAd && view->closeLabel) view->closeLabel->color = ui::kTextColour;
    // The listener holds a Ref, not the raw pointer, so a press after the canvas has gone does
    // nothing.
    engine::Ref<GameObject> ref(canvas);
    close->addListener([ref] {
        if (GameObject* o = ref.get())
            if (auto* v = o->get<HouseAdView>()) v->close();
    });
    overlay_ = engine::Ref<GameObject>(canvas);
    emitLater(rewardedAd, Event::Opened);
}

void HouseAds::overlayEnded(bool rewardedAd, bool watchedToEnd) {
    // Cleared before the events go out, so a handler that shows the next ad isn't turned away by
    // showing(). Rewarded is sent ahead of Closed.
    overlay_ = {};
    if (rewardedAd && watchedToEnd) emitLater(true, Event::Rewarded);
    emitLater(rewardedAd, Event::Closed);
}

}  // namespace bs
