// The table layout's JSON asset: reading with the path of the first fault, and writing.
#include "table/table_gui_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace bs {
namespace {
using namespace Quillmarsh::Scripts;
using nlohmann::json;
using ordered = nlohmann::ordered_json;

// ---- reading ----

// Walks the document and keeps the first fault with the path where it was found.
class Reader {
public:
    // Stays empty until the first fault. The parse functions hand it to the caller when reading
    // stops.
    std::string error;

    // Returns false so that a reader can record a fault and give up in one statement, as in
    // `return fail(...)`. Later faults do not overwrite the first, and an empty path, which stands
    // for the document root, is shown as "layout".
    bool fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = (path.empty() ? std::string("layout") : path) + ": " + what;
        return false;
    }

    // Gives a pointer into the parsed document, so it is valid only while that document lives. A
    // null result means the fault is already recorded and the caller just has to return false.
    // Members nobody asks for are ignored without a fault.
    const json* member(const json& object, const char* key, const std::string& path) {
        const auto it = object.find(key);
        if (it == object.end()) {
            fail(path, std::string("missing member \"") + key + "\"");
            return nullptr;
        }
        return &*it;
    }

    // Paths grow as the reader descends: from the empty root, join gives "_tableGUIType" without a
    // leading dot, at gives "_tableGUIType[0]", and the next join gives
    // "_tableGUIType[0].SceneName".
    static std::string join(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
    static std::string at(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

    bool number(const json& j, const std::string& path, float& out) {
        if (!j.is_number()) return fail(path, "expected a number");
        const double v = j.get<double>();
        // The range is checked while the value is still a double, because converting a double
        // beyond the float range is undefined. 1e39 is refused here, while a number with too many
        // digits is just rounded.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return fail(path, "number out of range");
        out = static_cast<float>(v);
        return true;
    }

    // `out` must have room for `count` floats. The array must have exactly that length, and a
    // fault halfway leaves the earlier elements already written.
    bool numbers(const json& object, const char* key, const std::string& path, float* out, std::size_t count) {
        const json* j = member(object, key, path);
        if (!j) return false;
        const std::string p = join(path, key);
        if (!j->is_array() || j->size() != count) return fail(p, "expected " + std::to_string(count) + " numbers");
        for (std::size_t i = 0; i < count; ++i)
            if (!number((*j)[i], at(p, i), out[i])) return false;
        return true;
    }

    bool vec3(const json& o, const char* key, const std::string& path, Vector3& out) {
        float v[3];
        if (!numbers(o, key, path, v, 3)) return false;
        out = {v[0], v[1], v[2]};
        return true;
    }

    bool quat(const json& o, const char* key, const std::string& path, Quaternion& out) {
        float v[4];
        if (!numbers(o, key, path, v, 4)) return false;
        const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
        // Catches values that are no rotation at all, and keeps the all-zero quaternion away from
        // the division by n below.
        if (n < 0.5f || n > 1.5f) return fail(join(path, key), "not a unit quaternion");
        // Keep a quaternion that is unit to float precision exactly as written, so that a
        // layout reads back bit for bit; rescale only one that is visibly off.
        const float k = std::fabs(n - 1) < 1e-5f ? 1.0f : 1 / n;
        // With k exactly 1 the multiplication changes no bits. For (0, 0, 0, 1.2) the length is
        // 1.2, so k is about 0.833 and w becomes 1.
        out = {v[0] * k, v[1] * k, v[2] * k, v[3] * k};
        return true;
    }

    // The order of `names` fixes the order in `out`, whatever order the document uses, so callers
    // must unpack in the same order. `out` needs one float per name.
    bool namedNumbers(const json& o, const char* key, const std::string& path, std::initializer_list<const char*> names,
                      float* out) {
        const json* j = member(o, key, path);
        if (!j) return false;
        const std::string p = join(path, key);
        if (!j->is_object()) return fail(p, "expected an object");
        std::size_t i = 0;
        for (const char* name : names) {
            const json* v = member(*j, name, p);
            // A missing member ends the test before `number` is evaluated, so neither the null
            // pointer is read nor the index advanced.
            if (!v || !number(*v, join(p, name), out[i++])) return false;
        }
        return true;
    }

    // Components are not limited to 0..1; a finite value outside that range is passed on as it
    // stands.
    bool color(const json& o, const char* key, const std::string& path, ColorRGBA& out) {
        float v[4];
        if (!namedNumbers(o, key, path, {"r", "g", "b", "a"}, v)) return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }

    // Only the JSON literals true and false count; 0, 1 and quoted words are faults.
    bool boolean(const json& o, const char* key, const std::string& path, bool& out) {
        const json* j = member(o, key, path);
        if (!j) return false;
        if (!j->is_boolean()) return fail(join(path, key), "expected true or false");
        out = j->get<bool>();
        return true;
    }

    bool text(const json& o, const char* key, const std::string& path, std::string& out) {
        const json* j = member(o, key, path);
        if (!j) return false;
        if (!j->is_string()) return fail(join(path, key), "expected a text");
        out = j->get<std::string>();
        return true;
    }

    // fail returns false, so the whole expression is false exactly when the value is not an
    // object.
    bool object(const json& j, const std::string& path) { return j.is_object() || fail(path, "expected an object"); }

    // Replaces `out` with the elements in document order, duplicates included; for regions that
    // order matters, because it decides between overlapping ones. `readOne` gets the element, its
    // indexed path and a T to fill, and returns false after recording a fault.
    template <class T, class F>
    bool list(const json& o, const char* key, const std::string& path, std::vector<T>& out, F readOne) {
        const json* j = member(o, key, path);
        if (!j) return false;
        const std::string p = join(path, key);
        if (!j->is_array()) return fail(p, "expected a list");
        out.clear();
        out.reserve(j->size());
        for (std::size_t i = 0; i < j->size(); ++i) {
            // A fresh item for each element, so nothing carries over from the one before and
            // members that are not read keep their defaults.
            T item;
            if (!readOne((*j)[i], at(p, i), item)) return false;
            out.push_back(std::move(item));
        }
        return true;
    }

    bool rectTransform(const json& j, const std::string& path, Craps_VirtualRectTransform& t) {
        if (!object(j, path)) return false;
        float r[4];
        // The chain stops at the first reader that fails, so its order decides which of several
        // faults is reported. `r` is complete only once the whole chain has passed.
        if (!text(j, "name", path, t.name) || !vec3(j, "position", path, t.position) ||
            !vec3(j, "localPosition", path, t.localPosition) || !quat(j, "Rotation", path, t.Rotation) ||
            !quat(j, "LocalRotation", path, t.LocalRotation) ||
            !namedNumbers(j, "rect", path, {"x", "y", "width", "height"}, r) || !vec3(j, "localScale", path, t.localScale))
            return false;
        // Zero sizes are accepted. That x and y are minus half the size is the layout's convention
        // and is not checked here.
        if (r[2] < 0 || r[3] < 0) return fail(join(path, "rect"), "negative width or height");
        t.rect = {r[0], r[1], r[2], r[3]};
        return true;
    }

    // Fills `b` in place, part by part, and needs every part to be present, including the button
    // colours that play does not use.
    bool buttonObject(const json& j, const std::string& path, Craps_VirtualButtonObject& b) {
        if (!object(j, path)) return false;
        const json* rt = member(j, "virtualRectTransform", path);
        if (!rt || !rectTransform(*rt, join(path, "virtualRectTransform"), b.virtualRectTransform)) return false;
        const json* image = member(j, "virtualImage", path);
        const std::string imagePath = join(path, "virtualImage");
        // The null test has to come first, since the later terms dereference the pointer that
        // member returned.
        if (!image || !object(*image, imagePath) || !text(*image, "sprite", imagePath, b.virtualImage.sprite) ||
            !color(*image, "Color", imagePath, b.virtualImage.Color))
            return false;
        const json* button = member(j, "VirtualButton", path);
        const std::string buttonPath = join(path, "VirtualButton");
        Craps_VirtualButton& vb = b.VirtualButton;
        if (!button || !object(*button, buttonPath) || !color(*button, "Normal", buttonPath, vb.Normal) ||
            !color(*button, "Highlighted", buttonPath, vb.Highlighted) ||
            !color(*button, "Pressed", buttonPath, vb.Pressed) || !color(*button, "Selected", buttonPath, vb.Selected) ||
            !color(*button, "Disabled", buttonPath, vb.Disabled))
            return false;
        // Writes the field directly instead of calling SetInteractable, so loading a layout
        // announces nothing to the listeners of the shared event.
        return boolean(j, "interactable", path, b.interactable);
    }

    bool layout(const json& j, const std::string& path, Craps_TableGUIScriptableObject& l) {
        if (!object(j, path)) return false;
        // These small lambdas bind the reader, because list calls its element reader as a plain
        // function object and not as a member function.
        auto rt = [this](const json& e, const std::string& p, Craps_VirtualRectTransform& t) { return rectTransform(e, p, t); };
        auto button = [this](const json& e, const std::string& p, Craps_VirtualButtonObject& b) { return buttonObject(e, p, b); };
        return list(j, "BetChipsLayer", path, l.BetChipsLayer, rt) &&
               list(j, "LinesButtonLayer", path, l.LinesButtonLayer, button) &&
               list(j, "BetPosHighlightPanels", path, l.BetPosHighlightPanels, button);
    }

    bool entry(const json& j, const std::string& path, Craps_TableGUIType& e) {
        if (!object(j, path)) return false;
        const json* ref = member(j, "ScriptableObjectRef", path);
        if (!ref) return false;
        // An entry without a layout must say so with an explicit null, which leaves the optional
        // empty. Leaving the member out is a fault.
        if (!ref->is_null()) {
            // The layout is created first and then filled in place. If that fails, the half-read
            // entry is dropped, because list only appends elements that were read completely.
            e.ScriptableObjectRef.emplace();
            if (!layout(*ref, join(path, "ScriptableObjectRef"), *e.ScriptableObjectRef)) return false;
        }
        auto name = [this](const json& s, const std::string& p, std::string& out) {
            // The comma expression stores the text and then yields true, so both branches of the
            // conditional are bool.
            return s.is_string() ? (out = s.get<std::string>(), true) : fail(p, "expected a text");
        };
        return boolean(j, "FilterByScene", path, e.FilterByScene) && list(j, "SceneName", path, e.SceneName, name) &&
               boolean(j, "TableGUITypeFold", path, e.TableGUITypeFold) &&
               boolean(j, "SceneFilterFold", path, e.SceneFilterFold);
    }

    // Format and version are checked before anything else, so a foreign or differently versioned
    // document is reported as such and not as some missing member further down. Root members are
    // read with an empty path.
    bool asset(const json& j, TableLayoutAsset& a) {
        if (!object(j, "")) return false;
        std::string format;
        if (!text(j, "format", "", format)) return false;
        if (format != kTableLayoutFormat) return fail("format", "not a table layout (\"" + format + "\")");
        const json* version = member(j, "version", "");
        if (!version) return false;
        // The version must be written as an integer: 1 passes, while 1.0 and "1" are refused. The
        // integer test also guards the conversion after it, and dump puts the offending value into
        // the message as written in JSON.
        if (!version->is_number_integer() || version->get<long long>() != kTableLayoutVersion)
            return fail("version", "unsupported version " + version->dump());
        auto entryOf = [this](const json& e, const std::string& p, Craps_TableGUIType& t) { return entry(e, p, t); };
        if (!list(j, "_tableGUIType", "", a.database._tableGUIType, entryOf)) return false;
        const json* reference = member(j, "canvasRefParentRectTransform", "");
        if (!reference || !rectTransform(*reference, "canvasRefParentRectTransform", a.canvasRefParentRectTransform))
            return false;
        // A zero x or y scale collapses the rectangle along that axis, so a world point could no
        // longer be turned into one local coordinate. The z scale is not checked.
        if (a.canvasRefParentRectTransform.localScale.x == 0 || a.canvasRefParentRectTransform.localScale.y == 0)
            return fail("canvasRefParentRectTransform.localScale", "zero scale");
        auto mark = [this](const json& e, const std::string& p, OnMarkPosition& m) {
            return object(e, p) && text(e, "name", p, m.name) && vec3(e, "localPosition", p, m.localPosition);
        };
        return list(j, "onMarkPositions", "", a.onMarkPositions, mark) &&
               vec3(j, "offMarkPosition", "", a.offMarkPosition);
    }
};

// ---- writing ----

// The shortest decimal that reads back as the same float, so 0.1f is written 0.1 and not
// 0.10000000149011612; negative zero is written as 0.
double tidy(float v) {
    // Negative zero compares equal to zero, so this one test catches both and the two give the
    // same text.
    if (v == 0) return 0.0;
    char buffer[32];
#if defined(__cpp_lib_to_chars)
    // to_chars writes no terminating zero, which is why the string is built from the buffer and
    // the end pointer before strtod reads it.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::strtod(std::string(buffer, end).c_str(), nullptr);
#else
    // Without floating-point to_chars (the browser build's library): the fewest digits that
    // read back as the same float.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buffer, nullptr) == v) break;
    }
    return std::strtod(buffer, nullptr);
#endif
}

// Components go out in the order in which vec3 reads them back. They must be finite: the JSON
// library writes NaN and infinity as null, which the reader refuses.
ordered vec(Vector3 v) { return ordered::array({tidy(v.x), tidy(v.y), tidy(v.z)}); }
ordered quatJson(Quaternion q) { return ordered::array({tidy(q.x), tidy(q.y), tidy(q.z), tidy(q.w)}); }
ordered colorJson(ColorRGBA c) {
    // A brace list of key and value pairs becomes a JSON object. The ordered type keeps the keys
    // in the order given here, where plain json would sort them by name.
    return ordered{{"r", tidy(c.r)}, {"g", tidy(c.g)}, {"b", tidy(c.b)}, {"a", tidy(c.a)}};
}

// Counterpart of Reader::rectTransform. Names must match on both sides, and each member read there
// has to be written here, since the reader has no defaults for missing ones.
ordered rectTransformJson(const Craps_VirtualRectTransform& t) {
    return ordered{{"name", t.name},
                   {"position", vec(t.position)},
                   {"localPosition", vec(t.localPosition)},
                   {"Rotation", quatJson(t.Rotation)},
                   {"LocalRotation", quatJson(t.LocalRotation)},
                   {"rect", ordered{{"x", tidy(t.rect.x)}, {"y", tidy(t.rect.y)}, {"width", tidy(t.rect.width)},
                                    {"height", tidy(t.rect.height)}}},
                   {"localScale", vec(t.localScale)}};
}

// Counterpart of Reader::buttonObject; a member added to one must be added to the other.
ordered buttonJson(const Craps_VirtualButtonObject& b) {
    const Craps_VirtualButton& vb = b.VirtualButton;
    return ordered{{"virtualRectTransform", rectTransformJson(b.virtualRectTransform)},
                   {"virtualImage", ordered{{"sprite", b.virtualImage.sprite}, {"Color", colorJson(b.virtualImage.Color)}}},
                   {"VirtualButton", ordered{{"Normal", colorJson(vb.Normal)},
                                             {"Highlighted", colorJson(vb.Highlighted)},
                                             {"Pressed", colorJson(vb.Pressed)},
                                             {"Selected", colorJson(vb.Selected)},
                                             {"Disabled", colorJson(vb.Disabled)}}},
                   {"interactable", b.interactable}};
}

// A list with one element per line, indented under its member.
template <class T, class F>
void writeList(std::ostringstream& out, const char* indent, const std::vector<T>& items, F toJson) {
    // An empty list stays on its member's line as "[]", without a line break inside.
    if (items.empty()) {
        out << "[]";
        return;
    }
    out << "[\n";
    // dump without arguments gives compact text on one line, and line breaks inside strings are
    // escaped, so each element takes exactly one line. The comma is left off after the last, as
    // JSON allows no trailing one.
    for (std::size_t i = 0; i < items.size(); ++i)
        out << indent << "  " << toJson(items[i]).dump() << (i + 1 < items.size() ? ",\n" : "\n");
    out << indent << "]";
}

void writeLayout(std::ostringstream& out, const Craps_TableGUIScriptableObject& l) {
    // Eight spaces is the depth of a layout's members; writeList puts the elements two deeper, at
    // ten. The closing brace below goes back to six, in line with the "ScriptableObjectRef" member
    // that opened it.
    constexpr const char* indent = "        ";
    out << "{\n" << indent << "\"BetChipsLayer\": ";
    writeList(out, indent, l.BetChipsLayer, rectTransformJson);
    out << ",\n" << indent << "\"LinesButtonLayer\": ";
    writeList(out, indent, l.LinesButtonLayer, buttonJson);
    out << ",\n" << indent << "\"BetPosHighlightPanels\": ";
    writeList(out, indent, l.BetPosHighlightPanels, buttonJson);
    out << "\n      }";
}

}  // namespace

TableLayoutLoad parseTableLayout(std::string_view jsonText) {
    TableLayoutLoad result;
    // The final false turns exceptions off: broken syntax gives a discarded value, which the next
    // test reports as an error. Empty text ends there too.
    json document = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (document.is_discarded()) {
        result.error = "layout: not valid JSON";
        return result;
    }
    Reader reader;
    // Filled as a local and moved into the result only after a complete read, so a caller sees
    // either a whole asset or none, with the error text set.
    TableLayoutAsset asset;
    if (!reader.asset(document, asset)) {
        result.error = reader.error;
        return result;
    }
    result.asset = std::move(asset);
    return result;
}

TableLayoutLoad loadTableLayout(const std::filesystem::path& file) {
    // Binary mode passes the bytes on without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, "cannot open " + file.string()};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return {std::nullopt, "cannot read " + file.string()};
    TableLayoutLoad result = parseTableLayout(text.str());
    // Puts the file in front of the path inside the document, so the message reads file, then
    // member, then fault.
    if (!result.asset) result.error = file.string() + ": " + result.error;
    return result;
}

// The outer frame is written by hand, because dump either packs everything on one line or breaks
// up every nested value. Strings still go through dump for quoting and escaping, which throws if a
// text is not valid UTF-8.
std::string writeTableLayout(const TableLayoutAsset& asset) {
    std::ostringstream out;
    out << "{\n  \"format\": " << json(kTableLayoutFormat).dump() << ",\n  \"version\": " << kTableLayoutVersion
        << ",\n  \"_tableGUIType\": [";
    const auto& entries = asset.database._tableGUIType;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Craps_TableGUIType& e = entries[i];
        // The separator comes before each entry except the first, so no comma trails after the
        // last.
        out << (i ? ",\n" : "\n") << "    {\n      \"ScriptableObjectRef\": ";
        if (e.ScriptableObjectRef)
            writeLayout(out, *e.ScriptableObjectRef);
        else
            out << "null";
        // Spelled out as words, since a stream prints a bool as 1 or 0 by default and the reader
        // refuses numbers here.
        out << ",\n      \"FilterByScene\": " << (e.FilterByScene ? "true" : "false")
            << ",\n      \"SceneName\": " << ordered(e.SceneName).dump()
            << ",\n      \"TableGUITypeFold\": " << (e.TableGUITypeFold ? "true" : "false")
            << ",\n      \"SceneFilterFold\": " << (e.SceneFilterFold ? "true" : "false") << "\n    }";
    }
    // The last entry ends without a line break, so the break is added before the bracket; without
    // entries the result is "[]".
    out << (entries.empty() ? "]" : "\n  ]");
    out << ",\n  \"canvasRefParentRectTransform\": " << rectTransformJson(asset.canvasRefParentRectTransform).dump();
    out << ",\n  \"onMarkPositions\": ";
    writeList(out, "  ", asset.onMarkPositions,
              [](const OnMarkPosition& m) { return ordered{{"name", m.name}, {"localPosition", vec(m.localPosition)}}; });
    out << ",\n  \"offMarkPosition\": " << vec(asset.offMarkPosition).dump() << "\n}\n";
    return out.str();
}

}  // namespace bs
