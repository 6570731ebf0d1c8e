// The shared pieces of the board panels.
#include "home/board_kit.h"

#include <charconv>

#include "engine/services.h"
#include "engine/settings.h"
#include "home/home_ui_handler.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"
#include "profile/craps_game_var.h"

namespace bs::boards {

using engine::GameObject;

// The frame is built hidden and the caller shows it by activating `root`. Positions count from the
// parent's middle with y upwards: on a card 900 high the rim is centred at 447 and covers 444 to
// 450, and the 110-high ribbon is centred at 389, so it starts right under the rim.
PanelFrame makePanelFrame(GameObject* canvas, const std::string& objectName, const std::string& title,
                          engine::Vec2 cardSize) {
    PanelFrame frame;
    frame.root = ui::makeScreen(canvas, objectName, kShade);
    frame.root->setActive(false);
    // A little below the middle, so the header's gold rim still shows above it.
    frame.card = ui::makePanel(frame.root, "Card", cardSize, kCard, {0, -20});
    ui::makePanel(frame.card, "Rim", {cardSize.x, 6}, kGold, {0, cardSize.y / 2 - 3});
    GameObject* ribbon = ui::makePanel(frame.card, "Ribbon", {cardSize.x, 110}, ui::kButtonAltColour,
                                       {0, cardSize.y / 2 - 61});
    // The 500 taken off the width keeps the title clear of the ribbon's ends, so the card must be
    // wider than that.
    ui::makeText(ribbon, "Title", title, {}, {cardSize.x - 500, 100}, 60)->bold = true;
    ui::makeCloseButton(ribbon, "back", {cardSize.x, 0}, {70, 0});
    return frame;
}

// The returned list sits on the viewport. Rows belong under its content, reached through
// listContent, as only the content's children are stacked and scrolled.
engine::ScrollRect* makeScrollList(GameObject* parent, const std::string& name, engine::Vec2 at, engine::Vec2 size,
                                   float spacing) {
    // The inset catches presses between the rows, so the wheel and drags work there too.
    GameObject* view = ui::makePanel(parent, name, size, kInset, at);
    GameObject* content = GameObject::create("Content", view);
    // The height starts at zero because layout() sets it from the rows.
    ui::place(content, {}, {size.x, 0});
    auto* list = view->add<engine::ScrollRect>();
    list->content = content;
    list->spacing = spacing;
    list->padding = 8;
    list->layout();
    return list;
}

GameObject* listContent(engine::ScrollRect* list) { return list ? list->content.get() : nullptr; }

// The loop ends only because destroyImmediate takes the child out of the content at once; a
// deferred destroy would leave the count unchanged and spin forever.
void clearList(engine::ScrollRect* list) {
    GameObject* content = listContent(list);
    if (!content) return;
    // Gone from the list at once (their memory at the end of the pass), so a list rebuilt in
    // the same frame holds only its new rows.
    while (content->childCount() > 0) engine::destroyImmediate(content->child(content->childCount() - 1));
    // Otherwise the refilled list could open part-way down, at the old offset.
    list->scrollToTop();
}

engine::Button* makeTab(GameObject* parent, const std::string& name, const std::string& caption, engine::Vec2 at,
                        engine::Vec2 size) {
    engine::Button* tab = ui::makeButton(parent, name, caption, at, size, kTabOff);
    // makeButton is given only the background colour; this sets the label's colour to match.
    selectTab(tab, false);
    return tab;
}

// Only repaints this one tab, so the caller must also unselect the one chosen before. The tab's
// object must carry an Image, while the label may be missing.
void selectTab(engine::Button* tab, bool selected) {
    if (!tab) return;
    tab->gameObject()->get<engine::Image>()->color = selected ? kGold : kTabOff;
    if (GameObject* label = tab->gameObject()->find("Label"))
        label->get<engine::Text>()->color = selected ? ui::kButtonTextColour : ui::kTextColour;
}

// `name` goes to the value text, not the cell: "Wins" makes a cell "WinsCell" holding a text
// "Wins". The caller fills in the returned text, which shows "--" until then.
engine::Text* makeStat(GameObject* parent, const std::string& name, const std::string& caption, engine::Vec2 at,
                       engine::Vec2 size, float valueFont) {
    GameObject* cell = ui::makePanel(parent, name + "Cell", size, kRow, at);
    ui::makeText(cell, "Caption", caption, {0, size.y / 2 - 26}, {size.x - 20, 40}, 28, kSoft);
    engine::Text* value = ui::makeText(cell, name, "--", {0, -16}, {size.x - 20, valueFont + 16}, valueFont, kGold);
    value->bold = true;
    return value;
}

int builtInAvatarCount() {
    const HomeSceneUIHandler* home = HomeSceneUIHandler::Instance;
    return home ? static_cast<int>(home->AvtarSprite.size()) : 0;
}

void clearPicture(engine::Image* image) {
    if (!image) return;
    image->sprite.clear();
    image->pictureBytes.reset();
    // An image without a sprite is drawn as a plain rectangle in its colour, so the colour must be
    // transparent for nothing to show.
    image->color = engine::Color::clear();
}

void showAvatar(engine::Image* image, int avatarIndex) {
    if (!image) return;
    const HomeSceneUIHandler* home = HomeSceneUIHandler::Instance;
    if (!home || avatarIndex < 0 || avatarIndex >= static_cast<int>(home->AvtarSprite.size())) {
        // No portrait chosen (or none by that number): the game's default one.
        image->pictureBytes.reset();
        image->sprite = ui::kDefaultAvatar;
        image->color = engine::Color::white();
        return;
    }
    // Received bytes are drawn in place of the assets' picture, so old ones would hide the
    // portrait.
    image->pictureBytes.reset();
    home->AvtarSprite[static_cast<std::size_t>(avatarIndex)].applyTo(image);
    // clearPicture leaves the alpha at 0; this makes the image visible again.
    image->color.a = 1;
}

bool hasSocialId(const std::string& facebookId) { return !facebookId.empty() && facebookId != "0"; }

// `done` may run before this returns, with false, when there is nothing to load. It also gets
// false if the image has gone by the time of the response, so it must not count on the image.
void loadSocialPicture(engine::Image* image, const std::string& facebookId, std::function<void(bool)> done) {
    engine::HttpClient* http = engine::services().http;
    if (!image || !http || !hasSocialId(facebookId)) {
        if (done) done(false);
        return;
    }
    engine::HttpRequest request;
    request.url = engine::Settings::get("social.graph", "https://graph.facebook.com") + "/" + facebookId +
                  "/picture?type=large";
    const engine::Ref<engine::Image> target(image);
    // Pictures are decoded once per sprite name, so each id needs its own name or one player's
    // picture would appear for another.
    const std::string sprite = "social_picture_" + facebookId;
    http->send(std::move(request), [target, sprite, done](const engine::HttpResponse& response) {
        engine::Image* shown = target.get();
        const bool ok = shown && response.ok() && !response.body.empty();
        if (!ok && shown) CrapsGameVar::LogString("picture download failed " + response.error);
        if (ok) {
            shown->sprite = sprite;
            shown->pictureBytes = std::make_shared<const std::string>(response.body);
            shown->color = engine::Color::white();
        }
        if (done) done(ok);
    });
}

// The whole text must be a number: "12" and "-7" are read, while "12a", " 5", "+5", an empty text
// or a value too big for 64 bits give the fallback.
std::int64_t numberOr(const std::string& text, std::int64_t fallback) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && at == end && !text.empty() ? value : fallback;
}

std::string firstWord(const std::string& name) { return name.substr(0, name.find(' ')); }

// A first word of one or two bytes gives way to the second: "Jo Smith Lee" gives "Smith", "Anna
// Lee" gives "Anna". With no second word, as in "Jo" or "Jo ", the first stays.
std::string shortName(const std::string& name) {
    const std::size_t space = name.find(' ');
    const std::string first = name.substr(0, space);
    if (first.size() > 2 || space == std::string::npos) return first;
    const std::string rest = name.substr(space + 1);
    const std::string second = rest.substr(0, rest.find(' '));
    return second.empty() ? first : second;
}

std::string joined(std::string_view prefix, std::string_view text) {
    std::string out;
    out.reserve(prefix.size() + text.size());
    out.append(prefix).append(text);
    return out;
}

void playClip(std::string_view clip) {
    if (GeneralFX::instance) GeneralFX::instance->PlayClip(clip);
}

// Without a parent the toast goes to the home scene's ToastPanel, if that scene exists.
void toast(const std::string& message, float seconds, GameObject* parent) {
    if (!parent && HomeSceneUIHandler::Instance) parent = HomeSceneUIHandler::Instance->ToastPanel;
    if (GeneralFX::instance) GeneralFX::instance->ShowToast(message, seconds, parent);
}

bool networkUp() { return networkReachable(); }

}  // namespace bs::boards
