// The offline table's dice: the house chooses both faces before the throw, by an ordinary path
// from a shuffled face pool and a favour path that makes one of the player's one-roll bets win.
//
// The favour path is a comfort after a losing streak, not a standing gift: it only ever makes a
// line win that holds chips, a roll that finds no such line is thrown the ordinary way, and a
// roll that pays the seat starts the streak over (both counters go back to 0). Without these
// the table locked up: a book of line bets rolled 1 and 1 for ever, and lines redrawn at 0
// made every roll a hard pair, so a seven never came again.
//
// Pure code: the random draws come from a function, so the table (with the engine's shared
// generator) and the simulator (with its own) play by the same rules. The counters and the
// rig list belong to the table object while its scene lives; the static steps below work on
// whichever state they are given, and HouseDice bundles one such state for callers that keep
// their own (the simulator, the tests).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bs {

// A whole number from [min, max), max excluded.
using HouseRandom = std::function<int(int min, int max)>;

// For each listed line, every pair (first die, second die) on which it wins, in the order the
// pairs were added.
using RigList = std::map<std::string, std::vector<std::pair<int, int>>, std::less<>>;

struct DicePair {
    int dice1 = 1;
    int dice2 = 1;
    int total() const { return dice1 + dice2; }
    friend bool operator==(const DicePair&, const DicePair&) = default;
};

class HouseDice {
public:
    // Pool positions the two faces of the ordinary path are read from.
    static constexpr int kFirstDieFrom = 3, kFirstDieTo = 13;
    static constexpr int kSecondDieFrom = 18, kSecondDieTo = 27;
    static constexpr int kPoolCopies = 5;

    explicit HouseDice(HouseRandom random);

    // The house counters, as the table keeps them: rolls since the seat last won a line, rolls
    // on which it lost one, and whether the current roll paid a line.
    int interim_rounds = 0;
    int loseCounter = 0;
    bool win = false;
    RigList RiggList = FillRigList();
    std::vector<int> DiceNumCheck;

    // The dice of one roll. `bookKeys` are the keys of the seat's lines that hold chips, in the
    // book's order; `puckOn` tells whether the point puck is showing.
    DicePair chooseDice(const std::vector<std::string_view>& bookKeys, bool puckOn);
    // What a settled roll does to the counters: a lost line counts a losing roll, a won line
    // raises `win` and clears both counters, and the rolls without a win are counted on.
    void recordSettlement(bool lostAnyLine, bool wonAnyLine);

    // ---- the steps, on any state ----

    // Every line that the favour path can make win, with its winning pairs, first die 1 to 6
    // and for each the second die 1 to 6.
    static RigList FillRigList();
    // Draws a from [1, 6): the favour path is taken when a + interim_rounds + loseCounter > 6.
    static bool takesFavourPath(int interimRounds, int loseCounter, const HouseRandom& random);
    // Refills the pool: five times, a shuffled 1..6 is appended and the whole pool shuffled.
    static void generatelist(std::vector<int>& pool, const HouseRandom& random);
    // The ordinary path: a fresh pool, the first die from positions 3 to 12 and the second from
    // 18 to 26, so the two are drawn without replacement.
    static DicePair ordinaryDice(std::vector<int>& pool, const HouseRandom& random);
    // The favour path: one of the book's keys that the rig list holds, picked at random, and one
    // of its winning pairs. With the puck on, "prop7" leaves the rig list for good (a key
    // collected before that still counts for the pick, and then rolls 1 and 1). No qualifying
    // key rolls 1 and 1.
    static DicePair GetDice(RigList& rigList, const std::vector<std::string_view>& bookKeys, bool puckOn,
                            const HouseRandom& random);
    // The same pick, or nothing when no key qualifies (the roll is then thrown the ordinary way).
    static std::optional<DicePair> favourDice(RigList& rigList, const std::vector<std::string_view>& bookKeys,
                                              bool puckOn, const HouseRandom& random);
    // Both paths as one roll's choice.
    static DicePair chooseDice(int interimRounds, int loseCounter, RigList& rigList, std::vector<int>& pool,
                               const std::vector<std::string_view>& bookKeys, bool puckOn,
                               const HouseRandom& random);
    // The rolls-without-a-win count after a roll.
    static int nextInterimRounds(int interimRounds, bool won) { return won ? 0 : interimRounds + 1; }
    // The losing-roll count after a roll: a roll that paid the seat ends the streak.
    static int nextLoseCounter(int loseCounter, bool won) { return won ? 0 : loseCounter; }

    // The forward exchange shuffle: each position from the first to the last but one is
    // exchanged with a position drawn from [i, count).
    static void shuffle(std::vector<int>& items, const HouseRandom& random);

private:
    HouseRandom random_;
};

}  // namespace bs
