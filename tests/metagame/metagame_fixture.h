// The home screen with its records loaded as at start-up, and a clock that can be moved.
#pragma once

#include <cstdint>
#include <string>

#include "home/home_fixture.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"

namespace bs::uitest {

struct MetagameTest : HomeTest {
    void SetUp() override {
        HomeTest::SetUp();
        GameRewards::GetRewardData();
        setOnline(true);
    }

    // Moves the pinned wall clock to this many seconds after the fixture's start.
    void wallClockAt(std::int64_t secondsAfterStart) { engine::WallClock::pin(now.addSeconds(static_cast<double>(secondsAfterStart))); }

    // Stores the level as a save would, so the tiers (which read the stored level) see it.
    void storeLevel(std::int64_t level) {
        LocalPlayer::level(level);
        LocalPlayer::SaveLocalPlayer();
    }
};

}  // namespace bs::uitest
