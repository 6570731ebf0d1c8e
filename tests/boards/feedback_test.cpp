// The feedback chat against the backend: the length checks, the submission confirmed only
// once the backend has the message, and an operator's reply shown on top.
#include "boards/boards_fixture.h"

namespace bs::boardstest {
namespace {

// The fixture adds chat steps to the shared board tests: open the panel as a registered guest,
// submit a text, and read back what the backend holds. Tests compare two views, the rows, toasts
// and status line on the panel and the history fetched separately through the API, so a message
// that only appears on screen isn't taken for a stored one. Each test starts with openChat,
// because send and panel need the home scene and its open panel. Waiting is done by stepping the
// runner until a condition holds or its time limit passes.
struct FeedbackTest : BoardsTest {
    HomesceneFeedback& panel() const { return *HomesceneFeedback::instance; }
    void openChat() {
        registerGuest();
        openHome();
        ASSERT_TRUE(runner->press("feedback"));
        runner->step(1);
        ASSERT_TRUE(panel().isActive);
    }
    // Presses the same button name that opened the panel in openChat; with the panel open the
    // press submits. It steps only once and doesn't wait for the backend, so callers wait for
    // whatever outcome they check.
    void send(const std::string& text) {
        ASSERT_TRUE(runner->type("feedbackText", text));
        ASSERT_TRUE(runner->press("feedback"));
        runner->step(1);
    }
    // Gives -1 when the history can't be read, so a failed read never passes for an empty history
    // of 0.
    int stored() {
        const auto history = readFeedback(fetchHistory());
        return history ? static_cast<int>(history->payload.size()) : -1;
    }
    // Wraps the fetched entries in a reply envelope again so that readFeedback can parse them,
    // then empties the API's list so that this check leaves no entries behind in it.
    std::string fetchHistory() {
        CoreWebAPI& web = api();
        EXPECT_TRUE(run(web.FeedbackAllMessage()));
        std::string body = "{\"message\":\"\",\"payload\":[";
        for (std::size_t i = 0; i < web.chatlist.size(); ++i) body += (i ? "," : "") + web.chatlist[i].toJson();
        web.chatlist.clear();
        return body + "],\"success\":true}";
    }
};

// The cases sit on both sides of each bound: 10 units refused and 11 accepted, 54 accepted and 55
// refused.
TEST_F(FeedbackTest, TheLengthIsCheckedInUtf16Units) {
    openChat();
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {"", false},
        {std::string(10, 'a'), false},
        {std::string(11, 'a'), true},
        {std::string(54, 'b'), true},
        {std::string(55, 'c'), false},
        // Eleven letters with an accent: more bytes than units, still eleven.
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", true},
    };
    int sent = 0;
    for (const auto& c : cases) {
        send(c.text);
        ASSERT_TRUE(until([this] { return !panel().sending(); }));
        runner->step(2);
        if (c.accepted) ++sent;
        if (c.text.empty()) {
            EXPECT_TRUE(shownText("Feedback cannot be empty!"));
        } else if (!c.accepted) {
            EXPECT_TRUE(shownText("Messsage length must be in 10-50 characters including spaces!")) << c.text;
        }
        // shownText searches all toasts on show, so one left over could satisfy a later case.
        runner->advance(2.5);  // the toast goes
    }
    // Three cases are accepted, so exactly three stored messages also prove that no refused text
    // reached the backend.
    EXPECT_EQ(stored(), sent);
    EXPECT_EQ(HomesceneFeedback::utf16Length("\xf0\x9f\x8e\xb2"), 2);  // a die: one surrogate pair
}

TEST_F(FeedbackTest, TheOwnMessageShowsAtOnceMarkedAsSendingUntilTheHistoryHasIt) {
    openChat();
    send("The dice feel hot tonight");
    // Keeps only message rows, since the list also holds "emptyblock" spacers.
    auto messages = [this] {
        std::vector<std::string> out;
        for (engine::GameObject* row : rows(panel().RoomContainer))
            if (row->name == "TableObject") out.push_back(textOf(row, "Message"));
        return out;
    };
    const std::string mine = LocalPlayer::name() + ": The dice feel hot tonight";
    EXPECT_EQ(messages(), std::vector<std::string>{mine + HomesceneFeedback::kSendingMark});
    // Once the history holds it, it is one plain row.
    ASSERT_TRUE(until([&] { return messages() == std::vector<std::string>{mine}; }, 12));
    EXPECT_FALSE(panel().statusText->gameObject()->activeSelf());
}

TEST_F(FeedbackTest, AnEmptyChatAndAChatThatCannotBeFetchedSaySo) {
    openChat();
    EXPECT_EQ(panel().statusText->text, HomesceneFeedback::kLoadingChat);
    // Twelve seconds leave room for two of the five-second refreshes.
    ASSERT_TRUE(until([this] { return panel().statusText->text == HomesceneFeedback::kEmptyChat; }, 12));
    EXPECT_FALSE(panel().retryButton->activeSelf());
    backend.reset();
    ASSERT_TRUE(until([this] { return panel().statusText->text == HomesceneFeedback::kChatAway; }, 30));
    EXPECT_TRUE(panel().statusText->gameObject()->activeSelf());
    EXPECT_TRUE(runner->press("chatretry"));
    // Read without a step in between, so the retry press itself must bring the loading text back.
    EXPECT_EQ(panel().statusText->text, HomesceneFeedback::kLoadingChat);
}

TEST_F(FeedbackTest, SubmittedIsShownOnceTheBackendHasTheMessageAndTheReplyComesOnTop) {
    openChat();
    send("The dice feel hot tonight");
    ASSERT_TRUE(until([this] { return shownText("Message submitted. "); }));
    EXPECT_EQ(stored(), 1);
    // The text goes a second after the confirmation.
    EXPECT_EQ(panel().feedbackText->text, "The dice feel hot tonight");
    runner->advance(1.1);
    EXPECT_EQ(panel().feedbackText->text, "");

    operatorReply(LocalPlayer::serverID(), "Glad you like it!");
    // The panel refreshes every five seconds.
    ASSERT_TRUE(until([this] { return rows(panel().RoomContainer).size() == 4; }, 12));
    // The newest message comes first and two spacers separate the messages: 1 + 2 + 1 = 4 rows.
    const auto list = rows(panel().RoomContainer);
    EXPECT_EQ(list[0]->name, "TableObject");
    EXPECT_EQ(textOf(list[0], "Message"), "Admin: Glad you like it!");
    EXPECT_EQ(list[1]->name, "emptyblock");
    EXPECT_EQ(list[2]->name, "emptyblock");
    EXPECT_EQ(textOf(list[3], "Message"), LocalPlayer::name() + ": The dice feel hot tonight");
}

TEST_F(FeedbackTest, AFailedSubmissionKeepsTheTextAndSaysSo) {
    openChat();
    backend.reset();  // the backend goes away
    send("Is anybody out there?");
    ASSERT_TRUE(until([this] { return !panel().sending(); }, 30));
    runner->step(1);
    EXPECT_TRUE(shownText(CoreWebAPI::kRequestFailedToast));
    EXPECT_FALSE(shownText("Message submitted. "));
    // Longer than the second after which a confirmed text is cleared, so a text still there was
    // really kept.
    runner->advance(2);
    EXPECT_EQ(panel().feedbackText->text, "Is anybody out there?");
}

TEST_F(FeedbackTest, WithoutNetworkNothingIsSent) {
    openChat();
    platform->network.reachable = false;
    send("Hello from the train");
    EXPECT_TRUE(shownText("You are Not connected to Internet"));
    // Restored before stored(), which fetches the history through the API.
    platform->network.reachable = true;
    EXPECT_EQ(stored(), 0);
}

}  // namespace
}  // namespace bs::boardstest
