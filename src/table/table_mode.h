// The two kinds of table a scene can hold, and the few places where their twins differ.
#pragma once

namespace bs {

// The offline table plays one seat against the house; the multiplayer table shows four seats
// whose bets the game server relays. One implementation of each table class serves both and
// asks the mode only where the two behave differently.
enum class TableMode { Offline, Multiplayer };

constexpr bool isMultiplayer(TableMode mode) { return mode == TableMode::Multiplayer; }

// The label name of the clear button, which is also the chip name that turns clear mode on.
constexpr const char* clearChipName(TableMode mode) { return isMultiplayer(mode) ? "clear_msg" : "clear"; }

// How long a flying chip or chip stack may live before it is swept away, whatever became of its
// flight. Paid stacks at the multiplayer table wait for the seat's win-stack animation.
constexpr double kFlyingChipLifetime = 4.0;
constexpr double paidStackLifetime(TableMode mode) { return isMultiplayer(mode) ? 12.0 : kFlyingChipLifetime; }

}  // namespace bs
