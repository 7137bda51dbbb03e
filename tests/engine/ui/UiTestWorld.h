#pragma once
// A headless world with input, the UI event system and helpers to build canvases and elements.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {

// Logs every pointer event it receives as "<object>:<event>" and keeps the data of the last one.
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
    std::vector<std::string>* log;
    PointerEventData last;
    explicit Recorder(std::vector<std::string>& l) : log(&l) {}
    void Note(const char* what, const PointerEventData& d) {
        log->push_back(gameObject().name() + ":" + what);
        last = d;
    }
    void OnPointerDown(PointerEventData& d) override { Note("Down", d); }
    void OnPointerUp(PointerEventData& d) override { Note("Up", d); }
    void OnPointerClick(PointerEventData& d) override { Note("Click", d); }
    void OnBeginDrag(PointerEventData& d) override { Note("BeginDrag", d); }
    void OnDrag(PointerEventData& d) override { Note("Drag", d); }
    void OnEndDrag(PointerEventData& d) override { Note("EndDrag", d); }
};

class UiTestWorld {
public:
    explicit UiTestWorld(int screenWidth = 1920, int screenHeight = 1080) {
        input.SetScreenSize(screenWidth, screenHeight);
    }

    TestWorld world;
    InputService& input = world.runtime().AddService<InputService>();
    EventSystem& events = world.runtime().AddService<EventSystem>(input);
    std::vector<std::string> log;

    Canvas& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        auto& canvas = world.Create(name).AddComponent<Canvas>();
        canvas.sortingOrder = sortingOrder;
        return canvas;
    }

    // A centre-anchored element with an image, at `position` (canvas units from the parent's centre).
    GameObject& Element(const std::string& name, Transform& parent, Vector2 position, Vector2 size) {
        auto& o = world.Create(name, &parent);
        auto& rect = o.AddComponent<RectTransform>();
        rect.sizeDelta = size;
        rect.SetAnchoredPosition(position);
        o.AddComponent<Image>();
        return o;
    }

    Recorder& Record(GameObject& o) { return o.AddComponent<Recorder>(log); }

    // Down and up at one point, in one frame.
    void Click(Vector2 screenPosition, int pointerId = MousePointerId) {
        input.PointerDown(pointerId, screenPosition);
        input.PointerUp(pointerId, screenPosition);
        world.Frame();
    }
};

}  // namespace Engine::Testing
