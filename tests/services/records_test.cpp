// Reading the backend's replies: missing members are empty, unknown ones are ignored, flags in
// any letter case, and a member of the wrong kind makes the whole reply unreadable.
#include <gtest/gtest.h>

#include "services/backend_records.h"

namespace bs {
namespace {

TEST(BackendRecords, MissingMembersAreEmptyAndUnknownOnesIgnored) {
    const auto h = readDashboard(R"({"success":"TRUE","surprise":[1,2],"payload":[{"id":"12","username":"Ann"}]})");
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->success);
    EXPECT_EQ(h->message, "");
    EXPECT_EQ(h->timeleft, "");
    ASSERT_EQ(h->payload.size(), 1u);
    EXPECT_EQ(h->payload[0].id, 12);
    EXPECT_EQ(h->payload[0].balance, "");
    const auto empty = readReceivedGifts("{}");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->success);
    EXPECT_TRUE(empty->payload.empty());
}

TEST(BackendRecords, AMemberOfTheWrongKindMakesTheReplyUnreadable) {
    const char* bodies[] = {
        R"({"success":"maybe"})",
        R"({"success":true,"payload":{"id":1}})",         // a board's payload is a list
        R"({"success":true,"payload":[{"id":1.5}]})",     // ids are whole numbers
        R"({"success":true,"payload":[{"username":{}}]})",
        R"([1,2])",
        "",
        "{\"success\":tru",
    };
    for (const char* body : bodies) {
        std::string error;
        EXPECT_FALSE(readDashboard(body, &error)) << body;
        EXPECT_FALSE(error.empty()) << body;
    }
    EXPECT_FALSE(readReceivedGifts(R"({"success":true,"payload":[{"giftid":4294967296}]})"));
}

TEST(BackendRecords, RequestBodiesKeepTheirMembersInOrder) {
    EXPECT_EQ(registrationBody(), R"({"username":"Guest","appid":"5"})");
    EXPECT_EQ(socialBoardBody({"22", "11", "7"}), R"({"appid":"5","list":["22","11","7"]})");
    EXPECT_EQ(socialBoardBody({}), R"({"appid":"5","list":[]})");
    Gift ask;
    ask.giftname = "0";
    ask.gifttype = 3;
    ask.from_username = "Ann \"A\"";
    EXPECT_EQ(ask.toJson(),
              R"({"giftname":"0","from_username":"Ann \"A\"","giftfrom":"","giftto":"","gifttype":3,"appid":"5","giftid":0})");
}

}  // namespace
}  // namespace bs
