// The table's life: registering, choosing and loading the table model, reading its layout.
#include "table/craps_table.h"

#include <array>

#include "engine/engine.h"
#include "engine/render.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "table/seat_block.h"
#include "table/seat_table.h"
#include "table/table_gui.h"
#include "table/table_speed.h"

namespace bs {
namespace {

// Which model and floor a joined room shows, by room index - 2.
constexpr std::array<int, 10> kRoomLook = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5};

// Sets up a table and ties its betting code to the seat model. awake registers the instance and
// picks floor and model by room: index 2 gives look 1, index 11 look 5, and anything outside that
// range look 0. start empties the lookup tables and launches the load, which clones the model a
// frame later and reads its layout after a further second; taps are connected there. The accessors
// fetch the seat table anew at each call and fall back to neutral values without one.
int roomLook() {
    const int i = CrapsGameVar::joinedRoomIndex - 2;
    return i >= 0 && i < static_cast<int>(kRoomLook.size()) ? kRoomLook[static_cast<std::size_t>(i)] : 0;
}

}  // namespace

// The result can be null, since a table takes its pointer back in onDestroy.
CrapsTable3D* CrapsTable3D::of(TableMode mode) {
    if (isMultiplayer(mode)) return Craps_SceneTable3D::instance;
    return Craps_Offline3DTable::instance;
}

void CrapsTable3D::awake() {
    registerInstance(true);
    tableBets.clear();
    lineButtonList.clear();
    const int look = roomLook();
    // The look wraps round the list: look 5 with three floors gives floor 2. The test for an empty
    // list also keeps the remainder from dividing by zero.
    floorIndex_ = FloorMaterials.empty() ? 0 : look % static_cast<int>(FloorMaterials.size());
    tableModelIndex_ = TableObjects.empty() ? 0 : look % static_cast<int>(TableObjects.size());
    // The bots' display names are the names of their pictures.
    botNamesUnconverted.clear();
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole string
    // becomes the name.
    for (const std::string& picture : botImages) botNamesUnconverted.push_back(picture.substr(picture.find_last_of('/') + 1));
    if (engine::GameObject* f = floor.get(); f && !FloorMaterials.empty())
        if (auto* mesh = f->get<engine::MeshRenderer>()) mesh->texture = FloorMaterials[static_cast<std::size_t>(floorIndex_)];
}

void CrapsTable3D::start() {
    previousChip = "lowChipValue";
    linePosition.clear();
    onMarkerPosDict.clear();
    FactorObjects.clear();
    readPuckPositions();
    // Paired with restoreTableSpeed in onDestroy.
    applyTableSpeed();
    startTask(loadTableModel());
}

void CrapsTable3D::onDestroy() {
    restoreTableSpeed();
    // Cut so that the model's click event no longer calls into this table once it is gone.
    tapConnection_.disconnect();
    registerInstance(false);
}

Quillmarsh::Scripts::Craps_TableGUI* CrapsTable3D::tableGUI() const {
    engine::GameObject* model = loadedModel_.get();
    return model ? model->getInChildren<Quillmarsh::Scripts::Craps_TableGUI>(true) : nullptr;
}

void CrapsTable3D::readPuckPositions() {
    engine::GameObject* parent = onMarkParent.get();
    if (!parent) return;
    // emplace keeps the first entry, so of two children with the same name the later one is
    // ignored.
    for (const auto& child : parent->children()) onMarkerPosDict.emplace(child->name, child->localPosition);
}

engine::Task CrapsTable3D::loadTableModel() {
    // The model becomes ready on the next frame, as a background load would.
    co_await engine::NextFrame{};
    engine::GameObject* templ =
        TableObjects.empty() ? nullptr : TableObjects[static_cast<std::size_t>(tableModelIndex_)].get();
    if (!templ) {
        CrapsGameVar::LogString("the table has no table model to load");
        co_return;
    }
    engine::GameObject* parent = tableModelParent ? tableModelParent.get() : gameObject();
    engine::GameObject* model = templ->clone(parent);
    model->localScale = templ->localScale;
    model->setSiblingIndex(0);
    model->setActive(true);
    loadedModel_ = model;
    if (loadingScreen) loadingScreen->setActive(false);
    // Emitted a second before readLayout runs, so listeners can't yet count on the line regions or
    // chip positions.
    onTableLoaded.emit();

    co_await engine::WaitSeconds{1};
    readLayout();
}

void CrapsTable3D::readLayout() {
    auto* gui = tableGUI();
    if (!gui) {
        CrapsGameVar::LogString("the table model has no hit-testing layer");
        return;
    }
    // The walk ends at the first null region. Several regions may share a name, so each name holds
    // a list of them.
    for (int i = 0; Region* region = gui->GetBLinesButtonLayerByIndex(i); ++i)
        lineButtonList[region->name()].push_back(region);
    for (int i = 0;; ++i) {
        const auto chipPos = gui->GetBetChipsLayerByIndex(i);
        if (!chipPos) break;
        const engine::Vec3 at{chipPos->position.x, chipPos->position.y, chipPos->position.z};
        // Only the first position for a name counts; a repeat changes neither map.
        if (linePosition.emplace(chipPos->name, at).second) tableBets[chipPos->name].linePosition = at;
    }
    isTableLoaded = true;
    // Guards against a second handler if the layout is read again, which would book one tap twice.
    if (!tapConnection_.connected())
        tapConnection_ = gui->OnLinesButtonLayerButtonClickEvent.connect(this, [this](Region& region) { OnLineClicked(region); });
    SetTableValidBets(true, 0);
}

CrapsSeatTable3D* CrapsTable3D::seatTable() const { return CrapsSeatTable3D::of(mode_); }

table::TableModel* CrapsTable3D::model() const {
    CrapsSeatTable3D* seats = seatTable();
    return seats ? &seats->model() : nullptr;
}

bool CrapsTable3D::canBet() const {
    const table::TableModel* m = model();
    return m && m->canBet;
}

void CrapsTable3D::setCanBet(bool open) {
    table::TableModel* m = model();
    if (!m) return;
    // Hands the model its own phase back, so opening bets this way announces no new point.
    if (open) m->apply(table::RoundStarted{m->phase});
    else m->apply(table::BetsClosed{});
}

bool CrapsTable3D::isComeOutRoll() const {
    const table::TableModel* m = model();
    // Without a model the table counts as being on the come-out roll, in line with marker() giving
    // 0.
    return !m || m->phase.isComeOutRoll;
}

int CrapsTable3D::marker() const {
    const table::TableModel* m = model();
    return m ? m->phase.marker : 0;
}

CrapsSeatBlock3D* CrapsTable3D::seat(int index) const {
    CrapsSeatTable3D* seats = seatTable();
    return seats ? seats->GetPlayerBlock(index) : nullptr;
}

CrapsPlayer3D* CrapsTable3D::localRecord() const {
    CrapsSeatTable3D* seats = seatTable();
    return seats ? seats->GetBlockInfo(0) : nullptr;
}

std::int32_t CrapsTable3D::localBet(std::string_view line) const {
    const table::TableModel* m = model();
    // Seat 0 is the local player's, as in localRecord.
    return m ? m->seats[0].bet(line) : 0;
}

void CrapsTable3D::placeLocal(const std::string& line, std::int32_t amount) {
    // A connected listener takes the bet over entirely, and the seat block below is not asked, so
    // a chip is never placed by both.
    if (!placeLocalBet.empty()) {
        placeLocalBet.emit(line, amount);
        return;
    }
    CrapsSeatTable3D* seats = seatTable();
    // The block is found by the player's server id, not by index 0. If there is none, nothing is
    // placed.
    if (CrapsSeatBlock3D* local = seats ? seats->GetPlayerBlock(LocalPlayer::serverID()) : nullptr)
        local->startTask(local->PlaceChip(line, amount));
}

void CrapsTable3D::clearLocal(const std::string& line) {
    // Same hand-over as in placeLocal: with a listener connected, the clear goes to it alone.
    if (!clearLocalBet.empty()) {
        clearLocalBet.emit(line);
        return;
    }
    CrapsSeatTable3D* seats = seatTable();
    if (CrapsSeatBlock3D* local = seats ? seats->GetPlayerBlock(LocalPlayer::serverID()) : nullptr)
        local->startTask(local->ClearLine(line));
}

void Craps_Offline3DTable::awake() {
    CrapsTable3D::awake();
    interim_rounds = 0;
    loseCounter = 0;
    win = false;
}

// Clears the pointer only while it still names this table, so an old table destroyed after a new
// one has awoken does not unregister the new one.
void Craps_Offline3DTable::registerInstance(bool on) {
    if (on) instance = this;
    else if (instance == this) instance = nullptr;
}

// The marker is dropped here: the call goes on to the base form without it, so the value passed
// has no effect offline.
void Craps_Offline3DTable::SetLineActiviy(std::string_view line, bool active, int /*marker*/, bool dontindicate) {
    CrapsTable3D::SetLineActiviy(line, active, dontindicate);
}

// Kept apart from the offline pointer, which lets of() choose by mode. The same guard protects a
// newer table from an older one's removal.
void Craps_SceneTable3D::registerInstance(bool on) {
    if (on) instance = this;
    else if (instance == this) instance = nullptr;
}

}  // namespace bs
