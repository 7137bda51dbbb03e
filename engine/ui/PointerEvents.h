#pragma once
// Pointer events of the user interface and the handler interfaces components implement to receive them.
//
// A component may implement any of the interfaces below (next to deriving from Component). The event system finds
// the handler on the hit object or its nearest parent that has one; drag, end-drag and up go to the objects chosen
// at the press even when the pointer has left them (pointer capture).
#include "engine/math/Vector.h"

namespace Engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left, y up
    Vector2 delta;          // since this pointer's previous event
    Vector2 pressPosition;  // where the pointer went down
    // The objects of this press; valid during the call.
    GameObject* pointerPress = nullptr;           // received the down (or, lacking a down handler, the click handler)
    GameObject* pointerDrag = nullptr;            // receives the drag events
    GameObject* pointerCurrentRaycast = nullptr;  // top-most object catching input there, at the down and the up
    bool dragging = false;
    bool eligibleForClick = false;
    // A down handler may clear this to receive drag events from the first movement (sliders, aiming areas);
    // otherwise dragging begins once the pointer has moved the event system's dragThreshold from the press.
    bool useDragThreshold = true;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

// Called after the up when the pointer went down and up on the same handler.
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};

struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace Engine
