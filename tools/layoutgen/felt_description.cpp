// Reader of the felt description, strict about every member so that a typing slip in the
// hand-written file is an error with its place and not a silently missing spot.
#include "felt_description.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

namespace bs::layoutgen {
namespace {
using nlohmann::json;

// Walks the parsed JSON from the top object down and fills a FeltDescription, checking shape, type
// and range on the way. Each step returns false or null on failure, and callers stop at once, so
// the first problem ends the reading. Paths are built up alongside the descent, so an error names
// its place, as in "areas[2].labels[0].at". Order matters in two spots: the text colour is read
// before the areas, and an area's rectangle before its labels, since labels depend on both. The
// free functions wrap this in parsing and file access.
class Reader {
public:
    std::string error;

    // Returns false so that a check can report and give up in one statement. Only the first
    // message is kept; an empty path stands for the whole document and is shown as "felt".
    bool fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = (path.empty() ? std::string("felt") : path) + ": " + what;
        return false;
    }

    // At the top level the path is empty and the key stands alone, without a leading dot.
    static std::string join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
    static std::string at(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

    // An object whose members all come from `allowed`.
    bool object(const json& j, const std::string& path, std::initializer_list<std::string_view> allowed) {
        if (!j.is_object()) return fail(path, "expected an object");
        for (const auto& [key, value] : j.items())
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
                return fail(path, "unknown member \"" + key + "\"");
        return true;
    }

    // Returns null both for a missing required member, which is recorded as an error, and for a
    // missing optional one, which is not. A member present with the value null is returned like
    // others and then fails its type check.
    const json* member(const json& o, const char* key, const std::string& path, bool required = true) {
        const auto it = o.find(key);
        if (it != o.end()) return &*it;
        if (required) fail(path, std::string("missing member \"") + key + "\"");
        return nullptr;
    }

    // Writes the result only on success, so a default already in it survives a failure.
    bool number(const json& j, const std::string& path, double& out) {
        if (!j.is_number()) return fail(path, "expected a number");
        const double v = j.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > 1e6) return fail(path, "number out of range");
        out = v;
        return true;
    }

    bool number(const json& o, const char* key, const std::string& path, double& out, bool required = true) {
        const json* j = member(o, key, path, required);
        // A missing member counts as success only when it is optional; the caller's default then
        // stays in place.
        return j ? number(*j, join(path, key), out) : !required;
    }

    bool positive(const json& o, const char* key, const std::string& path, double& out) {
        if (!number(o, key, path, out)) return false;
        return out > 0 || fail(join(path, key), "must be above 0");
    }

    // The length must match exactly. On failure the earlier elements may already have been
    // written, so callers must not use the output then.
    bool numbers(const json& j, const std::string& path, double* out, std::size_t count) {
        if (!j.is_array() || j.size() != count) return fail(path, "expected " + std::to_string(count) + " numbers");
        for (std::size_t i = 0; i < count; ++i)
            if (!number(j[i], at(path, i), out[i])) return false;
        return true;
    }

    bool point(const json& j, const std::string& path, FeltPoint& out) {
        double v[2];
        if (!numbers(j, path, v, 2)) return false;
        out = {v[0], v[1]};
        return true;
    }

    bool point(const json& o, const char* key, const std::string& path, FeltPoint& out) {
        const json* j = member(o, key, path);
        return j && point(*j, join(path, key), out);
    }

    // "#RRGGBB" or "#RRGGBBAA".
    bool color(const json& j, const std::string& path, qs::ColorRGBA& out) {
        // A value that is not a string becomes an empty text, which fails the length check below
        // and gets the same message as a malformed colour.
        const std::string text = j.is_string() ? j.get<std::string>() : std::string();
        const bool shaped = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                            std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if (!shaped) return fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        // Channel i takes the two digits from position 1 + 2 * i, and the check above guarantees
        // they are hex, so stoi cannot throw. "#FF8000" gives 1.0, 128 / 255 = 0.502 and 0, with
        // alpha 1 because the text has only 7 characters.
        auto channel = [&](std::size_t i) { return static_cast<float>(std::stoi(text.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f; };
        out = {channel(0), channel(1), channel(2), text.size() == 9 ? channel(3) : 1.0f};
        return true;
    }

    bool color(const json& o, const char* key, const std::string& path, qs::ColorRGBA& out) {
        const json* j = member(o, key, path);
        return j && color(*j, join(path, key), out);
    }

    // An absent flag is fine and leaves the default from the struct, which is true for an area's
    // outline and false for a bold label.
    bool flag(const json& o, const char* key, const std::string& path, bool& out) {
        const json* j = member(o, key, path, false);
        if (!j) return true;
        if (!j->is_boolean()) return fail(join(path, key), "expected true or false");
        out = j->get<bool>();
        return true;
    }

    bool text(const json& o, const char* key, const std::string& path, std::string& out) {
        const json* j = member(o, key, path);
        if (!j) return false;
        if (!j->is_string() || j->get<std::string>().empty()) return fail(join(path, key), "expected a non-empty text");
        out = j->get<std::string>();
        return true;
    }

    const json* list(const json& o, const char* key, const std::string& path) {
        const json* j = member(o, key, path);
        if (j && !j->is_array()) {
            fail(join(path, key), "expected a list");
            return nullptr;
        }
        return j;
    }

    // The felt must already hold its text colour and the area its rectangle. Only the label's own
    // point is checked against the area, not the extent of its text, and a point exactly on an
    // edge counts as outside.
    bool label(const json& j, const std::string& path, const FeltDescription& felt, const FeltArea& area, FeltLabel& l) {
        if (!object(j, path, {"text", "at", "size", "color", "bold", "rotation"})) return false;
        // Set first as the default; an explicit colour replaces it below.
        l.color = felt.textColor;
        if (!text(j, "text", path, l.text) || !point(j, "at", path, l.at) || !positive(j, "size", path, l.size) ||
            !flag(j, "bold", path, l.bold) || !number(j, "rotation", path, l.rotation, false))
            return false;
        if (const json* c = member(j, "color", path, false); c && !color(*c, join(path, "color"), l.color)) return false;
        // A label belongs to its area; one outside it is almost always a mistyped coordinate.
        if (!(area.left < l.at.x && l.at.x < area.right && area.top < l.at.y && l.at.y < area.bottom))
            return fail(join(path, "at"), "label \"" + l.text + "\" lies outside its area");
        return true;
    }

    bool area(const json& j, const std::string& path, const FeltDescription& felt, FeltArea& a) {
        if (!object(j, path, {"line", "rect", "fill", "outline", "labels"})) return false;
        // Without this member the line stays empty, which marks the area as printed only. An
        // explicit empty text is an error, because text() refuses it.
        if (member(j, "line", path, false) && !text(j, "line", path, a.line)) return false;
        const json* rect = member(j, "rect", path);
        double r[4];
        if (!rect || !numbers(*rect, join(path, "rect"), r, 4)) return false;
        a.left = r[0], a.top = r[1], a.right = r[2], a.bottom = r[3];
        if (!(a.left < a.right && a.top < a.bottom)) return fail(join(path, "rect"), "expected [left, top, right, bottom] with left < right and top < bottom");
        if (const json* f = member(j, "fill", path, false)) {
            // The optional has to hold a value before color() can write through the reference. If
            // reading then fails, the whole area is dropped by the caller.
            a.fill.emplace();
            if (!color(*f, join(path, "fill"), *a.fill)) return false;
        }
        if (!flag(j, "outline", path, a.outline)) return false;
        const json* labels = list(j, "labels", path);
        if (!labels) return false;
        for (std::size_t i = 0; i < labels->size(); ++i) {
            FeltLabel l;
            if (!label((*labels)[i], at(join(path, "labels"), i), felt, a, l)) return false;
            a.labels.push_back(std::move(l));
        }
        return true;
    }

    // Either four explicit seat spots, or one anchor and the step between neighbouring seats
    // (seat i at anchor + (i - 1.5) x step, so the seats sit symmetrically about the anchor).
    bool stack(const json& j, const std::string& path, FeltStack& s) {
        // Which form is used depends on which members are present: "seats" alone, or "at" together
        // with "step". Mixing them, or giving half of the second form, is an error and not a
        // matter of precedence.
        if (!object(j, path, {"line", "at", "step", "seats", "height"})) return false;
        if (!text(j, "line", path, s.line) || !number(j, "height", path, s.height, false)) return false;
        const json* seats = member(j, "seats", path, false);
        const json* anchor = member(j, "at", path, false);
        const json* step = member(j, "step", path, false);
        if (seats && !anchor && !step) {
            if (!seats->is_array() || seats->size() != kSeatCount)
                return fail(join(path, "seats"), "expected " + std::to_string(kSeatCount) + " points");
            for (std::size_t i = 0; i < kSeatCount; ++i)
                if (!point((*seats)[i], at(join(path, "seats"), i), s.seats[i])) return false;
            return true;
        }
        if (seats || !anchor || !step) return fail(path, "give either \"seats\" or both \"at\" and \"step\"");
        FeltPoint a, d;
        if (!point(*anchor, join(path, "at"), a) || !point(*step, join(path, "step"), d)) return false;
        for (int i = 0; i < kSeatCount; ++i) {
            // With four seats k runs -1.5, -0.5, 0.5, 1.5. An anchor x of 1 and a step x of 0.2
            // put the seats at 0.7, 0.9, 1.1 and 1.3.
            const double k = i - (kSeatCount - 1) / 2.0;
            s.seats[static_cast<std::size_t>(i)] = {a.x + d.x * k, a.y + d.y * k};
        }
        return true;
    }

    bool puck(const json& j, const std::string& path, FeltPuck& p) {
        if (!object(j, path, {"height", "off", "on"})) return false;
        if (!number(j, "height", path, p.height) || !point(j, "off", path, p.off)) return false;
        const json* on = member(j, "on", path);
        if (!on) return false;
        // The names inside are not checked here, so object() with its list of allowed members does
        // not fit. buildLayout reports names that match no point.
        if (!on->is_object()) return fail(join(path, "on"), "expected an object");
        // The JSON library's default object is sorted by key, so "lay10" comes before "lay4"
        // whatever the file says. Users of this list must look entries up by name.
        for (const auto& [name, value] : on->items()) {
            FeltPoint v;
            if (!point(value, join(join(path, "on"), name), v)) return false;
            p.on.emplace_back(name, v);
        }
        return true;
    }

    bool felt(const json& j, FeltDescription& f) {
        if (!object(j, "", {"format", "version", "size", "cloth", "lineColor", "lineWidth", "textColor",
                            "stackHeight", "areas", "stacks", "puck"}))
            return false;
        std::string format;
        if (!text(j, "format", "", format)) return false;
        if (format != kFeltFormat) return fail("format", "not a felt description (\"" + format + "\")");
        const json* version = member(j, "version", "");
        if (!version) return false;
        // The type is tested before the value is read, so 1.0 or "1" is refused as well. The
        // message shows the value as JSON.
        if (!version->is_number_integer() || version->get<long long>() != kFeltVersion)
            return fail("version", "unsupported version " + version->dump());
        const json* size = member(j, "size", "");
        double s[2];
        if (!size || !numbers(*size, "size", s, 2)) return false;
        // numbers() accepts zero and negative values, so the size needs its own check.
        if (s[0] <= 0 || s[1] <= 0) return fail("size", "must be above 0");
        f.width = s[0], f.depth = s[1];
        // These come before the areas because each label starts out with the felt's text colour.
        if (!color(j, "cloth", "", f.cloth) || !color(j, "lineColor", "", f.lineColor) ||
            !color(j, "textColor", "", f.textColor) || !positive(j, "lineWidth", "", f.lineWidth) ||
            !number(j, "stackHeight", "", f.stackHeight))
            return false;
        const json* areas = list(j, "areas", "");
        if (!areas) return false;
        for (std::size_t i = 0; i < areas->size(); ++i) {
            FeltArea a;
            if (!area((*areas)[i], at("areas", i), f, a)) return false;
            f.areas.push_back(std::move(a));
        }
        const json* stacks = list(j, "stacks", "");
        if (!stacks) return false;
        for (std::size_t i = 0; i < stacks->size(); ++i) {
            FeltStack st;
            if (!stack((*stacks)[i], at("stacks", i), st)) return false;
            f.stacks.push_back(std::move(st));
        }
        const json* p = member(j, "puck", "");
        return p && puck(*p, "puck", f.puck);
    }
};
}  // namespace

// With exceptions switched off, broken JSON comes back as a discarded value and is turned into an
// ordinary error. If reading fails, the half-filled description is thrown away and only the
// message returned, so a caller sees either a complete felt or none.
FeltLoad parseFelt(std::string_view jsonText) {
    const json document = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (document.is_discarded()) return {std::nullopt, "felt: not valid JSON"};
    Reader reader;
    FeltDescription felt;
    if (!reader.felt(document, felt)) return {std::nullopt, reader.error};
    return {std::move(felt), {}};
}

// An error from the parser gets the file's path in front, as in "felt.json: size: must be above
// 0". A file that cannot be opened has its path in the message already.
FeltLoad loadFelt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, "cannot open " + path};
    std::ostringstream text;
    text << in.rdbuf();
    FeltLoad result = parseFelt(text.str());
    if (!result.felt) result.error = path + ": " + result.error;
    return result;
}

}  // namespace bs::layoutgen
