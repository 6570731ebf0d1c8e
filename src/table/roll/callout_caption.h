// Captions of the dealer's call-outs: the phrase the dealer speaks after a roll also shows on
// the table for about as long as it takes to say, so a player without sound still learns the
// point, a seven-out or a win. The setting "table.captions" = 0 turns them off.
#pragma once

#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"

namespace bs {

class CalloutCaption : public engine::Behaviour<CalloutCaption> {
public:
    // The table scene's caption, or null outside a table.
    static inline CalloutCaption* instance = nullptr;
    static constexpr const char* kSetting = "table.captions";

    engine::Ref<engine::Text> caption;  // on the object's first child; the object is the band

    void awake() override;
    void onDestroy() override;

    // Shows the spoken phrase as a caption, or nothing when captions are off or the phrase is
    // empty; a new caption replaces the one showing.
    void Show(std::string_view phrase);
    void Hide();
    bool showing() const;

    // The phrase as it reads: the spoken pauses (runs of commas and spaces) become one comma.
    static std::string captionText(std::string_view phrase);
    // Seconds a caption stays: about the time the dealer takes to say it.
    static double secondsFor(std::string_view caption);
    static bool enabled();

private:
    // Sizes the band to the caption: as wide as its text, one line more for each band width it fills.
    void fitBand(engine::Text& text);
    engine::Task hideAfter(double seconds);
    engine::TaskHandle hiding_;
};

// The caption band on a table's canvas, hidden until a call-out.
CalloutCaption* buildCalloutCaption(engine::GameObject* canvas);

}  // namespace bs
