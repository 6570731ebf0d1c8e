// Gifts and requests for chips: the chips move only on the backend's yes.
#include "services/core_web_api.h"

#include "presentation/general_fx.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "services/web_api_requests.h"
#include "profile/stored_text.h"

namespace bs {

using webapi::failureText;
using webapi::log;
using webapi::reachable;
using webapi::request;
using webapi::statusOk;
using webapi::transportFailed;
using webapi::withJson;
using webapi::withSession;
using webapi::withSocialToken;

// ---- gifts ----

engine::Task CoreWebAPI::SendFriendGift(Gift gift, std::function<void(bool)> done) {
    // Stays 0 for gift types other than 1. The hold, the deduction and the choice of toast below
    // all depend on this value, so a request that moves no chips passes through them without
    // effect.
    std::int64_t chips = 0;
    if (gift.gifttype == 1) {
        // For type 1 the chip amount travels as text in `giftname`. Text that does not parse, zero
        // and negative amounts are refused before anything is sent; a negative amount would
        // otherwise raise the balance on deduction.
        const auto amount = parseInt64Text(gift.giftname);
        if (!amount || *amount <= 0) {
            log("gift not sent: the amount \"" + gift.giftname + "\" is not a number of chips");
            if (done) done(false);
            co_return;
        }
        // Chips of gifts still waiting for an answer count as spent. With a balance of 1000 and
        // 600 held, a gift of 500 is refused, since only 400 remain.
        if (LocalPlayer::balance() - pendingGiftChips_ < *amount) {
            toast(kNotEnoughToGiftToast);
            if (done) done(false);
            co_return;
        }
        chips = *amount;
    }
    // The hold must be taken before the wait, because another gift can be started while this task
    // is suspended.
    pendingGiftChips_ += chips;
    engine::HttpRequest req = request("POST", urlSendGift);
    withJson(req);
    withSession(req);
    req.body = gift.toJson();
    auto reply = std::make_shared<engine::HttpResponse>();
    engine::Task step = exchange(std::move(req), reply);
    co_await step;
    // Released for every outcome, accepted or not. Nothing is awaited between here and the
    // deduction below, so no other gift task can slip in while the chips are neither held nor
    // deducted.
    pendingGiftChips_ -= chips;
    const auto header = transportFailed(*reply) ? std::nullopt : readPlain(reply->body);
    const bool accepted = statusOk(*reply) && header && header->success;
    if (!accepted) {
        log("gift not sent: " + failureText(*reply) + (header ? " " + header->message : std::string()));
        // The backend's ledger holds fewer chips than the gift (409), or the friend was asked
        // for chips often enough today (429, the backend says so): otherwise the request failed.
        if (reply->status == 409 && chips > 0) {
            toast(kNotEnoughToGiftToast);
        } else if (reply->status == 429 && header && !header->message.empty()) {
            toast(header->message);
        } else {
            toast(kRequestFailedToast);
        }
        if (done) done(false);
        co_return;
    }
    if (chips > 0) {
        // The balance is read again rather than remembered from before the wait, so wins and
        // losses made in the meantime are kept.
        LocalPlayer::balance(LocalPlayer::balance() - chips);
        LocalPlayer::SaveLocalPlayer();
        profileChanged();
    }
    if (done) done(true);
}

engine::Task CoreWebAPI::GetReceivedGifts(std::string userID) {
    engine::HttpRequest req = request("GET", urlReceivedGifts + encodePathPart(userID));
    withSession(req);
    auto reply = std::make_shared<engine::HttpResponse>();
    engine::Task step = exchange(std::move(req), reply);
    co_await step;
    std::string error;
    const auto header = readReceivedGifts(reply->body, &error);
    // There is no separate transport check: a reply without a readable body ends here, and the
    // transport's error is preferred in the log when there is one. The earlier gift list and its
    // count then stay as they were.
    if (!header) {
        log("gifts unreadable: " + (reply->error.empty() ? error : reply->error));
        co_return;
    }
    if (!header->success) co_return;
    RecievGift = header->payload;
    CrapsGameVar::GiftRecievedNo = static_cast<int>(RecievGift.size());
}

engine::Task CoreWebAPI::ConsumeGift(std::int32_t comsumedGiftID, std::function<void(bool)> done) {
    engine::HttpRequest req = request("PATCH", urlConsumeGift + std::to_string(comsumedGiftID));
    withJson(req);
    withSession(req);
    auto reply = std::make_shared<engine::HttpResponse>();
    engine::Task step = exchange(std::move(req), reply);
    co_await step;
    const auto header = transportFailed(*reply) ? std::nullopt : readPlain(reply->body);
    const bool consumed = statusOk(*reply) && header && header->success;
    if (!consumed) log("gift " + std::to_string(comsumedGiftID) + " not consumed: " + failureText(*reply));
    if (done) done(consumed);
}

engine::Task CoreWebAPI::CollectGift(std::int32_t giftId, std::int64_t amount, std::function<void(bool)> done) {
    // The flag is shared with the callback, which `ConsumeGift` calls before it finishes. It
    // therefore holds the verdict by the time the await below returns, and starts as false so that
    // silence counts as failure.
    auto consumed = std::make_shared<bool>(false);
    std::function<void(bool)> onConsumed = [consumed](bool ok) { *consumed = ok; };
    engine::Task consume = ConsumeGift(giftId, std::move(onConsumed));
    co_await consume;
    if (!*consumed) {
        toast(kRequestFailedToast);
        if (done) done(false);
        co_return;
    }
    // The chips are added after the consume is confirmed, so a failed request credits nothing. An
    // amount of zero or less leaves the balance alone, yet the gift still counts as collected.
    if (amount > 0) {
        LocalPlayer::balance(LocalPlayer::balance() + amount);
        LocalPlayer::SaveLocalPlayer();
        profileChanged();
    }
    if (done) done(true);
}

}  // namespace bs
