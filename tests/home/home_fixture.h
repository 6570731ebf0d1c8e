// The home scene on the headless platform: built from its real builder, with a stand-in
// offline table scene to load, and a few readers of what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "home/home_controller.h"
#include "multiplayer/net/core_socket.h"
#include "home/home_scene.h"
#include "home/home_ui_handler.h"
#include "offline/singleplayer_lobby.h"
#include "offline_ui/ui_fixture.h"

namespace bs::uitest {

struct HomeTest : UiTest {
    int offlineTableStarts = 0;
    int homeBuilds = 0;

    void SetUp() override {
        UiTest::SetUp();
        HomeSceneController::connections = {};
        CoreSocket::ForgetGuestToken();
        HomeSceneUIHandler::LoginFacebook = nullptr;
        HomeSceneUIHandler::GetReceivedGifts = nullptr;
        engine->scenes.registerScene(kHomeSceneName, [this](engine::Scene& scene) {
            ++homeBuilds;
            buildHomeScene(scene);
        });
        engine->scenes.registerScene(kOfflineTableScene, [this](engine::Scene&) { ++offlineTableStarts; });
    }

    void TearDown() override {
        UiTest::TearDown();
        HomeSceneController::connections = {};
    }

    // Builds the home scene and runs its start.
    void startHome() {
        engine->scenes.loadScene(kHomeSceneName);
        runner->step(2);
        ASSERT_NE(HomeSceneUIHandler::Instance, nullptr);
    }
    HomeSceneUIHandler& home() const { return *HomeSceneUIHandler::Instance; }

    void setOnline(bool online) { platform->network.reachable = online; }

    // The sprite that the image of the named object shows.
    std::string spriteOf(std::string_view objectName) const {
        engine::GameObject* object = runner->find(objectName);
        auto* image = object ? object->get<engine::Image>() : nullptr;
        return image ? image->sprite : "<none>";
    }
};

}  // namespace bs::uitest
