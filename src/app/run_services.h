// The run-wide services (backend client, social login, ads, play-time gate) and their
// connections to the screens that use them.
#pragma once

#include <string>

namespace bs::engine {
class GameObject;
}

namespace bs::app {

// Makes the object that carries CoreWebAPI, CoreFaceBook, CoreAdmob and DelayAdShowHandler
// in the active scene and keeps it for the whole run.
engine::GameObject* makeRunServices();

// Points the home screen's, the start-up's and the tables' hooks at those services.
void connectRunServices();
// Clears every hook again (tests run many games in one process).
void disconnectRunServices();

// Opens an address in the desktop's browser without a shell (xdg-open).
void openInDesktopBrowser(const std::string& url);

}  // namespace bs::app
