// Reading the printed part of the felt description; members it does not draw are skipped.
#include "table/felt_art.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace bs::table {
namespace {

using nlohmann::json;

// Thrown by the readers below and caught in parseFeltArt, which returns `why` as the load's error.
// The first bad member therefore ends the whole read, and no half-read felt is returned.
struct Bad {
    std::string why;
};

// Only an absent key gives the fallback. A key that is present with another type, null included,
// is an error. `where` is the path of the enclosing object, so a message can read
// "areas[2].labels[0].size must be a number".
float number(const json& j, const char* key, float fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) throw Bad{where + "." + key + " must be a number"};
    return j[key].get<float>();
}

engine::Color color(const json& j, const char* key, engine::Color fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_string()) throw Bad{where + "." + key + " must be a colour text like \"#0B6A3A\""};
    auto c = parseHexColor(j[key].get<std::string>());
    if (!c) throw Bad{where + "." + key + " is not a colour: \"" + j[key].get<std::string>() + "\""};
    return *c;
}

// `art` supplies the default text colour, so the felt's own textColor must be read before any
// label.
FeltLabelArt label(const json& j, const FeltArt& art, const std::string& where) {
    if (!j.is_object()) throw Bad{where + " must be an object"};
    FeltLabelArt l;
    if (!j.contains("text") || !j["text"].is_string()) throw Bad{where + ".text must be a text"};
    l.text = j["text"].get<std::string>();
    if (!j.contains("at") || !j["at"].is_array() || j["at"].size() != 2 || !j["at"][0].is_number() || !j["at"][1].is_number())
        throw Bad{where + ".at must be [x, y]"};
    l.x = j["at"][0].get<float>();
    l.y = j["at"][1].get<float>();
    l.size = number(j, "size", 0.1f, where);
    if (l.size <= 0) throw Bad{where + ".size must be above 0"};
    l.color = color(j, "color", art.textColor, where);
    l.rotation = number(j, "rotation", 0, where);
    if (j.contains("bold")) {
        if (!j["bold"].is_boolean()) throw Bad{where + ".bold must be true or false"};
        l.bold = j["bold"].get<bool>();
    }
    return l;
}

FeltAreaArt area(const json& j, const FeltArt& art, const std::string& where) {
    if (!j.is_object()) throw Bad{where + " must be an object"};
    FeltAreaArt a;
    // A missing rect becomes a null value, which fails the array test below, so missing and
    // malformed rects share one message.
    const json& r = j.contains("rect") ? j["rect"] : json();
    if (!r.is_array() || r.size() != 4) throw Bad{where + ".rect must be [left, top, right, bottom]"};
    for (const auto& v : r)
        if (!v.is_number()) throw Bad{where + ".rect must hold four numbers"};
    a.left = r[0].get<float>(), a.top = r[1].get<float>(), a.right = r[2].get<float>(), a.bottom = r[3].get<float>();
    // Top must be less than bottom, so y grows downwards here. Equal edges are refused too, which
    // leaves every accepted area with a width and a height above 0.
    if (a.right <= a.left || a.bottom <= a.top) throw Bad{where + ".rect is empty or turned inside out"};
    // The key is known to be present, so the cloth fallback is not used. Without the test, an area
    // that names no fill would be given the cloth colour.
    if (j.contains("fill")) a.fill = color(j, "fill", art.cloth, where);
    if (j.contains("outline")) {
        if (!j["outline"].is_boolean()) throw Bad{where + ".outline must be true or false"};
        a.outline = j["outline"].get<bool>();
    }
    if (j.contains("labels")) {
        if (!j["labels"].is_array()) throw Bad{where + ".labels must be a list"};
        for (std::size_t i = 0; i < j["labels"].size(); ++i)
            a.labels.push_back(label(j["labels"][i], art, where + ".labels[" + std::to_string(i) + "]"));
    }
    return a;
}

}  // namespace

// Takes '#' and six or eight hex digits in either case; anything else gives nullopt. "#0B6A3A" has
// 0B = 0 * 16 + 11 = 11, so red is 11 / 255, about 0.043.
std::optional<engine::Color> parseHexColor(std::string_view t) {
    if (t.empty() || t[0] != '#' || (t.size() != 7 && t.size() != 9)) return std::nullopt;
    // Six digits fill only the first three channels, so the fourth, alpha, stays at 1 (opaque).
    float c[4] = {1, 1, 1, 1};
    for (std::size_t k = 0; k * 2 + 1 < t.size(); ++k) {
        int v = 0;
        for (std::size_t d = 0; d < 2; ++d) {
            const char ch = t[1 + k * 2 + d];
            int digit;
            if (ch >= '0' && ch <= '9') digit = ch - '0';
            else if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
            else return std::nullopt;
            v = v * 16 + digit;
        }
        c[k] = static_cast<float>(v) / 255.0f;
    }
    return engine::Color{c[0], c[1], c[2], c[3]};
}

FeltArtLoad parseFeltArt(std::string_view text) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        return {std::nullopt, std::string("not JSON: ") + e.what()};
    }
    // Checks run from the outside in: format and version first, then the felt's own values, then
    // the areas.
    try {
        if (!j.is_object()) throw Bad{"the felt description must be a JSON object"};
        // A format that is present but not a string makes value() throw a json exception, which
        // the last handler turns into an error.
        if (j.value("format", std::string()) != "brightstake-felt") throw Bad{"format must be \"brightstake-felt\""};
        if (!j.contains("version") || !j["version"].is_number_integer() || j["version"].get<int>() != 1)
            throw Bad{"only version 1 of the felt description is understood"};
        FeltArt art;
        if (j.contains("size")) {
            const json& s = j["size"];
            if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number() || s[0].get<float>() <= 0 ||
                s[1].get<float>() <= 0)
                throw Bad{"size must be [width, depth], both above 0"};
            art.width = s[0].get<float>();
            art.depth = s[1].get<float>();
        }
        // These defaults must be settled before the areas are read, because area() and label()
        // take them from `art`.
        art.cloth = color(j, "cloth", art.cloth, "felt");
        art.lineColor = color(j, "lineColor", art.lineColor, "felt");
        art.textColor = color(j, "textColor", art.textColor, "felt");
        art.lineWidth = number(j, "lineWidth", art.lineWidth, "felt");
        // Zero is allowed here, unlike a label's size.
        if (art.lineWidth < 0) throw Bad{"felt.lineWidth must not be negative"};
        if (j.contains("areas")) {
            if (!j["areas"].is_array()) throw Bad{"areas must be a list"};
            for (std::size_t i = 0; i < j["areas"].size(); ++i)
                art.areas.push_back(area(j["areas"][i], art, "areas[" + std::to_string(i) + "]"));
        }
        return {std::move(art), {}};
    } catch (const Bad& bad) {
        // Bad does not derive from std::exception, so it needs its own handler.
        return {std::nullopt, bad.why};
    } catch (const json::exception& e) {
        return {std::nullopt, e.what()};
    }
}

FeltArtLoad loadFeltArt(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, "cannot open " + file.string()};
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // gives an empty text, which is then reported as not JSON.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FeltArtLoad load = parseFeltArt(text);
    // The parser sees only text, so the file's path is put in front of its message here.
    if (!load.art) load.error = file.string() + ": " + load.error;
    return load;
}

}  // namespace bs::table
