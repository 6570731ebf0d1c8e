// What both round drivers do when a step of a round fails (a sound device that throws, a save
// that cannot reach the disk): the round ends as it stands instead of taking the driver with it.
#pragma once

#include <exception>
#include <functional>
#include <string_view>

namespace bs {

class CrapsSeatTable3D;

// Runs one mending step; an exception from it is logged under `what` and the caller goes on.
// True when the step ran through.
bool runRoundStep(std::string_view what, const std::function<void()>& step);

// Logs the failure that ended a round's showing early.
void logRoundFailure(std::string_view table, std::exception_ptr failure);

// Every seat of the table shows the model as it stands (lines drawn with what they hold, no
// chips on their way home), after a showing that broke off.
void showSeatsAsModel(CrapsSeatTable3D& seats);

}  // namespace bs
