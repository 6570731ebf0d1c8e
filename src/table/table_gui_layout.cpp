// The table layout: the regions' shared flag event, the hit test and the layout choice per scene.
#include "table/table_gui_layout.h"

#include <algorithm>
#include <utility>

namespace Quillmarsh::Scripts {

// The area is centred on localPosition and sized by rect's width and height times localScale;
// rect.x, rect.y and the rotations play no part. With width 100, scale 2 and centre x 50, halfW is
// 100, so x must lie strictly between -50 and 150.
bool Craps_VirtualRectTransform::ContainsScreenPoint(Vector2 p) const {
    const float halfW = rect.width / 2 * localScale.x;
    const float halfH = rect.height / 2 * localScale.y;
    const Vector3& c = localPosition;
    return c.x - halfW < p.x && p.x < c.x + halfW && c.y - halfH < p.y && p.y < c.y + halfH;
}

// The final return also answers a value outside the enum, which falls back to the Normal colour.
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

// Ids count up from 1 and are not handed out again after an unsubscribe, so an old id cannot
// remove a newer listener.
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
    // A listener removed during this loop is still called this time; one added during it first
    // runs at the next raise.
    for (const Entry& e : snapshot)
        if (e.listener) e.listener(region);
}

InteractableChangedEvent& Craps_VirtualButtonObject::OnInteractableChanged() {
    static InteractableChangedEvent event;
    return event;
}

void Craps_VirtualButtonObject::SetInteractable(bool value) {
    // The flag is stored before the event is raised, so listeners that ask Interactable() see the
    // new value.
    interactable = value;
    OnInteractableChanged().raise(*this);
}

const Craps_VirtualButtonObject* MouseRaycast(const std::vector<Craps_VirtualButtonObject>& regions, Vector2 p) {
    for (const Craps_VirtualButtonObject& region : regions)
        if (region.Interactable() && region.ContainsScreenPoint(p)) return &region;
    return nullptr;
}

Craps_VirtualButtonObject* MouseRaycast(std::vector<Craps_VirtualButtonObject>& regions, Vector2 p) {
    // Casting const away is sound here because this overload was given a mutable list.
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
    // Scaling works on a copy, so repeated calls do not multiply the stored position again. A
    // stored x of 0.4 comes out as 2.0; localPosition is left as it is.
    Craps_VirtualRectTransform t = BetChipsLayer[static_cast<std::size_t>(index)];
    t.position = {t.position.x * bs::kChipPositionScale, t.position.y * bs::kChipPositionScale,
                  t.position.z * bs::kChipPositionScale};
    return t;
}

std::optional<Craps_TableGUIScriptableObject> Craps_TableGUIScriptableObjectDatabase::LayoutForScene(
    std::string_view sceneName) const {
    // The loop has no early exit, which is what makes the last match win. If that last match holds
    // no layout the result is empty, even when an earlier match had one.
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
