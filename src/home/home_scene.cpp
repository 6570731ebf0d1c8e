// The home scene's assembly: the service objects, the screen's layers in drawing order, and the
// overlays (loading bar, splash, toasts) on top.
#include "home/home_scene.h"

#include "home/home_controller.h"
#include "home/home_scene_parts.h"
#include "home/home_ui_handler.h"
#include "home/rating_pop.h"
#include "presentation/general_fx.h"
#include "presentation/loading_screens.h"
#include "presentation/progress_screen_builders.h"
#include "presentation/splash_screens.h"
#include "presentation/ui_kit.h"

namespace bs {
namespace {

using engine::GameObject;

// The rating template gets its answers here: the presentation service only knows its look.
void giveRatingPopItsAnswers(GeneralFX* fx) {
    GameObject* rating = fx ? fx->RatingPop : nullptr;
    if (!rating) return;
    if (GameObject* emojis = rating->findDeep("Emojis"))
        for (int i = 0; i < emojis->childCount(); ++i)
            if (!emojis->child(i)->get<engine::Button>()) emojis->child(i)->add<engine::Button>();
    if (!rating->get<RatingPop>()) rating->add<RatingPop>();
}

void buildOverlays(GameObject* canvas, HomeSceneUIHandler* ui) {
    LoadingScreenbar* bar = makeLoadingScreenbar(canvas);
    // Lets the player out of a table load that seems stuck; shown by the bar after a while.
    engine::Button* close =
        ui::makeButton(bar->gameObject(), "closeButton", "CLOSE", {800, 450}, {220, 90}, ui::kButtonAltColour);
    close->gameObject()->setActive(false);
    close->addListener(bar, [bar] { bar->gameObject()->setActive(false); });
    bar->EnableAllCloseButton.connect(ui, [ui] { ui->EnableAllCloseButton(); });
    bar->DisableAllCloseButton.connect(ui, [ui] { ui->DisableAllCloseButton(); });
    ui->closeButton = close->gameObject();
    if (ui->SinglePlayerPanel) ui->SinglePlayerPanel->LoadingScreen = bar->gameObject();
    if (ui->MultiplayerPanel) ui->MultiplayerPanel->LoadingScreen = bar->gameObject();
    if (ui->PrivateRoomPanel) ui->PrivateRoomPanel->LoadingScreen = bar->gameObject();
    if (ui->tournamentPanel) ui->tournamentPanel->LoadingScreen = bar->gameObject();
    if (GameObject* quick = canvas->findDeep("quickplay"))
        if (auto* play = quick->get<HomeSceneQuickPlay>()) play->LoadingScreen = bar->gameObject();

    SplashLoadingHome* splash = makeSplashLoadingHome(canvas);
    splash->AfterSplashLoad = [ui] { ui->AfterSplashLoad(); };
    ui->SplashLoadingscreen = splash->gameObject();
    if (ui->MultiplayerPanel) ui->MultiplayerPanel->SplashLoadingscreen = splash->gameObject();

    // Toasts and the rating pop-up appear here, above everything but the dialogs.
    GameObject* toasts = GameObject::create("ToastPanel", canvas);
    ui::place(toasts, {0, -150}, {1200, 200});
    ui->ToastPanel = toasts;
    if (ui->SinglePlayerPanel) ui->SinglePlayerPanel->ToastPanel = toasts;
    if (ui->MultiplayerPanel) ui->MultiplayerPanel->ToastPanel = toasts;
    if (ui->PrivateRoomPanel) ui->PrivateRoomPanel->ToastPanel = toasts;
    if (ui->tournamentPanel) ui->tournamentPanel->ToastPanel = toasts;
}

}  // namespace

void buildHomeScene(engine::Scene& /*scene*/) {
    GameObject* camera = GameObject::create("Main Camera");
    camera->tag = "MainCamera";
    camera->add<engine::Camera>();
    GameObject* canvas = ui::makeCanvas();
    giveRatingPopItsAnswers(makeGeneralFX());

    // The screen's behaviour first, so that it starts before the pieces it drives.
    auto* ui = GameObject::create("HomeSceneUIHandler")->add<HomeSceneUIHandler>();

    home_scene::buildBackdrop(canvas);
    home_scene::buildHeader(canvas, ui);
    home_scene::buildModeCards(canvas, ui);
    home_scene::buildSideColumn(canvas, ui);
    home_scene::buildOnlineShortcuts(canvas, ui);
    home_scene::buildBottomBar(canvas, ui);
    home_scene::buildPanels(canvas, ui);
    home_scene::buildWatchVideo(canvas, ui);
    home_scene::buildMoreGamesTemplate(canvas, ui);
    buildOverlays(canvas, ui);

    GameObject::create("HomeSceneController")->add<HomeSceneController>();
}

}  // namespace bs
