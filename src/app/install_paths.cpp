// Finding the installed data from the program's own path.
#include "app/install_paths.h"

#include <system_error>

#include "engine/settings.h"

namespace bs::app {

// Turns the running program's own path into its install's data folder, then fills the asset and
// font settings from it where they are still empty. A program at /opt/x/bin/game gives
// /opt/x/share/brightstake, accepted only if it holds assets.
std::filesystem::path installedDataDir() {
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty()) return {};
    const auto data = program.parent_path().parent_path() / "share" / "brightstake";
    if (!std::filesystem::is_directory(data / "assets", ec)) return {};
    return data;
}

void useInstalledData() {
    const auto data = installedDataDir();
    if (data.empty()) return;
    if (engine::Settings::get("assets.dir", "").empty()) engine::Settings::set("assets.dir", (data / "assets").string());
    std::error_code ec;
    // installedDataDir checks only for assets, so the fonts folder is tested separately.
    if (engine::Settings::get("fonts.dir", "").empty() && std::filesystem::is_directory(data / "fonts", ec)) {
        engine::Settings::set("fonts.dir", (data / "fonts").string());
    }
}

}  // namespace bs::app
