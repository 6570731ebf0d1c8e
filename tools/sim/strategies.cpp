// The betting strategies: each keeps its lines up at one stake, odds at the full multiple.
#include "sim/strategies.h"

#include <algorithm>

#include "rules/limits.h"

namespace bs::sim {
namespace {

using rules::LineId;
using rules::Phase;

// A line bet on the come-out and full odds behind it once the point is on. The odds are cut to
// what the table limit still allows.
class LineWithOdds final : public Strategy {
public:
    LineWithOdds(std::int32_t stake, LineId line, LineId odds, int (*multiple)(int))
        : stake_(stake), line_(line), odds_(odds), multiple_(multiple) {}

    void placeBets(Phase phase, SimSeat& seat) override {
        const rules::CompactBook& book = seat.book();
        if (phase.isComeOutRoll) {
            if (!book.holds(line_)) seat.place(line_, stake_);
            return;
        }
        if (!book.holds(line_) || book.holds(odds_)) return;
        const std::int64_t full = std::int64_t{book.get(line_)} * multiple_(phase.marker);
        seat.place(odds_, std::min(full, seat.room()));
    }

private:
    std::int32_t stake_;
    LineId line_;
    LineId odds_;
    int (*multiple_)(int);
};

// Keeps a fixed set of lines up at one stake, in every phase or only while a point is on.
template <std::size_t N>
class KeepUp final : public Strategy {
public:
    KeepUp(std::int32_t stake, std::array<LineId, N> lines, bool pointOnly)
        : stake_(stake), lines_(lines), pointOnly_(pointOnly) {}

    void placeBets(Phase phase, SimSeat& seat) override {
        if (pointOnly_ && phase.isComeOutRoll) return;
        for (LineId line : lines_) {
            if (!seat.book().holds(line)) seat.place(line, stake_);
        }
    }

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
        return std::make_unique<LineWithOdds>(stake, LineId::PassLine, LineId::PassLineOdds, rules::passOddsMultiple);
    if (name == "dontpass-odds")
        return std::make_unique<LineWithOdds>(stake, LineId::DontPassLine, LineId::DontPassLineOdds,
                                              rules::dontOddsMultiple);
    if (name == "field") return keepUp<1>(stake, {LineId::Field}, false);
    if (name == "iron-cross")
        return keepUp<4>(stake, {LineId::Field, LineId::Buy5, LineId::Buy6, LineId::Buy8}, true);
    if (name == "buy-6-8") return keepUp<2>(stake, {LineId::Buy6, LineId::Buy8}, true);
    if (name == "any-craps") return keepUp<1>(stake, {LineId::Prop0}, false);
    return nullptr;
}

}  // namespace bs::sim
