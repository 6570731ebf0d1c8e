// The banner of a big win: a round that wins five times what it staked or more gets a banner
// over the table, bigger and louder the bigger the win, on top of the net gain label.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/widgets.h"

namespace bs {

class WinBanner : public engine::Behaviour<WinBanner> {
public:
    static inline WinBanner* instance = nullptr;
    // A win of at least this many times the round's stake is a big one.
    static constexpr std::int64_t kBigWinFactor = 5;
    static constexpr double kShowSeconds = 2.8;

    engine::Ref<engine::Text> title, amount;

    // The banner's words for a round that staked `bets` and got back `winnings` (stakes
    // included): "BIG WIN!" from five times the stake, "HUGE WIN!" from fifteen, "MEGA WIN!"
    // from forty; empty when the round is no big win.
    static std::string titleFor(std::int64_t bets, std::int64_t winnings);
    // How large the banner is drawn: 1 for a big win, growing with the win up to 1.5.
    static float scaleFor(std::int64_t bets, std::int64_t winnings);

    // Shows the banner for the round, with its sound; false (and nothing shown) for a round
    // that is no big win.
    bool celebrate(std::int64_t bets, std::int64_t winnings);
    bool showing() const;

    void awake() override;
    void onDestroy() override;
    void update() override;

private:
    double shownFor_ = -1;  // real seconds since it came up; negative while hidden
    float scale_ = 1;
};

// The hidden banner on a table's canvas.
WinBanner* makeWinBanner(engine::GameObject* canvas);

}  // namespace bs
