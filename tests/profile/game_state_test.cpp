// The game-wide state and the shared helpers: the boxed store, lookups, the shuffle, the
// name check, stream reading and the log switch.
#include <sstream>

#include "engine/random.h"
#include "profile/communication_utils.h"
#include "profile/craps_global_var.h"
#include "profile/helpers.h"
#include "profile_fixture.h"

using namespace bs;
using namespace bs::test;

namespace {

// These are shared statics, so the test relies on nothing earlier in the process having changed
// them.
TEST(GameStateTest, TheStartValuesOfTheTable) {
    EXPECT_TRUE(CrapsGameVar::ComeOut);
    EXPECT_EQ(CrapsGameVar::OsPLatform, " ");
    EXPECT_EQ(CrapsGameVar::TableLockArray.front(), 0);
    EXPECT_EQ(CrapsGameVar::TableLockArray[12], 40);
    EXPECT_EQ(CrapsGameVar::TableLockArray.back(), 225);
    EXPECT_EQ(CrapsGameVar::ChipValue, (std::array<std::int64_t, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(CrapsGameVar::PlayerData);
}

TEST(GameStateTest, TheBoxedStoreGivesTypedValuesOrTheDefault) {
    TempDir dir;
    LogCapture log(dir.path);
    // The store is shared by the whole process, so it is emptied before a missing key is tested.
    Craps_GlobalVar::Clear();
    // The type asked for follows from the default: 0 asks for an int.
    EXPECT_EQ(Craps_GlobalVar::Get("betvaluelevel", 0), 0);
    Craps_GlobalVar::Set("betvaluelevel", 7);
    // Setting an existing key replaces its value: 7 + 3 gives 10.
    Craps_GlobalVar::Set("betvaluelevel", Craps_GlobalVar::Get("betvaluelevel", 0) + 3);
    EXPECT_EQ(Craps_GlobalVar::Get("betvaluelevel", 0), 10);
    Craps_GlobalVar::Set("room", "vip");
    EXPECT_EQ(Craps_GlobalVar::Get("room", ""), "vip");
    // Reading with another type is the caller's mistake: logged, and the default comes back.
    EXPECT_EQ(Craps_GlobalVar::Get<long>("betvaluelevel", -1), -1);
    EXPECT_NE(log.text().find("\"betvaluelevel\" holds another type"), std::string::npos);
}

TEST(GameStateTest, LookupsAndTheNameCheck) {
    const std::vector<int> numbers{4, 5, 6};
    EXPECT_TRUE(Contains(numbers, 5));
    EXPECT_FALSE(Contains(numbers, 7));
    const std::map<std::string, int> table{{"a", 1}};
    EXPECT_EQ(GetDefault(table, "a", 9), 1);
    EXPECT_EQ(GetDefault(table, "b", 9), 9);

    // An empty name passes, so a caller that needs some text has to check for that itself.
    EXPECT_TRUE(isAlphaNumeric(""));
    EXPECT_TRUE(isAlphaNumeric("Room42"));
    EXPECT_FALSE(isAlphaNumeric("a b"));
    // The two bytes are one accented letter in UTF-8; letters outside ASCII are refused, as are
    // the space above and the underscore below.
    EXPECT_FALSE(isAlphaNumeric("caf\xC3\xA9"));
    EXPECT_FALSE(isAlphaNumeric("x_1"));
}

TEST(GameStateTest, TheShuffleDrawsEachPositionFromTheRestOfTheList) {
    // The same draws by hand: position i swaps with one from [i, count).
    engine::Random::seed(99);
    std::vector<int> expected{1, 2, 3, 4, 5, 6};
    // Six elements take five draws, since the last has nothing left to swap with. The upper bound
    // of range is exclusive, as an index of 6 would lie past the end.
    for (std::size_t i = 0; i + 1 < expected.size(); ++i)
        std::swap(expected[i], expected[static_cast<std::size_t>(engine::Random::range(static_cast<int>(i), 6))]);

    // Seeding again replays the same draws, so the lists agree if ShuffleContent draws from the
    // same ranges in the same order.
    engine::Random::seed(99);
    std::vector<int> list{1, 2, 3, 4, 5, 6};
    ShuffleContent(list);
    EXPECT_EQ(list, expected);

    // With one element or none there is nothing to swap, and the call must leave the list alone.
    std::vector<int> one{1}, none;
    ShuffleContent(one);
    ShuffleContent(none);
    EXPECT_EQ(one, std::vector<int>{1});
}

TEST(GameStateTest, StreamToStringReadsUtf8FromTheStartAndRepairsBrokenBytes) {
    std::stringstream ms("{\"ok\":1}");
    ms.get();  // a stream read half-way is still read whole
    EXPECT_EQ(CommunicationUtils::StreamToString(ms, TextEncoding::Utf8), "{\"ok\":1}");
    std::stringstream other("abc");
    // An encoding other than UTF-8, here ASCII, gives an empty text even though the bytes are
    // readable.
    EXPECT_EQ(CommunicationUtils::StreamToString(other, TextEncoding::Ascii), "");

    // The leading three bytes are a byte order mark and are dropped. FF can't occur in UTF-8 and
    // the final C3 lacks its second byte, so each becomes one replacement character, EF BF BD.
    std::stringstream bom("\xEF\xBB\xBFh\xC3\xA9llo \xFF\xC3");
    EXPECT_EQ(CommunicationUtils::StreamToString(bom, TextEncoding::Utf8), "h\xC3\xA9llo \xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(GameStateTest, LogStringWritesOnlyWhileLoggingIsActive) {
    TempDir dir;
    LogCapture log(dir.path);
    CrapsGameVar::IsLogActive = false;
    CrapsGameVar::LogString("hidden line");
    CrapsGameVar::IsLogActive = true;
    CrapsGameVar::LogString("shown line");
    // Comparing the whole log shows both that the first line was dropped and that a newline is
    // added to the second.
    EXPECT_EQ(log.text(), "shown line\n");
}

}  // namespace
