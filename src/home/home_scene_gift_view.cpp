// The gifts panel's look: the two pages with their lists and rows, the amount choice and the
// balance, on one card of the home screen.
#include "home/board_kit.h"
#include "home/home_scene_gift.h"
#include "presentation/ui_kit.h"
#include "profile/money_text.h"

namespace bs {
namespace {

using engine::GameObject;
using engine::Vec2;

// Both pages put their list at this centre with the same size, so switching tabs does not move the
// list. The empty hint and the amount choice are centred on the same point and have to move with
// it.
constexpr Vec2 kListAt{0, -70};
constexpr Vec2 kListSize{1700, 700};
// Rows are 16 narrower than the list. Offsets inside a row count from its centre, so -kRowWidth /
// 2 + 70 puts a picture's centre at -842 + 70 = -772.
constexpr float kRowWidth = 1684;

// Returns the button without a listener, so each caller attaches its own. The callers use x = 842
// - 360 = 482 and 842 - 130 = 712; at 210 wide, that leaves a gap of 20 between the two buttons.
engine::Button* rowButton(GameObject* row, const std::string& name, const std::string& caption, float x,
                          engine::Color colour, engine::Color text = ui::kTextColour) {
    engine::Button* b = ui::makeButton(row, name, caption, {x, 0}, {210, 76}, colour);
    auto* label = b->gameObject()->find("Label")->get<engine::Text>();
    label->fontSize = 34;
    label->color = text;
    label->bold = true;
    return b;
}

GameObject* makeRow(engine::ScrollRect* list, const std::string& name, float height) {
    GameObject* content = boards::listContent(list);
    // The count is read before the new row joins the list, so the first row sees 0 and gets the
    // plain shade, the second sees 1 and gets the alternate one.
    const bool odd = content->childCount() % 2 == 1;
    GameObject* row = ui::makePanel(content, name, {kRowWidth, height}, odd ? boards::kRowAlt : boards::kRow);
    // The inset is 92 wide and the callers lay an 86 wide picture on the same centre, which leaves
    // a border of 3 on each side.
    ui::makePanel(row, "PictureBack", {92, 92}, boards::kInset, {-kRowWidth / 2 + 70, 0});
    return row;
}

}  // namespace

void HomeSceneGift::addFriendRow(const PlayerFriend& entry) {
    GameObject* row = makeRow(contentPage, "Friend" + entry.friendFacebookID, 110);
    engine::Image* picture = ui::makeImage(row, "FriendPicture", "", {-kRowWidth / 2 + 70, 0}, {86, 86});
    // The picture is cleared first and loaded only when the friend has a social id, so a friend
    // without one keeps the cleared look.
    boards::clearPicture(picture);
    picture->raycastTarget = false;
    if (boards::hasSocialId(entry.friendFacebookID)) boards::loadSocialPicture(picture, entry.friendFacebookID);
    ui::makeText(row, "FriendName", entry.friendName, {-kRowWidth / 2 + 380, 0}, {480, 60}, 40, ui::kTextColour,
                 engine::Text::Align::Left)->bold = true;
    // The listeners run long after this call, when the entry behind the reference may be gone, so
    // they hold their own copies of the id and name.
    const std::string id = entry.friendFacebookID;
    const std::string name = entry.friendName;
    rowButton(row, "sendgift", "SEND", kRowWidth / 2 - 360, boards::kGold, ui::kButtonTextColour)
        ->addListener(this, [this, id] {
            boards::playClip("buttonclick");
            OnSendButtonClick(id);
        });
    rowButton(row, "askgift", "ASK", kRowWidth / 2 - 130, boards::kTabOff)->addListener(this, [this, id, name] {
        boards::playClip("buttonclick");
        OnGiftAskButtonclick(id, name);
    });
}

// Builds one row for either a gift or a request. The type decides the wording and which of two
// buttons shows; IGNORE is there for both.
void HomeSceneGift::addGiftRow(const GiftsPayload& gift) {
    GameObject* row = makeRow(RecievContainer, "Gift" + std::to_string(gift.giftid), 120);
    ++no;
    engine::Image* picture = ui::makeImage(row, "SenderPicture", "", {-kRowWidth / 2 + 70, 0}, {86, 86});
    boards::clearPicture(picture);
    picture->raycastTarget = false;
    if (boards::hasSocialId(gift.giftfrom)) boards::loadSocialPicture(picture, gift.giftfrom);
    ui::makeText(row, "SenderName", gift.from_username, {-kRowWidth / 2 + 380, 18}, {480, 56}, 40, ui::kTextColour,
                 engine::Text::Align::Left)->bold = true;
    // Type 3 is a request for chips; every other type is shown as chips sent to the player.
    const bool request = gift.gifttype == 3;
    ui::makeText(row, "Kind", request ? "ASKS YOU FOR CHIPS" : "SENT YOU CHIPS", {-kRowWidth / 2 + 380, -26},
                 {480, 36}, 28, boards::kSoft, engine::Text::Align::Left);
    // The gift's name carries the amount as text: "5000" shows as "$5000", while "0" shows as
    // "Request". This test is separate from the type test above.
    const std::string amount = gift.giftname == "0" ? "Request" : "$" + gift.giftname;
    ui::makeText(row, "GiftAmount", amount, {40, 0}, {360, 70}, 48, boards::kGold)->bold = true;

    const std::string id = std::to_string(gift.giftid);
    const std::string value = gift.giftname;
    const std::string from = gift.giftfrom;
    engine::Button* collect = rowButton(row, "collect", "COLLECT", kRowWidth / 2 - 360, boards::kGreen);
    collect->addListener(this, [this, id, value] {
        boards::playClip("buttonclick");
        OnGiftCollectButtonClick(id, value);
    });
    engine::Button* answer = rowButton(row, "answer", "SEND", kRowWidth / 2 - 360, boards::kGold, ui::kButtonTextColour);
    answer->addListener(this, [this, from, id] {
        boards::playClip("buttonclick");
        OnSendButtonClickInRecieve(from, id);
    });
    // COLLECT and SEND are built on the same spot, so exactly one of them may be active. A request
    // shows SEND, anything else COLLECT.
    collect->gameObject()->setActive(!request);
    answer->gameObject()->setActive(request);
    rowButton(row, "ignore", "IGNORE", kRowWidth / 2 - 130, boards::kRed)->addListener(this, [this, id] {
        boards::playClip("buttonclick");
        OnGiftIgnorebuttonClick(id);
    });
}

// Builds the whole panel under the canvas and fills the component's widget pointers as it goes.
// The component is added before the widgets because their listeners capture it.
HomeSceneGift* buildGiftPanel(GameObject* canvas) {
    const boards::PanelFrame frame = boards::makePanelFrame(canvas, "GiftPanel", "GIFTS");
    GameObject* card = frame.card;
    auto* panel = frame.root->add<HomeSceneGift>();
    HomeSceneGift::Instance = panel;

    panel->sendTab = boards::makeTab(card, "send", "SEND CHIPS", {-720, 330}, {300, 80});
    panel->recvTab = boards::makeTab(card, "recv", "RECEIVED", {-400, 330}, {300, 80});
    for (const char* name : {"send", "recv", "back"}) {
        const std::string n = name;
        // The tabs must exist before this loop, since the buttons are looked up by name and used
        // without a check. "back" is not made in this function, so the frame has to supply it.
        card->findDeep(name)->get<engine::Button>()->addListener(panel, [panel, n] { panel->OnUIButtonClick(n); });
    }
    GameObject* wallet = ui::makePanel(card, "Wallet", {420, 80}, boards::kInset, {630, 330});
    ui::makeText(wallet, "Caption", "BALANCE", {-120, 0}, {160, 40}, 28, boards::kSoft);
    panel->balanceamount = ui::makeText(wallet, "balanceamount", "", {70, 0}, {240, 64}, 44, boards::kGold);
    panel->balanceamount->bold = true;

    // The received gifts and requests.
    GameObject* recv = GameObject::create("recvPage", card);
    ui::place(recv, {}, card->size);
    panel->recvPage = recv;
    panel->RecievContainer = boards::makeScrollList(recv, "RecievContainer", kListAt, kListSize);
    panel->emptyHint = ui::makeText(recv, "NoGifts", "NO GIFTS WAITING. ASK YOUR FRIENDS FOR CHIPS!", kListAt,
                                    {1400, 80}, 40, boards::kSoft)->gameObject();

    // The friends, and the amount choice for the one chosen.
    GameObject* send = GameObject::create("sendPage", card);
    ui::place(send, {}, card->size);
    // The send page starts hidden and the received page stays active, so the two pages do not
    // overlap before the first tab press.
    send->setActive(false);
    panel->sendPage = send;
    panel->contentPage = boards::makeScrollList(send, "contentPage", kListAt, kListSize);
    // The amount choice is a child of the send page, so hiding that page hides the choice too.
    GameObject* amounts = ui::makePanel(send, "giftsPage", {1100, 520}, boards::kRow, kListAt);
    panel->giftsPageTitle = ui::makeText(amounts, "Title", "SEND CHIPS", {0, 190}, {1000, 70}, 48);
    panel->giftsPageTitle->bold = true;
    for (std::size_t i = 0; i < HomeSceneGift::kAmounts.size(); ++i) {
        const std::int64_t value = HomeSceneGift::kAmounts[i];
        // Four amounts give centres at -390, -130, 130 and 390. Buttons 230 wide on a step of 260
        // leave gaps of 30; a fifth amount would land at 650, outside the 1100 wide panel.
        const float x = -390 + 260.0f * static_cast<float>(i);
        engine::Button* b = ui::makeButton(amounts, "gift" + std::to_string(value), "$" + ToKMB(value), {x, 20},
                                           {230, 150}, boards::kGold);
        b->gameObject()->find("Label")->get<engine::Text>()->fontSize = 52;
        // The press passes on the amount alone, so the friend it is meant for must already have
        // been chosen on the panel.
        b->addListener(panel, [panel, value] {
            boards::playClip("buttonclick");
            panel->OnGiftButtonClick(value);
        });
    }
    engine::Button* cancel = ui::makeButton(amounts, "cancelgift", "CANCEL", {0, -180}, {260, 84}, boards::kTabOff);
    cancel->gameObject()->find("Label")->get<engine::Text>()->color = ui::kTextColour;
    // Cancelling takes the same route as pressing the SEND CHIPS tab, so both go through one piece
    // of code.
    cancel->addListener(panel, [panel] { panel->OnUIButtonClick("send"); });
    amounts->setActive(false);
    panel->giftsPage = amounts;
    return panel;
}

}  // namespace bs
