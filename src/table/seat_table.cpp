// The seat table: records by index and token, seat objects, chip values.
#include "table/seat_table.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "profile/craps_game_var.h"
#include "profile/craps_global_var.h"
#include "table/craps_table.h"
#include "table/seat_block.h"

namespace bs {
namespace {

// The seat table keeps chip values in 32 bits, as the chip buttons and the book do.
std::int32_t chipValue32(std::int64_t value) {
    // Values outside the range are logged and moved to the nearest end: 3,000,000,000 becomes
    // 2,147,483,647 and -5 becomes 0.
    constexpr std::int64_t top = std::numeric_limits<std::int32_t>::max();
    if (value > top || value < 0) {
        CrapsGameVar::LogString("chip value " + std::to_string(value) + " does not fit a chip; clamped");
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, top));
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

void CrapsSeatTable3D::awake() {
    // A new table scene starts with five fresh records and the table's limit.
    model_ = table::TableModel(mode_);
    // The limit is set after the model is replaced, since the new model would otherwise discard
    // it.
    model_.upperLimit = CrapsGameVar::joinedUpperLimit;
    // Registering comes last, so of() hands out this table only once its model is ready.
    registerInstance(true);
}

void CrapsSeatTable3D::onDestroy() { registerInstance(false); }

void CrapsSeatTable3D::Setvalidchips(std::int64_t chiplow, std::int64_t chipmidlow, std::int64_t chipmidhigh,
                                     std::int64_t chiphigh, const std::string& /*roundid*/) {
    lowChipValue = chipValue32(chiplow);
    midLowChipValue = chipValue32(chipmidlow);
    midHighChipValue = chipValue32(chipmidhigh);
    highChipValue = chipValue32(chiphigh);
    // The model keeps its own copy of the values, so it is refreshed after all four fields are
    // set.
    model_.chipValues = chipValues();
    // The current roundID is passed as the default and so survives a missing entry.
    roundID = Craps_GlobalVar::Get<std::string>("roundid", roundID);
    // The buttons are labelled from CrapsGameVar::ChipValue, not from the fields set above.
    if (CrapsTable3D* table = CrapsTable3D::of(mode())) table->setChipVlues();
}

std::array<std::int64_t, 4> CrapsSeatTable3D::chipValues() const {
    return {lowChipValue, midLowChipValue, midHighChipValue, highChipValue};
}

void CrapsSeatTable3D::SetBlockInfo(int index, const CrapsPlayer3D& record) {
    if (index < 0 || index >= kRecordCount) {
        CrapsGameVar::LogString("seat record index " + std::to_string(index) + " is out of range");
        return;
    }
    // Only the record is replaced; whatever else the model holds for the seat stays.
    model_.seats[static_cast<std::size_t>(index)].record = record;
}

// The pointer leads into the model itself, so a write through it changes the table's state
// directly.
CrapsPlayer3D* CrapsSeatTable3D::GetBlockInfo(int index) {
    if (index < 0 || index >= kRecordCount) return nullptr;
    return &model_.seats[static_cast<std::size_t>(index)].record;
}

// An unknown token gives index -1, which the range check turns into null.
CrapsPlayer3D* CrapsSeatTable3D::GetBlockInfo(std::string_view token) { return GetBlockInfo(Token2Index(token)); }

CrapsSeatBlock3D* CrapsSeatTable3D::GetPlayerBlock(int index) const {
    switch (index) {
        case 0: return block1.get();
        case 1: return block2.get();
        case 2: return block3.get();
        case 3: return block4.get();
        // Index 4 ends here: it has a record but no seat object.
        default: return nullptr;
    }
}

// Unlike the record lookup by token, this one respects case: for a seat holding "Ab", the token
// "ab" finds the record but no seat object.
CrapsSeatBlock3D* CrapsSeatTable3D::GetPlayerBlock(std::string_view token) const {
    for (int i = 0; i < kSeatCount; ++i)
        if (model_.seats[static_cast<std::size_t>(i)].record.token == token) return GetPlayerBlock(i);
    return nullptr;
}

int CrapsSeatTable3D::Token2Index(std::string_view token) const { return model_.seatOf(token); }

// Each mode has its own static instance, so an offline and a multiplayer table do not replace each
// other.
CrapsSeatTable3D* CrapsSeatTable3D::of(TableMode mode) {
    if (isMultiplayer(mode)) return Craps_SceneVar3D::instance;
    return Craps_Offline3DSceneVar::instance;
}

std::unique_ptr<engine::Component> Craps_Offline3DSceneVar::clone() const {
    return std::make_unique<Craps_Offline3DSceneVar>(*this);
}

// Only the registered table may clear the pointer; if a new scene's table registers before the old
// one is destroyed, the new entry survives.
void Craps_Offline3DSceneVar::registerInstance(bool on) {
    if (on) instance = this;
    else if (instance == this) instance = nullptr;
}

std::unique_ptr<engine::Component> Craps_SceneVar3D::clone() const { return std::make_unique<Craps_SceneVar3D>(*this); }

// Follows the same rule as the offline table, on this class's own instance.
void Craps_SceneVar3D::registerInstance(bool on) {
    if (on) instance = this;
    else if (instance == this) instance = nullptr;
}

}  // namespace bs
