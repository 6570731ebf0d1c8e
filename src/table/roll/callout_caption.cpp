// The caption band of the dealer's call-outs.
#include "table/roll/callout_caption.h"

#include <algorithm>
#include <cctype>

#include "engine/settings.h"
#include "presentation/ui_kit.h"

namespace bs {
namespace {

// With one second of base time, the minimum below decides for captions of up to three words (1.0 +
// 3 * 0.38 = 2.14); four words give 2.52 and pass it.
constexpr double kSecondsPerWord = 0.38;
constexpr double kMinimumSeconds = 2.5;
// The band: its bottom edge stays put above the chip bar, it grows up and sideways with its text.
constexpr float kBandBottom = -342;
constexpr float kBandMargin = 30;
constexpr float kNarrowest = 420, kWidest = 1400;

// Drops spaces at both ends and shrinks inner runs to one; a string of nothing but spaces gives an
// empty result.
std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(' ');
    std::string out;
    bool space = false;
    for (char c : s.substr(first, last - first + 1)) {
        if (c == ' ') {
            space = true;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

}  // namespace

void CalloutCaption::awake() { instance = this; }

void CalloutCaption::onDestroy() {
    // A newer caption may have taken the pointer over by now, so only its current holder clears
    // it.
    if (instance == this) instance = nullptr;
}

// A setting that was never stored counts as on.
bool CalloutCaption::enabled() { return engine::Settings::getInt(kSetting, 1) != 0; }

std::string CalloutCaption::captionText(std::string_view phrase) {
    std::string out;
    std::size_t start = 0;
    // The bound includes size() so that an empty phrase or a trailing comma gets one last, empty
    // part. "Seven,, , out" splits into "Seven", "", "" and "out", and comes back as "Seven, out".
    while (start <= phrase.size()) {
        const std::size_t comma = phrase.find(',', start);
        const std::string part = trimmed(phrase.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (!part.empty()) out += (out.empty() ? "" : ", ") + part;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

double CalloutCaption::secondsFor(std::string_view caption) {
    // Counting spaces gives the words only because captionText leaves single spaces.
    const auto words = std::count(caption.begin(), caption.end(), ' ') + (caption.empty() ? 0 : 1);
    return std::max(kMinimumSeconds, 1.0 + kSecondsPerWord * static_cast<double>(words));
}

void CalloutCaption::Show(std::string_view phrase) {
    const std::string text = captionText(phrase);
    // Returning here leaves a caption that is already up, and its timer, untouched.
    if (!enabled() || text.empty()) return;
    if (engine::Text* t = caption.get()) {
        t->text = text;
        fitBand(*t);
    }
    gameObject()->setActive(true);
    // The previous caption's timer must end first, or it would hide this one too early.
    hiding_.stop();
    hiding_ = startTask(hideAfter(secondsFor(text)));
}

void CalloutCaption::fitBand(engine::Text& text) {
    engine::GameObject* band = gameObject();
    const ui::TextExtent extent = ui::estimateText(text.text, text.fontSize, text.bold);
    const float inner = kWidest - 2 * kBandMargin;
    // A call too long for one line takes as many as it needs at the widest band.
    const int lines = std::max(extent.lines, static_cast<int>(extent.width / inner) + 1);
    const float width = std::clamp(extent.width + 2 * kBandMargin, kNarrowest, kWidest);
    // A text 2000 wide at size 42 takes int(2000 / 1340) + 1 = 2 lines, so the band is 1400 wide
    // and 2 * 42 * 1.3 + 20 = 129.2 high.
    const float height = static_cast<float>(lines) * text.fontSize * 1.3f + 2 * kBandMargin / 3;
    band->size = {width, height};
    // Raising the centre by half the height keeps the bottom edge fixed.
    band->localPosition.y = kBandBottom + height / 2;
    text.gameObject()->size = {width - kBandMargin, height - kBandMargin / 3};
}

void CalloutCaption::Hide() {
    hiding_.stop();
    gameObject()->setActive(false);
}

bool CalloutCaption::showing() const { return gameObject()->activeSelf(); }

engine::Task CalloutCaption::hideAfter(double seconds) {
    co_await engine::WaitSeconds{seconds};
    // Hide() is not used here because it would stop the very task that is running.
    gameObject()->setActive(false);
}

CalloutCaption* buildCalloutCaption(engine::GameObject* canvas) {
    // Low in the middle, clear of the dice faces, the net gain and the seat panel.
    engine::GameObject* band = ui::makePanel(canvas, "CalloutCaption", {1000, 84}, {0, 0, 0, 0.62f}, {0, -300});
    band->get<engine::Image>()->raycastTarget = false;
    engine::Text* text = ui::makeText(band, "CaptionText", "", {}, {970, 80}, 42, {1, 0.93f, 0.7f, 1});
    text->bold = true;
    auto* c = band->addWith<CalloutCaption>([&](CalloutCaption& k) { k.caption = text; });
    band->setActive(false);
    return c;
}

}  // namespace bs
