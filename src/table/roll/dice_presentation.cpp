// Presenting a roll: throw, dice camera, faces, call-out, strip, history, level progress.
#include "table/roll/dice_presentation.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/random.h"
#include "presentation/general_fx.h"
#include "profile/craps_game_var.h"
#include "profile/craps_global_var.h"
#include "profile/local_player.h"
#include "table/roll/callout_caption.h"
#include "table/roll/dice_clip_player.h"
#include "table/roll/dice_faces.h"
#include "table/roll/history_panel.h"
#include "table/roll/speech_phrases.h"
#include "table/roll/text_to_speech.h"
#include "table/roll/throw_library.h"
#include "table/seat_block.h"
#include "table/seat_table.h"
#include "table/table_speed.h"

namespace bs {
namespace {

using engine::Vec3;

int sharedRange(int min, int max) { return engine::Random::range(min, max); }

void setFace(engine::Image* image, const std::string& sprite) {
    if (!image) return;
    image->color = engine::Color::white();
    image->sprite = sprite;
}

std::size_t faceIndex(int face) { return static_cast<std::size_t>(std::clamp(face, 1, 6) - 1); }

}  // namespace

void DiceRollPresenter::awake() {
    if (DiceClipPlayer* player = clipPlayer.get())
        if (const DiceThrowSO* lib = throws()) player->useLibrary(*lib);
}

const DiceThrowSO* DiceRollPresenter::throws() const { return library ? library : gameThrowLibrary(); }

engine::Task DiceRollPresenter::PerformDiceRoll(int dice1, int dice2) {
    const bool multiplayer = isMultiplayer(mode);
    // A tap on the table from here on runs the rest of the roll fast (offline the round driver
    // keeps it open up to the settlement).
    RollHurry::open();

    // 1: the clock ring goes, the camera heads for the dice, the Done button rests.
    if (engine::GameObject* r = ring.get()) r->setActive(false);
    if (hooks.startCameraSwitch) hooks.startCameraSwitch(CameraViews::diceView);
    if (hooks.setCanDone) hooks.setCanDone(false);
    co_await engine::WaitSeconds{waitbeforeThrow};

    // 2 and 3: the throw, then the dice camera.
    if (multiplayer) {
        co_await ThrowRBDice(dice1, dice2);
        startTask(DiceCamView());
    } else {
        co_await PerformDiceRoll2(dice1, dice2);
        co_await DiceCamView();
    }

    // 4: the faces and the dealer's call, in the phase of the round the dice were rolled in.
    showFaces(dice1, dice2);
    if (CalloutCaption* caption = CalloutCaption::instance)
        caption->Show(CrapsTextToSpeechCases::CallSpeakText(dice1, dice2, CrapsGameVar::ComeOut, CrapsGameVar::Marker));
    if (TextToSpeech* voice = TextToSpeech::instance) {
        if (!multiplayer) {
            co_await voice->SpeakText(dice1, dice2, CrapsGameVar::ComeOut, CrapsGameVar::Marker);
        } else if (!hooks.loadingScreenShowing || !hooks.loadingScreenShowing()) {
            voice->startTask(voice->SpeakText(dice1, dice2, CrapsGameVar::ComeOut, CrapsGameVar::Marker));
        }
    }

    // 5.
    co_await engine::WaitSeconds{1};

    // 6: the strip, the history and the level progress.
    if (hooks.updateLastRolls) hooks.updateLastRolls(dice1, dice2);
    if (HistoryPanel* history = HistoryPanel::Instance) history->DuplicateHistoryObject(dice1, dice2);
    addLevelProgress();
    if (multiplayer) RollHurry::close();
}

engine::TaskHandle DiceRollPresenter::startPresentation(int dice1, int dice2) {
    running_.stop();
    RollHurry::close();
    running_ = startTask(PerformDiceRoll(dice1, dice2));
    return running_;
}

engine::Task DiceRollPresenter::PerformDiceRoll2(int dice1, int dice2) {
    const DiceThrowSO* lib = throws();
    const DiceRB* record = lib ? GetRandomDiceRbByDiceNumber(*lib, dice1, dice2, sharedRange) : nullptr;
    co_await throwRecord(record, dice1, dice2);
}

engine::Task DiceRollPresenter::ThrowRBDice(int dice1, int dice2) {
    const DiceThrowSO* lib = throws();
    const DiceRB* record = lib ? GetDiceRbByDiceNumber(*lib, dice1, dice2) : nullptr;
    co_await throwRecord(record, dice1, dice2);
}

// The throw lasts 2.5 seconds whether or not there is a recording to play: without one the
// dice are laid down at rest with the faces up, and the roll still completes.
engine::Task DiceRollPresenter::throwRecord(const DiceRB* record, int dice1, int dice2) {
    DiceClipPlayer* player = clipPlayer.get();
    if (record && player) {
        player->play(record->animationClip, dice1, dice2);
    } else {
        CrapsGameVar::LogString("no recorded throw for the pair " + GetDiceDictNumber(dice1, dice2));
        const std::pair<int, engine::GameObject*> dice[2] = {{dice1, Dice1Object.get()}, {dice2, Dice2Object.get()}};
        for (std::size_t i = 0; i < 2; ++i) {
            engine::GameObject* die = dice[i].second;
            if (!die) continue;
            const dice::Vec3 angles = getFaceAngles(dice[i].first);
            die->localPosition = {-0.12f + 0.24f * static_cast<float>(i), die->localScale.y / 2, 0};
            die->localEulerAngles = {angles.x, angles.y, angles.z};
        }
    }
    co_await engine::WaitSeconds{0.5};
    if (GeneralFX* fx = GeneralFX::instance) fx->PlayClip("dice_sound");
    co_await engine::WaitSeconds{2};
}

Vec3 DiceRollPresenter::GetDiceMiddlePoint() const {
    const engine::GameObject* a = Dice1Object.get();
    const engine::GameObject* b = Dice2Object.get();
    if (!a || !b) return a ? a->worldPosition() : b ? b->worldPosition() : Vec3{};
    return Vec3::lerp(a->worldPosition(), b->worldPosition(), 0.5f);
}

engine::Task DiceRollPresenter::DiceCamView() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) co_return;
    engine::Ref<engine::GameObject> cam(camera->gameObject());
    const Vec3 start = cam->worldPosition();
    const Vec3 middle = GetDiceMiddlePoint();
    float distance = 0;
    if (Dice1Object && Dice2Object) distance = Vec3::distance(Dice1Object->worldPosition(), Dice2Object->worldPosition());
    const Vec3 target{middle.x + DiceCamViewDeltaPos.x,
                      middle.y + DiceCamViewDeltaPos.y + std::abs(distance) * DiceCamDistenceHightRatio,
                      middle.z + DiceCamViewDeltaPos.z};
    float t = 0;
    while (t < 1) {
        const Vec3 at = start + (target - start) * std::clamp(t, 0.0f, 1.0f);
        cam->setWorldPosition(at);
        const engine::Quat look = engine::Quat::lookRotation((middle - at).normalized());
        cam->setWorldRotation(t >= 1 ? look : engine::Quat::slerp(cam->worldRotation(), look, t));
        t += engine::Time::deltaTime() * DiceCamSpeed;
        co_await engine::NextFrame{};
        if (!cam) co_return;
    }
    co_await engine::WaitSeconds{diceCamWait};
}

void DiceRollPresenter::DiceColorSelect() {
    if (hooks.setStripSprites) hooks.setStripSprites(red2DSprite);
    if (HistoryPanel* history = HistoryPanel::Instance) history->dice = red2DSprite;
}

void DiceRollPresenter::showFaces(int dice1, int dice2) {
    setFace(faceImage1.get(), yellow2DSprite[faceIndex(dice1)]);
    setFace(faceImage2.get(), yellow2DSprite[faceIndex(dice2)]);
    if (engine::GameObject* panel = DiceFaces.get()) panel->setActive(true);
}

void DiceRollPresenter::hideFaces() {
    if (engine::GameObject* panel = DiceFaces.get()) panel->setActive(false);
    for (engine::Image* image : {faceImage1.get(), faceImage2.get()})
        if (image) image->color.a = 0;
}

void DiceRollPresenter::addLevelProgress() {
    const int points = Craps_GlobalVar::Get<int>("betvaluelevel", 0);
    LocalPlayer::AppendProgress(points, [this] { OnLevelUp(); });
    if (engine::Image* bar = levelBar.get()) {
        bar->filled = true;
        bar->fillAmount = std::min(LocalPlayer::levelProgress() / 100.0f, 1.0f);
    }
    Craps_GlobalVar::Set("betvaluelevel", 0);
}

std::int64_t DiceRollPresenter::levelUpBonus(std::int64_t newLevel, const std::function<int(int, int)>& random) {
    const int top = static_cast<int>(std::min<std::int64_t>(newLevel, 1'000'000));
    return static_cast<std::int64_t>(random(1, top)) * 500 + 2000;
}

void DiceRollPresenter::OnLevelUp() {
    const std::int64_t level = LocalPlayer::level();
    const std::int64_t bonus = levelUpBonus(level, sharedRange);
    CrapsSeatTable3D* seats = CrapsSeatTable3D::of(mode);
    if (const CrapsPlayer3D* record = seats ? seats->GetBlockInfo(0) : nullptr) {
        table::TableModel& model = seats->model();
        // At an online table the seat's money is the server's, which knows nothing of the bonus
        // (its next SYNC would take it off again): there the table session keeps the bonus apart
        // and pays it with the seat's money when the player leaves, so it counts once.
        if (!isMultiplayer(mode)) model.apply(table::MoneySynced{0, record->money + bonus});
        // The seat panel writes the record's level every frame, so the record takes it too.
        model.apply(table::LevelSynced{0, level});
    }
    if (GeneralFX* fx = GeneralFX::instance) fx->LevelUnlockPop(bonus, level, LevelUpParent.get());
    if (LocalPlayer::Activetask1() == 0) LocalPlayer::Dailyunlocktask(true);
    // "Unlock new room": the level just reached opens one more table.
    if (LocalPlayer::Activetask1() == 1 &&
        std::find(CrapsGameVar::TableLockArray.begin(), CrapsGameVar::TableLockArray.end(), level) !=
            CrapsGameVar::TableLockArray.end())
        LocalPlayer::Dailyunlocktask(true);
    if (CrapsSeatBlock3D* seat = seats ? seats->GetPlayerBlock(0) : nullptr)
        if (engine::Text* text = seat->levelText.get()) text->text = std::to_string(level);
    if (hooks.onLevelUpBonus) hooks.onLevelUpBonus(bonus, level);
}

}  // namespace bs
