// The seat's panel: name, level, money and totals every frame, the bet and win boxes of the
// other seats, showing and hiding the seat, and the avatar picture.
#include "table/seat_block.h"

#include <cctype>
#include <charconv>

#include "engine/engine.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "presentation/ui_kit.h"
#include "profile/money_text.h"
#include "table/craps_table.h"
#include "table/seat_table.h"

namespace bs {
namespace {

// The search resumes behind the inserted text, so a replacement that itself contains `what` is not
// replaced again. `what` must not be empty: an empty string is found at every position and the
// loop would not end.
void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// The whole text as a non-negative whole number.
std::optional<long long> wholeNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    long long value = 0;
    // Requiring `end` at the end of the text rejects trailing characters: "12" gives 12, while
    // "12a", "-3" and a number too large for long long give nullopt.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->setActive(shown);
}

}  // namespace

// The clear colour makes the widget draw nothing until a picture is set; bytes and sprite go
// together so that no part of the previous player's picture stays.
void CrapsSeatBlock3D::clearPicture() {
    if (engine::Image* img = image.get()) {
        img->sprite.clear();
        img->pictureBytes.reset();
        img->color = engine::Color::clear();
    }
    avatarPicture.clear();
}

// Only the shown text changes, never the record. With five bot names, "bot7" shows entry 7 % 5 =
// 2; without a valid number or a name list the name stays as it is. "Guest12" becomes "G12".
std::string CrapsSeatBlock3D::displayName(const CrapsPlayer3D& r) const {
    std::string shown = r.name;
    if (isMultiplayer(mode_) && shown.rfind("bot", 0) == 0) {
        const CrapsTable3D* t = table();
        if (auto n = wholeNumber(std::string_view(shown).substr(3)); n && t && !t->botNamesUnconverted.empty())
            shown = t->botNamesUnconverted[static_cast<std::size_t>(*n % static_cast<long long>(t->botNamesUnconverted.size()))];
    }
    replaceAll(shown, "Guest", "G");
    return shown;
}

void CrapsSeatBlock3D::update() {
    CrapsPlayer3D* r = record();
    if (!r) return;
    if (!r->active) {
        clearPicture();
        imageDownloaded = false;
        // An empty seat holds no bets.
        if (table::TableModel* m = model(); m && !betValue().empty()) m->apply(table::SeatCleared{index});
        // Chips still travelling count in shownMoney(), so both amounts must go with the player,
        // or the seat's next player would start with a wrong sum.
        forgetChipsInFlight();
        chipsComingHome = 0;
        shownBook_.clear();
        return;
    }
    // The flag is dropped by ResetImAGE() and by the inactive branch above, so a newly taken seat
    // fetches its picture again.
    if (!imageDownloaded) startTask(LoadProfilePicture());

    if (engine::Text* t = nameText.get()) t->text = displayName(*r);
    if (engine::Text* t = levelText.get()) t->text = std::to_string(r->level);
    // Runs once per seat object, on the first frame the local record has money; from then on the
    // record's own amount is shown.
    if (isMultiplayer(mode_) && isLocal() && !UpdateOnce && r->money > 0) {
        r->money = LocalPlayer::balance();
        UpdateOnce = true;
    }
    if (engine::Text* t = moneyText.get()) t->text = countedMoneyText();
    if (engine::Text* t = totalWinsText.get()) t->text = "+$" + ToKMBT(r->RoundTotalWins);
    if (engine::Text* t = totalbetsText.get()) t->text = "$" + ToKMBT(r->totalBets);
    // Must follow the name text set above, which it overwrites.
    if (!r->screenOn)
        if (engine::Text* t = nameText.get()) t->text = "<Offline>";

    if (!isLocal()) {
        const CrapsTable3D* t = table();
        const bool boxes = t && t->showbetbox;
        setShown(betBox, boxes && r->totalBets > 0);
        setShown(Winbox, !boxes && r->totalWins > 0);
    }
}

// Call once a frame, since each call advances the count. With 500 left, a rate of 625 and a frame
// of 0.02 s, the step is 12 and 488 stay left; a shownMoney() of 1500 then shows as 1012. The step
// is at least 1, so a slow rate still finishes.
std::string CrapsSeatBlock3D::countedMoneyText() {
    if (countUpLeft_ > 0) {
        const double step = countUpRate_ * engine::Time::unscaledDeltaTime();
        countUpLeft_ = std::max<std::int64_t>(0, countUpLeft_ - std::max<std::int64_t>(1, static_cast<std::int64_t>(step)));
    }
    return "$" + ToKMBT(shownMoney() - countUpLeft_);
}

engine::Task CrapsSeatBlock3D::LoadProfilePicture() {
    engine::Ref<CrapsSeatBlock3D> self(this);
    // Set before the wait, so that update() does not start another fetch on each frame in between.
    imageDownloaded = true;
    const std::uint64_t request = ++pictureRequest_;
    clearPicture();
    co_await engine::WaitSeconds{1};
    // During the wait the seat may have gone, or a newer request or ResetImAGE() may have raised
    // the counter; the record is looked up only afterwards for the same reason.
    if (!self || request != pictureRequest_) co_return;
    const CrapsPlayer3D* r = record();
    if (!r) co_return;

    if (isMultiplayer(mode_)) {
        for (std::string_view mark : {"b@t", "bot"}) {
            const std::size_t at = r->name.find(mark);
            if (at == std::string::npos) continue;
            std::string rest = r->name;
            rest.erase(at, mark.size());
            const CrapsTable3D* t = table();
            // A bot name without its number selects nothing; the seat then shows as a player.
            const auto n = wholeNumber(rest);
            // Leaving the loop continues with the avatar choice below.
            if (!n || !t || t->botImages.empty()) break;
            const std::size_t pick = static_cast<std::size_t>(*n % static_cast<long long>(t->botImages.size()));
            // `pick` is bounded by the picture count only, so the shorter name list needs its own
            // check.
            if (engine::Text* name = nameText.get(); name && pick < t->botNamesUnconverted.size())
                name->text = t->botNamesUnconverted[pick];
            if (engine::Image* img = image.get()) {
                img->sprite = t->botImages[pick];
                img->color = engine::Color::white();
            }
            co_return;
        }
    }

    engine::Image* img = image.get();
    // -2 selects the social-network picture, 0 and up a built-in one, and other negative values
    // the default portrait. An index past the list leaves the picture cleared.
    if (r->PlayerAvatarId == -2) {
        if (r->fbID.empty()) co_return;
        engine::HttpClient* http = engine::services().http;
        if (!http) co_return;
        engine::HttpRequest get;
        get.url = engine::Settings::get("social.graph", "https://graph.facebook.com") + "/" + engine::encodeUrlComponent(r->fbID) +
                  "/picture?type=large";
        // The reply can arrive after this task has ended, so the id is copied and the seat is held
        // through `self` instead of using the record pointer.
        http->send(std::move(get), [self, request, fb = r->fbID](const engine::HttpResponse& reply) {
            CrapsSeatBlock3D* seat = self.get();
            if (!seat || request != seat->pictureRequest_) return;
            engine::Image* picture = seat->image.get();
            if (!reply.ok() || reply.body.empty()) {
                CrapsGameVar::LogString("avatar download failed: " +
                                        (reply.error.empty() ? "HTTP " + std::to_string(reply.status) : reply.error));
                seat->clearPicture();
                return;
            }
            seat->avatarPicture = reply.body;
            // The downloaded bytes are the picture: without them the seat showed a white square.
            if (picture) {
                picture->sprite = "social_picture_" + fb;
                picture->pictureBytes = std::make_shared<const std::string>(reply.body);
                picture->color = engine::Color::white();
            }
        });
    } else if (r->PlayerAvatarId >= 0) {
        const auto i = static_cast<std::size_t>(r->PlayerAvatarId);
        if (img && i < avatarSprites.size()) {
            img->sprite = avatarSprites[i];
            img->color = engine::Color::white();
        }
    } else if (img) {
        // A player who has chosen no picture yet shows the game's default portrait.
        img->sprite = ui::kDefaultAvatar;
        img->pictureBytes.reset();
        img->color = engine::Color::white();
    }
}

void CrapsSeatBlock3D::activateBlockObject() {
    if (gameObject()) gameObject()->setActive(true);
    setShown(panel, true);
    ResetImAGE();
}

void CrapsSeatBlock3D::deactivateBlockObject() {
    ResetImAGE();
    setShown(panel, false);
    if (gameObject()) gameObject()->setActive(false);
}

// Raising the counter makes a waiting task or a late reply drop its result; the cleared flag lets
// the next update() of an active seat fetch anew.
void CrapsSeatBlock3D::ResetImAGE() {
    clearPicture();
    imageDownloaded = false;
    ++pictureRequest_;
}

// The tag shows on the seat whose `fbID` equals the room name exactly; without a record it is
// hidden.
void CrapsSeatBlock3D::SetAdmintag(const std::string& privateroomname) {
    const CrapsPlayer3D* r = record();
    setShown(Adminbox, r && r->fbID == privateroomname);
}

}  // namespace bs
