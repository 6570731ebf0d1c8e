// The start-up scene's content.
#include "presentation/startup_scene.h"

#include "engine/object.h"
#include "engine/widgets.h"
#include "presentation/general_fx.h"
#include "presentation/general_manager.h"
#include "presentation/progress_screen_builders.h"
#include "presentation/ui_kit.h"

namespace bs {

// Assembles the first scene's objects in order of need. The canvas comes before the splash, which
// is created under it, and GeneralManager is added last, when the camera, the effects and the
// splash already exist.
void buildStartupScene(engine::Scene& /*scene*/) {
    engine::GameObject* camera = engine::GameObject::create("Main Camera");
    camera->tag = "MainCamera";
    camera->add<engine::Camera>();
    engine::GameObject* canvas = ui::makeCanvas();
    makeGeneralFX();
    makeSplashLoadingCoreScene(canvas);
    engine::GameObject::create("GeneralManager")->add<GeneralManager>();
}

}  // namespace bs
