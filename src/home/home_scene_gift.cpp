// The gifts panel's behaviour: pages, friends, the received list and what its buttons do.
#include "home/home_scene_gift.h"

#include "home/board_kit.h"
#include "home/facebook_friends.h"
#include "home/home_ui_handler.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"
#include "profile/game_rewards.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "profile/money_text.h"
#include "services/core_facebook.h"
#include "services/core_web_api.h"

namespace bs {
namespace {

// Runs the gifts panel as two pages, friends to send to and gifts received, over the shared
// backend client. While the panel is open a loop refetches the received gifts, and button presses
// start rebuilds of their own; the counter `rebuild_` lets only the newest fill the list. A gift
// acted on enters `handled_` at once, which blocks further presses and hides it from rebuilds, and
// it leaves again when the backend reports that it was not taken. The target friend fields must be
// set before an amount is chosen or a request is sent.
constexpr double kReceiveEvery = 5;
constexpr double kAfterConsume = 0.4;
constexpr float kToastSeconds = 2;

CoreWebAPI* api() { return CoreWebAPI::instance; }

}  // namespace

void HomeSceneGift::awake() { Instance = this; }

void HomeSceneGift::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void HomeSceneGift::Display() {
    // Set before the calls below: showRecvPage fetches only while this is true, and receiveLoop
    // ends at its first test when it is false.
    isActive = true;
    gameObject()->setActive(true);
    showRecvPage();
    boards::clearList(contentPage);
    friends.clear();
    if (CoreFaceBook* facebook = CoreFaceBook::instance) {
        // The friends reply may come after the panel has been destroyed; the Ref then yields null
        // and the reply is dropped.
        const engine::Ref<HomeSceneGift> self(this);
        facebook->GetPlayerFriendsData([self](bool ok, std::string raw) {
            if (HomeSceneGift* s = self.get()) s->OnFriendsData(ok, raw);
        });
    }
    // Ends the loop of an earlier Display, so opening the panel twice does not leave two loops
    // fetching.
    loop_.stop();
    loop_ = startTask(receiveLoop());
    updateBalance();
}

void HomeSceneGift::Hide() {
    // Remembered before the flag is cleared, so hiding a panel that was not open plays no sound.
    const bool wasOpen = isActive;
    isActive = false;
    loop_.stop();
    if (wasOpen) boards::playClip("close_button_sound");
    gameObject()->setActive(false);
    if (HomeSceneUIHandler::Instance) HomeSceneUIHandler::Instance->updateUI();
}

void HomeSceneGift::OnUIButtonClick(const std::string& btnName) {
    boards::playClip("buttonclick");
    if (btnName == "back")
        Hide();
    else if (btnName == "send")
        showSendPage();
    else if (btnName == "recv")
        showRecvPage();
}

void HomeSceneGift::showSendPage() {
    if (recvPage) recvPage->setActive(false);
    if (sendPage) sendPage->setActive(true);
    // Every switch to this page starts at the friend list. A caller that wants the amount choice
    // must ask for it after this method, not before.
    showAmountChoice(false);
    boards::selectTab(sendTab, true);
    boards::selectTab(recvTab, false);
}

void HomeSceneGift::showRecvPage() {
    if (sendPage) sendPage->setActive(false);
    if (recvPage) recvPage->setActive(true);
    boards::selectTab(sendTab, false);
    boards::selectTab(recvTab, true);
    if (isActive && gameObject()->activeInHierarchy()) startTask(RecievedGiftDisplay());
}

// Swaps the friend list for the amount buttons or back. The title is built here from
// targetFriendName, so set the name before passing true.
void HomeSceneGift::showAmountChoice(bool on) {
    if (contentPage) contentPage->gameObject()->setActive(!on);
    if (giftsPage) giftsPage->setActive(on);
    if (on && giftsPageTitle) giftsPageTitle->text = "SEND CHIPS TO " + targetFriendName;
}

void HomeSceneGift::updateBalance() {
    if (balanceamount) balanceamount->text = "$" + ToBT(LocalPlayer::balance());
}

engine::Task HomeSceneGift::receiveLoop() {
    while (isActive) {
        engine::Task rebuild = RecievedGiftDisplay();
        co_await rebuild;
        co_await engine::WaitSeconds{kReceiveEvery};
    }
}

engine::Task HomeSceneGift::RecievedGiftDisplay() {
    // Takes a number for this rebuild. If one holds 1 and another starts and takes 2, the first
    // finds 1 != 2 after its fetch and leaves the list alone.
    const int mine = ++rebuild_;
    CoreWebAPI* backend = api();
    if (!backend) co_return;
    engine::Task fetch = backend->GetReceivedGifts(LocalPlayer::facebookID());
    co_await fetch;
    // A newer rebuild started while this one waited: it fills the list.
    if (mine != rebuild_) co_return;
    // The fetched gifts are read from a member of the shared client, not from the awaited task, so
    // this must come after the await.
    showGifts(backend->RecievGift);
}

void HomeSceneGift::showGifts(const std::vector<GiftsPayload>& gifts) {
    recievedGifts.clear();
    boards::clearList(RecievContainer);
    no = 0;
    for (const GiftsPayload& gift : gifts) {
        // A gift handled here but not yet gone from the backend's answer stays hidden.
        if (handled_.count(gift.giftid)) continue;
        recievedGifts.push_back(gift);
        addGiftRow(gift);
    }
    // Judged after filtering: the hint also appears when the backend returned gifts but all of
    // them are already handled.
    if (emptyHint) emptyHint->setActive(recievedGifts.empty());
}

// Removes a gift at the backend without collecting it, then rebuilds the list. After success the
// id stays in `handled_`, so an answer that still contains the gift cannot bring its row back.
engine::Task HomeSceneGift::RefershList(std::int32_t giftid) {
    if (CoreWebAPI* backend = api()) {
        // The flag is shared between the callback and this coroutine, so a callback that runs
        // after the coroutine has gone still writes to live memory.
        auto consumed = std::make_shared<bool>(false);
        std::function<void(bool)> done = [consumed](bool ok) { *consumed = ok; };
        engine::Task consume = backend->ConsumeGift(giftid, std::move(done));
        co_await consume;
        // Still waiting at the backend: the next rebuild shows it again.
        if (!*consumed) handled_.erase(giftid);
    }
    co_await engine::WaitSeconds{kAfterConsume};
    engine::Task rebuild = RecievedGiftDisplay();
    co_await rebuild;
    startBadgePoll();
}

void HomeSceneGift::startBadgePoll() {
    // One poll runs at a time for the home screen's badge, held by the home screen itself,
    // so a refresh here never adds a second one beside the one the screen started.
    if (HomeSceneUIHandler* home = HomeSceneUIHandler::Instance) home->startGiftBadgePoll();
}

// Marks the gift first, so the block holds even when no row is found. Rows are found by name, for
// example "Gift42" for id 42, and must be created under that same name.
void HomeSceneGift::lockRow(std::int32_t giftid) {
    handled_.insert(giftid);
    engine::GameObject* content = boards::listContent(RecievContainer);
    if (!content) return;
    const std::string name = "Gift" + std::to_string(giftid);
    if (engine::GameObject* row = content->find(name))
        for (engine::Button* b : row->getAllInChildren<engine::Button>()) b->gameObject()->setActive(false);
}

void HomeSceneGift::OnGiftCollectButtonClick(const std::string& giftid, const std::string& value) {
    // Text without a usable number falls back to 0, which the test on `id` below rejects.
    const auto id = static_cast<std::int32_t>(boards::numberOr(giftid, 0));
    const std::int64_t amount = boards::numberOr(value, 0);
    // A second press on the same gift (a double tap, a tap while the first is under way) pays nothing.
    if (id <= 0 || handled_.count(id)) return;
    lockRow(id);
    startTask(collect(id, amount));
}

// Adds no chips itself: after the backend confirms, it refreshes the shown balance, tells the
// player and saves the profile. Success or not, the list is then rebuilt, which puts a refused
// gift back with working buttons.
engine::Task HomeSceneGift::collect(std::int32_t giftid, std::int64_t amount) {
    CoreWebAPI* backend = api();
    if (!backend) co_return;
    auto collected = std::make_shared<bool>(false);
    std::function<void(bool)> done = [collected](bool ok) { *collected = ok; };
    engine::Task take = backend->CollectGift(giftid, amount, std::move(done));
    co_await take;
    if (*collected) {
        updateBalance();
        if (GeneralFX::instance)
            GeneralFX::instance->ShowDialog("You have recieved \n$" + std::to_string(amount) + " Chips", [] {}, [] {});
        LocalPlayer::SaveLocalPlayer();
        if (HomeSceneUIHandler::Instance) HomeSceneUIHandler::Instance->updateUI();
    } else {
        // Not taken at the backend: the gift may be collected again.
        handled_.erase(giftid);
    }
    co_await engine::WaitSeconds{kAfterConsume};
    engine::Task rebuild = RecievedGiftDisplay();
    co_await rebuild;
    startBadgePoll();
}

void HomeSceneGift::OnGiftIgnorebuttonClick(const std::string& giftId) {
    const auto id = static_cast<std::int32_t>(boards::numberOr(giftId, 0));
    if (id <= 0 || handled_.count(id)) return;
    lockRow(id);
    startTask(RefershList(id));
}

void HomeSceneGift::OnSendButtonClickInRecieve(const std::string& TargetFriendId, const std::string& giftid) {
    const auto id = static_cast<std::int32_t>(boards::numberOr(giftid, 0));
    if (id <= 0 || handled_.count(id)) return;
    std::string name;
    // The sender's name is looked up before the gift is consumed, because the rebuild that follows
    // clears recievedGifts and leaves this gift out.
    for (const GiftsPayload& gift : recievedGifts)
        if (gift.giftid == id) name = boards::firstWord(gift.from_username);
    lockRow(id);
    startTask(RefershList(id));
    targetFriendFBID = TargetFriendId;
    targetFriendName = name;
    // The order matters: showSendPage switches the amount choice off, so it has to be switched on
    // afterwards.
    showSendPage();
    showAmountChoice(true);
}

void HomeSceneGift::OnSendButtonClick(const std::string& friendFBID) {
    targetFriendFBID = friendFBID;
    // Cleared first, so an id missing from `friends` does not leave the previous friend's name in
    // the title.
    targetFriendName.clear();
    for (const PlayerFriend& f : friends)
        if (f.friendFacebookID == friendFBID) targetFriendName = f.friendName;
    showAmountChoice(true);
}

void HomeSceneGift::OnGiftButtonClick(std::int64_t value) {
    showAmountChoice(false);
    // Spending the whole balance is allowed: with 5000 chips a gift of 5000 passes and one of 5001
    // is turned down before the backend is asked.
    if (LocalPlayer::balance() < value) {
        boards::toast("Couldn't send gift. You don't have enough money!", kToastSeconds, gameObject());
        return;
    }
    CoreWebAPI* backend = api();
    if (!backend || targetFriendFBID.empty()) return;
    Gift gift;
    gift.appid = "5";
    gift.from_username = LocalPlayer::name();
    gift.giftto = targetFriendFBID;
    // The amount travels as text in the name field, so 5000 chips become "5000"; a request for
    // chips sends "0" there and a different gifttype.
    gift.giftname = std::to_string(value);
    gift.giftfrom = LocalPlayer::facebookID();
    gift.gifttype = 1;
    const engine::Ref<HomeSceneGift> self(this);
    // The chips leave the balance when the backend has taken the gift; a refused one is told.
    backend->startTask(backend->SendFriendGift(gift, [self](bool accepted) {
        if (!accepted) return;
        // Counted before the panel is looked up, so a gift accepted after the panel has gone still
        // counts towards the reward task.
        GameRewards::RewardsTaskVariable.GiftCount += 1;
        HomeSceneGift* s = self.get();
        if (!s) return;
        s->updateBalance();
        boards::toast("Gift has been sent to your friend.", kToastSeconds, s->gameObject());
    }));
}

void HomeSceneGift::OnGiftAskButtonclick(const std::string& FriendFBID, const std::string& FriendName) {
    targetFriendFBID = FriendFBID;
    targetFriendName = FriendName;
    OnGiftAskButtonClickfunc();
}

// Works on whatever the target fields hold, so OnGiftAskButtonclick fills them first. An empty id
// ends the method without a request.
void HomeSceneGift::OnGiftAskButtonClickfunc() {
    showAmountChoice(false);
    CoreWebAPI* backend = api();
    if (!backend || targetFriendFBID.empty()) return;
    Gift gift;
    gift.appid = "5";
    gift.from_username = LocalPlayer::name();
    gift.giftto = targetFriendFBID;
    gift.giftname = "0";
    gift.giftfrom = LocalPlayer::facebookID();
    gift.gifttype = 3;
    const engine::Ref<HomeSceneGift> self(this);
    // Copied now because another friend may have been picked by the time the reply arrives.
    const std::string name = targetFriendName;
    backend->startTask(backend->SendFriendGift(gift, [self, name](bool accepted) {
        if (!accepted) return;
        GameRewards::RewardsTaskVariable.GiftCount += 1;
        if (HomeSceneGift* s = self.get())
            boards::toast("Gift request has been sent to " + name, kToastSeconds, s->gameObject());
    }));
}

void HomeSceneGift::OnFriendsData(bool ok, const std::string& rawJson) {
    // A failed request and an unreadable reply take the same path: a log line, with the list left
    // as it is.
    const auto header = ok ? readFacebookFriends(rawJson) : std::nullopt;
    if (!header) {
        CrapsGameVar::LogString("gifts: friends reply unreadable");
        return;
    }
    // Cleared here as well as in Display: if the panel is reopened before the first reply, two
    // replies arrive and would otherwise list each friend twice.
    boards::clearList(contentPage);
    friends.clear();
    for (const FacebookC& entry : header->data) {
        PlayerFriend f;
        f.friendFacebookID = entry.id;
        // Only the first word is kept, so two friends may show the same name; lookups therefore go
        // by friendFacebookID.
        f.friendName = boards::firstWord(entry.name);
        friends.push_back(f);
        addFriendRow(f);
    }
}

}  // namespace bs
