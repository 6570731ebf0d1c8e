// The seat's chip flow: placing, clearing, paying, taking, moving and pushing chips, and the
// chip templates by value.
#include "table/seat_block.h"

#include <algorithm>
#include <limits>

#include "engine/engine.h"
#include "profile/craps_game_var.h"
#include "profile/money_text.h"
#include "table/chip_flight.h"
#include "table/craps_table.h"
#include "table/seat_table.h"
#include "table/table_feedback.h"

namespace bs {

// A placed chip's amount shown as the player's until it lands. Kept in the chip's frame task, so
// a flight that is stopped lets go of it too. Chips of a book or a line that was emptied at once
// (a new table state, a clear, a chip taken back) are no longer counted and never land: that
// emptying forgot them already.
struct ChipInFlight {
    engine::Ref<CrapsSeatBlock3D> seat;
    std::string line;
    std::int64_t amount = 0;
    // The seat's count of whole-book emptyings when the chip left; a different count later means
    // the chip was forgotten.
    std::uint64_t generation = 0;
    // The same for emptyings of this one line.
    std::uint64_t lineGeneration = 0;
    bool done = false;

    // `line` is declared before `lineGeneration`, so it is already filled when it serves as the
    // key here, while `to` has been moved from. The lookup also creates the entry for a line's
    // first chip, which current() needs to find.
    ChipInFlight(CrapsSeatBlock3D* s, std::string to, std::int64_t a)
        : seat(s), line(std::move(to)), amount(a), generation(s->flightGeneration_), lineGeneration(s->lineFlights_[line]) {
        s->chipsInFlight += amount;
        s->inFlightTo_[line] += amount;
    }
    ChipInFlight(const ChipInFlight&) = delete;
    ChipInFlight& operator=(const ChipInFlight&) = delete;
    ~ChipInFlight() { finish(); }
    // True only while the seat still exists and neither the whole book nor this line has been
    // emptied since the chip left.
    bool current() const {
        if (!seat || seat->flightGeneration_ != generation) return false;
        const auto it = seat->lineFlights_.find(line);
        return it != seat->lineFlights_.end() && it->second == lineGeneration;
    }
    // Runs once, whether called at the landing or by the destructor. A chip that is no longer
    // current must not subtract, because the emptying already took its amount out of both
    // counters.
    void finish() {
        if (done) return;
        done = true;
        if (!current()) return;
        seat->chipsInFlight -= amount;
        if (auto it = seat->inFlightTo_.find(line); it != seat->inFlightTo_.end()) it->second -= amount;
    }
};

// Chips the model has paid back, shown as not yet held until their flight home ends (or stops).
struct ChipsComingHome {
    engine::Ref<CrapsSeatBlock3D> seat;
    std::int64_t amount = 0;

    ChipsComingHome(CrapsSeatBlock3D* s, std::int64_t a) : seat(s), amount(a) {}
    ChipsComingHome(const ChipsComingHome&) = delete;
    ChipsComingHome& operator=(const ChipsComingHome&) = delete;
    ~ChipsComingHome() { arrive(); }
    // Safe to call twice, since the amount is zeroed at the end. The clamp at 0 matters when
    // ImmediatelyClearChips or showModel has reset the seat's counter while the stack was still
    // flying.
    void arrive() {
        if (seat && amount > 0) {
            const std::int64_t was = seat->chipsComingHome;
            seat->chipsComingHome = std::max<std::int64_t>(0, was - amount);
            // The local panel counts what arrived into its money instead of jumping to it.
            if (seat->isLocal()) {
                // Counts the real drop, not `amount`: 30 arriving out of 50 adds 30, but after a
                // reset to 0 it adds nothing.
                seat->countUpLeft_ += was - seat->chipsComingHome;
                // Whatever is left of earlier arrivals is spread together with the new chips over
                // a fresh kCountUpSeconds.
                seat->countUpRate_ = static_cast<double>(seat->countUpLeft_) / CrapsSeatBlock3D::kCountUpSeconds;
            }
        }
        amount = 0;
    }
};

CrapsTable3D* CrapsSeatBlock3D::table() const { return CrapsTable3D::of(mode_); }
CrapsSeatTable3D* CrapsSeatBlock3D::seatTable() const { return CrapsSeatTable3D::of(mode_); }

// Null while the mode has no seat table; callers check for it.
table::TableModel* CrapsSeatBlock3D::model() const {
    CrapsSeatTable3D* seats = seatTable();
    return seats ? &seats->model() : nullptr;
}

CrapsPlayer3D* CrapsSeatBlock3D::record() const {
    CrapsSeatTable3D* seats = seatTable();
    return seats ? seats->GetBlockInfo(index) : nullptr;
}

std::int64_t CrapsSeatBlock3D::availableMoney() const {
    const CrapsPlayer3D* r = record();
    return r ? r->money : 0;
}

// The model books at once, the panel follows the chips. With 100 held, placing 25 leaves 75 in the
// record plus 25 in flight, so 100 is shown until the chip lands and 75 after that.
std::int64_t CrapsSeatBlock3D::shownMoney() const {
    const CrapsPlayer3D* r = record();
    return r ? r->money + chipsInFlight - chipsComingHome : 0;
}

// Returns a reference to the model's live book, which changes with the next applied event; copy it
// before clearing the seat. The static empty book keeps the reference valid when there is no model
// or seat.
const rules::BetBook& CrapsSeatBlock3D::betValue() const {
    static const rules::BetBook empty;
    const table::TableModel* m = model();
    const table::SeatState* s = m ? m->seat(index) : nullptr;
    return s ? s->book : empty;
}

// Reads the amounts the showing has reached, which can differ from BetValue while a settled roll
// is still being played out.
std::int32_t CrapsSeatBlock3D::shownBet(std::string_view line) const {
    const auto it = shownBook_.find(line);
    return it == shownBook_.end() ? 0 : it->second;
}

std::int32_t CrapsSeatBlock3D::BetValue(std::string_view line) const {
    const rules::BetBook& book = betValue();
    const auto it = book.find(line);
    return it == book.end() ? 0 : it->second;
}

// Only seat 0 gets chips by value: the first of the three lowest ChipValue entries that is not
// below the amount picks the template, and anything larger takes the fourth. Every other seat uses
// the fifth for all amounts.
engine::GameObject* CrapsSeatBlock3D::GetChipObject(std::int64_t value) const {
    if (index != 0) return playerUniqueChips[4].get();
    const auto& chips = CrapsGameVar::ChipValue;
    for (std::size_t i = 0; i < 3; ++i)
        if (value <= chips[i]) return playerUniqueChips[i].get();
    return playerUniqueChips[3].get();
}

// The order of the tests counts: 20 has to be caught before the band up to 30. So 20 gives 1, 25
// gives 2, 35 gives 3 and 45 falls through to 11. Index 0 is never returned.
int CrapsSeatBlock3D::chipStackTemplateIndex(std::int64_t amount) {
    if (amount == 20) return 1;
    if (amount <= 30) return 2;
    if (amount >= 31 && amount <= 40) return 3;
    if (amount >= 50 && amount <= 99) return 4;
    if (amount >= 100 && amount <= 199) return 5;
    if (amount >= 200 && amount <= 399) return 6;
    if (amount >= 400 && amount <= 599) return 7;
    if (amount >= 600 && amount <= 799) return 8;
    if (amount >= 800 && amount <= 999) return 9;
    if (amount >= 1000 && amount <= 1199) return 10;
    // 1200 and more, and 41 to 49, which no band covers.
    return 11;
}

// ChipStacks must hold at least twelve entries, as the index can reach 11.
engine::GameObject* CrapsSeatBlock3D::GetChipStackObject(std::int64_t amount) const {
    CrapsTable3D* t = table();
    return t ? t->ChipStacks[static_cast<std::size_t>(chipStackTemplateIndex(amount))].get() : nullptr;
}

std::optional<engine::Vec3> CrapsSeatBlock3D::linePos(std::string_view line) const {
    CrapsTable3D* t = table();
    return t ? t->LinePosition(line, index) : std::nullopt;
}

// Falls back to the seat's own position, then to the origin, when the place is not set.
engine::Vec3 CrapsSeatBlock3D::worldOf(const engine::Ref<engine::GameObject>& place) const {
    if (place) return place->worldPosition();
    return gameObject() ? gameObject()->worldPosition() : engine::Vec3{};
}

// The timed destroy is a backstop: a chip whose flight task is stopped before its own clean-up
// still disappears after `lifetime`. A missing template gives null, which callers must expect.
engine::GameObject* CrapsSeatBlock3D::makeFlying(engine::GameObject* templ, engine::GameObject* parent,
                                                 double lifetime) const {
    if (!templ) return nullptr;
    engine::GameObject* made = templ->clone(parent ? parent : gameObject());
    made->setActive(true);
    engine::destroy(made, lifetime);
    return made;
}

// Draws the line with amount 0 and the empty chip; the model's bet is not touched.
void CrapsSeatBlock3D::clearDrawnChips(std::string_view line) {
    if (CrapsTable3D* t = table()) t->SetLineBet(line, 0, emptyChip.get(), 0, isLocal(), index, false);
}

// Listeners on the table's profitPop event replace the built-in pop; without one the table shows
// it itself.
void CrapsSeatBlock3D::showProfit(const std::string& line, const std::string& text, bool win) {
    CrapsTable3D* t = table();
    if (!t) return;
    if (!t->profitPop.empty()) t->profitPop.emit(line, text, index, win);
    else t->showProfitPop(line, text, index, win);
}

void CrapsSeatBlock3D::playClip(std::string_view clip) const { tableClip(clip); }

// Raising the generation makes every ChipInFlight of the seat stale. Without it, their finish()
// would subtract from counters already reset and push the shown money too low.
void CrapsSeatBlock3D::forgetChipsInFlight() {
    ++flightGeneration_;
    chipsInFlight = 0;
    inFlightTo_.clear();
}

// Makes the line's flying chips stale and takes their sum out of the seat's total in one go.
// Returns that sum, so that ClearLine can tell flying chips from landed ones.
std::int64_t CrapsSeatBlock3D::forgetFlightsTo(const std::string& line) {
    ++lineFlights_[line];
    const auto it = inFlightTo_.find(line);
    if (it == inFlightTo_.end()) return 0;
    const std::int64_t flying = it->second;
    inFlightTo_.erase(it);
    chipsInFlight -= flying;
    return flying;
}

// Wipes the line first, so an amount of 0 or less leaves it bare.
void CrapsSeatBlock3D::drawLine(const std::string& line, std::int32_t amount) {
    clearDrawnChips(line);
    if (amount <= 0) return;
    if (CrapsTable3D* t = table()) {
        t->SetLineBet(line, amount, GetChipObject(amount), amount, isLocal(), index, false);
        if (isLocal()) t->ShowBetTag(line, amount, index);
    }
}

// Booking, payment and the flight counter all change before the first wait, so the rules see the
// bet immediately while the panel and the table catch up at the landing.
engine::Task CrapsSeatBlock3D::PlaceChip(std::string line, std::int32_t chipValue) {
    table::TableModel* m = model();
    if (!m || chipValue <= 0) co_return;
    // Written as a subtraction because adding the chip first could itself overflow; `chipValue` is
    // known to be positive here.
    if (BetValue(line) > std::numeric_limits<std::int32_t>::max() - chipValue) {
        CrapsGameVar::LogString("bet on " + line + " would overflow its line; chip refused");
        co_return;
    }
    // Booked and paid for at once; a seat short of the chip books nothing.
    if (!m->apply(table::BetPlaced{index, line, chipValue})) co_return;
    shownBook_[line] += chipValue;
    // Created only after the model accepted the bet, since it adds back to the shown money what
    // the model has just taken.
    ChipInFlight flight(this, line, chipValue);

    engine::GameObject* templ = GetChipObject(chipValue);
    engine::GameObject* chip = makeFlying(templ, animationLayer.get(), kFlyingChipLifetime);
    // Without a layout position the chip cannot fly, but the bet stands and is paid for.
    if (auto to = linePos(line); to && chip)
        co_await MoveChip(chip, worldOf(PlayerPosObject), *to, chipspeed, false, mode_);
    // The line was taken down (or the book emptied) while the chip flew: it lands on nothing.
    if (!flight.current()) {
        if (chip) engine::destroy(chip);
        co_return;
    }

    // The amount is read again after the flight. Two chips of 25 thrown in quick succession are
    // both booked by now, so the first landing already draws 50.
    if (CrapsTable3D* t = table()) t->SetLineBet(line, BetValue(line), templ, chipValue, isLocal(), index, true);
    flight.finish();
    if (chip) engine::destroy(chip);
}

// If the model does not accept the refusal, nothing on the table changes.
void CrapsSeatBlock3D::UndoChip(const std::string& line, std::int32_t amount) {
    table::TableModel* m = model();
    if (!m || !m->apply(table::BetRefused{index, line, amount})) return;
    if (isLocal())
        if (CrapsTable3D* t = table()) t->localChipTakenBack(line, amount);
    // Chips still flying to the line are drawn with it now.
    forgetFlightsTo(line);
    // The line may still hold chips from earlier bets, so the rest is shown, not zero.
    shownBook_[line] = BetValue(line);
    drawLine(line, BetValue(line));
}

engine::Task CrapsSeatBlock3D::ClearLine(std::string line) {
    table::TableModel* m = model();
    // The chips are the seat's again at once; the panel counts them when they are home.
    const std::int64_t amount = m ? m->apply(table::LineCleared{index, line}) : 0;
    shownBook_[line] = 0;
    // Chips still on their way to the line never land; the panel counted them as held already.
    const std::int64_t flying = forgetFlightsTo(line);
    if (isLocal() && amount > 0)
        if (CrapsTable3D* t = table()) t->localLineTakenDown(line);
    if (isMultiplayer(mode_) && amount <= 0) co_return;
    // Only chips that had landed fly home. For a line of 75 with 25 still flying, the money rises
    // by 75, the flight counter drops by 25 and 50 is marked as coming home, so the shown money
    // does not jump.
    const std::int64_t landed = std::max<std::int64_t>(amount - flying, 0);
    // ChipsComingHome only ever subtracts, so the amount has to be added before the guard takes it
    // over.
    chipsComingHome += landed;
    ChipsComingHome home(this, landed);

    engine::GameObject* stack = makeFlying(GetChipStackObject(amount), animationLayer.get(), kFlyingChipLifetime);
    clearDrawnChips(line);
    if (auto from = linePos(line); from && stack)
        co_await MoveChip(stack, *from, worldOf(PlayerPosObject), chipspeed, false, mode_);
    // Releases the chips at the landing; if the task is stopped earlier, the guard's destructor
    // does it.
    home.arrive();
    if (stack) engine::destroy(stack);
}

// Marks the whole payout as coming home in one sum. WinLine and the push branch of MoveLine each
// release their own share through a ChipsComingHome, so they must not add it again; showModel
// drops whatever a broken-off showing left.
table::SettledSeat CrapsSeatBlock3D::Settle(const rules::SettlementLists& kept) {
    table::TableModel* m = model();
    if (!m) return {};
    table::SettledSeat settled = m->apply(table::SeatSettled{index, kept});
    chipsComingHome += settled.paid;
    return settled;
}

// `amount` includes the stake: 60 paid on a stake of 30 pops up as 30. The model was already paid
// in Settle, so this only plays the two flights, from the dealer's stack to the line and from
// there to the player.
engine::Task CrapsSeatBlock3D::WinLine(std::string line, std::int64_t amount, std::int64_t stake, bool /*moveChip*/) {
    // Taken before the first wait, so that a stopped animation still releases the money to the
    // panel.
    ChipsComingHome home(this, amount);
    shownBook_[line] = 0;

    engine::GameObject* stack = makeFlying(GetChipStackObject(amount), winStackHolder.get(), paidStackLifetime(mode_));
    const std::optional<engine::Vec3> at = linePos(line);
    // Without a layout position or a stack both flights are skipped, but the line is still wiped
    // and the money still arrives.
    if (at && stack) co_await MoveChip(stack, worldOf(chipsStack), *at, chipspeed, false, mode_);

    if (isLocal()) showProfit(line, ToKMB(amount - stake), true);
    clearDrawnChips(line);
    if (at && stack) co_await MoveChip(stack, *at, worldOf(PlayerPosObject), chipspeed, false, mode_);
    home.arrive();
    if (isLocal()) playClip("win_bet_sound");
}

// Changes only what is shown; the model dropped the bet when the roll was settled.
engine::Task CrapsSeatBlock3D::LoseLine(std::string line, std::int64_t amount) {
    shownBook_[line] = 0;
    engine::GameObject* stack = makeFlying(GetChipStackObject(amount), animationLayer.get(), kFlyingChipLifetime);
    clearDrawnChips(line);
    // The dealer sweeps the chips in from just above the line, without holding anyone up.
    if (auto at = linePos(line); at && stack) {
        const engine::Vec3 from{at->x, 0.15f, at->z};
        // Started as a task of its own, not awaited, so LoseLine ends while the stack is still
        // sliding.
        startTask(MoveChip(stack, from, worldOf(chipsStack), 2, true, mode_));
    } else if (stack) {
        engine::destroy(stack);
    }
    // The sweep is heard at both tables: a loss sounds unlike a win.
    if (isMultiplayer(mode_) || isLocal()) playClip("dealer_chip_collect");
    // There is no co_await in the body, so this is what makes the function a coroutine.
    co_return;
}

engine::Task CrapsSeatBlock3D::MoveLine(std::string from, std::string to, std::int64_t amount) {
    // The target "player" stands for a push: the chips go back to the seat and not to another
    // line.
    if (to == "player") {
        // Releases this push's share of what Settle marked as coming home; it arrives when the
        // scope ends, after the flight.
        ChipsComingHome home(this, amount);
        shownBook_[from] = 0;
        engine::GameObject* templ = isMultiplayer(mode_) ? GetChipStackObject(amount) : GetChipObject(amount);
        engine::GameObject* flying = makeFlying(templ, animationLayer.get(), kFlyingChipLifetime);
        if (isLocal()) showProfit(from, "PUSH", false);
        clearDrawnChips(from);
        const std::optional<engine::Vec3> start = linePos(from);
        // The layout may offer a "player" spot of its own; otherwise the chips fly to the seat's
        // player position.
        std::optional<engine::Vec3> homeSpot = linePos("player");
        if (!homeSpot) homeSpot = worldOf(PlayerPosObject);
        if (start && flying) co_await MoveChip(flying, *start, *homeSpot, chipspeed, true, mode_);
        else if (flying) engine::destroy(flying);
        co_return;
    }

    // Replaces the shown amount of the target line instead of adding to it; `amount` has to fit 32
    // bits.
    shownBook_[to] = static_cast<std::int32_t>(amount);
    shownBook_[from] = 0;
    engine::GameObject* templ = GetChipObject(amount);
    engine::GameObject* chip = makeFlying(templ, animationLayer.get(), kFlyingChipLifetime);
    clearDrawnChips(from);
    const std::optional<engine::Vec3> a = linePos(from);
    const std::optional<engine::Vec3> b = linePos(to);
    if (a && b && chip) co_await MoveChip(chip, *a, *b, chipspeed, false, mode_);
    if (CrapsTable3D* t = table()) {
        // Draws what the model holds on the target now, not `amount`, because the bet may have
        // changed during the flight.
        t->SetLineBet(to, BetValue(to), templ, BetValue(to), isLocal(), index, false);
        // A come bet that moved to its number keeps its amount tag there.
        if (isLocal()) t->ShowBetTag(to, BetValue(to), index);
    }
    if (chip) engine::destroy(chip);
}

engine::Task CrapsSeatBlock3D::ImmediatelySetLine(std::string line, std::int32_t amount) {
    // A hidden multiplayer seat holds no bets to restore.
    if (isMultiplayer(mode_) && (!gameObject() || !gameObject()->activeInHierarchy())) co_return;
    // Restores the bet in the model even when the drawing below has to wait for the table.
    if (table::TableModel* m = model()) m->apply(table::BetRestored{index, line, amount});
    shownBook_[line] = amount;
    co_await drawWhenShown(line);
}

// Hands each listed line its own model amount again, so the call is about redrawing; a listed line
// that holds nothing is wiped.
engine::Task CrapsSeatBlock3D::EnableChips() {
    static constexpr std::array<const char*, 16> kRedrawn = {
        "comeodds4", "comeodds5", "comeodds6", "comeodds8", "comeodds9", "comeodds10", "buy4", "buy5",
        "buy6",      "buy8",      "buy9",      "buy10",     "hard4",     "hard6",      "hard8", "hard10"};
    for (const char* line : kRedrawn) {
        // Awaited one after another: in multiplayer the first line waits for the layout, and the
        // rest follow once it has loaded.
        co_await ImmediatelySetLine(line, BetValue(line));
    }
}

engine::Task CrapsSeatBlock3D::ImmediatelyClearChips() {
    // Has to be a copy taken before SeatCleared: betValue() refers to the live book, and its lines
    // are still needed below to wipe the drawn chips.
    const rules::BetBook copy = betValue();
    forgetChipsInFlight();
    chipsComingHome = 0;
    shownBook_.clear();
    if (table::TableModel* m = model()) m->apply(table::SeatCleared{index});
    for (const auto& entry : copy) clearDrawnChips(entry.first);
    co_return;
}

// Takes the lines of both books, so one that is still drawn but gone from the model gets 0 and is
// wiped. The names are gathered first because writing to shownBook_ can add entries while it is
// being walked. A line in both books is simply drawn twice.
void CrapsSeatBlock3D::showModel() {
    chipsComingHome = 0;
    std::vector<std::string> lines;
    for (const auto& entry : shownBook_) lines.emplace_back(entry.first);
    for (const auto& entry : betValue()) lines.emplace_back(entry.first);
    for (const std::string& line : lines) {
        shownBook_[line] = BetValue(line);
        drawLine(line, BetValue(line));
    }
}

engine::Task CrapsSeatBlock3D::drawWhenShown(std::string line) {
    if (isMultiplayer(mode_)) {
        // The multiplayer seat draws only while shown, once the table's layout has loaded.
        if (!gameObject() || !gameObject()->activeInHierarchy()) co_return;
        CrapsTable3D* t = table();
        if (!t || !t->isTableLoaded) {
            // The condition captures nothing and looks the table up on each check, so it holds no
            // pointer to a table that might go away during the wait.
            co_await engine::WaitUntil{[] {
                CrapsTable3D* table = CrapsTable3D::of(TableMode::Multiplayer);
                return table && table->isTableLoaded;
            }};
        }
    }
    // Reads the amount after the wait, so a bet changed in the meantime is drawn as it now stands.
    drawLine(line, BetValue(line));
}

engine::Task CrapsSeatBlock3D::WinStackAnimRoutine() {
    const std::string& flag = winStackIPad ? winStackIPadAnimParam : winStackAnimParam;
    engine::Animator* animator = winStackAnimator.get();
    if (animator) {
        animator->setBool(flag, true);
        // Plays the state directly only if the animator has one of that name; otherwise the flag
        // alone drives it.
        for (const auto& state : animator->states)
            if (state.name == flag) animator->play(flag);
    }
    // With no animator or a state of zero length the routine still waits one frame before it
    // cleans up.
    const float length = animator ? animator->currentStateLength() : 0.0f;
    if (length > 0) co_await engine::WaitSeconds{length};
    else co_await engine::NextFrame{};
    // Holder and animator are looked up again because either may have gone during the wait. The
    // holder's children include the stacks WinLine puts there, so a payout still flying is removed
    // too.
    if (engine::GameObject* holder = winStackHolder.get())
        for (const auto& paid : holder->children()) engine::destroy(paid.get());
    if (engine::Animator* a = winStackAnimator.get()) a->setBool(flag, false);
}

}  // namespace bs
