// Toasts, dialogs and sounds of the table through GeneralFX; without one they go to the log,
// so a table built without its presentation service still runs.
#include "table/table_feedback.h"

#include "presentation/general_fx.h"
#include "profile/craps_game_var.h"

namespace bs {

void tableToast(const std::string& message, float seconds, engine::GameObject* parent) {
    if (GeneralFX::instance) GeneralFX::instance->ShowToast(message, seconds, parent);
    else CrapsGameVar::LogString("toast (no presentation service): " + message);
}

void tableDialog(const std::string& message) {
    if (GeneralFX::instance) GeneralFX::instance->ShowDialog(message);
    else CrapsGameVar::LogString("dialog (no presentation service): " + message);
}

void tableClip(std::string_view clip) {
    if (GeneralFX::instance) GeneralFX::instance->PlayClip(clip);
}

}  // namespace bs
