// The run-wide services on the headless platform with real HTTP: a scene with the interface
// root, the presentation service and the services' kept object, a reachable network, and a
// runner that carries an operation through to its end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/run_services.h"
#include "engine/object.h"
#include "offline_ui/ui_fixture.h"
#include "platform/curl/curl_http.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"
#include "services/core_admob.h"
#include "services/core_facebook.h"
#include "services/core_web_api.h"
#include "services/web_urls.h"

namespace bs::servicestest {

inline constexpr const char* kScene = "ServicesTestScene";

struct ServicesTest : uitest::UiTest {
    std::unique_ptr<platform::CurlHttp> http;

    void SetUp() override {
        UiTest::SetUp();
        http = std::make_unique<platform::CurlHttp>();
        engine::services().http = http.get();
        platform->network.reachable = true;
        WebUrls::reset();
        app::connectRunServices();
        engine->scenes.registerScene(kScene, [](engine::Scene&) {
            ui::makeCanvas();
            makeGeneralFX();
            // The services are kept across scene loads, as in the game.
            if (!CoreWebAPI::instance) app::makeRunServices();
        });
    }

    void TearDown() override {
        app::disconnectRunServices();
        UiTest::TearDown();
        http.reset();
        WebUrls::reset();
    }

    // Starts the services with the backend at `backendHost`.
    void startServices(const std::string& backendHost) {
        engine::Settings::set("backend.production", backendHost);
        engine->scenes.loadScene(kScene);
        runner->step(2);
        ASSERT_NE(CoreWebAPI::instance, nullptr);
    }

    CoreWebAPI& api() const { return *CoreWebAPI::instance; }

    // Runs a started operation until it has ended (at most 30 game seconds).
    bool finish(engine::TaskHandle handle) {
        return runner->runUntil([&] { return !handle.running(); }, 30);
    }
    bool run(engine::Task task) { return finish(api().startTask(std::move(task))); }
};

}  // namespace bs::servicestest
