// The seat table of a table scene: the table model (the five seat records with their books, the
// phase, bets open, the limit and chip values), the seat objects of seats 0 to 3 that show it, and
// the table's four chip values. Craps_Offline3DSceneVar and Craps_SceneVar3D are its two names.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "table/craps_player_3d.h"
#include "table/table_model.h"
#include "table/table_mode.h"

namespace bs {

class CrapsSeatBlock3D;

class CrapsSeatTable3D : public engine::Component {
public:
    static constexpr int kRecordCount = table::kRecordCount;
    static constexpr int kSeatCount = table::kSeatCount;

    std::string roundID;
    std::int32_t lowChipValue = 0;
    std::int32_t midLowChipValue = 0;
    std::int32_t midHighChipValue = 0;
    std::int32_t highChipValue = 0;
    // The seat objects of seats 0 to 3; the offline scene uses block1 only.
    engine::Ref<CrapsSeatBlock3D> block1, block2, block3, block4;

    TableMode mode() const { return mode_; }

    // The table's state. Every change of a seat's money or book is an event applied here at
    // once; the seat objects animate it afterwards.
    table::TableModel& model() { return model_; }
    const table::TableModel& model() const { return model_; }

    // The four chip values in that order; the round id comes from the game-wide store entry
    // "roundid" (the argument is not used). Then the table rebuilds its chip buttons.
    void Setvalidchips(std::int64_t chiplow, std::int64_t chipmidlow, std::int64_t chipmidhigh,
                       std::int64_t chiphigh, const std::string& roundid);
    std::array<std::int64_t, 4> chipValues() const;

    void SetBlockInfo(int index, const CrapsPlayer3D& record);
    // The record at the index (indices 0 to 4); null outside them.
    CrapsPlayer3D* GetBlockInfo(int index);
    // The record of the seat holding the token (compared ignoring case); null when none does.
    CrapsPlayer3D* GetBlockInfo(std::string_view token);

    // The seat object of index 0 to 3; null otherwise.
    CrapsSeatBlock3D* GetPlayerBlock(int index) const;
    // The first seat object of seats 0 to 3 whose record's token equals `token` exactly.
    CrapsSeatBlock3D* GetPlayerBlock(std::string_view token) const;
    // The first index 0 to 4 whose record's token equals `token` ignoring case; -1 if none.
    int Token2Index(std::string_view token) const;

    // The seat table of a mode's scene, or null while none is open.
    static CrapsSeatTable3D* of(TableMode mode);

    void awake() override;
    void onDestroy() override;

protected:
    explicit CrapsSeatTable3D(TableMode mode) : mode_(mode), model_(mode) {}
    virtual void registerInstance(bool on) = 0;

private:
    TableMode mode_;
    table::TableModel model_;
};

// The offline table's seat table (one seat, block1).
class Craps_Offline3DSceneVar final : public CrapsSeatTable3D {
public:
    static inline Craps_Offline3DSceneVar* instance = nullptr;
    Craps_Offline3DSceneVar() : CrapsSeatTable3D(TableMode::Offline) {}
    std::unique_ptr<engine::Component> clone() const override;

protected:
    void registerInstance(bool on) override;
};

// The multiplayer table's seat table (four seats).
class Craps_SceneVar3D final : public CrapsSeatTable3D {
public:
    static inline Craps_SceneVar3D* instance = nullptr;
    Craps_SceneVar3D() : CrapsSeatTable3D(TableMode::Multiplayer) {}
    std::unique_ptr<engine::Component> clone() const override;

protected:
    void registerInstance(bool on) override;
};

}  // namespace bs
