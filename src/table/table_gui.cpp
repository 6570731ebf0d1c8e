// The hit-testing layer: layout choice, pointer presses, the tap flash and the dimming.
#include "table/table_gui.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/render.h"
#include "profile/craps_game_var.h"
#include "table/table_speed.h"

namespace Quillmarsh::Scripts {

namespace engine = bs::engine;

Craps_VirtualButtonObject* Craps_TableGUI::GetBLinesButtonLayerByIndex(int index) {
    return tableGUIScriptableObject ? tableGUIScriptableObject->GetBLinesButtonLayerByIndex(index) : nullptr;
}

std::optional<Craps_VirtualRectTransform> Craps_TableGUI::GetBetChipsLayerByIndex(int index) const {
    return tableGUIScriptableObject ? tableGUIScriptableObject->GetBetChipsLayerByIndex(index) : std::nullopt;
}

void Craps_TableGUI::awake() {
    HighlightingBuffer.clear();
    // No real frame has this number, so the first press is not mistaken for a repeat.
    lastPressFrame_ = -1;
    // The layout of the last entry that names the scene now open, as a private copy.
    tableGUIScriptableObject.reset();
    if (tableGUIScriptableObjectDatabase) {
        // Cloned before the layout is picked, so changes to the regions during play do not reach
        // the shared database.
        const Craps_TableGUIScriptableObjectDatabase database = tableGUIScriptableObjectDatabase->Clone();
        tableGUIScriptableObject = database.LayoutForScene(engine::Engine::current().activeScene().name());
    }
    if (!tableGUIScriptableObject)
        bs::CrapsGameVar::LogString("no table layout for the scene \"" + engine::Engine::current().activeScene().name() + "\"");
    // The event is static and shared by all regions, and the handler captures this; the id is kept
    // because onDestroy must unsubscribe before the object goes.
    interactableSubscription_ = Craps_VirtualButtonObject::OnInteractableChanged().subscribe(
        [this](Craps_VirtualButtonObject& region) { OnInteractableChange(region); });
    // The tap flash listens to the same event as the table, so a tap raised by name through
    // tapLine flashes too.
    OnLinesButtonLayerButtonClickEvent.connect(this, [this](Craps_VirtualButtonObject& region) { OnButtonClicked(region); });
}

void Craps_TableGUI::start() {
    sceneObject = gameObject();
    // References that are already set are kept; the search by name fills in the missing ones. If
    // the reference transform is still not found, no catcher is made and InstantiateImage returns
    // null.
    if (!_canvas) _canvas = gameObject()->find("Canvas");
    if (!canvasRefParentRectTransform && _canvas) canvasRefParentRectTransform = _canvas->find("canvasRefParentRectTransform");
    if (engine::GameObject* reference = canvasRefParentRectTransform.get()) {
        // A see-through catcher over the whole layout that reports every press on it.
        engine::GameObject* catcher = engine::GameObject::create("TapCatcher", reference);
        catcher->localPosition = {};
        catcher->localEulerAngles = {};
        catcher->localScale = {30, 15, 1};
        catcher->size = {100, 100};
        catcher->add<engine::Image>()->color = engine::Color::clear();
        // The listener lives on the catcher, so it checks that this object still exists before
        // using it.
        engine::Ref<engine::GameObject> self(gameObject());
        catcher->add<engine::Button>()->addListener([this, self] {
            if (self) MouseRaycast(engine::Engine::current().input.pointerPosition());
        });
    }
    _camera = engine::Camera::main();
}

void Craps_TableGUI::update() {
    const engine::Input& input = engine::Engine::current().input;
    // A press that a button or panel caught (a chip button over the felt) is not a tap on the layout.
    if (input.pointerDown() && !input.pointerOnInterface()) MouseRaycast(input.pointerPosition());
}

void Craps_TableGUI::onDestroy() {
    Craps_VirtualButtonObject::OnInteractableChanged().unsubscribe(interactableSubscription_);
    interactableSubscription_ = 0;
    // Cleared only while it still points at this object, so a newer one that has registered itself
    // is not dropped.
    if (sceneObject.get() == gameObject()) sceneObject = {};
}

Craps_VirtualRectTransform Craps_TableGUI::referenceTransform() const {
    // The rectangle's size comes from the felt's reference; only position, rotation and scale are
    // replaced by those of the scene object. Without that object the defaults serve as they are.
    Craps_VirtualRectTransform t = bs::feltReferenceRect();
    const engine::GameObject* reference = canvasRefParentRectTransform.get();
    if (!reference) return t;
    const engine::Vec3 p = reference->worldPosition();
    const engine::Quat q = reference->worldRotation();
    engine::Vec3 s = reference->localScale;
    // Multiplies the local scales up to the root: 0.5 under a parent of 2 gives 1. Leaving out a
    // parent would shift where taps land on the layout.
    for (const engine::GameObject* up = reference->parent(); up; up = up->parent())
        s = {s.x * up->localScale.x, s.y * up->localScale.y, s.z * up->localScale.z};
    t.position = {p.x, p.y, p.z};
    t.Rotation = {q.x, q.y, q.z, q.w};
    t.localScale = {s.x, s.y, s.z};
    return t;
}

std::optional<Vector2> Craps_TableGUI::screenToReferenceLocal(engine::Vec2 screenPoint) const {
    // Falls back to the main camera when the one found in start is gone; with no camera there is
    // no point to test and the tap is dropped.
    const engine::Camera* camera = _camera ? _camera.get() : engine::Camera::main();
    if (!camera) return std::nullopt;
    const engine::GameObject* eye = camera->gameObject();
    const engine::Vec3 p = eye->worldPosition();
    const engine::Vec3 angles = eye->worldRotation().toEuler();
    const engine::Vec2 screen = engine::Engine::current().screenSize;
    bs::FeltCamera felt;
    felt.position = {p.x, p.y, p.z};
    felt.eulerAngles = {angles.x, angles.y, angles.z};
    felt.fieldOfView = camera->fieldOfView;
    felt.screenSize = {screen.x, screen.y};
    return bs::screenToReferenceLocal(felt, {screenPoint.x, screenPoint.y}, referenceTransform());
}

bool Craps_TableGUI::raise(Craps_VirtualButtonObject* region) {
    // A miss arrives here as null. The result tells whether a region was hit and something was
    // listening, not whether a bet was accepted.
    if (!region || OnLinesButtonLayerButtonClickEvent.empty()) return false;
    OnLinesButtonLayerButtonClickEvent.emit(*region);
    return true;
}

bool Craps_TableGUI::MouseRaycast(engine::Vec2 screenPoint) {
    // While a roll is being shown a tap on the layout hurries it; it is no bet.
    if (bs::RollHurry::hurry()) return false;
    // The window may report one press both to the catcher and through the input: once a frame.
    const std::int64_t frame = engine::Engine::current().clock.frameCount();
    // Whichever path comes first handles the press. The frame is recorded before the hit test, so
    // a press that misses the regions also uses up its frame.
    if (frame == lastPressFrame_) return false;
    lastPressFrame_ = frame;
    const auto local = screenToReferenceLocal(screenPoint);
    return local && tapAt(*local);
}

bool Craps_TableGUI::tapAt(Vector2 localPoint) {
    if (!tableGUIScriptableObject) return false;
    // The full qualification is needed: inside the class the plain name would find the member
    // MouseRaycast and not the free function that searches the regions.
    return raise(Quillmarsh::Scripts::MouseRaycast(tableGUIScriptableObject->LinesButtonLayer, localPoint));
}

bool Craps_TableGUI::tapLine(std::string_view lineKey) {
    if (!tableGUIScriptableObject) return false;
    // Raises the first interactable region with this name and stops, so a line with several
    // regions is still tapped once. Neither the once-a-frame check nor the hurry check applies
    // here.
    for (Craps_VirtualButtonObject& region : tableGUIScriptableObject->LinesButtonLayer)
        if (region.Interactable() && region.name() == lineKey) return raise(&region);
    return false;
}

engine::GameObject* Craps_TableGUI::InstantiateImage(const Craps_VirtualButtonObject& region, bool raycastActive) {
    // The caller owns the returned picture and must destroy it.
    engine::GameObject* reference = canvasRefParentRectTransform.get();
    if (!reference) return nullptr;
    const Craps_VirtualRectTransform& r = region.virtualRectTransform;
    engine::GameObject* picture = engine::GameObject::create(region.name(), reference);
    // The region's position is in world space, while scale and rotation are set relative to the
    // reference, so the picture turns with the layout.
    picture->setWorldPosition({r.position.x, r.position.y, r.position.z});
    picture->localScale = {r.localScale.x, r.localScale.y, r.localScale.z};
    picture->localEulerAngles = {};
    picture->size = {r.rect.width, r.rect.height};
    auto* image = picture->add<engine::Image>();
    image->sprite = region.virtualImage.sprite;
    image->color = DisableButtonColor;
    image->raycastTarget = raycastActive;
    // The same picture for the 3D pass: a see-through quad just above the cloth.
    engine::GameObject* quad = engine::GameObject::create("Shade", picture);
    // The quad is a child of the picture and goes when the picture is destroyed. It carries its
    // own colour, so whoever recolours or fades the picture has to change both.
    quad->localPosition = {0, 0, 1};
    quad->localScale = {r.rect.width, r.rect.height, 1};
    auto* mesh = quad->add<engine::MeshRenderer>(engine::MeshRenderer::Shape::Quad, DisableButtonColor);
    mesh->texture = region.virtualImage.sprite;
    mesh->castShadows = false;
    return picture;
}

void Craps_TableGUI::OnButtonClicked(Craps_VirtualButtonObject& region) {
    engine::GameObject* picture = InstantiateImage(region, false);
    if (!picture) return;
    engine::Color flash = engine::Color::white();
    flash.a = DefaultHighlightingFadeAlpha;
    picture->get<engine::Image>()->color = flash;
    if (auto* mesh = picture->getInChildren<engine::MeshRenderer>(true)) mesh->color = flash;
    startTask(fadeFlash(picture));
}

engine::Task Craps_TableGUI::fadeFlash(engine::Ref<engine::GameObject> picture) {
    // The flash stays at full strength while the pointer is held and starts to fade on release.
    co_await engine::WaitWhile([] { return engine::Engine::current().input.pointerHeld(); });
    // Alpha drops by HighlightingFadeSpeed per second, so the fade takes
    // DefaultHighlightingFadeAlpha / HighlightingFadeSpeed seconds. The reference is tested again
    // after each wait, as the picture may be destroyed meanwhile.
    while (picture) {
        auto* image = picture->get<engine::Image>();
        image->color.a -= engine::Time::deltaTime() * HighlightingFadeSpeed;
        // The last step can take the image's alpha below zero; the quad gets it clamped to 0.
        if (auto* mesh = picture->getInChildren<engine::MeshRenderer>(true)) mesh->color.a = std::max(image->color.a, 0.0f);
        if (image->color.a <= 0) break;
        co_await engine::NextFrame{};
    }
    if (picture) engine::destroy(picture.get());
}

void Craps_TableGUI::OnInteractableChange(Craps_VirtualButtonObject& region) {
    if (!region.Interactable()) {
        // Entries are matched by the region's address, so a second notice for a region already
        // dimmed adds no second shade, which would darken it further. The addresses must stay
        // valid as long as the entries do.
        const bool dimmed = std::any_of(HighlightingBuffer.begin(), HighlightingBuffer.end(),
                                        [&](const auto& entry) { return entry.first == &region; });
        if (dimmed) return;
        if (engine::GameObject* picture = InstantiateImage(region, false)) HighlightingBuffer.emplace_back(&region, picture);
        return;
    }
    // Looks for this region's shade that still exists; a region that was not dimmed has none and
    // nothing happens.
    const auto it = std::find_if(HighlightingBuffer.begin(), HighlightingBuffer.end(),
                                 [&](const auto& entry) { return entry.first == &region && entry.second; });
    if (it == HighlightingBuffer.end()) return;
    // The picture is destroyed before its entry is erased, because the entry holds the reference
    // needed to reach it.
    engine::destroy(it->second.get());
    HighlightingBuffer.erase(it);
}

}  // namespace Quillmarsh::Scripts
