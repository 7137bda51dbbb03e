#pragma once
// Routes the frame's pointer events to the user interface.
//
// Each frame, right after the InputService has applied the frame's events (the event system is constructed with
// it, so it always runs after it), every pointer event is delivered in order:
//   down  → the top-most graphic catching input under the pointer (see Raycast.h); the down goes to the nearest
//           IPointerDownHandler on that object or above it. That object (or, lacking one, the nearest
//           IPointerClickHandler) becomes the press target, and the nearest IDragHandler the drag target.
//   move  → once the pointer is dragThreshold pixels from the press (at once if the down handler cleared
//           useDragThreshold): OnBeginDrag, then OnDrag for every move, to the drag target wherever the pointer
//           is. If the drag target is another object than the press target, the press ends there (up, no click).
//   up    → OnPointerUp to the press target; OnPointerClick too if the up lands where the nearest click handler
//           is the press target; then OnEndDrag if dragging. A cancelled pointer (focus lost) gets no click.
// Handlers run inside the virtual input's ImmediateScope, so buttons they press count in this very frame.
// An exception escaping a handler is logged and delivery goes on.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Weak.h"
#include "engine/input/InputService.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/UiFocus.h"

namespace Engine {

class Canvas;

class EventSystem : public RuntimeService {
public:
    explicit EventSystem(InputService& input);

    float dragThreshold = 10;  // pixels

    // After the pointer events: the keyboard/gamepad focus reads its input (UiFocus.h).
    void OnInput() override;
    UiFocus& focus() { return _focus; }

    // "What is under this point": every graphic catching input there, the top-most first.
    std::vector<GraphicRaycastHit> RaycastAll(Vector2 screenPosition);
    // The object of the top-most graphic catching input at the point; null if none.
    GameObject* ObjectUnder(Vector2 screenPosition);
    // Whether the pointer (down, or the mouse hovering) is over a graphic that catches input.
    bool IsPointerOverGameObject(int pointerId = MousePointerId);
    // The press a pointer is making; null when that pointer is not down.
    const PointerEventData* FindPress(int pointerId) const;

    // The canvases pointer input goes to, the one drawn first (lowest) first: Canvas::InDrawOrder without the
    // world-space ones.
    std::vector<Canvas*> CanvasesInDrawOrder() const;

private:
    struct Press {
        PointerEventData data;
        Weak<GameObject> pressTarget;
        Weak<GameObject> dragTarget;
        // The drag handlers of `dragHandlersOf`, found on the first drag and kept while its components stay the
        // same (its componentsStamp): a drag sends one OnDrag a move and need not search the object each time.
        std::vector<std::pair<Weak<Component>, IDragHandler*>> dragHandlers;
        const GameObject* dragHandlersOf = nullptr;
        std::uint64_t dragHandlersStamp = 0;
    };

    void Deliver(const PointerEvent& event);
    void PointerDown(const PointerEvent& event);
    void PointerMoved(Press& press, Vector2 position);
    void PointerUp(const PointerEvent& event, bool canceled);
    static void Refresh(Press& press);
    static void SendDrag(Press& press, GameObject& target);

    InputService& _input;
    Runtime* _runtime;  // the one it was made for (services are made by their runtime)
    std::map<int, Press> _presses;
    UiFocus _focus{*this};
};

}  // namespace Engine
