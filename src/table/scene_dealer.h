// The dealer of a table scene: the rules engine's dealer with the game-wide phase and the daily
// task flags of the profile. Craps_Offline3DDealer and Craps_SceneDealer3D are its two names.
#pragma once

#include <memory>

#include "engine/object.h"
#include "rules/dealer.h"
#include "table/table_mode.h"

namespace bs {

class CrapsDealer3D : public engine::Component {
public:
    TableMode mode() const { return mode_; }

    // The phase the dice are thrown in, also copied to CrapsGameVar.ComeOut and Marker.
    void SetCurrentTableSettings(bool comeRoll, int marker);
    // Settles one book with the profile's active task numbers and raises the profile's daily
    // flags that the roll met. The lists are the dealer's own and valid until the next call.
    const rules::SettlementLists& rollForPlayer(const rules::BetBook& book, int dice1, int dice2);

    const rules::Dealer& dealer() const { return dealer_; }

    void awake() override;
    void onDestroy() override;

protected:
    explicit CrapsDealer3D(TableMode mode) : mode_(mode) {}
    virtual void registerInstance(bool on) = 0;

private:
    TableMode mode_;
    rules::Dealer dealer_;
};

class Craps_Offline3DDealer final : public CrapsDealer3D {
public:
    static inline Craps_Offline3DDealer* instance = nullptr;
    Craps_Offline3DDealer() : CrapsDealer3D(TableMode::Offline) {}
    std::unique_ptr<engine::Component> clone() const override { return std::make_unique<Craps_Offline3DDealer>(*this); }

protected:
    void registerInstance(bool on) override;
};

class Craps_SceneDealer3D final : public CrapsDealer3D {
public:
    static inline Craps_SceneDealer3D* instance = nullptr;
    Craps_SceneDealer3D() : CrapsDealer3D(TableMode::Multiplayer) {}
    std::unique_ptr<engine::Component> clone() const override { return std::make_unique<Craps_SceneDealer3D>(*this); }

protected:
    void registerInstance(bool on) override;
};

}  // namespace bs
