// The pieces of the home scene, each built under the interface root and wired to the screen.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/widgets.h"
#include "home/home_ui_handler.h"

namespace bs::home_scene {

// The palette of the home screen beyond the shared one.
inline constexpr engine::Color kOfflineGrey{0.3f, 0.32f, 0.35f, 1.0f};
inline constexpr engine::Color kSinglePlayerRed{0.62f, 0.12f, 0.12f, 1.0f};
inline constexpr engine::Color kMultiplayerBlue{0.1f, 0.3f, 0.62f, 1.0f};
inline constexpr engine::Color kTournamentPurple{0.42f, 0.18f, 0.58f, 1.0f};
inline constexpr engine::Color kGold{0.86f, 0.66f, 0.19f, 1.0f};
inline constexpr engine::Color kDimGold{0.42f, 0.34f, 0.12f, 1.0f};
inline constexpr engine::Color kFacebookBlue{0.23f, 0.35f, 0.6f, 1.0f};
inline constexpr engine::Color kSoftText{0.85f, 0.88f, 0.9f, 1.0f};

// Sends the button's presses to the home screen's routing, by the button object's name.
void route(engine::Button* button, HomeSceneUIHandler* ui);
// A network button: its look follows the connection (0 online in `online`, 1 grey).
void addNetworkButton(HomeSceneUIHandler* ui, engine::Button* button, const std::string& sprite,
                      engine::Color online);

void buildBackdrop(engine::GameObject* canvas);
void buildHeader(engine::GameObject* canvas, HomeSceneUIHandler* ui);
void buildModeCards(engine::GameObject* canvas, HomeSceneUIHandler* ui);
void buildSideColumn(engine::GameObject* canvas, HomeSceneUIHandler* ui);
// The quick-play and private-room buttons beside the logo.
void buildOnlineShortcuts(engine::GameObject* canvas, HomeSceneUIHandler* ui);
void buildBottomBar(engine::GameObject* canvas, HomeSceneUIHandler* ui);
void buildPanels(engine::GameObject* canvas, HomeSceneUIHandler* ui);
void buildWatchVideo(engine::GameObject* canvas, HomeSceneUIHandler* ui);
void buildMoreGamesTemplate(engine::GameObject* canvas, HomeSceneUIHandler* ui);

}  // namespace bs::home_scene
