// The leaderboards' behaviour: tabs, the boards as they arrive, the own rank, the countdown,
// the loading text and the detail card.
#include "home/home_scene_rank.h"

#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "home/board_kit.h"
#include "home/facebook_friends.h"
#include "presentation/general_fx.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "profile/money_text.h"
#include "services/core_facebook.h"
#include "services/core_web_api.h"

namespace bs {
namespace {

// Runs the leaderboard screen, from choosing a board to showing one player's card. The outer tab
// picks weekly or tournament and the inner tab global or friends; innerTab() then clears the list
// and asks for the data. The reply lands in globalReady() or socialReady(), which build the rows
// and keep the payload in `Playerinfo`, where a press on a row finds its player by rank. All four
// boards share that one payload, so it holds the latest reply. update() compares `isDataLoaded`
// with the state of the request to switch the loading text and the error line.
constexpr engine::Color kWeeklyTime{0.89f, 0.74f, 0.18f, 1};
constexpr engine::Color kTournamentTime{0.6f, 0.16f, 0.19f, 1};
constexpr const char* kFacebookNeeded = "To use this feature you need to login with Facebook";
// Half a second, so that a slightly late step does not make the display skip a second.
constexpr double kCountdownStep = 0.5;
constexpr double kLoadingHideDelay = 1.5;
constexpr double kCardPictureDelay = 2;
constexpr double kFirstRowCardDelay = 2;
// Valid built-in avatar indices are therefore 0 to 6.
constexpr int kBuiltInAvatars = 7;

void setText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

void show(engine::GameObject* object, bool on) {
    if (object) object->setActive(on);
}

void show(engine::ScrollRect* list, bool on) {
    if (list) list->gameObject()->setActive(on);
}

int avatarOf(const DashboardPayload& entry) {
    // Text that is not a number becomes -1, which rowPicture() shows as no picture.
    return static_cast<int>(boards::numberOr(entry.avatar_id, -1));
}

// A row's picture: the social picture for -2 with an id, else a built-in avatar or none.
void rowPicture(engine::Image* image, const std::string& fbID, int avatar) {
    if (boards::hasSocialId(fbID) && avatar == -2) {
        boards::loadSocialPicture(image, fbID);
        return;
    }
    // An avatar of -2 without a social ID also ends here and is cleared, as it is below zero.
    if (avatar < 0 || avatar >= kBuiltInAvatars)
        boards::clearPicture(image);
    else
        boards::showAvatar(image, avatar);
}

}  // namespace

// ---- rows ----

void RankElement::SetBlockInfo(int rank, const std::string& fbID, const std::string& name, const std::string& level,
                               std::int64_t balance, int avatarID, bool /*istounment*/, const std::string& serverid) {
    fill(false, rank, fbID, name, level, balance, avatarID, serverid);
}

void RankElement::SetSocialBlockInfo(int rank, const std::string& fbID, const std::string& name,
                                     const std::string& level, std::int64_t balance, int avatarID,
                                     bool /*istounment*/, const std::string& serverid) {
    fill(true, rank, fbID, name, level, balance, avatarID, serverid);
}

// Fills a list row or the player's own bar. `PlayerRanke` marks the bar, which gets no medal, no
// info button and no card opened by itself. `social` changes only the text style: "#4", "LEVEL :
// 7" and "$" on the global boards, "4", "LEVEL 7" and "$ " on the friends boards.
void RankElement::fill(bool social, int rank, const std::string& fbID, const std::string& name,
                       const std::string& level, std::int64_t balance, int avatarID, const std::string& serverid) {
    // Kept for loadPicture(), which therefore has to be called after the row is filled.
    fbID_ = fbID;
    avatar_ = avatarID;
    if (!PlayerRanke) {
        // Ranks 1 to 3 swap the plain number for a medal: rank 2 takes background 1 and the
        // numeral "2", while rank 4 hides the medal and shows its number.
        const bool medalled = rank >= 1 && rank <= 3;
        if (medal) {
            medal->gameObject()->setActive(medalled);
            if (medalled) {
                rankBackground[static_cast<std::size_t>(rank - 1)].applyTo(medal);
                if (auto* numeral = medal->gameObject()->getInChildren<engine::Text>())
                    numeral->text = std::to_string(rank);
            }
        }
        if (playerrank) playerrank->gameObject()->setActive(!medalled);
    }
    // The empty check matters: a player not yet registered has an empty server ID, which would
    // otherwise match a row that carries none.
    if (!serverid.empty() && serverid == LocalPlayer::serverID())
        for (engine::Text* t : {playername, playerlevel, playerbalance, playerrank})
            if (t) t->color = boards::kOwnRow;
    setText(playerrank, social ? std::to_string(rank) : "#" + std::to_string(rank));
    setText(playername, boards::shortName(name));
    setText(playerlevel, (social ? "LEVEL " : "LEVEL : ") + level);
    setText(playerbalance, (social ? "$ " : "$") + ToKMB(balance));
    if (InfoBtn) {
        // Filling the same element again would otherwise add a second listener, and one press
        // would open the card twice.
        InfoBtn->removeAllListeners();
        InfoBtn->gameObject()->setActive(!PlayerRanke);
        if (!PlayerRanke) {
            // The listener keeps copies of the kind, rank and IDs, because the string parameters
            // are references that may be gone by the time of the press.
            const int boardKind = kind;
            InfoBtn->addListener(this, [this, rank, serverid, fbID, boardKind] {
                if (screen) screen->OnPlayerInfoClick(rank, serverid, fbID, boardKind);
            });
        }
    }
    // The leader's card opens by itself, so the detail side does not stay blank after a board has
    // loaded.
    if (rank == 1 && !PlayerRanke) startTask(openCardSoon(rank, serverid, fbID));
}

// The strings are taken by value because the task outlives the call that started it; references
// would dangle after the wait.
engine::Task RankElement::openCardSoon(int rank, std::string serverid, std::string fbID) {
    co_await engine::WaitSeconds{kFirstRowCardDelay};
    if (screen) screen->OnPlayerInfoClick(rank, serverid, fbID, kind);
}

void RankElement::loadPicture() { rowPicture(playerimg, fbID_, avatar_); }

// Switches the highlight inside the row's background; a row without that child is left as it is.
void RankElement::select(bool on) {
    if (!rannkbgobject) return;
    if (engine::GameObject* mark = rannkbgobject->find("Selfselect")) mark->setActive(on);
}

// ---- the screen ----

void HomeSceneRank::awake() { instance = this; }

void HomeSceneRank::onDestroy() {
    if (instance == this) instance = nullptr;
}

// Opens the screen afresh on the weekly global board. The object is activated before the tab is
// chosen, and `isActive` is set early because the countdown runs only while it holds.
void HomeSceneRank::Display() {
    isActive = true;
    isWsocial = true;
    istournment = false;
    isDataLoaded = false;
    gameObject()->setActive(true);
    show(loadingText, true);
    OtherplayerStats = {};
    Playerinfo.clear();
    boards::clearList(WGlobalContainer);

    onTabClick(0);

    // No end time is known until the reply arrives, so the countdown stays blank and hidden until
    // showCountdown() runs.
    for (engine::Text* t : {timeLeftHrText, timeLeftMinText, timeLeftSecText, dayLeftText}) setText(t, "");
    show(weeklyReset, false);

    // The player's name, level and balance are known locally and shown at once; rank 0 stands in
    // until the reply brings the real one.
    if (localRank && localRank->gameObject()->activeInHierarchy()) fillOwnRank(localRank, 0, false);
}

void HomeSceneRank::Hide() {
    // Remembered first, so that hiding a screen already closed makes no sound.
    const bool wasOpen = isActive;
    isActive = false;
    if (wasOpen) boards::playClip("close_button_sound");
    gameObject()->setActive(false);
}

void HomeSceneRank::OnRankingBtnClick(const std::string& btnName) {
    boards::playClip("buttonclick");
    // Closes without calling Hide(), so the button click is heard and not the closing sound as
    // well.
    if (btnName == "back") {
        isActive = false;
        gameObject()->setActive(false);
    }
}

// Index 1 is the tournament and any other value the weekly board. Each change of outer tab starts
// on the global list.
void HomeSceneRank::onTabClick(int tabindex) {
    boards::playClip("buttonclick");
    const bool tournament = tabindex == 1;
    boards::selectTab(weeklyTab, !tournament);
    boards::selectTab(tournamentTab, tournament);
    show(tournamentTabObject, tournament);
    show(weeklyTabObject, !tournament);
    // Set before the inner tab is opened, since the card and the retry button read it to know
    // which board is showing.
    istournment = tournament;
    if (tournament)
        onIneerTabClickTournment(1);
    else
        onIneerTabClickWeekly(1);
    const engine::Color colour = tournament ? kTournamentTime : kWeeklyTime;
    for (engine::Text* t : {timeLeftHrText, timeLeftMinText, timeLeftSecText})
        if (t) t->color = colour;
    for (engine::Text* t : timeColons) t->color = colour;
}

void HomeSceneRank::onIneerTabClickWeekly(int index) { innerTab(index, false); }

void HomeSceneRank::onIneerTabClickTournment(int index) { innerTab(index, true); }

// Index 1 asks for the global board; any other value takes the friends path, with 0 as the one
// that lights its tab. The two paths differ in how the reply comes back: global requests pass a
// callback and keep a task handle, while friends need their list from Facebook first.
void HomeSceneRank::innerTab(int index, bool tournament) {
    blankCard();
    engine::ScrollRect* global = tournament ? TGlobalContainer : WGlobalContainer;
    engine::ScrollRect* social = tournament ? TSocialContainer : WSocialContainer;
    RankElement* own = tournament ? Tournmentrank : localRank;
    boards::selectTab(globalTab, index == 1);
    boards::selectTab(friendsTab, index == 0);
    showError(false);
    if (index == 1) {
        show(global, true);
        show(social, false);
        if (own) own->gameObject()->setActive(true);
        boards::clearList(global);
        // Lowered before the request starts, so update() shows the loading text until the reply
        // raises it again.
        isDataLoaded = false;
        CoreWebAPI* api = CoreWebAPI::instance;
        if (!api) return;
        // The request runs on the web API object and can outlast this screen. The reference then
        // yields null and the reply is dropped.
        const engine::Ref<HomeSceneRank> self(this);
        if (tournament)
            boardRequest_ = api->startTask(api->TournmentLeaderboard([self](const DashboardHeader& h) {
                if (HomeSceneRank* s = self.get()) s->OnTournmentRankingReady(h);
            }));
        else
            boardRequest_ = api->startTask(api->UpdateDashboard([self](const DashboardHeader& h) {
                if (HomeSceneRank* s = self.get()) s->OnRankingReady(h);
            }));
        return;
    }
    show(social, true);
    show(global, false);
    // The friends board has no own-rank bar: the player's row is in the list.
    if (own) own->gameObject()->setActive(false);
    // Remembers which friends board was asked for, because the Facebook reply in OnFriendsData()
    // does not say.
    isWsocial = !tournament;
    CoreFaceBook* facebook = CoreFaceBook::instance;
    if (boards::networkUp() && LocalPlayer::isLoggedIn() && facebook) {
        boards::clearList(social);
        // Lowered only on this path: in the other branch no request starts, so no reply would come
        // to raise it again.
        isDataLoaded = false;
        const engine::Ref<HomeSceneRank> self(this);
        facebook->GetPlayerFriendsData([self](bool ok, std::string raw) {
            if (HomeSceneRank* s = self.get()) s->OnFriendsData(ok, raw);
        });
    } else if (GeneralFX::instance) {
        GeneralFX::instance->ShowFacebookDialog(kFacebookNeeded);
    }
}

// Writes the IDs as a JSON array of strings with the player's own last: friends 11 and 12 with own
// ID 7 give ["11","12","7"]. Each friend brings its own comma and the last entry has none, so an
// empty friends list gives ["7"].
std::string HomeSceneRank::friendsList(const std::vector<std::string>& friendIds, const std::string& ownId) {
    std::string out = "[";
    for (const std::string& id : friendIds) out += "\"" + id + "\",";
    out += "\"" + ownId + "\"]";
    return out;
}

void HomeSceneRank::OnFriendsData(bool ok, const std::string& rawJson) {
    // A failed request and an unreadable reply are handled alike: both are logged and no board is
    // requested.
    const auto header = ok ? readFacebookFriends(rawJson) : std::nullopt;
    if (!header) {
        CrapsGameVar::LogString("friends reply unreadable");
        return;
    }
    std::vector<std::string> ids;
    for (const FacebookC& f : header->data) ids.push_back(f.id);
    // Facebook lists the friends without the player, who is added here to be ranked among them.
    ids.push_back(LocalPlayer::facebookID());
    CoreWebAPI* api = CoreWebAPI::instance;
    if (!api) return;
    if (isWsocial)
        api->startTask(api->GetFaceBookLeaderboard(std::move(ids)));
    else
        api->startTask(api->GetTournmentSocialLeaderboard(std::move(ids)));
}

void HomeSceneRank::OnRankingReady(const DashboardHeader& result) { globalReady(result, false); }

void HomeSceneRank::OnTournmentRankingReady(const DashboardHeader& result) { globalReady(result, true); }

void HomeSceneRank::OnSocialRankeingLeaderBoard(const DashboardHeader& result) { socialReady(result, false); }

void HomeSceneRank::OnSocialTournmentRankeingLeaderBoard(const DashboardHeader& result) { socialReady(result, true); }

namespace {

RankElement* addRow(engine::ScrollRect* list, HomeSceneRank* screen, int kind) {
    return makeRankRow(boards::listContent(list), screen, kind, false);
}

}  // namespace

// Rebuilds a global list from the reply, then places the player's own rank. Both periods share the
// code; the weekly board alone restarts the countdown.
void HomeSceneRank::globalReady(const DashboardHeader& result, bool tournament) {
    engine::ScrollRect* list = tournament ? TGlobalContainer : WGlobalContainer;
    Playerinfo = result.payload;
    boards::clearList(list);
    if (!tournament) {
        // Despite its name, `timeleft` is read as the week's start, and the end is 7 days later: a
        // start on the 1st ends on the 8th. If the text does not parse, the countdown is left as
        // it was.
        if (const auto start = engine::DateTime::parse(result.timeleft)) {
            // The old countdown is stopped first, or two tasks would write different times into
            // the same texts.
            countdown_.stop();
            countdown_ = startTask(weeklyCountdown(start->addDays(7)));
        }
    }
    // The rank is the entry's place in the reply, not a field of it. OnPlayerInfoClick() reads
    // `Playerinfo` at rank - 1, so no entry may be skipped or reordered here.
    int rank = 1;
    bool ownRowListed = false;
    for (const DashboardPayload& entry : result.payload) {
        if (!LocalPlayer::serverID().empty() && std::to_string(entry.id) == LocalPlayer::serverID()) ownRowListed = true;
        // The kind tells the row which board it belongs to: 0 weekly global, 1 weekly friends, 2
        // tournament global, 3 tournament friends. containerOf() must use the same numbers.
        RankElement* row = addRow(list, this, tournament ? 2 : 0);
        const std::int64_t amount = boards::numberOr(tournament ? entry.multibalance : entry.balance, 0);
        row->SetBlockInfo(rank, entry.userid, entry.username, entry.level, amount, avatarOf(entry), tournament,
                          std::to_string(entry.id));
        row->loadPicture();
        ++rank;
    }
    // The reply carries the player's own rank as text in `message`; -1 stands for text that is not
    // a number.
    const std::int64_t own = boards::numberOr(result.message, -1);
    if (own < 0) {
        CrapsGameVar::LogString("leaderboard: own rank \"" + result.message + "\" is not a number");
        // Leaves `isDataLoaded` false, so update() treats the request as ended without a board
        // although the rows are in place.
        return;
    }
    RankElement* bar = tournament ? Tournmentrank : localRank;
    fillOwnRank(bar, static_cast<int>(own), tournament);
    // The player's own row once: the bar under the list only when the list does not hold it.
    if (bar) bar->gameObject()->setActive(!ownRowListed);
    isDataLoaded = true;
}

// Does the same for a friends board, without countdown or own bar. An empty payload still counts
// as loaded and leaves an empty list.
void HomeSceneRank::socialReady(const DashboardHeader& result, bool tournament) {
    engine::ScrollRect* list = tournament ? TSocialContainer : WSocialContainer;
    Playerinfo = result.payload;
    boards::clearList(list);
    int rank = 1;
    for (const DashboardPayload& entry : result.payload) {
        RankElement* row = addRow(list, this, tournament ? 3 : 1);
        const std::int64_t amount = boards::numberOr(tournament ? entry.multibalance : entry.balance, 0);
        row->SetSocialBlockInfo(rank, entry.userid, entry.username, entry.level, amount, avatarOf(entry), tournament,
                                std::to_string(entry.id));
        row->loadPicture();
        ++rank;
    }
    isDataLoaded = true;
}

void HomeSceneRank::fillOwnRank(RankElement* bar, int rank, bool tournament) {
    if (!bar) return;
    const std::string fb = LocalPlayer::isLoggedIn() ? LocalPlayer::facebookID() : "";
    const std::int64_t amount = tournament ? LocalPlayer::TournmentWinAmount() : LocalPlayer::balance();
    // The server ID is passed empty, so the bar does not take the colour that marks the player's
    // row in a list.
    bar->SetBlockInfo(rank, fb, LocalPlayer::name(), std::to_string(LocalPlayer::level()), amount,
                      LocalPlayer::AvatarIndex(), tournament, "");
    bar->loadPicture();
}

engine::ScrollRect* HomeSceneRank::containerOf(int kind) const {
    switch (kind) {
        case 0: return WGlobalContainer;
        case 1: return WSocialContainer;
        case 2: return TGlobalContainer;
        case 3: return TSocialContainer;
        default: return nullptr;
    }
}

// Marks the pressed row, then fills the card from the stored payload. `Rank` counts from 1, so
// rank 3 marks child 2 and reads entry 2.
void HomeSceneRank::OnPlayerInfoClick(int Rank, const std::string& /*serverid*/, const std::string& Fbid, int type) {
    if (engine::ScrollRect* list = containerOf(type)) {
        engine::GameObject* content = boards::listContent(list);
        for (int i = 0; content && i < content->childCount(); ++i)
            if (auto* row = content->child(i)->get<RankElement>()) row->select(i == Rank - 1);
    }
    // Blanked before the range check, so a rank outside the payload leaves placeholders and not
    // the previous player's figures.
    blankCard();
    if (Rank < 1 || Rank > static_cast<int>(Playerinfo.size())) return;
    const DashboardPayload& entry = Playerinfo[static_cast<std::size_t>(Rank - 1)];
    setText(cardName, entry.username);
    setText(cardLevel, entry.level);
    setText(cardBalance, "$" + ToKMBT(boards::numberOr(istournment ? entry.multibalance : entry.balance, 0)));
    setText(cardRank, "#" + std::to_string(Rank));
    // Each card shows its own player: nothing of the previous card's record stays.
    OtherplayerStats = {};
    // The statistics arrive as JSON text inside the entry. When there are none, the card shows the
    // defaults of the record just reset.
    if (!entry.userstats.empty()) readJsonText(entry.userstats, OtherplayerStats);
    setText(cardRounds, std::to_string(OtherplayerStats.TRoundNo));
    setText(cardBet, "$" + ToKMBT(OtherplayerStats.TBetAmt));
    setText(cardWin, "$" + ToKMBT(OtherplayerStats.TwinAmt));
    setText(cardWinRate, OtherplayerStats.Winrate + "%");
    setText(cardRewards, std::to_string(OtherplayerStats.RewardNo));
    const int avatar = avatarOf(entry);
    if (boards::hasSocialId(Fbid) && avatar == -2)
        boards::loadSocialPicture(cardPicture, Fbid);
    else
        cardPicture_ = startTask(cardPictureSoon(avatar));
}

engine::Task HomeSceneRank::cardPictureSoon(int avatar) {
    co_await engine::WaitSeconds{kCardPictureDelay};
    // The social case was handled by the caller, so the ID is left empty and the avatar index
    // alone decides.
    rowPicture(cardPicture, "", avatar);
}

void HomeSceneRank::blankCard() {
    // A picture still waiting from the previous card would otherwise appear on the next player's.
    cardPicture_.stop();
    setText(cardName, "----");
    setText(cardLevel, "--");
    setText(cardBalance, "$----");
    setText(cardRank, "#--");
    boards::clearPicture(cardPicture);
    setText(cardRounds, "--");
    setText(cardBet, "$--");
    setText(cardWin, "$--");
    setText(cardWinRate, "--%");
    setText(cardRewards, "--");
}

// Splits the seconds into hours, minutes, seconds and days, in that order. For example, 200000
// seconds give "07", "33", "20" and "2 Days". Fractions are dropped and a time already past counts
// as 0, so no part becomes negative.
std::array<std::string, 4> HomeSceneRank::countdownTexts(double secondsLeft) {
    const auto total = static_cast<std::int64_t>(std::max(0.0, std::floor(secondsLeft)));
    char two[8];
    std::array<std::string, 4> out;
    std::snprintf(two, sizeof two, "%02d", static_cast<int>(total / 3600 % 24));
    out[0] = two;
    std::snprintf(two, sizeof two, "%02d", static_cast<int>(total / 60 % 60));
    out[1] = two;
    std::snprintf(two, sizeof two, "%02d", static_cast<int>(total % 60));
    out[2] = two;
    out[3] = std::to_string(total / 86400) + " Days";
    return out;
}

void HomeSceneRank::showCountdown(double secondsLeft) {
    const auto texts = countdownTexts(secondsLeft);
    show(weeklyReset, true);
    setText(timeLeftHrText, texts[0]);
    setText(timeLeftMinText, texts[1]);
    setText(timeLeftSecText, texts[2]);
    setText(dayLeftText, texts[3]);
}

engine::Task HomeSceneRank::weeklyCountdown(engine::DateTime end) {
    while (isActive) {
        // Worked out from the clock at each step, so late steps do not add up to an error. Once
        // the end has passed, the display stays at zero.
        showCountdown(engine::DateTime::now().secondsUntil(end));
        co_await engine::WaitSeconds{kCountdownStep};
    }
}

void HomeSceneRank::showError(bool shown) {
    show(errorLine, shown);
    // Hiding the error does not bring the loading text back; update() does that on its next pass
    // if data is still missing.
    if (shown) show(loadingText, false);
}

void HomeSceneRank::retryBoard() {
    boards::playClip("buttonclick");
    // Asks for the global list of the current period, the kind of request whose end update()
    // watches.
    innerTab(1, istournment);
}

// Runs each frame and settles which of the loading text and the error line is visible. Without a
// loading text, neither is managed here.
void HomeSceneRank::update() {
    if (!loadingText) return;
    // The request ended without a board: say so, with a way to try again.
    if (!isDataLoaded && boardRequest_.valid() && !boardRequest_.running()) {
        // The handle is dropped so that one ended request raises the error once and not again on
        // each frame.
        boardRequest_ = {};
        showError(true);
    }
    // While the error is up the loading text must stay hidden, although the data is still missing.
    if (errorLine && errorLine->activeSelf()) return;
    if (!isDataLoaded) {
        // A hide left over from the previous board would otherwise switch the text off during the
        // new load.
        loadingHide_.stop();
        loadingText->setActive(true);
    } else if (loadingText->activeSelf() && !loadingHide_.running()) {
        loadingHide_ = startTask(hideLoadingSoon());
    }
}

engine::Task HomeSceneRank::hideLoadingSoon() {
    co_await engine::WaitSeconds{kLoadingHideDelay};
    // Checked again after the wait, since another board may have started loading in those 1.5
    // seconds.
    if (isDataLoaded && loadingText) loadingText->setActive(false);
}

}  // namespace bs
