// The table's hit-testing layout as plain data: clickable regions, chip positions, the
// database that picks a layout per scene, its JSON asset, and the screen-to-felt geometry.
//
// Coordinate conventions (docs/table-layout.md has the full picture):
//   World     right-handed, x to the player's right, y up, z towards the player. The felt is
//             the plane y = 0, centred on the origin, 6 units along x and 3 along z.
//   Felt      (x, y) on the cloth in world units: felt (x, y) is world (x, 0, y).
//   Reference the local space of `canvasRefParentRectTransform`, the rectangle the regions are
//             laid out in. It lies flat on the felt, turned (-90, 0, 0) degrees, so its local
//             +x is world +x, local +y runs away from the player (world -z) and local +z is
//             world up. One local unit is 1/500 world unit (its scale is 0.002), so the
//             6 x 3 felt spans 3000 x 1500 local units, exactly the tap catcher's 100 x 100
//             picture at scale (30, 15, 1).
//   Screen    pixels, origin at the bottom-left corner.
// Regions store `localPosition` (the centre, reference space) and `rect` (reference units,
// pivot in the centre, so x = -width/2 and y = -height/2) for the hit test, and `position`
// (the centre in world space) for the pictures drawn over them. Chip positions store
// `position` as world position / 5: the table model is authored at a fifth of its size and
// `GetBetChipsLayerByIndex` hands positions out multiplied by 5.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quillmarsh::Scripts {

struct Vector2 {
    float x = 0, y = 0;
    friend bool operator==(Vector2, Vector2) = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(Vector3, Vector3) = default;
};

// A unit quaternion (x, y, z, w).
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(Quaternion, Quaternion) = default;
};

struct ColorRGBA {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(ColorRGBA, ColorRGBA) = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(Rect, Rect) = default;
};

struct Craps_VirtualRectTransform {
    std::string name;
    Vector3 position;
    Vector3 localPosition;
    Quaternion Rotation;
    Quaternion LocalRotation;
    Rect rect;
    Vector3 localScale{1, 1, 1};

    // Strict containment of a point given in reference-space coordinates: a point on the
    // border belongs to no region, so two regions that share an edge never both take it.
    bool ContainsScreenPoint(Vector2 localPoint) const;
    Craps_VirtualRectTransform Clone() const { return *this; }
    friend bool operator==(const Craps_VirtualRectTransform&, const Craps_VirtualRectTransform&) = default;
};

struct Craps_VirtualImage {
    std::string sprite;  // empty: no picture, the region is drawn in plain colour
    ColorRGBA Color;
    friend bool operator==(const Craps_VirtualImage&, const Craps_VirtualImage&) = default;
};

// Button colours per state; kept with the layout, not used at run time.
struct Craps_VirtualButton {
    enum class States { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
    ColorRGBA Normal{1, 1, 1, 1};
    ColorRGBA Highlighted{0.9607843f, 0.9607843f, 0.9607843f, 1};
    ColorRGBA Pressed{0.7843137f, 0.7843137f, 0.7843137f, 1};
    ColorRGBA Selected{0.9607843f, 0.9607843f, 0.9607843f, 1};
    ColorRGBA Disabled{0.7843137f, 0.7843137f, 0.7843137f, 0.5f};

    const ColorRGBA& colorFor(States state) const;
    friend bool operator==(const Craps_VirtualButton&, const Craps_VirtualButton&) = default;
};

class Craps_VirtualButtonObject;

// The one event shared by all regions: every change of a region's Interactable flag is
// announced here, also when the value stays the same. Listeners run on the main thread.
class InteractableChangedEvent {
public:
    using Listener = std::function<void(Craps_VirtualButtonObject&)>;
    int subscribe(Listener listener);
    void unsubscribe(int id);
    void raise(Craps_VirtualButtonObject& region);

private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

class Craps_VirtualButtonObject {
public:
    Craps_VirtualRectTransform virtualRectTransform;
    Craps_VirtualImage virtualImage;
    Craps_VirtualButton VirtualButton;
    bool interactable = true;

    static InteractableChangedEvent& OnInteractableChanged();

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    const std::string& name() const { return virtualRectTransform.name; }
    bool ContainsScreenPoint(Vector2 localPoint) const { return virtualRectTransform.ContainsScreenPoint(localPoint); }
    Craps_VirtualButtonObject Clone() const { return *this; }
    friend bool operator==(const Craps_VirtualButtonObject&, const Craps_VirtualButtonObject&) = default;
};

// The first interactable region in list order that contains the point (reference space), or
// none. The list order decides between overlapping regions.
const Craps_VirtualButtonObject* MouseRaycast(const std::vector<Craps_VirtualButtonObject>& regions, Vector2 localPoint);
Craps_VirtualButtonObject* MouseRaycast(std::vector<Craps_VirtualButtonObject>& regions, Vector2 localPoint);

// One table layout.
struct Craps_TableGUIScriptableObject {
    std::vector<Craps_VirtualRectTransform> BetChipsLayer;           // named by position key
    std::vector<Craps_VirtualButtonObject> LinesButtonLayer;         // named by line key
    std::vector<Craps_VirtualButtonObject> BetPosHighlightPanels;    // not used at run time

    // The i-th region, or none outside the list.
    Craps_VirtualButtonObject* GetBLinesButtonLayerByIndex(int index);
    const Craps_VirtualButtonObject* GetBLinesButtonLayerByIndex(int index) const;
    // The i-th chip position with its `position` multiplied by 5 (world space), or none.
    std::optional<Craps_VirtualRectTransform> GetBetChipsLayerByIndex(int index) const;

    Craps_TableGUIScriptableObject Clone() const { return *this; }
    friend bool operator==(const Craps_TableGUIScriptableObject&, const Craps_TableGUIScriptableObject&) = default;
};

struct Craps_TableGUIType {
    // The layout of this entry; empty when the entry names none.
    std::optional<Craps_TableGUIScriptableObject> ScriptableObjectRef;
    bool FilterByScene = false;
    std::vector<std::string> SceneName;
    bool TableGUITypeFold = false;   // editor folding only
    bool SceneFilterFold = false;    // editor folding only
    friend bool operator==(const Craps_TableGUIType&, const Craps_TableGUIType&) = default;
};

struct Craps_TableGUIScriptableObjectDatabase {
    std::vector<Craps_TableGUIType> _tableGUIType;

    // A copy of the layout of the last entry with FilterByScene whose scene names hold
    // `sceneName`; none when no such entry exists (entries without the filter never count).
    std::optional<Craps_TableGUIScriptableObject> LayoutForScene(std::string_view sceneName) const;
    Craps_TableGUIScriptableObjectDatabase Clone() const { return *this; }
    friend bool operator==(const Craps_TableGUIScriptableObjectDatabase&, const Craps_TableGUIScriptableObjectDatabase&) = default;
};

}  // namespace Quillmarsh::Scripts

namespace bs {

namespace qs = Quillmarsh::Scripts;

inline constexpr std::string_view kTableLayoutFormat = "brightstake-table-layout";
inline constexpr int kTableLayoutVersion = 1;
// Felt units per reference-space unit: the reference rectangle's scale.
inline constexpr float kReferenceUnit = 0.002f;
// The table reads a chip position's `position` multiplied by this.
inline constexpr float kChipPositionScale = 5.0f;

// A child of the puck parent `onMarkParent` ("lay4" ... "lay10"): where the ON puck sits for
// that point. The parent sits at the world origin without rotation or scale.
struct OnMarkPosition {
    std::string name;
    qs::Vector3 localPosition;
    friend bool operator==(const OnMarkPosition&, const OnMarkPosition&) = default;
};

// Everything assets/table/layout.json holds.
struct TableLayoutAsset {
    qs::Craps_TableGUIScriptableObjectDatabase database;
    // The rectangle the regions are laid out in (world transform, see the top of this file).
    qs::Craps_VirtualRectTransform canvasRefParentRectTransform;
    std::vector<OnMarkPosition> onMarkPositions;
    // Where the OFF puck rests on the come-out (world).
    qs::Vector3 offMarkPosition;
    friend bool operator==(const TableLayoutAsset&, const TableLayoutAsset&) = default;
};

struct TableLayoutLoad {
    std::optional<TableLayoutAsset> asset;  // empty on failure
    std::string error;                      // what and where, when `asset` is empty
};

TableLayoutLoad parseTableLayout(std::string_view jsonText);
TableLayoutLoad loadTableLayout(const std::filesystem::path& file);
// The asset as JSON text: one entry per line, numbers in their shortest form, so that the
// same layout always gives the same bytes.
std::string writeTableLayout(const TableLayoutAsset& asset);

// The reference rectangle of the felt: at the world origin, turned flat (-90, 0, 0), scale 0.002.
qs::Craps_VirtualRectTransform feltReferenceRect();

// A camera as the scene holds it: engine conventions (Euler angles in degrees applied Z, then
// X, then Y; it looks along its local +z with local +y up; the image's right is
// forward x up), vertical field of view in degrees, screen in pixels.
struct FeltCamera {
    qs::Vector3 position;
    qs::Vector3 eulerAngles;
    float fieldOfView = 45;
    qs::Vector2 screenSize{1920, 1080};
};

// Where the ray through a screen point meets the reference rectangle's plane, in its local
// coordinates; none when the ray runs parallel to the plane or meets it behind the camera.
std::optional<qs::Vector2> screenToReferenceLocal(const FeltCamera& camera, qs::Vector2 screenPoint,
                                                  const qs::Craps_VirtualRectTransform& reference);
// The screen point at which a world point is seen; none when it lies behind the camera.
std::optional<qs::Vector2> worldToScreen(const FeltCamera& camera, qs::Vector3 world);
// A point of the reference rectangle's local plane (z = 0) in world space.
qs::Vector3 referenceLocalToWorld(const qs::Craps_VirtualRectTransform& reference, qs::Vector2 local);

}  // namespace bs
