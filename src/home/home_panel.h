// What the home screen asks of every panel it routes to: open, close, and whether it is open.
#pragma once

namespace bs {

class HomePanel {
public:
    bool isActive = false;
    virtual void Display() = 0;
    virtual void Hide() = 0;

protected:
    HomePanel() = default;
    HomePanel(const HomePanel&) = default;
    HomePanel& operator=(const HomePanel&) = default;
    ~HomePanel() = default;
};

}  // namespace bs
