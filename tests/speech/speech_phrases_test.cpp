// The dealer's call-out phrases, character for character, by dice and phase.
#include <gtest/gtest.h>

#include <string>

#include "table/roll/speech_phrases.h"

namespace bs {
namespace {

// Pins the exact text spoken for a roll, given the two dice, the phase and the point. Tables of
// rows feed one parameterised test, which asks for each phrase with the dice both ways round.
// Separate tests cover faces that are not on a die, sweep every roll for a missing phrase, and
// follow the static instance pointer through an object's life.
struct PhraseCase {
    int dice1;
    int dice2;
    bool comeOut;
    // The point in the point phase; the come-out rows hold 0 here, except the one that shows it is
    // ignored.
    int marker;
    const char* phrase;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failing row would be printed as raw bytes.
void PrintTo(const PhraseCase& c, std::ostream* os) {
    *os << (c.comeOut ? "come-out " : "point ") << c.marker << " roll " << c.dice1 << "+" << c.dice2;
}

class CallSpeakTextTable : public testing::TestWithParam<PhraseCase> {};

// The comparison is on whole strings, so uneven spaces and commas in the rows are part of the
// expected result and must not be tidied.
TEST_P(CallSpeakTextTable, SpeaksThePhraseExactly) {
    const PhraseCase& c = GetParam();
    EXPECT_EQ(CrapsTextToSpeechCases::CallSpeakText(c.dice1, c.dice2, c.comeOut, c.marker), c.phrase);
    // The order of the dice never matters.
    EXPECT_EQ(CrapsTextToSpeechCases::CallSpeakText(c.dice2, c.dice1, c.comeOut, c.marker), c.phrase);
}

// An even total can be hard or easy, so 4, 6, 8 and 10 have a row for each: 2+2 is "hard 4" and
// 1+3 is "easy 4".
INSTANTIATE_TEST_SUITE_P(ComeOut, CallSpeakTextTable, testing::Values(
    PhraseCase{1, 1, true, 0, "there coming out 2 ,    ,craps 2 "},
    PhraseCase{1, 2, true, 0, "there coming out 3 ,    ,craps 3 "},
    PhraseCase{1, 3, true, 0, "there is coming out 4 ,   ,the point is easy 4"},
    PhraseCase{2, 2, true, 0, "there is coming out 4 ,   ,the point is hard 4"},
    PhraseCase{1, 4, true, 0, "there coming out 5 ,   ,the point is five "},
    PhraseCase{2, 3, true, 0, "there coming out 5 ,   ,the point is five "},
    PhraseCase{2, 4, true, 0, "there is coming out 6 ,   ,the point is easy 6"},
    PhraseCase{1, 5, true, 0, "there is coming out 6 ,   ,the point is easy 6"},
    PhraseCase{3, 3, true, 0, "there is coming out 6,   ,the point is hard 6"},
    PhraseCase{3, 4, true, 0, "there coming out 7,  ,pay the line"},
    PhraseCase{1, 6, true, 0, "there coming out 7,  ,pay the line"},
    PhraseCase{2, 6, true, 0, "there is coming out 8,   , the point is easy 8"},
    PhraseCase{4, 4, true, 0, "there is coming out 8 ,   ,the point is hard 8"},
    PhraseCase{4, 5, true, 0, "there is coming out 9 ,   ,the point is easy 9"},
    PhraseCase{4, 6, true, 0, "there is coming out 10 ,   ,the point is easy 10"},
    PhraseCase{5, 5, true, 0, "there is coming out 10 ,   ,the point is hard 10"},
    PhraseCase{5, 6, true, 0, "there coming out 11 yo 11 ,   ,pay the  line"},
    PhraseCase{6, 6, true, 0, "there is coming out 12 ,   ,craps 12"},
    // The come-out phrase ignores whatever the marker still holds.
    PhraseCase{3, 3, true, 8, "there is coming out 6,   ,the point is hard 6"}));

// The same total reads differently by point: 4+5 on 9 is "easy 9" and pays the line, while on 4 it
// is only "the roll is 9".
INSTANTIATE_TEST_SUITE_P(PointPhase, CallSpeakTextTable, testing::Values(
    PhraseCase{1, 1, false, 10, "shooting for the 10 snake eyes"},
    PhraseCase{1, 2, false, 10, "shooting for the  10 ,   ,   , 3  ,   ,craps 3"},
    PhraseCase{3, 4, false, 6, "shooting for the 6,  ,,   ,7 out,   ,   , pay the line"},
    PhraseCase{5, 6, false, 8, "shooting for the 8,   , 11 ,    ,   , yo 11 ,     ,    , the roll is  11"},
    PhraseCase{6, 6, false, 4, "shooting for the 4,   , 12 ,    ,   , craps 12 "},
    // Making the point: hard or easy, then the point and "pay the line".
    PhraseCase{3, 3, false, 6, "Shooting for 6  ,  ,hard 6,   ,pay the line"},
    PhraseCase{2, 4, false, 6, "Shooting for 6  ,  ,easy 6,   ,pay the line"},
    PhraseCase{5, 5, false, 10, "Shooting for 10  ,  ,hard 10,   ,pay the line"},
    PhraseCase{4, 5, false, 9, "Shooting for 9  ,  ,easy 9,   ,pay the line"},
    PhraseCase{2, 3, false, 5, "Shooting for 5  ,  ,easy 5,   ,pay the line"},
    // Another number: "the roll is" runs into the number for 4, 6, 8 and 10.
    PhraseCase{2, 2, false, 6, "Shooting for 6  ,  ,hard 4,   ,  the roll is4"},
    PhraseCase{2, 6, false, 4, "Shooting for 4  ,  ,easy 8,   ,  the roll is8"},
    PhraseCase{4, 6, false, 8, "Shooting for 8  ,  ,easy 10,   ,  the roll is10"},
    PhraseCase{4, 5, false, 4, "Shooting for 4  ,  , 9 ,   , the roll is 9"},
    PhraseCase{1, 4, false, 10, "Shooting for 10  ,  , 5 ,   , the roll is 5"}));

TEST(TextForOnNumbers, OtherTotalsAndBadFacesSayNothing) {
    // Totals 7, 2 and 12 get no text from this function, though CallSpeakText does have phrases
    // for them.
    EXPECT_EQ(CrapsTextToSpeechCases::TextForOnNumbers(3, 4, 6), "");
    EXPECT_EQ(CrapsTextToSpeechCases::TextForOnNumbers(1, 1, 6), "");
    EXPECT_EQ(CrapsTextToSpeechCases::TextForOnNumbers(6, 6, 6), "");
    // 0+4 adds up to a valid 4, so the faces must be checked and not just the total.
    EXPECT_EQ(CrapsTextToSpeechCases::TextForOnNumbers(0, 4, 6), "");
    EXPECT_EQ(CrapsTextToSpeechCases::TextForOnNumbers(2, 2, 4), "Shooting for 4  ,  ,hard 4,   ,pay the line");
}

TEST(CallSpeakText, AFailedReadOutIsNotAnnounced) {
    // -1 is what the dice read-out reports when no face could be read; -1 + 5 must not
    // become "coming out 4".
    EXPECT_EQ(CrapsTextToSpeechCases::CallSpeakText(-1, 5, true, 0), "");
    // 5 + -1 is also 4, so the point phase needs the same check.
    EXPECT_EQ(CrapsTextToSpeechCases::CallSpeakText(5, -1, false, 6), "");
    EXPECT_EQ(CrapsTextToSpeechCases::CallSpeakText(0, 0, true, 0), "");
    // 7+1 equals the point of 8, yet 7 is no face, so it must not be called as a made point.
    EXPECT_EQ(CrapsTextToSpeechCases::CallSpeakText(7, 1, false, 8), "");
}

// Covers 36 ordered rolls in seven situations, the come-out and six points, 252 phrases in all. It
// proves only that none is empty; the wording is left to the tables.
TEST(CallSpeakText, EveryRollHasAPhraseInEveryPhase) {
    for (int a = 1; a <= 6; ++a) {
        for (int b = 1; b <= 6; ++b) {
            EXPECT_FALSE(CrapsTextToSpeechCases::CallSpeakText(a, b, true, 0).empty()) << a << "+" << b;
            for (const int point : {4, 5, 6, 8, 9, 10}) {
                EXPECT_FALSE(CrapsTextToSpeechCases::CallSpeakText(a, b, false, point).empty())
                    << a << "+" << b << " on " << point;
            }
        }
    }
}

// The inner block ends the object's life before the last check. The pointer is static, so a test
// that left it set would make the first check here fail.
TEST(CrapsTextToSpeechCasesInstance, IsRegisteredOnStartAndClearedWithTheObject) {
    {
        CrapsTextToSpeechCases cases;
        // Construction alone does not register the object; start() does.
        EXPECT_EQ(CrapsTextToSpeechCases::instance, nullptr);
        cases.start();
        EXPECT_EQ(CrapsTextToSpeechCases::instance, &cases);
    }
    EXPECT_EQ(CrapsTextToSpeechCases::instance, nullptr);
}

}  // namespace
}  // namespace bs
