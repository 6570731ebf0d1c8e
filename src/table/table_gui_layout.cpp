// The table layout: hit test, layout choice per scene, the JSON asset and the camera geometry.
#include "table/table_gui_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace Quillmarsh::Scripts {

bool Craps_VirtualRectTransform::ContainsScreenPoint(Vector2 p) const {
    const float halfW = rect.width / 2 * localScale.x;
    const float halfH = rect.height / 2 * localScale.y;
    const Vector3& c = localPosition;
    return c.x - halfW < p.x && p.x < c.x + halfW && c.y - halfH < p.y && p.y < c.y + halfH;
}

const ColorRGBA& Craps_VirtualButton::colorFor(States state) const {
    switch (state) {
        case States::Highlighted: return Highlighted;
        case States::Pressed: return Pressed;
        case States::Selected: return Selected;
        case States::Disabled: return Disabled;
        case States::Normal: break;
    }
    return Normal;
}

int InteractableChangedEvent::subscribe(Listener listener) {
    const int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void InteractableChangedEvent::unsubscribe(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void InteractableChangedEvent::raise(Craps_VirtualButtonObject& region) {
    // A listener may unsubscribe itself or others while the event runs: work on a snapshot.
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot)
        if (e.listener) e.listener(region);
}

InteractableChangedEvent& Craps_VirtualButtonObject::OnInteractableChanged() {
    static InteractableChangedEvent event;
    return event;
}

void Craps_VirtualButtonObject::SetInteractable(bool value) {
    interactable = value;
    OnInteractableChanged().raise(*this);
}

const Craps_VirtualButtonObject* MouseRaycast(const std::vector<Craps_VirtualButtonObject>& regions, Vector2 p) {
    for (const Craps_VirtualButtonObject& region : regions)
        if (region.Interactable() && region.ContainsScreenPoint(p)) return &region;
    return nullptr;
}

Craps_VirtualButtonObject* MouseRaycast(std::vector<Craps_VirtualButtonObject>& regions, Vector2 p) {
    return const_cast<Craps_VirtualButtonObject*>(MouseRaycast(std::as_const(regions), p));
}

Craps_VirtualButtonObject* Craps_TableGUIScriptableObject::GetBLinesButtonLayerByIndex(int index) {
    return const_cast<Craps_VirtualButtonObject*>(std::as_const(*this).GetBLinesButtonLayerByIndex(index));
}

const Craps_VirtualButtonObject* Craps_TableGUIScriptableObject::GetBLinesButtonLayerByIndex(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= LinesButtonLayer.size()) return nullptr;
    return &LinesButtonLayer[static_cast<std::size_t>(index)];
}

std::optional<Craps_VirtualRectTransform> Craps_TableGUIScriptableObject::GetBetChipsLayerByIndex(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= BetChipsLayer.size()) return std::nullopt;
    Craps_VirtualRectTransform t = BetChipsLayer[static_cast<std::size_t>(index)];
    t.position = {t.position.x * bs::kChipPositionScale, t.position.y * bs::kChipPositionScale,
                  t.position.z * bs::kChipPositionScale};
    return t;
}

std::optional<Craps_TableGUIScriptableObject> Craps_TableGUIScriptableObjectDatabase::LayoutForScene(
    std::string_view sceneName) const {
    const Craps_TableGUIType* chosen = nullptr;
    for (const Craps_TableGUIType& entry : _tableGUIType) {
        if (!entry.FilterByScene) continue;
        if (std::find(entry.SceneName.begin(), entry.SceneName.end(), sceneName) != entry.SceneName.end())
            chosen = &entry;
    }
    if (!chosen || !chosen->ScriptableObjectRef) return std::nullopt;
    return chosen->ScriptableObjectRef->Clone();
}

}  // namespace Quillmarsh::Scripts

namespace bs {
namespace {
using namespace Quillmarsh::Scripts;
using nlohmann::json;
using ordered = nlohmann::ordered_json;

// ---- small vector arithmetic in the engine's conventions ----

Vector3 add(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 sub(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 mul(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vector3 normalized(Vector3 v) {
    const float l = std::sqrt(dot(v, v));
    return l > 0 ? mul(v, 1 / l) : Vector3{};
}

Quaternion product(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quaternion axisAngle(Vector3 axis, float degrees) {
    const float h = degrees * 3.14159265358979323846f / 360.0f;
    const float s = std::sin(h);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

// Z first, then X, then Y, as the engine turns its objects.
Quaternion fromEuler(Vector3 d) {
    return product(axisAngle({0, 1, 0}, d.y), product(axisAngle({1, 0, 0}, d.x), axisAngle({0, 0, 1}, d.z)));
}

Quaternion inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }

Vector3 rotate(Quaternion q, Vector3 v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = mul(cross(u, v), 2.0f);
    return add(add(v, mul(t, q.w)), cross(u, t));
}

struct CameraFrame {
    Vector3 eye, forward, right, up;
    float tanHalfFov, aspect;
};

// The same frame the renderer's look-at matrix builds, so a tap lands where the felt is drawn.
CameraFrame frameOf(const FeltCamera& c) {
    const Quaternion q = fromEuler(c.eulerAngles);
    CameraFrame f;
    f.eye = c.position;
    f.forward = normalized(rotate(q, {0, 0, 1}));
    f.right = normalized(cross(f.forward, rotate(q, {0, 1, 0})));
    f.up = cross(f.right, f.forward);
    f.tanHalfFov = std::tan(c.fieldOfView * 3.14159265358979323846f / 360.0f);
    f.aspect = c.screenSize.y > 0 ? c.screenSize.x / c.screenSize.y : 1.0f;
    return f;
}

// ---- reading ----

// Walks the document and keeps the first fault with the path where it was found.
class Reader {
public:
    std::string error;

    bool fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = (path.empty() ? std::string("layout") : path) + ": " + what;
        return false;
    }

    const json* member(const json& object, const char* key, const std::string& path) {
        const auto it = object.find(key);
        if (it == object.end()) {
            fail(path, std::string("missing member \"") + key + "\"");
            return nullptr;
        }
        return &*it;
    }

    static std::string join(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
    static std::string at(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

    bool number(const json& j, const std::string& path, float& out) {
        if (!j.is_number()) return fail(path, "expected a number");
        const double v = j.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return fail(path, "number out of range");
        out = static_cast<float>(v);
        return true;
    }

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
        if (n < 0.5f || n > 1.5f) return fail(join(path, key), "not a unit quaternion");
        // Keep a quaternion that is unit to float precision exactly as written, so that a
        // layout reads back bit for bit; rescale only one that is visibly off.
        const float k = std::fabs(n - 1) < 1e-5f ? 1.0f : 1 / n;
        out = {v[0] * k, v[1] * k, v[2] * k, v[3] * k};
        return true;
    }

    bool namedNumbers(const json& o, const char* key, const std::string& path, std::initializer_list<const char*> names,
                      float* out) {
        const json* j = member(o, key, path);
        if (!j) return false;
        const std::string p = join(path, key);
        if (!j->is_object()) return fail(p, "expected an object");
        std::size_t i = 0;
        for (const char* name : names) {
            const json* v = member(*j, name, p);
            if (!v || !number(*v, join(p, name), out[i++])) return false;
        }
        return true;
    }

    bool color(const json& o, const char* key, const std::string& path, ColorRGBA& out) {
        float v[4];
        if (!namedNumbers(o, key, path, {"r", "g", "b", "a"}, v)) return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }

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

    bool object(const json& j, const std::string& path) { return j.is_object() || fail(path, "expected an object"); }

    template <class T, class F>
    bool list(const json& o, const char* key, const std::string& path, std::vector<T>& out, F readOne) {
        const json* j = member(o, key, path);
        if (!j) return false;
        const std::string p = join(path, key);
        if (!j->is_array()) return fail(p, "expected a list");
        out.clear();
        out.reserve(j->size());
        for (std::size_t i = 0; i < j->size(); ++i) {
            T item;
            if (!readOne((*j)[i], at(p, i), item)) return false;
            out.push_back(std::move(item));
        }
        return true;
    }

    bool rectTransform(const json& j, const std::string& path, Craps_VirtualRectTransform& t) {
        if (!object(j, path)) return false;
        float r[4];
        if (!text(j, "name", path, t.name) || !vec3(j, "position", path, t.position) ||
            !vec3(j, "localPosition", path, t.localPosition) || !quat(j, "Rotation", path, t.Rotation) ||
            !quat(j, "LocalRotation", path, t.LocalRotation) ||
            !namedNumbers(j, "rect", path, {"x", "y", "width", "height"}, r) || !vec3(j, "localScale", path, t.localScale))
            return false;
        if (r[2] < 0 || r[3] < 0) return fail(join(path, "rect"), "negative width or height");
        t.rect = {r[0], r[1], r[2], r[3]};
        return true;
    }

    bool buttonObject(const json& j, const std::string& path, Craps_VirtualButtonObject& b) {
        if (!object(j, path)) return false;
        const json* rt = member(j, "virtualRectTransform", path);
        if (!rt || !rectTransform(*rt, join(path, "virtualRectTransform"), b.virtualRectTransform)) return false;
        const json* image = member(j, "virtualImage", path);
        const std::string imagePath = join(path, "virtualImage");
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
        return boolean(j, "interactable", path, b.interactable);
    }

    bool layout(const json& j, const std::string& path, Craps_TableGUIScriptableObject& l) {
        if (!object(j, path)) return false;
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
        if (!ref->is_null()) {
            e.ScriptableObjectRef.emplace();
            if (!layout(*ref, join(path, "ScriptableObjectRef"), *e.ScriptableObjectRef)) return false;
        }
        auto name = [this](const json& s, const std::string& p, std::string& out) {
            return s.is_string() ? (out = s.get<std::string>(), true) : fail(p, "expected a text");
        };
        return boolean(j, "FilterByScene", path, e.FilterByScene) && list(j, "SceneName", path, e.SceneName, name) &&
               boolean(j, "TableGUITypeFold", path, e.TableGUITypeFold) &&
               boolean(j, "SceneFilterFold", path, e.SceneFilterFold);
    }

    bool asset(const json& j, TableLayoutAsset& a) {
        if (!object(j, "")) return false;
        std::string format;
        if (!text(j, "format", "", format)) return false;
        if (format != kTableLayoutFormat) return fail("format", "not a table layout (\"" + format + "\")");
        const json* version = member(j, "version", "");
        if (!version) return false;
        if (!version->is_number_integer() || version->get<long long>() != kTableLayoutVersion)
            return fail("version", "unsupported version " + version->dump());
        auto entryOf = [this](const json& e, const std::string& p, Craps_TableGUIType& t) { return entry(e, p, t); };
        if (!list(j, "_tableGUIType", "", a.database._tableGUIType, entryOf)) return false;
        const json* reference = member(j, "canvasRefParentRectTransform", "");
        if (!reference || !rectTransform(*reference, "canvasRefParentRectTransform", a.canvasRefParentRectTransform))
            return false;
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
    if (v == 0) return 0.0;
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::strtod(std::string(buffer, end).c_str(), nullptr);
}

ordered vec(Vector3 v) { return ordered::array({tidy(v.x), tidy(v.y), tidy(v.z)}); }
ordered quatJson(Quaternion q) { return ordered::array({tidy(q.x), tidy(q.y), tidy(q.z), tidy(q.w)}); }
ordered colorJson(ColorRGBA c) {
    return ordered{{"r", tidy(c.r)}, {"g", tidy(c.g)}, {"b", tidy(c.b)}, {"a", tidy(c.a)}};
}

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
    if (items.empty()) {
        out << "[]";
        return;
    }
    out << "[\n";
    for (std::size_t i = 0; i < items.size(); ++i)
        out << indent << "  " << toJson(items[i]).dump() << (i + 1 < items.size() ? ",\n" : "\n");
    out << indent << "]";
}

void writeLayout(std::ostringstream& out, const Craps_TableGUIScriptableObject& l) {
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
    json document = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (document.is_discarded()) {
        result.error = "layout: not valid JSON";
        return result;
    }
    Reader reader;
    TableLayoutAsset asset;
    if (!reader.asset(document, asset)) {
        result.error = reader.error;
        return result;
    }
    result.asset = std::move(asset);
    return result;
}

TableLayoutLoad loadTableLayout(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, "cannot open " + file.string()};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return {std::nullopt, "cannot read " + file.string()};
    TableLayoutLoad result = parseTableLayout(text.str());
    if (!result.asset) result.error = file.string() + ": " + result.error;
    return result;
}

std::string writeTableLayout(const TableLayoutAsset& asset) {
    std::ostringstream out;
    out << "{\n  \"format\": " << json(kTableLayoutFormat).dump() << ",\n  \"version\": " << kTableLayoutVersion
        << ",\n  \"_tableGUIType\": [";
    const auto& entries = asset.database._tableGUIType;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Craps_TableGUIType& e = entries[i];
        out << (i ? ",\n" : "\n") << "    {\n      \"ScriptableObjectRef\": ";
        if (e.ScriptableObjectRef)
            writeLayout(out, *e.ScriptableObjectRef);
        else
            out << "null";
        out << ",\n      \"FilterByScene\": " << (e.FilterByScene ? "true" : "false")
            << ",\n      \"SceneName\": " << ordered(e.SceneName).dump()
            << ",\n      \"TableGUITypeFold\": " << (e.TableGUITypeFold ? "true" : "false")
            << ",\n      \"SceneFilterFold\": " << (e.SceneFilterFold ? "true" : "false") << "\n    }";
    }
    out << (entries.empty() ? "]" : "\n  ]");
    out << ",\n  \"canvasRefParentRectTransform\": " << rectTransformJson(asset.canvasRefParentRectTransform).dump();
    out << ",\n  \"onMarkPositions\": ";
    writeList(out, "  ", asset.onMarkPositions,
              [](const OnMarkPosition& m) { return ordered{{"name", m.name}, {"localPosition", vec(m.localPosition)}}; });
    out << ",\n  \"offMarkPosition\": " << vec(asset.offMarkPosition).dump() << "\n}\n";
    return out.str();
}

qs::Craps_VirtualRectTransform feltReferenceRect() {
    qs::Craps_VirtualRectTransform t;
    t.name = "canvasRefParentRectTransform";
    t.Rotation = axisAngle({1, 0, 0}, -90);
    t.LocalRotation = t.Rotation;
    t.rect = {-1500, -750, 3000, 1500};
    t.localScale = {kReferenceUnit, kReferenceUnit, kReferenceUnit};
    return t;
}

qs::Vector3 referenceLocalToWorld(const qs::Craps_VirtualRectTransform& reference, qs::Vector2 local) {
    const Vector3 scaled{local.x * reference.localScale.x, local.y * reference.localScale.y, 0};
    return add(reference.position, rotate(reference.Rotation, scaled));
}

std::optional<qs::Vector2> screenToReferenceLocal(const FeltCamera& camera, qs::Vector2 screenPoint,
                                                  const qs::Craps_VirtualRectTransform& reference) {
    if (camera.screenSize.x <= 0 || camera.screenSize.y <= 0) return std::nullopt;
    const CameraFrame f = frameOf(camera);
    const float nx = screenPoint.x / camera.screenSize.x * 2 - 1;
    const float ny = screenPoint.y / camera.screenSize.y * 2 - 1;
    const Vector3 direction = normalized(
        add(f.forward, add(mul(f.right, nx * f.tanHalfFov * f.aspect), mul(f.up, ny * f.tanHalfFov))));
    // The rectangle's plane: through its position, facing along its local +z.
    const Vector3 normal = rotate(reference.Rotation, {0, 0, 1});
    const float facing = dot(direction, normal);
    if (std::fabs(facing) < 1e-6f) return std::nullopt;
    const float t = dot(sub(reference.position, f.eye), normal) / facing;
    if (t <= 0) return std::nullopt;
    const Vector3 hit = add(f.eye, mul(direction, t));
    const Vector3 local = rotate(inverse(reference.Rotation), sub(hit, reference.position));
    return qs::Vector2{local.x / reference.localScale.x, local.y / reference.localScale.y};
}

std::optional<qs::Vector2> worldToScreen(const FeltCamera& camera, qs::Vector3 world) {
    const CameraFrame f = frameOf(camera);
    const Vector3 d = sub(world, f.eye);
    const float depth = dot(d, f.forward);
    if (depth <= 0 || f.tanHalfFov <= 0) return std::nullopt;
    const float nx = dot(d, f.right) / (depth * f.tanHalfFov * f.aspect);
    const float ny = dot(d, f.up) / (depth * f.tanHalfFov);
    return qs::Vector2{(nx + 1) / 2 * camera.screenSize.x, (ny + 1) / 2 * camera.screenSize.y};
}

}  // namespace bs
