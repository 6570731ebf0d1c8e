// The house's choice of dice at the offline table.
#include "offline/house_dice.h"


namespace bs {

// The reserve matches a full pool of 5 copies of 6 faces, so refilling it after a clear needs no
// new allocation.
HouseDice::HouseDice(HouseRandom random) : random_(std::move(random)) { DiceNumCheck.reserve(30); }

// The counters go in by value and change only in recordSettlement, while the rig list goes in by
// reference, so a "prop7" erased during one roll stays gone for later rolls.
DicePair HouseDice::chooseDice(const std::vector<std::string_view>& bookKeys, bool puckOn) {
    return chooseDice(interim_rounds, loseCounter, RiggList, DiceNumCheck, bookKeys, puckOn, random_);
}

// A roll can both lose and win lines. The loss is counted first and the win then clears it:
// loseCounter 2 goes to 3 and back to 0.
void HouseDice::recordSettlement(bool lostAnyLine, bool wonAnyLine) {
    win = false;
    if (lostAnyLine) ++loseCounter;
    if (wonAnyLine) win = true;
    interim_rounds = nextInterimRounds(interim_rounds, win);
    loseCounter = nextLoseCounter(loseCounter, win);
}

// Lists overlap on purpose: 1 and 1 is filed under both "prop2" and "prop0", and 3 and 3 under
// "big6" and "hard6".
RigList HouseDice::FillRigList() {
    RigList list;
    auto add = [&list](const char* line, int a, int b) { list[line].emplace_back(a, b); };
    for (int a = 1; a <= 6; ++a) {
        for (int b = 1; b <= 6; ++b) {
            const int total = a + b;
            const bool hard = a == b;
            if (total == 2) add("prop2", a, b);
            if (total == 3) add("prop3", a, b);
            if (total == 2 || total == 3 || total == 12) add("prop0", a, b);
            if (total == 4 && hard) add("hard4", a, b);
            if (total == 6) add("big6", a, b);
            if (total == 6 && hard) add("hard6", a, b);
            if (total == 7) add("prop7", a, b);
            if (total == 8) add("big8", a, b);
            if (total == 8 && hard) add("hard8", a, b);
            if (total == 10 && hard) add("hard10", a, b);
            if (total == 11) add("prop11", a, b);
            if (total == 12) add("prop12", a, b);
        }
    }
    return list;
}

bool HouseDice::takesFavourPath(int interimRounds, int loseCounter, const HouseRandom& random) {
    const int a = random(1, 6);
    // With a between 1 and 5, counters adding up to 1 can't pass, a sum of 2 needs a 5, and a sum
    // of 6 or more passes on any draw.
    return a + interimRounds + loseCounter > 6;
}

void HouseDice::shuffle(std::vector<int>& items, const HouseRandom& random) {
    const int count = static_cast<int>(items.size());
    // Written as i + 1 < count so that an empty or one-item list makes no draw.
    for (int i = 0; i + 1 < count; ++i) {
        const int j = random(i, count);
        std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
    }
}

void HouseDice::generatelist(std::vector<int>& pool, const HouseRandom& random) {
    pool.clear();
    // One six-face array shuffled in place each time, so each copy starts from the last order.
    std::vector<int> faces{1, 2, 3, 4, 5, 6};
    for (int copy = 0; copy < kPoolCopies; ++copy) {
        shuffle(faces, random);
        pool.insert(pool.end(), faces.begin(), faces.end());
        shuffle(pool, random);
    }
}

DicePair HouseDice::ordinaryDice(std::vector<int>& pool, const HouseRandom& random) {
    generatelist(pool, random);
    DicePair dice;
    // The pool holds 30 faces, so index 26 is the highest read; with 4 copies (24 faces) it would
    // run past the end. Doubles stay possible because each face is in the pool five times.
    dice.dice1 = pool[static_cast<std::size_t>(random(kFirstDieFrom, kFirstDieTo))];
    dice.dice2 = pool[static_cast<std::size_t>(random(kSecondDieFrom, kSecondDieTo))];
    return dice;
}

DicePair HouseDice::GetDice(RigList& rigList, const std::vector<std::string_view>& bookKeys, bool puckOn,
                            const HouseRandom& random) {
    return favourDice(rigList, bookKeys, puckOn, random).value_or(DicePair{1, 1});
}

std::optional<DicePair> HouseDice::favourDice(RigList& rigList, const std::vector<std::string_view>& bookKeys,
                                              bool puckOn, const HouseRandom& random) {
    // These views point at the caller's keys, not the rig list's, so the erase below can't leave
    // them dangling.
    std::vector<std::string_view> collected;
    for (std::string_view key : bookKeys)
        if (rigList.contains(key)) collected.push_back(key);
    if (puckOn) {
        if (auto it = rigList.find("prop7"); it != rigList.end()) rigList.erase(it);
    }
    // An empty collection must leave here, since the draw below would otherwise get the empty
    // range [0, 0).
    if (rigList.empty() || collected.empty()) return std::nullopt;

    const std::string_view key = collected[static_cast<std::size_t>(random(0, static_cast<int>(collected.size())))];
    const auto it = rigList.find(key);
    // A "prop7" collected before the puck took it off the list has nothing left to favour.
    if (it == rigList.end() || it->second.empty()) return std::nullopt;
    // For "big6", index 2 of its five pairs gives 3 and 3.
    const auto& pair = it->second[static_cast<std::size_t>(random(0, static_cast<int>(it->second.size())))];
    return DicePair{pair.first, pair.second};
}

DicePair HouseDice::chooseDice(int interimRounds, int loseCounter, RigList& rigList, std::vector<int>& pool,
                               const std::vector<std::string_view>& bookKeys, bool puckOn,
                               const HouseRandom& random) {
    // A favour attempt that finds nothing may already have used a draw and erased "prop7" before
    // the ordinary path starts.
    if (takesFavourPath(interimRounds, loseCounter, random))
        if (const auto favoured = favourDice(rigList, bookKeys, puckOn, random)) return *favoured;
    return ordinaryDice(pool, random);
}

}  // namespace bs
