// A table model with one active seat, for the bet check and event tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "table/table_model.h"

namespace bs::test {

inline table::TableModel seatedModel(TableMode mode, std::int64_t money, rules::Phase phase = rules::Phase::comeOut()) {
    table::TableModel model(mode);
    model.upperLimit = 1'000'000;
    model.chipValues = {10, 50, 100, 500};
    CrapsPlayer3D record;
    record.token = "Player-1";
    record.active = true;
    record.money = money;
    model.apply(table::SeatTaken{0, record});
    model.apply(table::RoundStarted{phase});
    return model;
}

// Books lines without touching money, as a table's state arrives.
inline void restore(table::TableModel& model, const std::vector<std::pair<std::string, std::int32_t>>& lines, int seat = 0) {
    for (const auto& [line, amount] : lines) model.apply(table::BetRestored{seat, line, amount});
}

}  // namespace bs::test
