// The call-out phrase tables of the come-out roll and of the point phase.
#include "table/roll/speech_phrases.h"

namespace bs {
namespace {

// Chooses the dealer's words from the dice and the phase. CallSpeakText rejects bad faces, then
// sends a come-out roll to comeOutPhrase and other rolls to pointPhrase. pointPhrase words 2, 3,
// 7, 11 and 12 itself and leaves the remaining totals to TextForOnNumbers, which can also be
// called directly and so checks the faces again. Equal dice make a roll "hard", and an empty
// string means there is nothing to say.
bool isFace(int value) { return value >= 1 && value <= 6; }

// The hard flag matters just for 4, 6, 8 and 10, which can be rolled as a pair or not: 3 and 3
// give "hard 6", 2 and 4 give "easy 6". An odd total is never a pair, and 2 and 12 always are.
std::string comeOutPhrase(int total, bool hard) {
    switch (total) {
    case 2: return "there coming out 2 ,    ,craps 2 ";
    case 3: return "there coming out 3 ,    ,craps 3 ";
    case 4:
        return hard ? "there is coming out 4 ,   ,the point is hard 4"
                    : "there is coming out 4 ,   ,the point is easy 4";
    case 5: return "there coming out 5 ,   ,the point is five ";
    case 6:
        // The hard six has no space before its first comma; that is how the dealer says it.
        return hard ? "there is coming out 6,   ,the point is hard 6"
                    : "there is coming out 6 ,   ,the point is easy 6";
    case 7: return "there coming out 7,  ,pay the line";
    case 8:
        return hard ? "there is coming out 8 ,   ,the point is hard 8"
                    : "there is coming out 8,   , the point is easy 8";
    case 9: return "there is coming out 9 ,   ,the point is easy 9";
    case 10:
        return hard ? "there is coming out 10 ,   ,the point is hard 10"
                    : "there is coming out 10 ,   ,the point is easy 10";
    case 11: return "there coming out 11 yo 11 ,   ,pay the  line";
    case 12: return "there is coming out 12 ,   ,craps 12";
    default: return {};
    }
}

std::string pointPhrase(int dice1, int dice2, int total, int marker) {
    const std::string point = std::to_string(marker);
    switch (total) {
    case 2: return "shooting for the " + point + " snake eyes";
    case 3: return "shooting for the  " + point + " ,   ,   , 3  ,   ,craps 3";
    case 7: return "shooting for the " + point + ",  ,,   ,7 out,   ,   , pay the line";
    case 11:
        return "shooting for the " + point +
               ",   , 11 ,    ,   , yo 11 ,     ,    , the roll is  11";
    case 12: return "shooting for the " + point + ",   , 12 ,    ,   , craps 12 ";
    // Receives 4, 5, 6, 8, 9 and 10, the totals that can match the point or miss it.
    default: return CrapsTextToSpeechCases::TextForOnNumbers(dice1, dice2, marker);
    }
}

}  // namespace

CrapsTextToSpeechCases::~CrapsTextToSpeechCases() {
    // Clears the pointer only if it still names this object, so destroying an old one does not
    // unregister a successor that has already started.
    if (instance == this) instance = nullptr;
}

std::string CrapsTextToSpeechCases::CallSpeakText(int Dice1, int Dice2, bool ComeOut, int Marker) {
    // The faces are checked before adding, since a bad pair can have a believable sum: 0 and 6
    // would be announced as a 6.
    if (!isFace(Dice1) || !isFace(Dice2)) return {};
    const int total = Dice1 + Dice2;
    if (ComeOut) return comeOutPhrase(total, Dice1 == Dice2);
    return pointPhrase(Dice1, Dice2, total, Marker);
}

std::string CrapsTextToSpeechCases::TextForOnNumbers(int Dice1, int Dice2, int Marker) {
    if (!isFace(Dice1) || !isFace(Dice2)) return {};
    const int total = Dice1 + Dice2;
    const std::string point = std::to_string(Marker);
    const std::string opening = "Shooting for " + point + "  ,  ,";
    const std::string kind = Dice1 == Dice2 ? "hard " : "easy ";

    // Must come before the switch, which would word a made point as an ordinary roll. With Marker
    // 4, dice 2 and 2 give "hard 4" and "pay the line"; with Marker 6 the same dice reach the
    // switch and give "the roll is4".
    if (total == Marker) return opening + kind + point + ",   ,pay the line";
    switch (total) {
    case 4:
    case 6:
    case 8:
    case 10: {
        // "is" runs straight into the number: the dealer's pause sits before "the roll".
        const std::string number = std::to_string(total);
        return opening + kind + number + ",   ,  the roll is" + number;
    }
    // 5 and 9 leave out the hard or easy word, as an odd total cannot be a pair.
    case 5: return opening + " 5 ,   , the roll is 5";
    case 9: return opening + " 9 ,   , the roll is 9";
    default: return {};
    }
}

}  // namespace bs
