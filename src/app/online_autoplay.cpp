// The online autoplay: a visit to a public room of the game server played through the widgets.
#include "app/online_autoplay.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/services.h"
#include "multiplayer/net/core_socket.h"
#include "multiplayer/net/server_response_handler.h"
#include "multiplayer/table/multiplayer_manager.h"
#include "multiplayer/table/scene_background_handler.h"
#include "multiplayer/table/scene_network_handler.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "table/craps_table.h"
#include "table/seat_block.h"
#include "table/table_gui.h"

namespace bs {
namespace {

// Drives one visit to an online table from start to finish: home screen, connection, quick play, a
// number of settled rounds, exit dialog, home screen again. Progress is made by polling: a wait
// steps frames until its condition holds or its time is up, and a required step that times out
// ends the run with an error in the summary. The scene objects are reached through static instance
// pointers, so the conditions read them afresh on each poll. At the end the visit's ledger is
// checked against the balances before and after.
constexpr const char* kHomeScene = "HomeScene";

bool onScene(engine::Engine& engine, std::string_view name) { return engine.activeScene().name() == name; }

// The key is down for one whole frame and up for the next. Releasing it without a step between
// would leave no frame in which the game could see it held.
void pressKey(engine::Runner& runner, engine::Key key) {
    runner.engine().input.pressKey(key);
    runner.step(1);
    runner.engine().input.releaseKey(key);
    runner.step(1);
}

}  // namespace

std::string OnlineAutoplaySummary::toJson() const {
    // ordered_json keeps keys in the order they were inserted, so the two added here come last;
    // plain json would sort them in.
    nlohmann::ordered_json out = nlohmann::ordered_json::parse(base.toJson());
    out["room"] = room;
    out["sync_mismatches"] = sync_mismatches;
    return out.dump();
}

OnlineAutoplaySummary runOnlineAutoplay(engine::Runner& runner, const AutoplayOptions& options) {
    OnlineAutoplaySummary summary;
    AutoplaySummary& s = summary.base;
    engine::Engine& engine = runner.engine();
    const double patience = options.patienceSeconds;
    // Frames wait for the socket's messages up to one frame of real time, so the game's clock
    // (its watchdogs, its betting clock) keeps pace with the server's.
    auto pump = [&](const std::function<bool()>& done, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the time limit, so one that already holds costs no frame
        // and succeeds even with no time left.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline || engine.quitRequested()) return false;
            // Waits only when nothing is queued; work already pending is handled by stepping at
            // once.
            if (engine.mainThread.pending() == 0) engine.mainThread.waitForWork(1, runner.frameSeconds());
            runner.step(1);
        }
        return true;
    };
    // s refers to the base part of summary, so the returned copy carries whatever was gathered
    // before the failure, plus the balance and level at that moment.
    auto fail = [&](std::string where) {
        s.error = std::move(where);
        s.final_balance = LocalPlayer::balance();
        s.level = LocalPlayer::level();
        return summary;
    };

    if (!pump([&] {
            if (!onScene(engine, kHomeScene)) return false;
            // The result of the press is ignored: a home screen without an "OK" button is ready
            // too.
            runner.press("OK");
            return true;
        }, patience))
        return fail("the home screen did not open");
    // A player the backend has not registered yet plays under the connection's number for the run.
    CoreSocket* socket = CoreSocket::Create();
    // The wait is capped at 20 seconds: a patience of 60 waits 20, a patience of 5 waits 5.
    if (!pump([&] { return socket->IsConnectionOpen(); }, std::min(patience, 20.0)))
        return fail("no connection to the game server at " + socket->server);
    socket->SendPlayerInfo();
    s.start_balance = LocalPlayer::balance();
    // Quick play, as the player presses it: the lobby opens and joins the first public room.
    if (!pump([&] { return runner.press("quickplay"); }, patience)) return fail("the quick-play button never answered");
    auto handler = [] { return Craps_SceneNetworkHandler3D::instance; };
    auto bettingOpen = [&] {
        const Craps_SceneNetworkHandler3D* n = handler();
        const Craps_SceneTable3D* t = Craps_SceneTable3D::instance;
        const Craps_SceneBackgroundHandler3D* h = Craps_SceneBackgroundHandler3D::instance;
        // The pointers are tested first, so the calls after them never run on null while a scene
        // is still loading.
        return n && t && h && n->tableinfoRecieved && t->isTableLoaded && t->tableGUI() && t->canBet() &&
               !h->loadingScreenShowing() && h->CLOCK >= 2;
    };
    if (!pump([&] { return onScene(engine, kMultiplayerTableScene) && handler() && handler()->tableinfoRecieved; }, patience))
        return fail("quick play did not reach a table");
    if (const Craps_MultiplayerScene3DManager* m = Craps_MultiplayerScene3DManager::instance) summary.room = m->PrivateRoomName;

    MixedStrategy strategy(options.seed);
    int played = 0;
    while (played < options.rounds) {
        // A settlement is recognised by this counter growing, so its value is noted before the
        // round's bets are placed.
        const int settledBefore = handler() ? handler()->settledRounds() : 0;
        if (!pump(bettingOpen, patience)) return fail("no betting window in round " + std::to_string(played + 1));
        Craps_SceneTable3D* table = Craps_SceneTable3D::instance;
        Quillmarsh::Scripts::Craps_TableGUI* gui = table->tableGUI();
        const CrapsSeatBlock3D* seat = table->seat(0);
        if (!gui || !seat) return fail("the table lost its layout or its seat");
        for (const auto& [chip, line] : strategy.taps(*table)) {
            // Stops tapping once the money left is ten selected chips or less: with a 25 chip, at
            // 250. A chip value of zero or below counts as 1. The product is computed in 64 bits.
            if (seat->availableMoney() <= 10 * std::int64_t{table->selectedChipValue > 0 ? table->selectedChipValue : 1}) break;
            runner.press(chip);
            gui->tapLine(line);
        }
        if (!pump([&] { return handler() && handler()->settledRounds() > settledBefore; }, patience))
            return fail("round " + std::to_string(played + 1) + " was not settled");
        ++played;
    }
    // The last round's SYNC, so that it is compared too.
    const int checked = handler()->syncsChecked();
    // The result is dropped on purpose: if no further SYNC comes, the run goes on with the
    // comparisons it has.
    pump([&] { return handler() && handler()->syncsChecked() > checked; }, patience);

    const Craps_SceneNetworkHandler3D* n = handler();
    // A copy, taken with the other counters while the table is still open; the handler is not
    // touched after the exit key.
    VisitLedger ledger = n->ledger();
    s.rounds = played;
    s.rolls = n->settledRounds();
    s.bonuses = n->bonuses();
    summary.sync_mismatches = n->localSyncMismatches();
    pressKey(runner, engine::Key::Escape);
    if (!pump([&] { return runner.press("yes"); }, 10)) return fail("the exit dialog did not open");
    if (!pump([&] { return onScene(engine, kHomeScene); }, patience)) return fail("the home screen did not return");
    runner.step(2);

    s.final_balance = LocalPlayer::balance();
    s.staked = ledger.staked;
    s.returned = ledger.returned;
    s.lost = ledger.lost;
    s.winnings = ledger.winnings;
    s.credited_back = Craps_MultiplayerScene3DManager::creditedBack_;
    s.level = LocalPlayer::level();
    s.saved_balance = storedBalanceForAutoplay();
    // The session keeps the bonuses and the scene manager the credit-back apart from its ledger.
    ledger.bonuses = s.bonuses;
    ledger.creditBack = s.credited_back;
    // The summary's own figure was copied before this. With 300 returned and 50 credited back it
    // reports 300 and 50, while the check below works with 350.
    ledger.returned += s.credited_back;
    // Both must hold: the ledger explains the change in balance, and the stored balance equals the
    // live one.
    s.money_adds_up = ledger.addsUp(s.start_balance, s.final_balance) && s.saved_balance == s.final_balance;
    return summary;
}

}  // namespace bs
