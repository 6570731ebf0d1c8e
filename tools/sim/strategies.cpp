// The betting strategies: each keeps its lines up at one stake, odds at the full multiple.
#include "sim/strategies.h"

#include <algorithm>

#include "rules/limits.h"
#include "sim/session_loop.h"

namespace bs::sim {
namespace {

using rules::LineId;
using rules::Phase;

// Each strategy's session loop is made for its own type, and for fair dice apart, so neither
// the bets nor the dice cost a virtual call per roll.
template <class Self>
class LoopedStrategy : public Strategy {
public:
    SessionTotals play(DiceSource& dice, std::int64_t rolls, std::int64_t tableLimit) final {
        Self& self = static_cast<Self&>(*this);
        if (auto* fair = dynamic_cast<FairDice*>(&dice)) return playSession(self, *fair, rolls, tableLimit);
        return playSession(self, dice, rolls, tableLimit);
    }
};

// A line bet on the come-out and full odds behind it once the point is on. The odds are cut to
// what the table limit still allows.
class LineWithOdds final : public LoopedStrategy<LineWithOdds> {
public:
    LineWithOdds(std::int32_t stake, LineId line, LineId odds, const std::array<int, 13>& multiples)
        : stake_(stake), line_(line), odds_(odds), multiples_(multiples) {}

    void placeBets(Phase phase, SimSeat& seat) override {
        const rules::CompactBook& book = seat.book();
        if (phase.isComeOutRoll) {
            if (!book.holds(line_)) seat.place(line_, stake_);
            return;
        }
        if (!book.holds(line_) || book.holds(odds_)) return;
        const std::int64_t full = std::int64_t{book.get(line_)} * multipleAt(phase.marker);
        seat.place(odds_, std::min(full, seat.room()));
    }

    // The line on a come-out, or odds on a point: never both on one roll.
    std::int64_t mostStakedPerRoll() const override {
        return std::int64_t{stake_} * std::max(1, *std::max_element(multiples_.begin(), multiples_.end()));
    }

private:
    int multipleAt(int marker) const {
        return marker >= 0 && marker < static_cast<int>(multiples_.size()) ? multiples_[static_cast<std::size_t>(marker)] : 0;
    }

    std::int32_t stake_;
    LineId line_;
    LineId odds_;
    std::array<int, 13> multiples_;
};

// Keeps a fixed set of lines up at one stake, in every phase or only while a point is on.
template <std::size_t N>
class KeepUp final : public LoopedStrategy<KeepUp<N>> {
public:
    KeepUp(std::int32_t stake, std::array<LineId, N> lines, bool pointOnly)
        : stake_(stake), lines_(lines), pointOnly_(pointOnly) {}

    void placeBets(Phase phase, SimSeat& seat) override {
        if (pointOnly_ && phase.isComeOutRoll) return;
        for (LineId line : lines_) {
            if (!seat.book().holds(line)) seat.place(line, stake_);
        }
    }

    std::int64_t mostStakedPerRoll() const override { return std::int64_t{stake_} * static_cast<std::int64_t>(N); }

private:
    std::int32_t stake_;
    std::array<LineId, N> lines_;
    bool pointOnly_;
};

template <std::size_t N>
std::unique_ptr<Strategy> keepUp(std::int32_t stake, std::array<LineId, N> lines, bool pointOnly) {
    return std::make_unique<KeepUp<N>>(stake, lines, pointOnly);
}

}  // namespace

std::unique_ptr<Strategy> makeStrategy(std::string_view name, std::int32_t stake) {
    if (name == "pass-odds")
        return std::make_unique<LineWithOdds>(stake, LineId::PassLine, LineId::PassLineOdds, rules::kPassOddsMultiple);
    if (name == "dontpass-odds")
        return std::make_unique<LineWithOdds>(stake, LineId::DontPassLine, LineId::DontPassLineOdds,
                                              rules::kDontOddsMultiple);
    if (name == "field") return keepUp<1>(stake, {LineId::Field}, false);
    if (name == "iron-cross")
        return keepUp<4>(stake, {LineId::Field, LineId::Buy5, LineId::Buy6, LineId::Buy8}, true);
    if (name == "buy-6-8") return keepUp<2>(stake, {LineId::Buy6, LineId::Buy8}, true);
    if (name == "any-craps") return keepUp<1>(stake, {LineId::Prop0}, false);
    return nullptr;
}

}  // namespace bs::sim
