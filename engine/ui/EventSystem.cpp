/*
 * Turns the input service's pointer events into handler calls on UI objects. Each pointer that is
 * down has a press record, created by Down, advanced by Move and erased by Up or Canceled, which
 * remembers the pressed and dragged objects through weak references. Targets are found by taking
 * the graphic under the pointer and climbing to the nearest object with an active handler.
 * Handlers may destroy objects or change components, so the raw pointers in the event data are
 * refreshed between the calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

namespace Engine {

namespace {

template <typename Handler>
bool HasHandler(const GameObject& object) {
    for (const auto& c : object.Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
    return false;
}

// The object itself or its nearest parent with an active handler of the kind.
template <typename Handler>
GameObject* HandlerObject(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        if (HasHandler<Handler>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

// Calls every active handler of the kind on the target; a handler that throws is logged and the others still run.
template <typename Handler, typename Call>
void Send(GameObject* target, Call&& call) {
    if (!target) return;
    // The receivers are collected before any is called, since a handler may add or remove
    // components and so disturb the list being walked. The weak references let components
    // destroyed by an earlier handler be skipped.
    std::vector<Weak<Component>> receivers;
    for (const auto& c : target->Components())
        if (dynamic_cast<Handler*>(c.get())) receivers.emplace_back(c.get());
    for (const Weak<Component>& receiver : receivers) {
        Component* c = receiver.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        try {
            call(*dynamic_cast<Handler*>(c));
        } catch (...) {
            Log::CallbackError(Log::Format("the UI event handler of ", c->TypeName(), " on '", target->name(), "'"));
        }
    }
}

}  // namespace

EventSystem::EventSystem(InputService& input) : _input(input), _runtime(Runtime::TryCurrent()) {}

// Pointer events are delivered in order before focus is updated, so the focus step sees the
// results of this round's presses and clicks.
void EventSystem::OnInput() {
    VirtualInput::ImmediateScope immediate(_input.virtualInput());
    for (const PointerEvent& event : _input.pointerEvents()) Deliver(event);
    _focus.Update(_input);
}

// ---- queries ----

std::vector<GraphicRaycastHit> EventSystem::RaycastAll(Vector2 screenPosition) {
    return RaycastGraphics(CanvasesInDrawOrder(), screenPosition);
}

GameObject* EventSystem::ObjectUnder(Vector2 screenPosition) {
    auto hits = RaycastAll(screenPosition);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    auto position = _input.LastPointerPosition(pointerId);
    return position && ObjectUnder(*position);
}

// The result points into the press record, so it must not be kept past the pointer's release,
// which erases that record.
const PointerEventData* EventSystem::FindPress(int pointerId) const {
    auto it = _presses.find(pointerId);
    return it == _presses.end() ? nullptr : &it->second.data;
}

// ---- canvases ----

std::vector<Canvas*> EventSystem::CanvasesInDrawOrder() const {
    std::vector<Canvas*> order = Canvas::InDrawOrder(_runtime ? *_runtime : Runtime::Current());
    std::erase_if(order, [](const Canvas* c) { return c->isWorldSpace(); });
    return order;
}

// ---- delivery ----

void EventSystem::Deliver(const PointerEvent& event) {
    switch (event.phase) {
        case PointerPhase::Down: PointerDown(event); break;
        case PointerPhase::Move:
            // Moves of a pointer that is not down have no record and are dropped.
            if (auto it = _presses.find(event.pointerId); it != _presses.end()) PointerMoved(it->second, event.position);
            break;
        case PointerPhase::Up: PointerUp(event, false); break;
        case PointerPhase::Canceled: PointerUp(event, true); break;
    }
}

// Copies the weak targets into the raw pointers that handlers read; a destroyed target becomes
// null. Call it after anything that may run handlers, before using pointerPress or pointerDrag
// again.
void EventSystem::Refresh(Press& press) {
    press.data.pointerPress = press.pressTarget.Get();
    press.data.pointerDrag = press.dragTarget.Get();
}

void EventSystem::PointerDown(const PointerEvent& event) {
    Press& press = _presses[event.pointerId] = Press{};
    PointerEventData& d = press.data;
    d.pointerId = event.pointerId;
    d.position = d.pressPosition = event.position;
    d.eligibleForClick = true;
    GameObject* hit = ObjectUnder(event.position);
    d.pointerCurrentRaycast = hit;

    GameObject* target = HandlerObject<IPointerDownHandler>(hit);
    // An object that handles only clicks still becomes the press target, so the release can be
    // matched to it. `target` stays null in that case, and no down call is sent.
    press.pressTarget = target ? target : HandlerObject<IPointerClickHandler>(hit);
    press.dragTarget = HandlerObject<IDragHandler>(hit);
    Refresh(press);
    Send<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::PointerMoved(Press& press, Vector2 position) {
    PointerEventData& d = press.data;
    d.delta = position - d.position;
    // The position advances even while the drag is held back by the threshold. With a threshold of
    // 10, moves to 6 and then 12 units from the press start the drag on the second move with a
    // delta of 6, not 12.
    d.position = position;
    Refresh(press);
    GameObject* drag = d.pointerDrag;
    if (!drag) return;
    if (!d.dragging) {
        float reach = (position - d.pressPosition).Magnitude();
        if (d.useDragThreshold && reach < dragThreshold) return;
        d.dragging = true;
        if (GameObject* pressed = d.pointerPress; pressed && pressed != drag) {
            // The drag belongs to another object (a window, a list): the press on this one ends without a click.
            Send<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.eligibleForClick = false;
            // Clearing the target keeps PointerUp from sending this object a second up call.
            press.pressTarget.Reset();
            Refresh(press);
        }
        Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        Refresh(press);
    }
    // The move that begins a drag also delivers its first OnDrag, unless a begin handler destroyed
    // the dragged object.
    if (d.pointerDrag) SendDrag(press, *d.pointerDrag);
}

// As Send<IDragHandler>, with the handlers kept in the press while the target's components stay the same.
void EventSystem::SendDrag(Press& press, GameObject& target) {
    // Moves are frequent, so the casts are repeated only when the target or its component stamp
    // changes.
    if (press.dragHandlersOf != &target || press.dragHandlersStamp != target.componentsStamp()) {
        press.dragHandlers.clear();
        for (const auto& c : target.Components())
            if (auto* handler = dynamic_cast<IDragHandler*>(c.get())) press.dragHandlers.emplace_back(c.get(), handler);
        press.dragHandlersOf = &target;
        press.dragHandlersStamp = target.componentsStamp();
    }
    // Handlers added meanwhile wait for the next move; destroyed ones are skipped, as Send does.
    for (std::size_t i = 0; i < press.dragHandlers.size(); ++i) {
        Component* c = press.dragHandlers[i].first.Get();
        // This raw pointer is valid only while its component lives, so it is used only after the
        // weak reference beside it has been checked.
        IDragHandler* handler = press.dragHandlers[i].second;
        if (!c || !c->IsActiveAndEnabled()) continue;
        try {
            handler->OnDrag(press.data);
        } catch (...) {
            Log::CallbackError(Log::Format("the UI event handler of ", c->TypeName(), " on '", target.name(), "'"));
        }
    }
}

void EventSystem::PointerUp(const PointerEvent& event, bool canceled) {
    auto it = _presses.find(event.pointerId);
    if (it == _presses.end()) return;
    Press& press = it->second;
    PointerEventData& d = press.data;
    if (event.position != d.position) PointerMoved(press, event.position);  // the last stretch drags too
    d.delta = Vector2::zero();
    // A canceled pointer hits nothing and cannot click, but the up call and the end of a running
    // drag are still sent.
    GameObject* hit = canceled ? nullptr : ObjectUnder(event.position);
    d.pointerCurrentRaycast = hit;

    Refresh(press);
    GameObject* pressed = d.pointerPress;
    Send<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    Refresh(press);
    // The release must climb to the same object as the press: going down on a button's label and
    // up on its icon clicks the button. An object that handles down but not click takes the press,
    // so a clickable parent gets no click from it. Comparing pointerPress again rules out an
    // object destroyed by its own up handler.
    if (!canceled && d.eligibleForClick && pressed && d.pointerPress == pressed &&
        HandlerObject<IPointerClickHandler>(hit) == pressed)
        Send<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    Refresh(press);
    // The drag ends after the up and click calls, so those handlers still see `dragging` set.
    if (d.dragging) Send<IEndDragHandler>(d.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    // Erased last, because `press` and `d` refer into this record and handlers can still find it
    // through FindPress.
    _presses.erase(it);
}

}  // namespace Engine
