// Shared pieces of the presentation tests: an engine on a simulated clock with the headless
// platform, a canvas and the presentation service, and a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include "support/test_files.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "engine/runner.h"
#include "platform/headless/headless.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"
#include "profile/local_player.h"

namespace bs::test {

struct TempDir : bs::testfiles::TempDir {
    TempDir() : bs::testfiles::TempDir("bs-presentation") {}
};

// Frames of 25 ms, as the game runs at 40 frames a second.
struct EngineTest : ::testing::Test {
    platform::HeadlessPlatform platform;
    engine::Engine engine;
    engine::Runner runner{engine};

    EngineTest() {
        LocalPlayer::isSoundEnabled(true);
        LocalPlayer::isMusicEnabled(true);
    }

    int plays(std::string_view clip) const { return platform.audio.playCount(clip); }
};

// A scene with a canvas and the presentation service, started.
struct FxTest : EngineTest {
    engine::GameObject* canvas = ui::makeCanvas();
    GeneralFX* fx = makeGeneralFX();

    FxTest() { runner.step(1); }
};

}  // namespace bs::test
