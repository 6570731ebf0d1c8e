// Assembly of the multiplayer table scene, from the same pieces as the offline table.
#include "multiplayer/table/multiplayer_scene.h"

#include <array>

#include "multiplayer/table/multiplayer_manager.h"
#include "multiplayer/table/other_player_profile_view.h"
#include "multiplayer/table/scene_background_handler.h"
#include "multiplayer/table/scene_network_handler.h"
#include "presentation/ui_kit.h"
#include "table/craps_table.h"
#include "table/roll/dice_presentation.h"
#include "table/roll/die_face_view.h"
#include "table/roll/history_panel.h"
#include "table/roll/table_scene_frame.h"
#include "table/scene_dealer.h"
#include "table/seat_block.h"
#include "table/seat_table.h"

namespace bs {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// The band above the felt holds everything of the interface but the local seat and the chip
// bar, in two rows that nothing crosses in any of the three camera views: the top bar's
// buttons at both ends of the upper row with the last rolls and the table limit between them,
// and below it the other three seats, kept off the dealer's rack in the middle of the far rail.
constexpr float kOtherSeatScale = 0.75f;
constexpr std::array<Vec2, 3> kOtherSeats{{{-770, 370}, {-420, 370}, {470, 370}}};
constexpr Vec2 kLastRolls{-390, 490};
constexpr float kLastRollsScale = 0.8f;
// The roll's faces sit right of the rack, over the rail, where the result view shows carpet.
constexpr Vec2 kDiceFaces{740, 215};
constexpr float kDiceFacesScale = 0.75f;

void moveTo(GameObject* object, Vec2 at, float scale) {
    if (!object) return;
    object->localPosition = {at.x, at.y, 0};
    object->localScale = {scale, scale, 1};
}

// The shared table pieces come placed for the offline table, which has one seat and no
// room code: here they move into the band.
void layOutBand(GameObject* canvas, GameObject* lastRolls, GameObject* faces) {
    for (std::size_t i = 0; i < kOtherSeats.size(); ++i)
        moveTo(canvas->find("SeatPanel" + std::to_string(i + 1)), kOtherSeats[i], kOtherSeatScale);
    moveTo(canvas->find("last5Back"), kLastRolls, kLastRollsScale);
    moveTo(lastRolls, kLastRolls, kLastRollsScale);
    moveTo(faces, kDiceFaces, kDiceFacesScale);
}

const char* kRulesText =
    "Four seats share the table. Bets open when a round starts and close when the clock "
    "runs out; the dice are the server's. Every seat's bets are settled by the same rules "
    "as the offline tables. Tap a chip, then the layout; tap CLEAR, then a bet, to take it back.";

struct Clock {
    GameObject* group = nullptr;
    engine::Image* ring = nullptr;
    engine::Text* text = nullptr;
};

// The betting clock: the seconds over a bar that runs down with them, in the room left of the
// felt, clear of the seat panels along the top. The bar takes the seconds' colour, so it stays
// under the digits rather than behind them.
Clock makeClock(GameObject* canvas) {
    Clock c;
    c.group = GameObject::create("Timer", canvas);
    ui::place(c.group, {-850, 205}, {170, 170});
    engine::Image* back = ui::makeImage(c.group, "RingBack", "", {}, {170, 170}, Color{0, 0, 0, 0.55f});
    back->raycastTarget = false;
    engine::Image* track = ui::makeImage(c.group, "RingTrack", "", {0, -60}, {140, 16}, Color{1, 1, 1, 0.15f});
    track->raycastTarget = false;
    c.ring = ui::makeImage(c.group, "ring", "", {0, -60}, {140, 16}, Color{1.0f, 0.85f, 0.2f, 1});
    c.ring->filled = true;
    c.ring->fillAmount = 0;
    c.ring->raycastTarget = false;
    c.text = ui::makeText(c.group, "clockText", "", {0, 15}, {150, 90}, 60);
    c.text->bold = true;
    // A clock with nothing to count shows no empty box.
    for (engine::Image* part : {back, track})
        part->gameObject()->addWith<BackdropWhileShowing>([&](BackdropWhileShowing& b) {
            b.content = c.text->gameObject();
            b.opacity = part->color.a;
        });
    c.group->setActive(false);
    return c;
}

struct PrivateRoomPieces {
    GameObject* objects = nullptr;
    engine::Text* code = nullptr;
    GameObject* friends = nullptr;
    GameObject* container = nullptr;
    engine::Button* invite = nullptr;
    engine::Button* refresh = nullptr;
};

// The room code with the invite button, under the table limit between the seats, and the
// friend list it opens.
PrivateRoomPieces makePrivateRoom(GameObject* canvas) {
    PrivateRoomPieces p;
    p.objects = ui::makePanel(canvas, "PrivateRoomObjects", {480, 70}, Color{0, 0, 0, 0.55f}, {0, 430});
    p.code = ui::makeText(p.objects, "PrivateRoomCodetext", "", {-65, 0}, {330, 64}, 28);
    p.invite = ui::makeButton(p.objects, "invite", "INVITE", {170, 0}, {120, 58});
    p.objects->setActive(false);
    p.friends = ui::makePanel(canvas, "FriendListPanel", {800, 760}, ui::kPanelColour);
    ui::makeText(p.friends, "Title", "INVITE FRIENDS", {0, 330}, {700, 70}, ui::kTitleFont, ui::kButtonColour);
    p.container = GameObject::create("InviteContainer", p.friends);
    ui::place(p.container, {0, 220}, {760, 560});
    p.refresh = ui::makeButton(p.friends, "refresh", "REFRESH", {0, -320}, {240, 80});
    engine::Button* close = ui::makeCloseButton(p.friends, "friendsclose", {800, 760});
    GameObject* panel = p.friends;
    close->addListener([panel] { panel->setActive(false); });
    p.friends->setActive(false);
    return p;
}

}  // namespace

void buildMultiplayerTableScene(engine::Scene& /*scene*/) {
    TableSceneLook look;
    look.limitSize = {400, 60};
    look.limitFont = 34;
    // The net gain shows in the result view, above the felt and below the rack.
    look.netGainSize = {480, 90};
    look.netGainAt = {0, 290};
    look.netGainFont = 48;
    look.platedButtons = false;
    Clock clock;
    TableSceneFrame frame = beginTableScene(TableMode::Multiplayer, look, [&clock](TableSceneFrame& f) {
        clock = makeClock(f.canvas);
        layOutBand(f.canvas, f.strip, f.faces.panel);
    });
    GameObject* canvas = frame.canvas;
    const TableLayer& layer = frame.layer;
    if (GameObject* row = frame.history->duplicateHistory)
        for (const char* name : {"Die1", "Die2"})
            if (GameObject* die = row->findDeep(name)) addDieFaceView(die);
    const PrivateRoomPieces room = makePrivateRoom(canvas);
    addPopUpParents(frame);

    addSceneObject(frame, TableMode::Multiplayer, "MultiplayerScene", clock.group);
    GameObject* scene = frame.scene;

    auto* manager = scene->addWith<Craps_MultiplayerScene3DManager>([&](Craps_MultiplayerScene3DManager& m) {
        m.BackBtn = frame.back->gameObject();
        m.PayOutBtn = frame.payout->gameObject();
        m.RewardToastParent = frame.rewardParent;
        m.cameraObject = frame.camera;
        m.PrivateRoomObjects = room.objects;
        m.PrivateRoomCodetext = room.code;
        m.FriendListPanel = room.friends;
        m.InviteContainer = room.container;
    });
    manager->RulesPage =
        makeRulesPage(canvas, "HOW TO PLAY ONLINE", kRulesText, manager, [manager] { manager->OnRulesBtnClick(); });
    auto* handler = scene->addWith<Craps_SceneBackgroundHandler3D>([&](Craps_SceneBackgroundHandler3D& h) {
        h.buttonsToSwitch = {frame.done, frame.rules};
        h.TableMaxBetLimit = frame.limit;
        h.last5Parent = frame.strip;
        h.toastpanel = frame.toasts;
        h.presenter = frame.presenter;
        h.clockText = clock.text;
        h.ring = clock.ring;
        h.Timer = clock.group;
    });
    scene->addWith<Craps_SceneNetworkHandler3D>([&](Craps_SceneNetworkHandler3D& n) {
        n.NetGain = frame.netGain;
        n.NetGainText = frame.netGainText;
        n.table = static_cast<Craps_SceneTable3D*>(layer.table);
        n.seats = static_cast<Craps_SceneVar3D*>(layer.seatTable);
        n.dealer = static_cast<Craps_SceneDealer3D*>(layer.dealer);
    });

    frame.done->addListener(manager, [manager] { manager->OnDoneBtnClick(); });
    frame.rules->addListener(manager, [manager] { manager->OnRulesBtnClick(); });
    frame.payout->addListener(manager, [manager] { manager->OnRulesBtnClick(); });
    connectBack(frame, handler, [handler] { handler->goBack(); });
    room.invite->addListener(manager, [manager] { manager->OnButtonClick("invite"); });
    room.refresh->addListener(manager, [manager] { manager->OnButtonClick("refresh"); });

    buildOtherPlayerProfile(canvas, scene, layer.seats, layer.table);

    endTableScene(frame, handler->loadingScreen);
}

}  // namespace bs
