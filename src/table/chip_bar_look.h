// The look of the chip bar: the chosen chip stands raised above the others with the ring
// around it, and while clear mode is on no chip is raised and the clear button is lit.
// It only follows the table's choice (CrapsTable3D::Previouschip, ToggeleClearBtn), so the
// betting code stays free of drawing.
#pragma once

#include "engine/object.h"

namespace bs {

class CrapsTable3D;

class ChipBarLook : public engine::Behaviour<ChipBarLook> {
public:
    engine::Ref<CrapsTable3D> table;
    void update() override;

    static constexpr float kRaise = 18;         // reference pixels the chosen chip rises
    static constexpr float kRaisedScale = 1.12f;
};

}  // namespace bs
