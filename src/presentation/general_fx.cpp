// The presentation service: dialogs, toasts, pop-ups and sounds.
#include "presentation/general_fx.h"

#include <algorithm>
#include <cctype>

#include "engine/engine.h"
#include "engine/widgets.h"
#include "presentation/exit_dialog.h"
#include "presentation/toast.h"
#include "presentation/ui_kit.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"

namespace bs {
namespace {

// Shows dialogs, toasts and pop-ups by copying templates, and plays clips through one audio source
// per name. The dialog calls all end in openDialog, which hands the actions to ExitDialog; the
// other pop-ups go through openPop, then fill in their texts by child position and schedule their
// own removal. A sound's name becomes an index in clipIndex and a source in source(), which builds
// the sources on first use. A missing template is logged and returns null.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The text of a pop-up's child by position: its own Text or the first one below it.
void setChildText(engine::GameObject* pop, int index, const std::string& text) {
    engine::GameObject* child = pop->child(index);
    if (!child) {
        // The pop-up is still shown, only without this text.
        CrapsGameVar::LogString("pop-up \"" + pop->name + "\" has no child " + std::to_string(index) + " for its text");
        return;
    }
    engine::Text* t = child->get<engine::Text>();
    if (!t) t = child->getInChildren<engine::Text>(true);
    if (t) t->text = text;
}

// Looked up afresh at each use, so no pointer to a canvas is kept from one scene to the next.
engine::GameObject* interfaceRoot() { return engine::Engine::current().findWithTag(ui::kCanvasTag); }

}  // namespace

// The order matters to callers that play by number: "popup" is at position 3, so PlayClip(3) and
// PlayClip("popup") sound the same. A name inserted in the middle shifts those after it.
std::vector<std::string> GeneralFX::defaultClips() {
    return {"buttonclick",   "click_button_sound", "close_button_sound",  "popup",         "bgmusic",
            "betsound",      "win_bet_sound",      "dealer_chip_collect", "dice_sound",    "timersingle",
            "timerdouble",   "level_up_sound",     "rewards_popup_sound", "bonus",         "spinwheelslow",
            "spinwheelmid",  "spinwheelfast",      "cheatbox",            "big_win"};
}

void GeneralFX::awake() { instance = this; }

void GeneralFX::start() { makeSources(); }

void GeneralFX::onDestroy() {
    // A newer service may already have taken the pointer; an older one going away must leave it in
    // place.
    if (instance == this) instance = nullptr;
}

void GeneralFX::makeSources() {
    // Made once, when the service starts; a sound asked for before that makes them early.
    if (sources_.made) return;
    engine::AudioDevice* audio = engine::services().audio;
    // Without an audio device `made` stays false, so the next sound asked for tries again.
    if (!audio) return;
    sources_.made = true;
    sources_.list.clear();
    // Source i belongs to audioClips[i]. The list is built once, so a clip added to audioClips
    // later gets no source and stays silent.
    for (const std::string& clip : audioClips) sources_.list.push_back(audio->createSource(clip));
}

engine::AudioSource* GeneralFX::source(int index) {
    makeSources();
    // An unknown name arrives here as -1 and yields null, which callers take as nothing to play or
    // stop.
    if (index < 0 || index >= static_cast<int>(sources_.list.size())) return nullptr;
    return sources_.list[static_cast<std::size_t>(index)].get();
}

int GeneralFX::clipIndex(std::string_view clipName) const {
    for (std::size_t i = 0; i < audioClips.size(); ++i)
        if (sameIgnoringCase(audioClips[i], clipName)) return static_cast<int>(i);
    return -1;
}

void GeneralFX::PlayClip(std::string_view clipName) {
    if (!LocalPlayer::isSoundEnabled() || audioClips.empty()) return;
    if (engine::AudioSource* s = source(clipIndex(clipName))) s->play();
}

void GeneralFX::PlayClip(int index) {
    // By position or by name, an effect obeys the sound switch.
    if (!LocalPlayer::isSoundEnabled()) return;
    if (engine::AudioSource* s = source(index)) s->play();
}

void GeneralFX::StopClip(std::string_view clipName) {
    // No switch is asked, so music started by Playmusic can still be stopped after the player has
    // turned it off.
    if (engine::AudioSource* s = source(clipIndex(clipName))) s->stop();
}

void GeneralFX::StopClip(int index) {
    if (engine::AudioSource* s = source(index)) s->stop();
}

void GeneralFX::Playmusic(std::string_view clipName) {
    // Read only at the start; ending the loop later takes a StopClip.
    if (!LocalPlayer::isMusicEnabled()) return;
    if (engine::AudioSource* s = source(clipIndex(clipName))) {
        s->setLoop(true);
        s->play();
    }
}

engine::GameObject* GeneralFX::openDialog(engine::GameObject* templ, const std::string& message,
                                          const engine::Component* receiver, std::function<void()> onYes,
                                          std::function<void()> onNo, double lifetime) {
    // Neither action runs in this case, so a caller that waits for an answer has to check for
    // null.
    if (!templ) {
        CrapsGameVar::LogString("dialog template missing; message not shown: " + message);
        return nullptr;
    }
    // Made on the interface root at once; the dialog's start puts it in front again.
    engine::GameObject* dialog = templ->clone(interfaceRoot());
    dialog->localPosition = {0, 0, 0};
    PlayClip("popup");
    // A lifetime of 0 means no time-out. Otherwise this is the upper limit, since a button press
    // removes the dialog sooner.
    if (lifetime > 0) engine::destroy(dialog, lifetime);
    auto* behaviour = dialog->get<ExitDialog>();
    // Lets a scene's own object serve as a template even when it lacks the behaviour.
    if (!behaviour) behaviour = dialog->add<ExitDialog>();
    // An empty onNo selects the single OK button, and a time-out then runs nothing. With onNo set,
    // a time-out counts as no and runs it, through ExitDialog's onDestroy.
    if (onNo)
        behaviour->SetCallbacks(receiver, std::move(onYes), std::move(onNo));
    else
        behaviour->SetCallbacks(receiver, std::move(onYes));
    setChildText(dialog, 0, message);
    return dialog;
}

engine::GameObject* GeneralFX::ShowDialog(const std::string& message, std::function<void()> onYesClicked,
                                          std::function<void()> onNoClicked) {
    // With no receiver the actions are tied to no component, so whatever they capture must live as
    // long as the dialog.
    return ShowDialog(message, nullptr, std::move(onYesClicked), std::move(onNoClicked));
}

engine::GameObject* GeneralFX::ShowNonDestroyDialog(const std::string& message, std::function<void()> onYesClicked,
                                                    std::function<void()> onNoClicked) {
    return ShowNonDestroyDialog(message, nullptr, std::move(onYesClicked), std::move(onNoClicked));
}

engine::GameObject* GeneralFX::ShowFacebookDialog(const std::string& message, std::function<void()> onYesClicked,
                                                  std::function<void()> onNoClicked) {
    return ShowFacebookDialog(message, nullptr, std::move(onYesClicked), std::move(onNoClicked));
}

engine::GameObject* GeneralFX::ShowDialog(const std::string& message, const engine::Component* receiver,
                                          std::function<void()> onYesClicked, std::function<void()> onNoClicked) {
    return openDialog(popDialog, message, receiver, std::move(onYesClicked), std::move(onNoClicked), kDialogSeconds);
}

engine::GameObject* GeneralFX::ShowNonDestroyDialog(const std::string& message, const engine::Component* receiver,
                                                    std::function<void()> onYesClicked,
                                                    std::function<void()> onNoClicked) {
    return openDialog(StaticDialogpop, message, receiver, std::move(onYesClicked), std::move(onNoClicked), 0);
}

engine::GameObject* GeneralFX::ShowFacebookDialog(const std::string& message, const engine::Component* receiver,
                                                  std::function<void()> onYesClicked,
                                                  std::function<void()> onNoClicked) {
    return openDialog(FacebookPop, message, receiver, std::move(onYesClicked), std::move(onNoClicked),
                      kDialogSeconds);
}

// The copy has no time limit yet; each caller sets one. `what` only names the template in the log.
engine::GameObject* GeneralFX::openPop(engine::GameObject* templ, engine::GameObject* parent, const char* what) {
    if (!templ) {
        CrapsGameVar::LogString(std::string(what) + " template missing; nothing shown");
        return nullptr;
    }
    if (!parent) parent = interfaceRoot();
    return templ->clone(parent);
}

// The toast's box hugs its message: as wide as the text with a margin, and as tall as its lines.
void GeneralFX::fitToText(engine::GameObject* toast, const std::string& message) {
    engine::GameObject* label = toast->childCount() > 0 ? toast->child(0) : nullptr;
    const engine::Text* text = label ? label->get<engine::Text>() : nullptr;
    // A toast whose first child has no Text of its own keeps the template's size.
    if (!text) return;
    const ui::TextExtent extent = ui::estimateText(message, text->fontSize, text->bold);
    // A text 300 wide gives 300 + 80 = 380; one of 100 gives 180, raised to 280; one of 1200 gives
    // 1280, cut to 1000.
    const float width = std::clamp(extent.width + 2 * kToastMargin, kToastWidths.x, kToastWidths.y);
    // At font size 32 a line takes 40, so one line makes a box 80 tall and two lines make 120.
    const float height = static_cast<float>(extent.lines) * text->fontSize * 1.25f + kToastMargin;
    toast->size = {width, height};
    // In a box of 380 by 80 the label gets 340 by 60.
    label->size = {width - kToastMargin, height - kToastMargin / 2};
}

engine::GameObject* GeneralFX::ShowToast(const std::string& message, float duration, engine::GameObject* parentPanel) {
    engine::GameObject* toast = openPop(popToast, parentPanel, "toast");
    if (!toast) return nullptr;
    // Played only once a copy exists, so a missing template makes no sound.
    PlayClip("popup");
    toast->localPosition = {0, 0, 0};
    setChildText(toast, 0, message);
    fitToText(toast, message);
    // Toast only needs the duration for its effect; a template without it still disappears on time
    // through the timed removal below.
    if (auto* fade = toast->get<Toast>()) fade->duration = duration;
    // Counted in game time from now, whether or not the panel stays shown.
    engine::destroy(toast, duration > 0 ? duration : 0);
    return toast;
}

engine::GameObject* GeneralFX::ShowRewarCompletePop(engine::GameObject* parentobject, const std::string& RewarMsg) {
    engine::GameObject* pop = openPop(RewardPop, parentobject, "achievement pop");
    if (!pop) return nullptr;
    setChildText(pop, 0, RewarMsg);
    PlayClip("popup");
    engine::destroy(pop, kRewardPopSeconds);
    return pop;
}

engine::GameObject* GeneralFX::LevelUnlockPop(std::int64_t bonusAmount, std::int64_t level,
                                              engine::GameObject* parentobject) {
    engine::GameObject* pop = openPop(levelUnlockPopUp, parentobject, "level-up pop");
    if (!pop) return nullptr;
    setChildText(pop, 0, std::to_string(level));
    // Level 5 with a bonus of 2000 reads "5" and "+$2000 CHIPS", without digit grouping.
    setChildText(pop, 1, "+$" + std::to_string(bonusAmount) + " CHIPS");
    PlayClip("level_up_sound");
    engine::destroy(pop, kLevelUpSeconds);
    return pop;
}

engine::GameObject* GeneralFX::ShowRatingPopUp(engine::GameObject* parentobject) {
    engine::GameObject* pop = openPop(RatingPop, parentobject, "rating pop");
    if (!pop) return nullptr;
    PlayClip("popup");
    // No text is filled in here: the copy keeps the template's own, and this limit removes it if
    // nothing else has.
    engine::destroy(pop, kRatingPopSeconds);
    return pop;
}

}  // namespace bs
