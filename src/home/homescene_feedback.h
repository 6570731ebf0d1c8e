// The feedback chat with the game's operators: the conversation, refreshed while the panel is
// open, and short messages from the player.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "home/home_panel.h"
#include "services/backend_records.h"

namespace bs {

class HomesceneFeedback : public engine::Behaviour<HomesceneFeedback>, public HomePanel {
public:
    static inline HomesceneFeedback* instance = nullptr;
    static constexpr int kShortest = 11;  // UTF-16 code units, inclusive
    static constexpr int kLongest = 54;

    engine::InputField* feedbackText = nullptr;
    engine::ScrollRect* RoomContainer = nullptr;
    // A line over the list while it has nothing to show: loading, an empty chat, or a chat
    // that cannot be fetched (then with RETRY).
    engine::Text* statusText = nullptr;
    engine::GameObject* retryButton = nullptr;
    static constexpr const char* kLoadingChat = "Loading the conversation...";
    static constexpr const char* kEmptyChat = "No messages yet. Write to us below and we will answer here.";
    static constexpr const char* kChatAway = "The chat cannot be reached right now.";
    // Shown after a message of the player's that the backend has not listed yet.
    static constexpr const char* kSendingMark = "  (sending...)";

    void awake() override;
    void onDestroy() override;

    void Display() override;
    void Hide() override;
    void OnUIButtonClick(const std::string& btnName);
    // Shows the backend client's last history, newest on top, and empties it.
    void setChatMessages();
    // The conversation from these messages, oldest first.
    void showMessages(const std::vector<FeedbackPayload>& messages);
    // Length of a UTF-8 text in UTF-16 code units.
    static int utf16Length(const std::string& text);
    bool sending() const { return sending_; }

    // RETRY: fetches the conversation again at once.
    void retry();

private:
    // The player's messages sent this visit that the history does not hold yet, shown on top.
    std::vector<std::string> pending_;
    // The history as last shown, to show again with a pending message added.
    std::vector<FeedbackPayload> shown_;
    void showStatus(const std::string& text, bool withRetry);
    engine::Task refreshLoop();
    engine::Task submit(std::string message);
    void addRow(const std::string& text, bool fromPlayer);
    void addSpacer();

    bool sending_ = false;
    engine::TaskHandle loop_;
};

HomesceneFeedback* buildFeedbackPanel(engine::GameObject* canvas);

}  // namespace bs
