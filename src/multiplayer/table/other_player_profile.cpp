// The other player's profile card: opening it from a seat, the bot's and the person's data, the
// picture and the removal button.
#include "multiplayer/table/other_player_profile.h"

#include <algorithm>
#include <cctype>

#include "multiplayer/net/core_socket.h"
#include "multiplayer/net/server_response_handler.h"
#include "multiplayer/net/zo_codec.h"
#include "multiplayer/net/zo_texts.h"
#include "multiplayer/table/multiplayer_manager.h"
#include "presentation/general_fx.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "profile/money_text.h"
#include "table/craps_table.h"
#include "table/seat_block.h"
#include "table/seat_table.h"

namespace bs {
namespace {

// A label whose reference resolves to null is skipped, so the fill functions can write their texts
// without checking each one.
void setText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->text = text;
}

void playClip(const char* clip) {
    if (GeneralFX* fx = GeneralFX::instance) fx->PlayClip(clip);
}

// "$" and the amount in the long form, or the reset text when the amount is no number.
std::string balanceText(const std::string& amount) {
    const auto n = protocol::parseIntegerText(amount);
    return n ? "$" + ToBT(*n) : "$---";
}

// ": $" and the amount in the short form, or the reset text when it is no number.
std::string shortAmountText(const std::string& amount) {
    const auto n = protocol::parseIntegerText(amount);
    return n ? ": $" + ToKMB(*n) : ": $--";
}

// The name the downloaded picture is decoded under: one per social id, letters and digits only.
std::string pictureName(std::string_view socialId) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = "social_picture_";
    for (unsigned char c : socialId) {
        // Every other byte becomes '_' and two hex digits, so the id "a-1" gives
        // "social_picture_a_2d1". The underscore is escaped too (as "_5f"), which keeps two
        // different ids from sharing a name. The loop variable is unsigned because std::isalnum is
        // undefined for negative values.
        if (std::isalnum(c)) {
            name += static_cast<char>(c);
        } else {
            name += '_';
            name += kHex[c >> 4];
            name += kHex[c & 15];
        }
    }
    return name;
}

// Seats count from 0 here, while PlayerBoxClick gets them from 1. Callers must check for null,
// which is the result when no seat table exists.
CrapsSeatBlock3D* seatView(int seat) {
    Craps_SceneVar3D* seats = Craps_SceneVar3D::instance;
    return seats ? seats->GetPlayerBlock(seat) : nullptr;
}

}  // namespace

std::string botCardName(const std::string& seatName, const std::vector<std::string>& botNames) {
    const std::size_t at = seatName.find("bot");
    // The check for an empty list also protects the modulo at the end from dividing by zero.
    if (at == std::string::npos || botNames.empty()) return seatName;
    std::string rest = seatName;
    // Only the first "bot" is cut out. With five display names, "bot12" leaves "12", and 12 % 5
    // picks botNames[2].
    rest.erase(at, 3);
    const auto n = protocol::parseIntegerText(rest);
    // A negative number would leave a negative remainder, which turns into a huge index once cast
    // to size_t.
    if (!n || *n < 0) return seatName;
    return botNames[static_cast<std::size_t>(*n % static_cast<std::int64_t>(botNames.size()))];
}

void Craps_MultiplayerScene3DOtherPlayerprofile::awake() { instance = this; }

void Craps_MultiplayerScene3DOtherPlayerprofile::start() {
    // Both statistics objects are static and outlive the scene, so figures from an earlier table
    // are wiped here.
    BotStats = {};
    OtherPlayerstats = {};
    botAnswersDue_ = 0;
    ServerResponseHandler::SubscribeResponse("Bot_Stats", this, &Craps_MultiplayerScene3DOtherPlayerprofile::OnBotStats);
    // Refusals matter because they settle a sent "Bot_Stats" request just as an answer does;
    // without them botAnswersDue_ would stay too high and later answers would be dropped.
    ServerResponseHandler::SubscribeResponse("refused", this, &Craps_MultiplayerScene3DOtherPlayerprofile::OnRefused);
    if (engine::GameObject* box = OtherPlayerBox.get()) box->setActive(false);
}

void Craps_MultiplayerScene3DOtherPlayerprofile::update() {
    // Nothing is compared while the card is closed, since seat_ is -1 then.
    if (seat_ < 0 || !isActive()) return;
    const CrapsSeatBlock3D* view = seatView(seat_);
    const CrapsPlayer3D* record = view ? view->record() : nullptr;
    // The token is compared as well as the active mark, so the card also closes when someone else
    // has taken the same seat since it was opened.
    if (!record || !record->active || record->token != token_) OtherPlayerProfileHide();
}

void Craps_MultiplayerScene3DOtherPlayerprofile::onDestroy() {
    // A newer card may already have registered itself in awake, and its pointer must survive the
    // end of this one.
    if (instance == this) instance = nullptr;
}

bool Craps_MultiplayerScene3DOtherPlayerprofile::isActive() const {
    const engine::GameObject* box = OtherPlayerBox.get();
    return box && box->activeSelf();
}

// Puts placeholders in every text and makes the picture transparent. PlayerBoxClick runs it before
// any data arrives, so figures of the player shown before never stand under a new card.
void Craps_MultiplayerScene3DOtherPlayerprofile::resetTexts() {
    setText(OtherPlayerName, "----");
    setText(OtherPlayerBalance, "$---");
    setText(OtherPlayerlevel, "Level : --");
    setText(OtherPlayerrank, "Rank : --");
    if (engine::Image* image = OtherplayerImage.get()) {
        image->sprite.clear();
        image->pictureBytes.reset();
        image->color = engine::Color::clear();
    }
    for (const auto* label : {&TournmentPlayedNo, &MultiplayerPlayedNo, &RoundsPlayedNo}) setText(*label, ": --");
    setText(TotalBets, ": $--");
    setText(TotalWins, ": $--");
    setText(WinRate, ": --%");
    setText(RewardsCompleted, ": --");
    setText(BadgesEarned, ": --");
}

// Opens the card in two stages: the seat's own data and the reset texts at once, then the rest
// when the game server (bot) or the backend hook (person) replies. Button 3 stands for seat 2. An
// inactive seat returns before any state changes, so a card already open stays as it is.
void Craps_MultiplayerScene3DOtherPlayerprofile::PlayerBoxClick(int index) {
    const int seat = index - 1;
    CrapsSeatBlock3D* view = seatView(seat);
    const CrapsPlayer3D* record = view ? view->record() : nullptr;
    if (!record || !record->active) return;
    playClip("buttonclick");

    // Raised before anything is requested, so replies still under way for the previous card no
    // longer match.
    ++request_;
    seat_ = seat;
    token_ = record->token;
    awaitingBotStats_ = false;
    if (engine::GameObject* box = OtherPlayerBox.get()) box->setActive(true);
    resetTexts();

    const std::string token = record->token;
    // showPicture reads this later: -2 asks for the social-network picture, 0 and above index the
    // seat's avatar sprites, and other negative values leave the picture empty.
    Avtarindex = static_cast<std::int32_t>(record->PlayerAvatarId);
    isBot_ = record->isbot;
    showRemoval(token, token == LocalPlayer::serverID());
    // showPicture prefers this sprite to everything else, so a person's card would show the last
    // bot's picture if it were kept.
    botSprite.clear();

    if (isBot_) {
        // The card keeps its reset texts until the server answers.
        const Craps_SceneTable3D* table = Craps_SceneTable3D::instance;
        // The seat supplies name, level and balance in advance; OnBotStats later decodes the
        // server's answer onto a copy of this object.
        BotStats = {};
        BotStats.botname = botCardName(record->name, table ? table->botNamesUnconverted : std::vector<std::string>{});
        if (const engine::Image* picture = view->image.get(); picture && !picture->sprite.empty())
            botSprite = picture->sprite;
        BotStats.botLevel = std::to_string(record->level);
        BotStats.botBalance = std::to_string(record->money);
        awaitingBotStats_ = true;
        // Counted for each request sent, even if the card closes before the answer; OnBotStats
        // relies on this to tell which answer belongs to the open card.
        ++botAnswersDue_;
        BotStatsRequest ask;
        ask.TOKEN = token;
        CoreSocket::Send(ask);
        return;
    }

    if (!fetchPlayerRecord) return;
    // The reply may come after the card is destroyed or reopened for someone else. The reference
    // is therefore resolved again inside the callback, and the captured request number must still
    // be the current one.
    const engine::Ref<Craps_MultiplayerScene3DOtherPlayerprofile> self(this);
    const std::uint64_t request = request_;
    fetchPlayerRecord(token, [self, request](const OtherPlayerRecord& reply) {
        Craps_MultiplayerScene3DOtherPlayerprofile* card = self.get();
        if (!card || request != card->request_ || !card->isActive()) return;
        card->fillFromRecord(reply);
    });
}

void Craps_MultiplayerScene3DOtherPlayerprofile::showRemoval(const std::string& token, bool ownSeat) {
    engine::Button* remove = RemovePlayer.get();
    if (!remove) return;
    const Craps_MultiplayerScene3DManager* manager = Craps_MultiplayerScene3DManager::instance;
    const bool privateRoom = manager && manager->isPrivateRoom;
    // The button is reused for every card. Without this, listeners would pile up and one press
    // would also remove players whose cards were opened earlier.
    remove->removeAllListeners();
    // The token is captured by value, so the press acts on the player this card was opened for.
    // The manager is looked up at the press, and the card closes even if there is none.
    remove->addListener(this, [this, token] {
        if (Craps_MultiplayerScene3DManager* m = Craps_MultiplayerScene3DManager::instance) m->KickPlayerFromRoom(token);
        OtherPlayerProfileHide();
    });
    remove->gameObject()->setActive(privateRoom && !ownSeat);
}

void Craps_MultiplayerScene3DOtherPlayerprofile::OtherPlayerProfileHide() {
    // Read before the box is switched off, so the closing sound plays only when a card was really
    // open.
    const bool wasOpen = isActive();
    if (engine::GameObject* box = OtherPlayerBox.get()) box->setActive(false);
    if (wasOpen) playClip("close_button_sound");
    seat_ = -1;
    awaitingBotStats_ = false;
    // Hiding also outdates pending record and picture replies. botAnswersDue_ is left alone on
    // purpose, because answers already requested will still arrive and must be counted off.
    ++request_;
}

void Craps_MultiplayerScene3DOtherPlayerprofile::OnBotStats(const std::string& raw) {
    // Tapping bot A and then bot B makes the count 2. A's answer lowers it to 1 and is dropped
    // below; B's lowers it to 0 and fills the card. The lower bound of 0 absorbs an answer that
    // was never asked for.
    botAnswersDue_ = std::max(0, botAnswersDue_ - 1);
    // An answer nobody waits for (the card was closed, shows a person now, or another bot's
    // answer is still to come) changes nothing.
    if (!awaitingBotStats_ || !isActive() || botAnswersDue_ > 0) return;
    // Decoding works on a copy, so a malformed answer throws without leaving BotStats half
    // overwritten.
    ZoResponse::BotStatistics merged = BotStats;
    if (protocol::DecodeResult r = protocol::decodeText(raw, merged); !r) throw BadServerMessage(r.error);
    awaitingBotStats_ = false;
    BotStats = merged;
    fillBotCard();
}

void Craps_MultiplayerScene3DOtherPlayerprofile::OnRefused(const std::string& raw) {
    const protocol::ParsedObject parsed = protocol::parseObject(raw);
    if (!parsed.error.empty()) throw BadServerMessage(parsed.error);
    const auto request = parsed.json.find("request");
    // Refusals of other requests are ignored. If bot A's request is refused and bot B's is
    // answered, the count still goes 2, 1, 0 and B's answer is shown.
    if (request != parsed.json.end() && request->is_string() && request->get<std::string>() == "Bot_Stats")
        botAnswersDue_ = std::max(0, botAnswersDue_ - 1);
}

// Counts are printed as the text received, while the money figures are parsed first and fall back
// to their placeholders when they are no whole number.
void Craps_MultiplayerScene3DOtherPlayerprofile::fillBotCard() {
    const ZoResponse::BotStatistics& s = BotStats;
    setText(OtherPlayerName, s.botname);
    setText(OtherPlayerBalance, balanceText(s.botBalance));
    setText(OtherPlayerlevel, "Level :" + s.botLevel);
    setText(OtherPlayerrank, "Rank : " + s.rank);
    setText(TournmentPlayedNo, ": " + s.tournamentplayed);
    setText(MultiplayerPlayedNo, ": " + s.multiplayerplayed);
    setText(RoundsPlayedNo, ": " + s.totalroundsplayed);
    setText(TotalBets, shortAmountText(s.totalbets));
    setText(TotalWins, shortAmountText(s.totalwins));
    setText(WinRate, ": " + s.winrate + "%");
    setText(RewardsCompleted, ": " + s.rewardcompleted);
    setText(BadgesEarned, ": " + s.badgesearned);
    // The picture comes from botSprite or, without one, from an Avtarindex of 0 or above.
    showPicture("");
}

void Craps_MultiplayerScene3DOtherPlayerprofile::fillFromRecord(const OtherPlayerRecord& record) {
    setText(OtherPlayerName, record.username);
    setText(OtherPlayerBalance, balanceText(record.balance));
    setText(OtherPlayerlevel, "Level : " + record.level);
    // Each card starts from empty statistics, so that nothing of the player shown before
    // appears on the card of one whose record lacks a member.
    OtherPlayerstats = {};
    // Without statistics the rows below are still written, so they show the defaults of
    // PlayerStatistics instead of the dashes of resetTexts.
    if (record.userstats.empty()) CrapsGameVar::LogString(kNoStats);
    else readJsonText(record.userstats, OtherPlayerstats);
    showPicture(record.userid);
    setText(OtherPlayerrank, record.rank == "0" ? "Rank : --" : "Rank : " + record.rank);
    const PlayerStatistics& s = OtherPlayerstats;
    setText(TournmentPlayedNo, ": " + std::to_string(s.TourPlayNo));
    setText(MultiplayerPlayedNo, ": " + std::to_string(s.MpPlayedNo));
    setText(RoundsPlayedNo, ": " + std::to_string(s.TRoundNo));
    setText(TotalBets, ": $" + ToKMB(s.TBetAmt));
    setText(TotalWins, ": $" + ToKMB(s.TwinAmt));
    setText(WinRate, ": " + s.Winrate + "%");
    setText(RewardsCompleted, ": " + std::to_string(s.RewardNo));
    setText(BadgesEarned, ": " + std::to_string(s.BadgesNo));
}

// Picks the picture in a fixed order: the bot's seat sprite, then the social-network download,
// then the avatar of the seat. Old picture bytes are dropped first, so a downloaded picture never
// stays attached to a new sprite name.
void Craps_MultiplayerScene3DOtherPlayerprofile::showPicture(const std::string& socialId) {
    engine::Image* image = OtherplayerImage.get();
    if (!image) return;
    image->pictureBytes.reset();
    if (!botSprite.empty()) {
        image->sprite = botSprite;
        image->color = engine::Color::white();
        return;
    }
    // Emptied before the remaining choices, so each early return below leaves a transparent image.
    image->sprite.clear();
    image->color = engine::Color::clear();
    if (Avtarindex == -2) {
        if (socialId.empty() || socialId == "0" || !loadSocialPicture) return;
        const engine::Ref<Craps_MultiplayerScene3DOtherPlayerprofile> self(this);
        const std::uint64_t request = request_;
        loadSocialPicture(socialId, [self, request, socialId](std::string bytes) {
            Craps_MultiplayerScene3DOtherPlayerprofile* card = self.get();
            // Needs no test for an open card, because closing it raises request_ and the numbers
            // then differ.
            if (!card || request != card->request_ || bytes.empty()) return;
            if (engine::Image* shown = card->OtherplayerImage.get()) {
                shown->sprite = pictureName(socialId);
                shown->pictureBytes = std::make_shared<const std::string>(std::move(bytes));
                shown->color = engine::Color::white();
            }
        });
        return;
    }
    // Must come before the cast to size_t, which would turn -1 into an enormous index.
    if (Avtarindex < 0) return;
    const CrapsSeatBlock3D* view = seatView(seat_);
    const auto i = static_cast<std::size_t>(Avtarindex);
    // An index past the end of the seat's sprite list leaves the picture transparent.
    if (view && i < view->avatarSprites.size()) {
        image->sprite = view->avatarSprites[i];
        image->color = engine::Color::white();
    }
}

}  // namespace bs
