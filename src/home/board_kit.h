// What the leaderboard, gifts, feedback and statistics panels share: the panel frame, the
// scroll lists, avatars, players' pictures from the social network and short name rules.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/widgets.h"

namespace bs::boards {

// The panels' palette, over the shared one.
inline constexpr engine::Color kShade{0, 0, 0, 0.78f};
inline constexpr engine::Color kCard{0.07f, 0.1f, 0.15f, 0.98f};
inline constexpr engine::Color kRow{0.12f, 0.16f, 0.22f, 1};
inline constexpr engine::Color kRowAlt{0.1f, 0.13f, 0.18f, 1};
inline constexpr engine::Color kInset{0.04f, 0.06f, 0.09f, 1};
inline constexpr engine::Color kGold{0.86f, 0.66f, 0.19f, 1};
inline constexpr engine::Color kSoft{0.74f, 0.78f, 0.84f, 1};
inline constexpr engine::Color kTabOff{0.18f, 0.21f, 0.27f, 1};
inline constexpr engine::Color kGreen{0.16f, 0.55f, 0.3f, 1};
inline constexpr engine::Color kRed{0.62f, 0.18f, 0.16f, 1};
// The own row's highlight: 255, 222, 0 on the 0-to-1 scale, so red and green saturate.
inline constexpr engine::Color kOwnRow{1, 1, 0, 1};

struct PanelFrame {
    engine::GameObject* root = nullptr;  // the full-screen shade, hidden until Display()
    engine::GameObject* card = nullptr;  // the card the panel's content goes on
};

// A hidden full-screen shade over the home screen with a card of `cardSize`, a title ribbon
// across its top and a "back" button in the ribbon's right end (not wired).
PanelFrame makePanelFrame(engine::GameObject* canvas, const std::string& objectName, const std::string& title,
                          engine::Vec2 cardSize = {1800, 1000});

// A scroll list: the viewport `name` (a dark inset) at `at`, its list "Content" stacked from the top.
engine::ScrollRect* makeScrollList(engine::GameObject* parent, const std::string& name, engine::Vec2 at,
                                   engine::Vec2 size, float spacing = 8);
// The list's rows, to add to and to empty.
engine::GameObject* listContent(engine::ScrollRect* list);
void clearList(engine::ScrollRect* list);

// A tab button: gold when selected, grey otherwise.
engine::Button* makeTab(engine::GameObject* parent, const std::string& name, const std::string& caption,
                        engine::Vec2 at, engine::Vec2 size);
void selectTab(engine::Button* tab, bool selected);

// A caption over a value, for the statistics cells.
engine::Text* makeStat(engine::GameObject* parent, const std::string& name, const std::string& caption,
                       engine::Vec2 at, engine::Vec2 size, float valueFont = 44);

// Pictures: the built-in avatar of that index in full colour (the home screen's set), or
// none, transparent, for -1 and any index outside the set.
void showAvatar(engine::Image* image, int avatarIndex);
void clearPicture(engine::Image* image);
int builtInAvatarCount();
// Downloads a player's large picture from the social network and shows it in full colour;
// a failed download leaves the image as it was. `done` learns whether it came.
void loadSocialPicture(engine::Image* image, const std::string& facebookId, std::function<void(bool)> done = {});
// Whether a social id names somebody ("" and "0" do not).
bool hasSocialId(const std::string& facebookId);

// A whole number from a backend text; `fallback` when it is not one.
std::int64_t numberOr(const std::string& text, std::int64_t fallback);
// The text before the first space.
std::string firstWord(const std::string& name);
// The leaderboard's short name: the first word, or the second when the first has at most two
// characters and a second exists.
std::string shortName(const std::string& name);
// Prefix and text joined by appending (GCC 12 warns falsely on `"literal" + std::string`).
std::string joined(std::string_view prefix, std::string_view text);

void playClip(std::string_view clip);
// A toast for `seconds` in `parent` (the home screen's toast parent when null).
void toast(const std::string& message, float seconds, engine::GameObject* parent = nullptr);
bool networkUp();

}  // namespace bs::boards
