// Plays online rounds at a public room of the game server through the table's own widgets, the
// way a player would, and reports whether every chip is accounted for and whether this client's
// settlement of its seat always agreed with the server's.
#pragma once

#include <cstdint>
#include <string>

#include "engine/runner.h"
#include "offline/autoplay.h"

namespace bs {

struct OnlineAutoplaySummary {
    AutoplaySummary base;
    std::string room;
    int sync_mismatches = 0;

    // The autoplay's keys, then "room" and "sync_mismatches".
    std::string toJson() const;
    bool ok() const { return base.error.empty() && base.money_adds_up && sync_mismatches == 0; }
};

// From the home screen: quick play (the lobby opens and joins the first public room), then `options.rounds` settled rounds with
// the mixed strategy in each betting window, leaves by the back key and the exit dialog's "yes"
// and waits for the home screen. The runner's engine must have the home and multiplayer table
// scenes registered. Frames are paced
// so that game time never runs ahead of the server's clock.
OnlineAutoplaySummary runOnlineAutoplay(engine::Runner& runner, const AutoplayOptions& options);

}  // namespace bs
