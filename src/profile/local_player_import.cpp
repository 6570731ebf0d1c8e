// The one-time import of balance and level from another app's shared-preferences file.
#include <filesystem>
#include <fstream>

#include <pugixml.hpp>

#include "engine/settings.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "profile/stored_text.h"

namespace bs {
namespace {

// Package and file names come from the settings; only plain names may become part of the
// path, so no setting can point the import outside its root.
bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
            return false;
    return true;
}

}  // namespace

void LocalPlayer::importPreferences(std::string_view packageName, std::string_view dataName) {
    if (!isPlainName(packageName) || !isPlainName(dataName)) {
        CrapsGameVar::LogString("profile import: \"" + std::string(packageName) + "\" is not a package name, skipped");
        return;
    }
    const std::filesystem::path file = std::filesystem::path(engine::Settings::get("import.root", "/data/data/")) /
                                       packageName / "shared_prefs" / (std::string(dataName) + ".xml");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        CrapsGameVar::LogString("profile import: no file at " + file.string());
        return;
    }

    std::ifstream in(file);
    std::string text, line;
    while (std::getline(in, line)) text += line + "\n";
    if (in.bad()) {
        CrapsGameVar::LogString("profile import: cannot read " + file.string());
        return;
    }
    CrapsGameVar::LogString(text);

    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(text.c_str());
    if (!parsed) {
        CrapsGameVar::LogString("profile import: " + file.string() + " is not valid XML (" + parsed.description() +
                                "), skipped");
        return;
    }
    for (const pugi::xml_node& entry : doc.document_element().children()) {
        if (entry.type() != pugi::node_element) continue;
        const pugi::xml_attribute nameAttr = entry.attribute("name");
        const pugi::xml_attribute valueAttr = entry.attribute("value");
        // Stored strings carry their value as element text and are not ours to read.
        if (!nameAttr || !valueAttr) continue;
        const std::string_view key = nameAttr.value();
        if (key != "BALANCE" && key != "currentlevel") continue;
        const auto value = parseInt64Text(valueAttr.value());
        if (!value) {
            CrapsGameVar::LogString("profile import: " + std::string(key) + " \"" + valueAttr.value() +
                                    "\" is not a number, skipped");
            continue;
        }
        if (key == "BALANCE") {
            balance(*value);
            CrapsGameVar::LogString(std::string(key) + " is " + valueAttr.value());
        } else {
            level(*value);
        }
    }
}

}  // namespace bs
