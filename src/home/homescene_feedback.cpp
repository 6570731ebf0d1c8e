// The feedback chat's behaviour and look.
#include "home/homescene_feedback.h"

#include <algorithm>

#include "home/board_kit.h"
#include "presentation/ui_kit.h"
#include "profile/local_player.h"
#include "services/core_web_api.h"

namespace bs {
namespace {

using engine::GameObject;

// Runs the feedback chat: a loop fetches the conversation while the panel is open, and submit()
// sends one message at a time. Display() and retry() start the loop, Hide() and the back button
// stop it. The list is always rebuilt whole by showMessages() from two stores, shown_ for the last
// history and pending_ for sent messages the history does not hold yet. buildFeedbackPanel()
// creates the widgets and wires the buttons to these methods.
constexpr double kRefreshEvery = 5;
constexpr const char* kPlaceholder = "Write your feedback here";
// Sixteen units narrower than the 1600 of the scroll list made in buildFeedbackPanel().
constexpr float kRowWidth = 1584;
constexpr engine::Color kPlayerBubble{0.2f, 0.3f, 0.22f, 1};
constexpr engine::Color kAdminBubble{0.16f, 0.24f, 0.4f, 1};

}  // namespace

void HomesceneFeedback::awake() { instance = this; }

void HomesceneFeedback::onDestroy() {
    // Another panel may have taken the slot since, and its pointer must survive.
    if (instance == this) instance = nullptr;
}

void HomesceneFeedback::Display() {
    // Set before the loop starts, because refreshLoop() runs only while it is true.
    isActive = true;
    // While a message is on its way the text stays, so that it can be sent again if the sending
    // fails.
    if (feedbackText && !sending_) feedbackText->text.clear();
    gameObject()->setActive(true);
    // Only an empty list gets the loading line; rows from an earlier visit stay in view until the
    // next drawing.
    if (RoomContainer && boards::listContent(RoomContainer) && boards::listContent(RoomContainer)->childCount() == 0)
        showStatus(kLoadingChat, false);
    // The old loop is stopped first, or two loops would fetch and redraw side by side.
    loop_.stop();
    loop_ = startTask(refreshLoop());
}

void HomesceneFeedback::showStatus(const std::string& text, bool withRetry) {
    if (statusText) {
        statusText->text = text;
        // An empty text hides the line, which is how showMessages() removes it once there are
        // rows.
        statusText->gameObject()->setActive(!text.empty());
    }
    if (retryButton) retryButton->setActive(withRetry);
}

void HomesceneFeedback::retry() {
    boards::playClip("buttonclick");
    showStatus(kLoadingChat, false);
    // Restarting the loop fetches at once instead of sitting out the rest of the current pause.
    loop_.stop();
    loop_ = startTask(refreshLoop());
}

void HomesceneFeedback::Hide() {
    // Remembered before the flag is cleared, so hiding an already closed panel makes no sound.
    const bool wasOpen = isActive;
    isActive = false;
    loop_.stop();
    if (wasOpen) boards::playClip("close_button_sound");
    gameObject()->setActive(false);
}

// Each round fetches, waits five seconds and then draws. It ends when the panel closes or when
// there is no client.
engine::Task HomesceneFeedback::refreshLoop() {
    while (isActive) {
        CoreWebAPI* api = CoreWebAPI::instance;
        if (!api) co_return;
        engine::Task fetch = api->FeedbackAllMessage();
        co_await fetch;
        // A chat that cannot be fetched says so at once, instead of showing an empty list.
        const bool fetched = api->chatFetched;
        if (!fetched) showStatus(kChatAway, true);
        co_await engine::WaitSeconds{kRefreshEvery};
        setChatMessages();
        // Drawing has just replaced the status line and hidden RETRY, so the failure must be put
        // back after it.
        if (!fetched) showStatus(kChatAway, true);
    }
}

void HomesceneFeedback::setChatMessages() {
    CoreWebAPI* api = CoreWebAPI::instance;
    showMessages(api ? api->chatlist : std::vector<FeedbackPayload>{});
    // Nothing is lost by emptying it, since showMessages() has already copied the history into
    // shown_.
    if (api) api->chatlist.clear();
}

void HomesceneFeedback::showMessages(const std::vector<FeedbackPayload>& history) {
    // submit() passes shown_ itself to redraw with a changed pending_, and then no copy is needed.
    if (&history != &shown_) shown_ = history;
    const std::vector<FeedbackPayload>& messages = shown_;
    boards::clearList(RoomContainer);
    // A message the history now holds is no longer pending.
    std::erase_if(pending_, [&messages](const std::string& text) {
        return std::any_of(messages.begin(), messages.end(),
                           [&text](const FeedbackPayload& m) { return m.messagetype == "1" && m.message == text; });
    });
    // Rows are inserted at index 0, so the last message ends on top. A player's A followed by an
    // operator's B reads, from the top: B, two spacers, A. Other message types get no row.
    for (const FeedbackPayload& message : messages) {
        // Each newer message goes on top; a spacer above a player's, below an operator's.
        if (message.messagetype == "1") {
            addRow(LocalPlayer::name() + ": " + message.message, true);
            addSpacer();
        } else if (message.messagetype == "2") {
            addSpacer();
            addRow("Admin: " + message.message, false);
        }
    }
    // Drawn after the history, which puts them above it.
    for (const std::string& text : pending_) {
        addRow(LocalPlayer::name() + ": " + text + kSendingMark, true);
        addSpacer();
    }
    // Asks the list rather than the history, so pending messages alone also count as a
    // conversation.
    const GameObject* content = boards::listContent(RoomContainer);
    showStatus(content && content->childCount() > 0 ? "" : kEmptyChat, false);
}

void HomesceneFeedback::addRow(const std::string& text, bool fromPlayer) {
    GameObject* content = boards::listContent(RoomContainer);
    if (!content) return;
    GameObject* row = GameObject::create("TableObject", content);
    // An operator's answer may run long: the bubble grows by a line for about every sixty
    // characters (a line of the bubble holds some sixty-five at this size).
    const int lines = std::max(2, (utf16Length(text) + 59) / 60);
    // 150 characters give (150 + 59) / 60 = 3 lines and a height of 128; short texts keep the
    // minimum of two lines, 88.
    const float height = 8.0f + 40.0f * static_cast<float>(lines);
    ui::place(row, {}, {kRowWidth, height + 4});
    // Bubbles: the player's on the right, the operators' on the left.
    const float x = fromPlayer ? 150 : -150;
    // The bubble is 300 narrower than the row and shifted by half of that, 150, so it lies flush
    // with one side.
    GameObject* bubble = ui::makePanel(row, "Bubble", {kRowWidth - 300, height},
                                       fromPlayer ? kPlayerBubble : kAdminBubble, {x, 0});
    // The strip is 8 wide and its centre sits 4 inside the bubble's outer border, so it ends
    // exactly on it.
    ui::makePanel(bubble, "Edge", {8, height}, fromPlayer ? boards::kGold : engine::Color{0.45f, 0.65f, 0.95f, 1},
                  {fromPlayer ? (kRowWidth - 300) / 2 - 4 : -(kRowWidth - 300) / 2 + 4, 0});
    ui::makeText(bubble, "Message", text, {0, 0}, {kRowWidth - 360, height - 4}, 34, ui::kTextColour,
                 fromPlayer ? engine::Text::Align::Right : engine::Text::Align::Left);
    row->setSiblingIndex(0);
}

// Also goes to index 0, so calling it before or after addRow() decides whether the gap lies below
// or above the row.
void HomesceneFeedback::addSpacer() {
    GameObject* content = boards::listContent(RoomContainer);
    if (!content) return;
    GameObject* spacer = GameObject::create("emptyblock", content);
    ui::place(spacer, {}, {kRowWidth, 14});
    spacer->setSiblingIndex(0);
}

// Reads the length of each sequence from its lead byte and skips the rest, which presumes valid
// UTF-8. Four-byte characters count 2, as a surrogate pair: "a", "é" and an emoji of four bytes
// take 7 bytes and give 1 + 1 + 2 = 4. A sequence cut off at the end just ends the loop.
int HomesceneFeedback::utf16Length(const std::string& text) {
    int units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        units += bytes == 4 ? 2 : 1;
        i += bytes;
    }
    return units;
}

void HomesceneFeedback::OnUIButtonClick(const std::string& btnName) {
    boards::playClip("buttonclick");
    if (btnName == "back") {
        gameObject()->setActive(false);
        isActive = false;
        loop_.stop();
        return;
    }
    if (btnName != "feedback" || !feedbackText) return;
    const std::string message = feedbackText->text;
    if (message.empty()) {
        boards::toast("Feedback cannot be empty!", 2, gameObject());
        return;
    }
    // Measured in UTF-16 units and not bytes, so an accented letter does not count double.
    const int length = utf16Length(message);
    if (length < kShortest || length > kLongest) {
        boards::toast("Messsage length must be in 10-50 characters including spaces!", 2, gameObject());
        return;
    }
    if (!boards::networkUp()) {
        boards::toast("You are Not connected to Internet", 2);
        return;
    }
    // One message at a time: a second press while the first is on its way sends nothing.
    if (sending_) return;
    // Runs apart from loop_, so stopping the refresh does not stop the sending.
    startTask(submit(message));
}

// Takes the message by value because the coroutine goes on after the caller's string is gone.
engine::Task HomesceneFeedback::submit(std::string message) {
    CoreWebAPI* api = CoreWebAPI::instance;
    // Leaves before sending_ is set, as nothing would reset it and every later press would be
    // ignored.
    if (!api) co_return;
    sending_ = true;
    // The message shows in the chat at once, marked as on its way, until the history has it.
    pending_.push_back(message);
    showMessages(shown_);
    // Shared with the callback, so the flag outlives whichever ends first; it starts false, so an
    // answer that never comes counts as a failure.
    auto accepted = std::make_shared<bool>(false);
    std::function<void(bool)> done = [accepted](bool ok) { *accepted = ok; };
    engine::Task send = api->SubmitFeekback(message, std::move(done));
    co_await send;
    sending_ = false;
    // The player learns that the message arrived only once the backend has stored it; until
    // then, and after a failure, the text stays in the field to send again.
    if (!*accepted) {
        // Takes the message out of the chat again before redrawing, since the history will not
        // list it.
        std::erase(pending_, message);
        showMessages(shown_);
        boards::toast(CoreWebAPI::kRequestFailedToast, 2, gameObject());
        co_return;
    }
    boards::toast("Message submitted. ", 5, gameObject());
    co_await engine::WaitRealSeconds{1};
    // Emptied only if the field still holds the sent text, so anything typed in the meantime is
    // kept.
    if (feedbackText && feedbackText->text == message) feedbackText->text.clear();
}

HomesceneFeedback* buildFeedbackPanel(GameObject* canvas) {
    const boards::PanelFrame frame = boards::makePanelFrame(canvas, "FeedbackPanel", "FEEDBACK");
    GameObject* card = frame.card;
    auto* panel = frame.root->add<HomesceneFeedback>();
    // Set here too, so the panel can be found without depending on when awake() runs.
    HomesceneFeedback::instance = panel;
    ui::makeText(card, "Intro", "Tell us what you think. Our team answers here.", {-250, 330}, {1100, 60}, 36,
                 boards::kSoft, engine::Text::Align::Left);
    panel->RoomContainer = boards::makeScrollList(card, "RoomContainer", {0, -20}, {1600, 620}, 6);
    panel->statusText = ui::makeText(card, "ChatStatus", "", {0, 40}, {1400, 80}, 38, boards::kSoft);
    // The status line and RETRY start hidden; showStatus() decides about both from then on.
    panel->statusText->gameObject()->setActive(false);
    engine::Button* retry = ui::makeButton(card, "chatretry", "RETRY", {0, -70}, {240, 90});
    retry->addListener(panel, [panel] { panel->retry(); });
    retry->gameObject()->setActive(false);
    panel->retryButton = retry->gameObject();
    panel->feedbackText = ui::makeInputField(card, "feedbackText", kPlaceholder, {-140, -405}, {1320, 100});
    if (auto* style = panel->feedbackText->gameObject()->add<engine::Text>()) {
        style->fontSize = 38;
        style->color = {0.1f, 0.1f, 0.12f, 1};
        style->align = engine::Text::Align::Left;
    }
    engine::Button* send = ui::makeButton(card, "feedback", "SEND", {680, -405}, {240, 100}, boards::kGold);
    // Relies on makeButton() naming its caption "Label"; the result is used without a null test.
    send->gameObject()->find("Label")->get<engine::Text>()->bold = true;
    send->addListener(panel, [panel] { panel->OnUIButtonClick("feedback"); });
    // The back button comes with the panel frame, so it is looked up by name under the card
    // instead of being made here.
    card->findDeep("back")->get<engine::Button>()->addListener(panel, [panel] { panel->OnUIButtonClick("back"); });
    return panel;
}

}  // namespace bs
