// Small hand-made regions and paths to the layout assets for the table layout tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "table/table_gui_layout.h"

namespace bs::testing_layout {

namespace qs = Quillmarsh::Scripts;

// A region of the given size centred on (x, y) in reference space.
inline qs::Craps_VirtualButtonObject region(const std::string& name, float x, float y, float width, float height,
                                            bool interactable = true) {
    qs::Craps_VirtualButtonObject b;
    b.virtualRectTransform.name = name;
    b.virtualRectTransform.localPosition = {x, y, 0};
    b.virtualRectTransform.rect = {-width / 2, -height / 2, width, height};
    b.interactable = interactable;
    return b;
}

inline std::filesystem::path sourceDir() {
    const char* dir = std::getenv("BRIGHTSTAKE_SOURCE_DIR");
    return dir && *dir ? dir : BS_TABLE_LAYOUT_SOURCE_DIR;
}

inline std::filesystem::path feltFile() { return sourceDir() / "assets/table/felt.json"; }
inline std::filesystem::path layoutFile() { return sourceDir() / "assets/table/layout.json"; }

}  // namespace bs::testing_layout
