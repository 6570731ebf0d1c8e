// A home-screen panel whose content is still to come: it opens, says so, and closes.
#pragma once

#include <string>

#include "engine/object.h"
#include "home/home_panel.h"

namespace bs {

// Sits on the panel's own object, which is hidden until Display(). Offers what the home
// screen asks of every panel, so the real panel can take its place without the home screen
// changing its routing.
class HomePlaceholderPanel : public engine::Behaviour<HomePlaceholderPanel>, public HomePanel {
public:
    void Display() override;
    // Closing an open panel plays the close sound; hiding one that is already closed is silent.
    void Hide() override;
};

// A full-screen panel under `canvas`, hidden, titled `title`, with a "coming soon" card and
// a "back" button that closes it.
HomePlaceholderPanel* makePlaceholderPanel(engine::GameObject* canvas, const std::string& objectName,
                                           const std::string& title, const std::string& blurb);

}  // namespace bs
