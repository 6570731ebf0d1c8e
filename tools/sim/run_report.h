// The report of a run: readable text, or one JSON line.
#pragma once

#include <string>
#include <string_view>

#include "sim/simulator.h"

namespace bs::sim {

std::string formatRunText(std::string_view strategy, const RunResult& result);
std::string formatRunJson(std::string_view strategy, const RunResult& result);

// The strategy catalogue, one name and description a line.
std::string formatStrategyList();

}  // namespace bs::sim
