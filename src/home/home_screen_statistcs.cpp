// The statistics screen's behaviour: the record and the profile on show, the edit box.
#include "home/home_screen_statistcs.h"

#include <algorithm>
#include <cctype>

#include "home/board_kit.h"
#include "home/home_controller.h"
#include "home/home_ui_handler.h"
#include "presentation/general_fx.h"
#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"
#include "profile/money_text.h"
#include "services/core_facebook.h"
#include "services/core_web_api.h"

namespace bs {
namespace {

// Fills the statistics labels from the local player's profile and the shared record in
// GameRewards, and runs the edit box for name and avatar. Display() is the refresh path: it starts
// the rank request, recomputes the derived figures and redraws the profile. In the edit box a tap
// on a cell changes only AvatarIndex and the preview; SaveEditChanges() writes name and picture to
// LocalPlayer, saves, sends them on and calls Display() again. Display() also resets AvatarIndex
// from the profile, so the pending choice has to be stored before it runs.
constexpr const char* kNameRule = "Name must alphanumeric and between 1-12 characters and no spaces";
constexpr const char* kLoginAsk = "To use this feature you need to login with FaceBook, would you like to login now?";
// Seconds before the single check for a login; they count from the moment the question is shown,
// not from the player's answer.
constexpr double kLoginWait = 5;
// Cells 0 to 4 double as avatar indexes, but cell 5 is stored as -1 and cell 6 as -2, so a cell
// number above 4 must not be saved as it stands.
constexpr int kNoPictureCell = 5;
constexpr int kSocialCell = 6;

void setText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

}  // namespace

void HomeScreenStatistcs::awake() { instance = this; }

void HomeScreenStatistcs::onDestroy() {
    // Tested because a newer screen may already have put itself here in awake(); the old one must
    // not clear that pointer.
    if (instance == this) instance = nullptr;
}

bool HomeScreenStatistcs::validName(const std::string& name) {
    if (name.empty() || name.size() > 12) return false;
    // Plain ranges are compared instead of isalnum, so the locale has no say and the bytes of
    // accented letters are refused. size() counts bytes: 12 letters pass, 13 fail, and "Ann 1"
    // fails on its space.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

void HomeScreenStatistcs::Display() {
    isActive = true;
    gameObject()->setActive(true);
    if (CoreWebAPI* api = CoreWebAPI::instance; api && !LocalPlayer::serverID().empty()) {
        // The answer can arrive after the screen is gone, so the callback keeps a Ref and tests it
        // instead of capturing this.
        const engine::Ref<HomeScreenStatistcs> self(this);
        api->startTask(api->OtherUserData(LocalPlayer::serverID(), [self] {
            HomeScreenStatistcs* s = self.get();
            const auto& record = CrapsGameVar::PlayerData;
            if (!s || !record) return;
            // A message of "0" stands for no rank yet; "42" is shown as "Rank : 42".
            setText(s->playerrank, record->message == "0" ? "Rank :--" : "Rank : " + record->message);
        }));
    }
    DisplayStatistics();
    // Before the daily tasks have counted anything today the number is empty: none done.
    setText(TaskCompleteText, CrapsGameVar::taskcompleteNo.empty() ? "0" : CrapsGameVar::taskcompleteNo);
    setText(PlayerLevel, std::to_string(LocalPlayer::level()));
    setText(Playername, LocalPlayer::name());
    AvatarIndex = LocalPlayer::AvatarIndex();
    showAvatar();
}

void HomeScreenStatistcs::Hide() {
    // Read before the flag is cleared, so that hiding a panel that was not open makes no sound.
    const bool wasOpen = isActive;
    isActive = false;
    if (wasOpen) boards::playClip("close_button_sound");
    gameObject()->setActive(false);
}

void HomeScreenStatistcs::DisplayStatistics() {
    PlayerStatistics& stats = GameRewards::playerStats;
    const std::int64_t level = LocalPlayer::level();
    // Counts the tables whose lock level has been reached: with locks 1, 5 and 10, a player at
    // level 5 gets 2.
    stats.uMultiplayer = static_cast<std::int32_t>(std::count_if(CrapsGameVar::TableLockArray.begin(),
                                                                 CrapsGameVar::TableLockArray.end(),
                                                                 [level](int lock) { return lock <= level; }));
    // Set back first because the loop adds to it. A balance of 25,000,000 passes the first two
    // thresholds and gives 2.
    stats.UTournment = 0;
    for (const std::int64_t threshold : {std::int64_t{10000}, std::int64_t{10000000}, std::int64_t{1000000000}})
        if (threshold <= LocalPlayer::balance()) ++stats.UTournment;
    setText(RewardsCompleteNotext, std::to_string(stats.RewardNo));
    setText(TotalRoundsNo, ToKMB(stats.TRoundNo));
    setText(TableMP, std::to_string(stats.uMultiplayer));
    setText(TableSP, std::to_string(stats.UTournment));
    setText(MaxBetNo, "$" + ToKMB(stats.MaxBetNo));
    setText(MaxWinNo, "$" + ToKMB(stats.MaxWinNo));
    setWinRate();
    setText(TotalWIns, "$" + ToKMB(stats.TwinAmt));
    setText(TotalBets, "$" + ToKMB(stats.TBetAmt));
    setText(PlayerBalance, "$" + ToBT(LocalPlayer::balance()));
    setText(TournmentBalance, "$" + ToKMB(LocalPlayer::TournmentWinAmount()));
}

void HomeScreenStatistcs::setWinRate() {
    PlayerStatistics& stats = GameRewards::playerStats;
    // Bets go in first and wins second. The shared record keeps the bare number; the percent sign
    // is added for the label alone.
    stats.Winrate = std::to_string(winRate(stats.TBetAmt, stats.TwinAmt));
    setText(WinRate, stats.Winrate + "%");
}

void HomeScreenStatistcs::showAvatar() {
    // levelProgress() is a percentage and fillAmount a fraction: 45 gives 0.45, and values above
    // 100 are held at a full bar.
    if (playerlevelprogress) playerlevelprogress->fillAmount = std::min(LocalPlayer::levelProgress() / 100.0f, 1.0f);
    if (!playerimage) return;
    const int avatar = LocalPlayer::AvatarIndex();
    if (avatar == -2) {
        // Logged out with the social picture chosen: the empty frame until the player logs in.
        if (LocalPlayer::isLoggedIn())
            boards::loadSocialPicture(playerimage, LocalPlayer::facebookID());
        else
            boards::clearPicture(playerimage);
        return;
    }
    boards::showAvatar(playerimage, avatar);
}

void HomeScreenStatistcs::onEditBoxDIsplay() {
    if (!EditBox) return;
    EditBox->setActive(true);
    boards::playClip("click_button_sound");
    if (ImageGridParent)
        for (int i = 0; i < ImageGridParent->childCount() && i < kAvatarCells; ++i) {
            engine::GameObject* cell = ImageGridParent->child(i);
            // The code below relies on the child order made by the view, with the picture at 1 and
            // the button at 2.
            if (cell->childCount() < 3) continue;
            // The built-in avatars are the home screen's set, known once it has started.
            if (i < kNoPictureCell) boards::showAvatar(cell->child(1)->get<engine::Image>(), i);
            auto* button = cell->child(2)->get<engine::Button>();
            if (!button) continue;
            // The same buttons are wired at each opening; without this, the second opening would
            // make one tap run onAvatarClick() twice.
            button->removeAllListeners();
            button->addListener(this, [this, i] { onAvatarClick(i); });
        }
    const int avatar = LocalPlayer::AvatarIndex();
    // Turns the stored index back into a cell: -2 gives 6, -1 gives 5 and 3 stays 3. The clamp
    // keeps an index outside the range from pointing past the grid.
    const int cell = avatar == -2 ? kSocialCell : avatar == -1 ? kNoPictureCell : std::clamp(avatar, 0, kAvatarCells - 1);
    onAvatarClick(cell);
    if (avatar == -2) previewSocialPicture();
    setText(PlayernameEditbox, LocalPlayer::name());
    // Label and field both start from the stored name, so text typed before a cancel does not come
    // back.
    if (NameInput) {
        NameInput->text = LocalPlayer::name();
        NameInput->gameObject()->setActive(false);
    }
    if (PlayernameEditbox) PlayernameEditbox->gameObject()->setActive(true);
}

void HomeScreenStatistcs::previewSocialPicture() {
    if (!previewImage) return;
    if (!boards::hasSocialId(LocalPlayer::facebookID())) {
        // Emptied at once, or the avatar tapped before would stay in the preview.
        boards::clearPicture(previewImage);
        return;
    }
    const engine::Ref<HomeScreenStatistcs> self(this);
    boards::loadSocialPicture(previewImage, LocalPlayer::facebookID(), [self](bool ok) {
        HomeScreenStatistcs* s = self.get();
        if (!s || !ok) return;
        setText(s->PlayernameEditbox, LocalPlayer::name());
        if (s->NameInput) s->NameInput->text = LocalPlayer::name();
    });
}

void HomeScreenStatistcs::onAvatarClick(int cell) {
    boards::playClip("buttonclick");
    if (ImageSelector && !ImageSelector->activeSelf()) ImageSelector->setActive(true);
    if (cell == kSocialCell) {
        if (LocalPlayer::isLoggedIn()) {
            previewSocialPicture();
            AvatarIndex = -2;
        } else if (boards::networkUp()) {
            if (GeneralFX::instance)
                GeneralFX::instance->ShowFacebookDialog(
                    kLoginAsk, this,
                    [] {
                        if (CoreFaceBook::instance) CoreFaceBook::instance->LoginFacebook();
                    },
                    [] {});
            // Started without waiting for the answer. The return leaves AvatarIndex and the marker
            // untouched, so a declined login keeps the earlier choice.
            startTask(retryAfterLogin(cell));
            return;
        } else {
            boards::toast("You are Not connected to internet.", 2);
            return;
        }
    } else if (cell == kNoPictureCell) {
        AvatarIndex = -1;
        boards::clearPicture(previewImage);
    } else {
        AvatarIndex = cell;
        boards::showAvatar(previewImage, cell);
    }
    // The marker is a child of the same grid as the cells, so their local positions can be copied
    // directly.
    if (ImageSelector && ImageGridParent && cell < ImageGridParent->childCount())
        ImageSelector->localPosition = ImageGridParent->child(cell)->localPosition;
}

engine::Task HomeScreenStatistcs::retryAfterLogin(int cell) {
    co_await engine::WaitSeconds{kLoginWait};
    // Replays the tap, which now takes the logged-in branch. There is no second check: a login
    // that takes longer needs another tap.
    if (LocalPlayer::isLoggedIn()) onAvatarClick(cell);
}

void HomeScreenStatistcs::OnNameEditClick() {
    // Whether the field is active also tells SaveEditChanges() which text counts, the typed one or
    // the label.
    if (!NameInput || NameInput->gameObject()->activeSelf()) return;
    if (PlayernameEditbox) PlayernameEditbox->gameObject()->setActive(false);
    NameInput->gameObject()->setActive(true);
    NameInput->focused = true;
}

void HomeScreenStatistcs::SaveEditChanges() {
    const std::string name =
        NameInput && NameInput->gameObject()->activeSelf() ? NameInput->text : (PlayernameEditbox ? PlayernameEditbox->text : "");
    // A refused name stops the whole save, the avatar included, and leaves the box open for
    // correction.
    if (!validName(name)) {
        boards::toast(kNameRule, 1.5f);
        return;
    }
    setText(PlayernameEditbox, name);
    if (NameInput) {
        NameInput->focused = false;
        NameInput->gameObject()->setActive(false);
    }
    if (PlayernameEditbox) PlayernameEditbox->gameObject()->setActive(true);
    LocalPlayer::name(name);
    LocalPlayer::AvatarIndex(AvatarIndex);
    // Profile and save come before the redraws, because Display() and updateUI() read name and
    // picture back from LocalPlayer.
    LocalPlayer::SaveLocalPlayer();
    if (HomeSceneController::instance) HomeSceneController::instance->SendPlayerInfo();
    // The backend keeps the name and the picture for the boards: they go up at once.
    if (CoreWebAPI* api = CoreWebAPI::instance) api->startTask(api->UpdateUserSeesion());
    Display();
    if (HomeSceneUIHandler::Instance) HomeSceneUIHandler::Instance->updateUI();
    if (EditBox) EditBox->setActive(false);
}

void HomeScreenStatistcs::HideEditBox() {
    boards::playClip("close_button_sound");
    if (EditBox) EditBox->setActive(false);
}

void HomeScreenStatistcs::onTaskbuttonClick() {
    boards::playClip("buttonclick");
    if (HomeSceneUIHandler* home = HomeSceneUIHandler::Instance; home && home->DailyTaskPanel) home->DailyTaskPanel->Display();
}

void HomeScreenStatistcs::OnButtonclick(const std::string& name) {
    boards::playClip("buttonclick");
    std::string lower = name;
    // Taken as unsigned char because std::tolower is undefined for the negative values a plain
    // char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "back") Hide();
}

}  // namespace bs
