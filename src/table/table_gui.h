// The hit-testing layer of a table model as an engine component: picks the layout of the
// active scene, turns a pointer press into at most one region-tapped event, dims regions that
// are switched off and flashes a tapped one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/signal.h"
#include "engine/widgets.h"
#include "table/table_gui_layout.h"

namespace Quillmarsh::Scripts {

// The region-tapped event: its argument is the tapped region; a connection ends with its
// receiver.
using RegionTappedEvent = bs::engine::Signal<Craps_VirtualButtonObject&>;

class Craps_TableGUI : public bs::engine::Behaviour<Craps_TableGUI> {
public:
    // The layer's scene object, set when it starts.
    static inline bs::engine::Ref<bs::engine::GameObject> sceneObject;

    // Set in the scene; the layer works on a private copy.
    std::optional<Craps_TableGUIScriptableObjectDatabase> tableGUIScriptableObjectDatabase;
    // The layout in use; none when no entry of the database names the active scene.
    std::optional<Craps_TableGUIScriptableObject> tableGUIScriptableObject;

    bs::engine::Ref<bs::engine::GameObject> _canvas;
    // The rectangle whose local coordinates the regions use.
    bs::engine::Ref<bs::engine::GameObject> canvasRefParentRectTransform;
    bs::engine::Ref<bs::engine::Camera> _camera;

    float HighlightingFadeSpeed = 1;
    float DefaultHighlightingFadeAlpha = 0.2f;
    bs::engine::Color DisableButtonColor{0.05f, 0.05f, 0.05f, 0.55f};

    // The dim pictures of the regions that are switched off.
    std::vector<std::pair<Craps_VirtualButtonObject*, bs::engine::Ref<bs::engine::GameObject>>> HighlightingBuffer;

    RegionTappedEvent OnLinesButtonLayerButtonClickEvent;

    Craps_VirtualButtonObject* GetBLinesButtonLayerByIndex(int index);
    std::optional<Craps_VirtualRectTransform> GetBetChipsLayerByIndex(int index) const;

    // A pointer press at a screen point (pixels, origin bottom-left): raises the event for the
    // first interactable region, in list order, that strictly contains the point.
    bool MouseRaycast(bs::engine::Vec2 screenPoint);
    // The same for a point already in the reference rectangle's local coordinates.
    bool tapAt(Vector2 localPoint);
    // Taps the first interactable region of that line key, wherever it lies (for headless play
    // and the autoplay). False when the line has no interactable region.
    bool tapLine(std::string_view lineKey);
    // The screen point in reference-rectangle coordinates, seen through the main camera.
    std::optional<Vector2> screenToReferenceLocal(bs::engine::Vec2 screenPoint) const;
    // The rectangle's world transform in the form the layout geometry reads.
    Craps_VirtualRectTransform referenceTransform() const;

    // The layer's own listener of the tap event: the tap flash.
    void OnButtonClicked(Craps_VirtualButtonObject& region);
    // The listener of the shared flag event: the dimming.
    void OnInteractableChange(Craps_VirtualButtonObject& region);
    // A picture over a region, under the reference rectangle.
    bs::engine::GameObject* InstantiateImage(const Craps_VirtualButtonObject& region, bool raycastActive);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    bs::engine::Task fadeFlash(bs::engine::Ref<bs::engine::GameObject> picture);
    bool raise(Craps_VirtualButtonObject* region);

    int interactableSubscription_ = 0;
    std::int64_t lastPressFrame_ = -1;
};

}  // namespace Quillmarsh::Scripts
