// The autoplay: a visit to an offline table played through the widgets.
#include "offline/autoplay.h"

#include <random>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/services.h"
#include "offline/offline_background_handler.h"
#include "offline/offline_controller.h"
#include "offline/singleplayer_lobby.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "table/craps_table.h"
#include "table/seat_block.h"
#include "table/seat_table.h"
#include "table/table_gui.h"

namespace bs {
namespace {

constexpr const char* kHomeScene = "HomeScene";

bool onScene(engine::Engine& engine, std::string_view name) { return engine.activeScene().name() == name; }


// The table is seated, its layout read, and bets are open.
bool tableReady() {
    // Both pointers are tested before use, since either instance may be null while scenes change.
    // The same test serves twice in a run: to know that the table has opened, and to know that a
    // thrown round is over and bets are open again.
    const Craps_Offline3DController* controller = Craps_Offline3DController::instance;
    const Craps_Offline3DTable* table = Craps_Offline3DTable::instance;
    return controller && table && table->isTableLoaded && table->tableGUI() && table->canBet() &&
           !controller->rollRunning();
}

// The key is held through one step and released before the next, so the game gets a frame with the
// key down and a frame with it up.
void pressKey(engine::Runner& runner, engine::Key key) {
    runner.engine().input.pressKey(key);
    runner.step(1);
    runner.engine().input.releaseKey(key);
    runner.step(1);
}

}  // namespace

std::int64_t storedBalanceForAutoplay() {
    engine::Preferences* prefs = engine::services().prefs;
    if (!prefs) return -1;
    const std::optional<std::string> stored = prefs->storedString("_balance");
    if (!stored) return -1;
    try {
        std::size_t used = 0;
        const long long value = std::stoll(*stored, &used);
        // The whole text must be a number: "1500" gives 1500, but "1500x" stops after four of five
        // characters and gives -1. Text with no leading number, or a number too large, makes stoll
        // throw and ends in -1 as well.
        return used == stored->size() ? value : -1;
    } catch (...) {
        return -1;
    }
}

// The list is built from the table as it stands before the round's first tap, with one chip for
// all of it. It may come out empty. How many random draws are made depends on the table's state,
// so a seed repeats its bets only when the table goes the same way too.
std::vector<std::pair<const char*, std::string>> MixedStrategy::taps(const CrapsTable3D& table) {
    std::vector<std::pair<const char*, std::string>> out;
    const char* chip = chance(0.25) ? "midLowChip" : "lowChip";
    auto tap = [&](double p, std::string line) {
        if (chance(p)) out.emplace_back(chip, std::move(line));
    };
    static constexpr const char* kOneRoll[] = {"prop7", "prop11", "prop0", "big6", "big8", "prop12", "prop3"};
    if (table.isComeOutRoll()) {
        if (table.localBet("passline") <= 0) tap(0.75, "passline");
        tap(0.2, "dontpassline");
        tap(0.3, "field");
        // The line is picked before tap decides whether to use it, so the pick takes its draw from
        // the generator even when no bet follows. Reordering these calls changes what a given seed
        // plays.
        tap(0.35, kOneRoll[pick(std::size(kOneRoll))]);
    } else {
        // With a point on, the tap still goes to "passline"; the amount on "passlineodds" only
        // tells whether odds are already there, in which case no more are added.
        if (table.localBet("passline") > 0 && table.localBet("passlineodds") <= 0) tap(0.6, "passline");
        tap(0.3, "come");
        tap(0.25, "field");
        const int point = table.marker();
        // Only even points can be rolled as a pair, so 5 and 9 have no hardway line. A marker of 8
        // gives "hard8".
        if (point == 4 || point == 6 || point == 8 || point == 10) tap(0.25, "hard" + std::to_string(point));
        tap(0.2, kOneRoll[pick(std::size(kOneRoll))]);
    }
    return out;
}

bool MixedStrategy::chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
// The distribution includes both ends, hence n - 1: seven lines give 0 to 6. n must be at least 1,
// because 0 would wrap round to a huge upper bound.
std::size_t MixedStrategy::pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

std::string AutoplaySummary::toJson() const {
    nlohmann::ordered_json out;
    // The ordered JSON type writes the keys in the order they are set here; the plain one would
    // sort them by name.
    out["start_balance"] = start_balance;
    out["final_balance"] = final_balance;
    out["staked"] = staked;
    out["returned"] = returned;
    out["bonuses"] = bonuses;
    out["rounds"] = rounds;
    out["rolls"] = rolls;
    out["level"] = level;
    out["lost"] = lost;
    out["winnings"] = winnings;
    out["credited_back"] = credited_back;
    out["saved_balance"] = saved_balance;
    out["money_adds_up"] = money_adds_up;
    if (!error.empty()) out["error"] = error;
    return out.dump();
}

AutoplaySummary runAutoplay(engine::Runner& runner, const AutoplayOptions& options) {
    // The run's generator is the one the caller seeded; the table must not reseed it.
    struct KeepSeed {
        // The old value is read before the constructor's body sets the flag, and the destructor
        // puts it back on every return, the early failures included.
        bool before = Craps_Offline3DController::keepRandomSeed;
        KeepSeed() { Craps_Offline3DController::keepRandomSeed = true; }
        ~KeepSeed() { Craps_Offline3DController::keepRandomSeed = before; }
    } keepSeed;
    AutoplaySummary summary;
    engine::Engine& engine = runner.engine();
    const double patience = options.patienceSeconds;
    // A failed run still reports the current balance and level. Figures not yet filled in keep
    // their defaults, so money_adds_up stays false.
    auto fail = [&summary](std::string where) {
        summary.error = std::move(where);
        summary.final_balance = LocalPlayer::balance();
        summary.level = LocalPlayer::level();
        return summary;
    };

    // The home screen, with its single-player button working.
    const std::string tableCard = "table" + std::to_string(options.table);
    // A message to the player (a profile that cannot be saved) is acknowledged as a player would.
    auto homeButton = [&] {
        // The scene is checked first so that nothing is pressed on another screen. The result of
        // "OK" is ignored because there may be no message to acknowledge.
        if (!onScene(engine, kHomeScene)) return false;
        runner.press("OK");
        return runner.press("offlinemode");
    };
    if (!runner.runUntil(homeButton, patience * 4))
        return fail("the home screen's single-player button never became available");
    summary.start_balance = LocalPlayer::balance();
    if (!runner.runUntil([&] { return runner.press(tableCard); }, patience))
        return fail("the lobby's " + tableCard + " card could not be pressed");
    if (!runner.runUntil([&] { return onScene(engine, kOfflineTableScene) && tableReady(); }, patience))
        return fail("the offline table did not open");

    // The strategy has its own generator, so choosing bets takes no draws from the one that throws
    // the dice.
    MixedStrategy strategy(options.seed);
    for (int round = 0; round < options.rounds; ++round) {
        Craps_Offline3DTable* table = Craps_Offline3DTable::instance;
        Quillmarsh::Scripts::Craps_TableGUI* gui = table ? table->tableGUI() : nullptr;
        const CrapsPlayer3D* record = table ? table->localRecord() : nullptr;
        const CrapsSeatBlock3D* seat = table ? table->seat(0) : nullptr;
        if (!gui || !record || !seat) return fail("the table lost its layout or its seat");
        // The reserve is measured before each tap with the chip selected so far: at a chip value
        // of 5, betting stops at 50 or less, and an unset value counts as 1. Stopping ends only
        // the betting; the dice are still thrown.
        for (const auto& [chip, line] : strategy.taps(*table)) {
            // Keep a reserve: a player down to a few chips stops betting.
            if (seat->availableMoney() <= 10 * std::int64_t{table->selectedChipValue > 0 ? table->selectedChipValue : 1})
                break;
            runner.press(chip);
            gui->tapLine(line);
        }
        // Let the chips land before the dice are thrown.
        runner.step(12);
        if (!runner.press("roll")) return fail("the roll button could not be pressed in round " + std::to_string(round + 1));
        if (!runner.runUntil([] { return tableReady(); }, patience))
            return fail("round " + std::to_string(round + 1) + " did not finish");
        // What leaving now would give, counted from the seat itself: the round's save must
        // have stored exactly this (a check from outside for runs that are killed).
        if (const Craps_Offline3DTable* t = Craps_Offline3DTable::instance)
            if (const CrapsPlayer3D* r = t->localRecord())
                CrapsGameVar::LogString("autoplay: round " + std::to_string(round + 1) + " settled, leaving now gives " +
                                        std::to_string(r->money + r->totalBets));
    }

    // Out by the back key and the exit dialog, then home.
    if (Craps_Offline3DController* controller = Craps_Offline3DController::instance) {
        // The counts are copied while the table is still open, because the controller may be gone
        // once the home screen is back.
        summary.rounds = controller->ledger().rounds;
        summary.rolls = controller->ledger().rolls;
    }
    pressKey(runner, engine::Key::Escape);
    if (!runner.runUntil([&] { return runner.press("yes"); }, 10)) return fail("the exit dialog did not open");
    if (!runner.runUntil([&] { return onScene(engine, kHomeScene); }, patience)) return fail("the home screen did not return");
    runner.step(2);

    // The visit's ledger is static, so it can still be read after the table has closed.
    const VisitLedger& visit = Craps_Offline3DController::lastVisit;
    summary.final_balance = LocalPlayer::balance();
    summary.staked = visit.staked;
    summary.returned = visit.returned;
    summary.bonuses = visit.bonuses;
    summary.lost = visit.lost;
    summary.winnings = visit.winnings;
    summary.credited_back = visit.creditBack;
    summary.level = LocalPlayer::level();
    summary.saved_balance = storedBalanceForAutoplay();
    // Two checks must both hold. Starting at 1000 with 200 staked, 150 returned, 100 lost, 50 won
    // and no bonuses, the final balance has to be 950, and the stored one must be 950 too.
    summary.money_adds_up =
        visit.addsUp(summary.start_balance, summary.final_balance) && summary.saved_balance == summary.final_balance;
    return summary;
}

}  // namespace bs
