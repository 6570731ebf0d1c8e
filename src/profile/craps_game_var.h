// The game-wide values that travel between scenes, and the debug-log switch.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace bs {

// The backend's record of one player's public profile, defined with the backend client.
struct OtherPlayerHeader;

// Nothing here is stored: every field starts from the value below in each process.
class CrapsGameVar {
public:
    static inline bool IsLogActive = true;
    static inline int SinglePlayerTableno = 0;
    static inline std::int64_t joinedUpperLimit = 0;
    static inline int joinedRoomIndex = 0;
    // The table's four chip values, lowest first.
    static inline std::array<std::int64_t, 4> ChipValue{0, 0, 0, 0};
    static inline bool ComeOut = true;
    static inline int Marker = 0;
    static inline bool isBackFromMultiplayer = false;
    static inline bool isBackfromTournment = false;
    static inline bool isBackefromPrivateRoom = false;
    static inline std::int64_t PlayerBalance = 0;
    static inline std::int64_t RounsinRowcount = 0;
    // The four seats' bet totals of the round being settled.
    static inline std::array<std::int64_t, 4> GEtMaxBet{0, 0, 0, 0};
    // Levels at which one more table counts as unlocked.
    static inline std::array<int, 24> TableLockArray{0,  3,  5,  8,  10, 12, 15,  18,  21,  25,  30,  35,
                                                     40, 50, 60, 70, 80, 90, 100, 125, 150, 175, 200, 225};
    static inline bool canShowAd = false;
    static inline bool gamePlayIsOnGoing = false;
    static inline int GiftRecievedNo = 0;
    static inline std::shared_ptr<OtherPlayerHeader> PlayerData;
    static inline std::string OsPLatform = " ";
    static inline bool loaderror = false;
    static inline bool ReloadOnAppPause = false;
    static inline std::string taskcompleteNo;
    static inline float LoadingFill = 0;
    static inline float Splashfill = 0;
    static inline int LoadingText = 0;
    static inline int SplashText = 0;
    static inline float RealtimeLoadingPercentage = 0;

    // Writes one line to the debug log, only while IsLogActive is set.
    // Puts every field back to its value at process start (tests run many visits in one process).
    static void ResetToStartValues();
    static void LogString(std::string_view log);
};

}  // namespace bs
