// The dealer's spoken call-outs: the phrase for one roll, chosen by the dice and the phase.
#pragma once

#include <string>

namespace bs {

// Builds the text that the dealer says after a roll. The phrases keep their odd runs of
// spaces and commas on purpose: they are the pauses of the spoken call-out, and the
// speech service renders every character it is sent.
//
// The phrase methods are pure; the class only carries the scene-level `instance` that the
// table's scene object sets when it starts (see `start`) and that goes with the object.
class CrapsTextToSpeechCases {
public:
    // The object that the current table registered, or null outside a table.
    static inline CrapsTextToSpeechCases* instance = nullptr;

    CrapsTextToSpeechCases() = default;
    CrapsTextToSpeechCases(const CrapsTextToSpeechCases&) = delete;
    CrapsTextToSpeechCases& operator=(const CrapsTextToSpeechCases&) = delete;
    ~CrapsTextToSpeechCases();

    // Registers this object as `instance`; called when its scene object starts.
    void start() { instance = this; }

    // The call-out for a roll of `Dice1` and `Dice2` in the phase the dice were rolled in:
    // a "coming out" phrase when `ComeOut` is set, otherwise a "shooting for" phrase for
    // the point `Marker`. Empty when a face is outside 1..6, since a failed read-out must
    // not be announced as a number.
    static std::string CallSpeakText(int Dice1, int Dice2, bool ComeOut, int Marker);

    // The point-phase phrase for the totals 4, 5, 6, 8, 9 and 10 against the point
    // `Marker`; empty for every other total and for faces outside 1..6.
    static std::string TextForOnNumbers(int Dice1, int Dice2, int Marker);
};

}  // namespace bs
