// The settlement rules of every line family, run in the dealer's fixed order on a compact book.
#include "rules/settlement.h"

#include "rules/line_keys.h"
#include "rules/payouts.h"

namespace bs::rules {
namespace {

// This relies on the family's ids being consecutive: from Hard4 with a count of 4 it covers Hard4,
// Hard6, Hard8 and Hard10. Inserting an id inside a family would shift the mask off its last line.
constexpr std::uint64_t maskOf(LineId first, int count) {
    std::uint64_t mask = 0;
    for (int i = 0; i < count; ++i) mask |= bitOf(lineAt(first, i));
    return mask;
}

constexpr std::uint64_t kOneRollMask =
    bitOf(LineId::Big6) | bitOf(LineId::Big8) | bitOf(LineId::Field) | maskOf(LineId::Prop0, 6);
constexpr std::uint64_t kHardMask = maskOf(LineId::Hard4, 4);
constexpr std::uint64_t kLayMask = maskOf(LineId::Lay4, 6);
constexpr std::uint64_t kBuyMask = maskOf(LineId::Buy4, 6);
// The odds lines are left out of this mask and the next, since odds are settled only through their
// base bet. Come odds without a standing come bet get no entry at all.
constexpr std::uint64_t kComeMask = bitOf(LineId::Come) | maskOf(LineId::Come4, 6);
constexpr std::uint64_t kDontComeMask = bitOf(LineId::DontCome) | maskOf(LineId::DontCome4, 6);

// The state one settlement works with.
struct Roll {
    // The book is read only. Wins, losses and moves are recorded in the result and not applied, so
    // every rule of one roll sees the same bets.
    const CompactBook& book;
    Phase phase;
    int dice1;
    int dice2;
    int total;
    DailyTaskNumbers tasks;
    // The methods below are const yet append here, because a const object does not make the target
    // of its reference member const.
    CompactSettlement& out;

    std::int32_t bet(LineId line) const { return book.get(line); }
    bool holds(LineId line) const { return book.holds(line); }
    // The amount is the full return, stake included, and is listed even when it is 0.
    void win(LineId line, std::int64_t amount) const { out.won.push_back({line, amount}); }
    void lose(LineId line) const { out.lost.push_back({line, book.get(line)}); }
    void push(LineId line) const { out.pushed.push_back(line); }
    void move(LineId from, LineId to) const { out.moved.push_back({from, to}); }
    // A roll can only raise a flag, so several winning lines that match the same task have the
    // effect of one.
    void raiseRoundTask(int wanted) const {
        if (tasks.Activetask2 == wanted) out.raised.DailyRoundtask = true;
    }
    void raiseBetSpotTask(int wanted) const {
        if (tasks.Activetask3 == wanted) out.raised.Dailybetspotvalue = true;
    }
};

// Totals other than 7 and the line's own number produce no entry, which leaves the bet standing.
void settleBig(const Roll& r, LineId line, int number) {
    if (!r.holds(line)) return;
    if (r.total == 7) {
        r.lose(line);
    } else if (r.total == number) {
        r.win(line, timesStake(r.bet(line), kBigMultiple));
        r.raiseRoundTask(3);
    }
}

void settleField(const Roll& r) {
    if (!r.holds(LineId::Field)) return;
    // The unchecked index is in range because settle lets only dice of 1 to 6 through, so the
    // total is 2 to 12 and the table has 13 entries.
    const int multiplier = kFieldMultiplier[static_cast<std::size_t>(r.total)];
    if (multiplier > 0) {
        // The table holds only the winnings, so 1 is added for the stake: 10 on a total of 12
        // returns 10 x (1 + 3) = 40.
        r.win(LineId::Field, timesStake(r.bet(LineId::Field), 1 + multiplier));
        r.raiseRoundTask(2);
    } else {
        r.lose(LineId::Field);
    }
}

void settlePropositions(const Roll& r) {
    const int t = r.total;
    // Every held proposition is decided by this one roll, as a win or a loss. One total can win
    // two of them: a 2 pays both Prop0 and Prop2. The multiples already include the stake.
    for (const PropositionPayout& prop : kPropositionPayouts) {
        if (!r.holds(prop.line)) continue;
        bool wins = false;
        switch (prop.line) {
            case LineId::Prop0: wins = t == 2 || t == 3 || t == 12; break;
            case LineId::Prop2: wins = t == 2; break;
            case LineId::Prop3: wins = t == 3; break;
            case LineId::Prop7: wins = t == 7; break;
            case LineId::Prop11: wins = t == 11; break;
            default: wins = t == 12; break;
        }
        if (wins) {
            r.win(prop.line, timesStake(r.bet(prop.line), prop.multiple));
            if (prop.line == LineId::Prop0) r.raiseBetSpotTask(7);
        } else {
            r.lose(prop.line);
        }
    }
}

void settleHardways(const Roll& r) {
    static constexpr LineId kHard[] = {LineId::Hard4, LineId::Hard6, LineId::Hard8, LineId::Hard10};
    if (r.total == 7) {
        for (LineId line : kHard) {
            if (r.holds(line)) r.lose(line);
        }
        return;
    }
    // Odd totals, 2 and 12 concern no hardway. What passes is 4, 6, 8 or 10, which the next line
    // maps to 0 to 3, for instance 8 to (8 - 4) / 2 = 2.
    if (r.total % 2 != 0 || r.total < 4 || r.total > 10) return;
    const LineId line = kHard[(r.total - 4) / 2];
    if (!r.holds(line)) return;
    // Equal dice are the hard way: 3 and 3 win hard 6, while 2 and 4 lose it. The hardways of
    // other numbers stay untouched.
    if (r.dice1 == r.dice2) {
        r.win(line, timesStake(r.bet(line), hardwayMultiple(r.total)));
        r.raiseBetSpotTask(8);
    } else {
        r.lose(line);
    }
}

void settleLays(const Roll& r) {
    if (const int pi = pointIndex(r.total); pi >= 0) {
        // A point number beats only the lay bet on that same number, while a seven wins all of
        // them at once.
        const LineId line = lineAt(LineId::Lay4, pi);
        if (r.holds(line)) r.lose(line);
    } else if (r.total == 7) {
        for (int i = 0; i < 6; ++i) {
            const LineId line = lineAt(LineId::Lay4, i);
            if (!r.holds(line)) continue;
            // The factor is looked up by the line's number, not by the total, because the table
            // holds 0 at 7. A stake of 10 on lay 4 comes to about 14.63 and returns 15.
            r.win(line, oddsStyleAmount(kLayFactor[static_cast<std::size_t>(kPointNumbers[i])], r.bet(line)));
            r.raiseBetSpotTask(5);
        }
    }
}

void settleBuys(const Roll& r) {
    if (const int pi = pointIndex(r.total); pi >= 0) {
        const LineId line = lineAt(LineId::Buy4, pi);
        if (!r.holds(line)) return;
        // The total is the line's own number here, so it can index the table directly. A stake of
        // 10 on buy 4 gives 2.95 x 10 = 29.5, rounded up to 30.
        r.win(line, oddsStyleAmount(kBuyFactor[static_cast<std::size_t>(r.total)], r.bet(line)));
        r.raiseBetSpotTask(6);
    } else if (r.total == 7) {
        for (int i = 0; i < 6; ++i) {
            const LineId line = lineAt(LineId::Buy4, i);
            if (r.holds(line)) r.lose(line);
        }
    }
}

// Standing come bets are settled first, then the bet on the come line itself. On a 6 in the point
// phase with both held, come6 is paid for its old stake and the come bet is listed as moving to
// come6, so it takes no part in that win.
void settleCome(const Roll& r) {
    const bool comeOut = r.phase.isComeOutRoll;
    if (const int pi = pointIndex(r.total); pi >= 0) {
        const LineId come = lineAt(LineId::Come4, pi);
        const LineId odds = lineAt(LineId::ComeOdds4, pi);
        if (r.holds(come)) {
            // Come odds are off on the come-out: they go back while the bet itself wins.
            if (comeOut) {
                if (r.holds(odds)) r.push(odds);
                r.win(come, evenMoneyAmount(r.bet(come)));
            } else {
                r.win(come, evenMoneyAmount(r.bet(come)));
                // Odds are not tested for chips here, so a bet without odds adds an entry of 0. A
                // stake of 5 on comeodds5 gives 2.5 x 5 = 12.5, rounded up to 13.
                r.win(odds, oddsStyleAmount(kPassOddsFactor[static_cast<std::size_t>(r.total)], r.bet(odds)));
            }
        }
    } else if (r.total == 7) {
        for (int i = 0; i < 6; ++i) {
            const LineId come = lineAt(LineId::Come4, i);
            const LineId odds = lineAt(LineId::ComeOdds4, i);
            if (!r.holds(come)) continue;
            // A come-out seven takes the standing bet but returns its odds. In the point phase the
            // same seven takes both.
            if (comeOut) {
                if (r.holds(odds)) r.push(odds);
                r.lose(come);
            } else {
                r.lose(come);
                r.lose(odds);
            }
        }
    }

    // The come line itself is settled only while a point is on. On the come-out its chips get no
    // entry.
    if (comeOut || !r.holds(LineId::Come)) return;
    const int t = r.total;
    // Once 2, 3, 12, 7 and 11 are handled, just the six point numbers remain, so pointIndex cannot
    // give -1 in the move.
    if (t == 2 || t == 3 || t == 12) r.lose(LineId::Come);
    else if (t == 7 || t == 11) r.win(LineId::Come, evenMoneyAmount(r.bet(LineId::Come)));
    else r.move(LineId::Come, lineAt(LineId::Come4, pointIndex(t)));
}

void settleDontCome(const Roll& r) {
    // Standing don't-come bets and their lay odds work in both phases.
    if (const int pi = pointIndex(r.total); pi >= 0) {
        const LineId dontCome = lineAt(LineId::DontCome4, pi);
        if (r.holds(dontCome)) {
            // The odds fall with their base bet and are listed even when they hold 0.
            r.lose(dontCome);
            r.lose(lineAt(LineId::DontComeOdds4, pi));
        }
    } else if (r.total == 7) {
        for (int i = 0; i < 6; ++i) {
            const LineId dontCome = lineAt(LineId::DontCome4, i);
            const LineId odds = lineAt(LineId::DontComeOdds4, i);
            if (!r.holds(dontCome)) continue;
            r.win(dontCome, evenMoneyAmount(r.bet(dontCome)));
            // The total is 7 here, where the factor is 0, so the line's own number picks it. A
            // stake of 10 on dontcomeodds4 returns 1.5 x 10 = 15.
            r.win(odds, oddsStyleAmount(kDontOddsFactor[static_cast<std::size_t>(kPointNumbers[i])], r.bet(odds)));
        }
    }

    if (r.phase.isComeOutRoll || !r.holds(LineId::DontCome)) return;
    const int t = r.total;
    // A 12 is neither won nor lost: it is listed as pushed, unlike on the come line, where it
    // loses. The last case again sees point numbers only.
    if (t == 2 || t == 3) r.win(LineId::DontCome, evenMoneyAmount(r.bet(LineId::DontCome)));
    else if (t == 7 || t == 11) r.lose(LineId::DontCome);
    else if (t == 12) r.push(LineId::DontCome);
    else r.move(LineId::DontCome, lineAt(LineId::DontCome4, pointIndex(t)));
}

void settlePassLine(const Roll& r) {
    if (!r.holds(LineId::PassLine)) return;
    const int t = r.total;
    bool wins = false;
    bool loses = false;
    // The same total can mean opposite things in the two phases: a 7 wins on the come-out and
    // loses once a point is marked. Totals that match neither flag leave the line and its odds
    // without an entry.
    if (r.phase.isComeOutRoll) {
        wins = t == 7 || t == 11;
        loses = t == 2 || t == 3 || t == 12;
    } else {
        wins = t == r.phase.marker;
        loses = t == 7;
    }
    if (wins) {
        // On a come-out natural the factor is 0, so any odds come back as they are.
        r.win(LineId::PassLine, evenMoneyAmount(r.bet(LineId::PassLine)));
        // With the point on 4, odds of 10 return 3 x 10 = 30. factorAt is used because t may be 7
        // or 11, whose entries are 0.
        r.win(LineId::PassLineOdds, oddsStyleAmount(factorAt(kPassOddsFactor, t), r.bet(LineId::PassLineOdds)));
    } else if (loses) {
        r.lose(LineId::PassLine);
        r.lose(LineId::PassLineOdds);
    }
}

void settleDontPassLine(const Roll& r) {
    if (!r.holds(LineId::DontPassLine)) return;
    const int t = r.total;
    const bool comeOut = r.phase.isComeOutRoll;
    bool wins = false;
    bool loses = false;
    if (comeOut) {
        // The return comes before any odds handling, so a come-out 12 lists only the base line.
        if (t == 12) {
            r.push(LineId::DontPassLine);
            return;
        }
        wins = t == 2 || t == 3;
        loses = t == 7 || t == 11;
    } else {
        wins = t == 7;
        loses = t == r.phase.marker;
    }
    if (wins) {
        // After a point the winning total is 7, which has no factor, so the marker picks it: point
        // 10 with odds of 10 returns 1.5 x 10 = 15. On the come-out a 2 or 3 finds 0, and the odds
        // come back at their stake.
        const float factor = factorAt(kDontOddsFactor, comeOut ? t : r.phase.marker);
        r.win(LineId::DontPassLine, evenMoneyAmount(r.bet(LineId::DontPassLine)));
        r.win(LineId::DontPassLineOdds, oddsStyleAmount(factor, r.bet(LineId::DontPassLineOdds)));
        r.raiseRoundTask(4);
    } else if (loses) {
        r.lose(LineId::DontPassLine);
        r.lose(LineId::DontPassLineOdds);
    }
}

}  // namespace

void settle(const CompactBook& book, Phase phase, int dice1, int dice2, DailyTaskNumbers tasks,
            CompactSettlement& out) {
    // Clearing comes before the dice check, so dice outside 1 to 6 give an empty result and not
    // the previous roll's.
    out.clear();
    if (dice1 < 1 || dice1 > 6 || dice2 < 1 || dice2 > 6) return;
    const Roll r{book, phase, dice1, dice2, dice1 + dice2, tasks, out};
    // The masks are a shortcut over whole families; each rule still tests its own lines, so a mask
    // that is too wide costs time, but one that is too narrow would leave bets unsettled.
    const std::uint64_t held = book.occupied();

    // The calls from here down fix the order of the entries in the result lists, so reordering
    // them changes what callers walk through.
    if (held & kOneRollMask) {
        settleBig(r, LineId::Big6, 6);
        settleBig(r, LineId::Big8, 8);
        settleField(r);
        settlePropositions(r);
    }
    if (phase.isComeOutRoll) {
        // Hardways and buy bets are off on the come-out; lay bets work.
        if (held & kLayMask) settleLays(r);
    } else {
        if (held & kHardMask) settleHardways(r);
        if (held & kLayMask) settleLays(r);
        if (held & kBuyMask) settleBuys(r);
    }
    if (held & kComeMask) settleCome(r);
    if (held & kDontComeMask) settleDontCome(r);
    // The two line bets need no mask, as each function begins by testing its single base line.
    settlePassLine(r);
    settleDontPassLine(r);
}

}  // namespace bs::rules
