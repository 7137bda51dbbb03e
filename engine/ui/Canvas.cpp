#include "engine/ui/Canvas.h"

#include "engine/core/Screen.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
void LayOutTree(GameObject& object) {
    if (auto* r = object.GetComponent<RectTransform>()) r->ApplyLayout();
    for (auto& child : object.transform().Children()) LayOutTree(*child);
}
}  // namespace

Vector2 Canvas::screenSize() const {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

float Canvas::scaleFactor() const { return screenSize().y / referenceResolution.y; }

Vector2 Canvas::size() const { return screenSize() / scaleFactor(); }

void Canvas::PlaceOnScreen() {
    Vector2 screen = screenSize();
    float s = scaleFactor();
    Transform& t = transform();
    Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
    if (t.position() != centre) t.SetPosition(centre);
    if (t.rotation() != Quaternion::identity()) t.SetRotation(Quaternion::identity());
    if (t.localScale() != Vector3{s, s, s}) t.SetLocalScale({s, s, s});
}

void Canvas::UpdateLayout() {
    PlaceOnScreen();
    LayOutTree(gameObject());
}

void Canvas::Awake() { RectTransform::Ensure(gameObject()); }

void Canvas::OnEnable() {
    if (auto* events = Runtime::Current().GetService<EventSystem>()) events->RegisterCanvas(*this);
}

void Canvas::OnDisable() {
    if (auto* events = Runtime::Current().GetService<EventSystem>()) events->UnregisterCanvas(*this);
}

}  // namespace Engine
