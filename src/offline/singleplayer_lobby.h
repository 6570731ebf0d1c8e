// The single-player lobby: eleven offline tables opened by level, and the road into one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/widgets.h"
#include "presentation/sprite_look.h"

namespace bs {

inline constexpr const char* kOfflineTableScene = "Craps_Offline3D_2";
inline constexpr int kSinglePlayerTableCount = 11;

// Lives on the lobby's panel. The panel is hidden until the home screen's single-player
// button opens it; the table buttons call TableJoinClick with their table number.
class HomeScenesingleplayerLobby : public engine::Behaviour<HomeScenesingleplayerLobby> {
public:
    // The table catalogue, by table number: the level that opens it, its upper bet limit and
    // its four chip values, lowest first.
    static constexpr std::array<int, kSinglePlayerTableCount> UnlocAt{1, 2, 4, 7, 11, 16, 21, 28, 36, 45, 50};
    static constexpr std::array<std::int64_t, kSinglePlayerTableCount> roomMaxlimit{
        5000, 10000, 20000, 50000, 500000, 1000000, 10000000, 50000000, 100000000, 500000000, 1000000000};
    static constexpr std::array<std::array<std::int64_t, 4>, kSinglePlayerTableCount> tableChipValues{{
        {10, 20, 50, 100},
        {20, 50, 100, 200},
        {50, 100, 200, 500},
        {100, 200, 500, 1000},
        {100, 500, 1000, 5000},
        {500, 1000, 5000, 10000},
        {5000, 10000, 50000, 100000},
        {10000, 50000, 100000, 500000},
        {20000, 100000, 500000, 1000000},
        {100000, 500000, 1000000, 5000000},
        {500000, 1000000, 5000000, 10000000},
    }};

    // One child per table, in table order; each child's Image shows the open or locked look.
    engine::GameObject* ScrollContentLobby = nullptr;
    std::array<SpriteLook, kSinglePlayerTableCount> lobbyRoomONsprite;
    std::array<SpriteLook, kSinglePlayerTableCount> lobbyRoomOFFsprite;
    engine::Text* Balance = nullptr;
    // The loading bar shown while the table scene loads.
    engine::GameObject* LoadingScreen = nullptr;
    // Where the lobby's toasts appear: the home screen's toast panel.
    engine::GameObject* ToastPanel = nullptr;
    bool isActive = false;

    void Display();
    void Hide();
    void updatesingleplayerlobby();
    void TableJoinClick(int tableno);

    // Whether a player of that level may sit at the table.
    static bool isOpenAt(int tableno, std::int64_t level);
    static std::string lockedToast(int tableno);

private:
    void SetTableLocks();
    void onJoinTable(int tableno);
};

// Builds the lobby's panel under `canvas`, hidden: the title, the balance, the back button
// "lobbyclose" and the table cards "table0" to "table10".
HomeScenesingleplayerLobby* buildSinglePlayerLobby(engine::GameObject* canvas);

}  // namespace bs
