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

private:
    engine::Task refreshLoop();
    engine::Task submit(std::string message);
    void addRow(const std::string& text, bool fromPlayer);
    void addSpacer();

    bool sending_ = false;
    engine::TaskHandle loop_;
};

HomesceneFeedback* buildFeedbackPanel(engine::GameObject* canvas);

}  // namespace bs
