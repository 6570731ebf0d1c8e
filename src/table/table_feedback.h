// What the tables and seats show and play through the scene's presentation service.
#pragma once

#include <string>
#include <string_view>

#include "engine/object.h"

namespace bs {

// A toast inside `parent` (the interface root when null).
void tableToast(const std::string& message, float seconds, engine::GameObject* parent);
// A timed dialog whose one button only closes it.
void tableDialog(const std::string& message);
void tableClip(std::string_view clip);

}  // namespace bs
