#pragma once
// The base of the controls (buttons, sliders, scroll bars): the interactable switch, the pressed state and the
// colour tint of a target graphic for the normal, pressed and disabled looks.
//
// A control reacts to input only while it is interactable, active and enabled, and every CanvasGroup above it
// is interactable. Its look follows at once on press and release and at the latest in the frame's LateUpdate after
// any other change.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "engine/math/Color.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class Graphic;
class RectTransform;

// The direction in which a slider's or scroll bar's value grows.
enum class SlideDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    struct ColorBlock {
        Color normalColor = Color::white();
        Color pressedColor{0.78f, 0.78f, 0.78f, 1};
        Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
        Color focusedColor{1.0f, 0.85f, 0.45f, 1};  // chosen by the gamepad or the arrow keys (UiFocus)
    };
    ColorBlock colors;
    // Tinted for the look; the graphic on the control's own object when left unset.
    Weak<Graphic> targetGraphic;
    // Raised with true when the pressed look begins and with false when it ends.
    Event<bool> pressedLookHook;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, active and enabled, and allowed by every group above.
    bool IsInteractable() const;
    bool isPressed() const { return _pressed; }
    // The keyboard/gamepad focus is on this control (set by the event system's focus, EventSystem::focus()).
    bool isFocused() const { return _focused; }
    void SetFocused(bool focused);
    RectTransform& rectTransform();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    void RefreshLook();
    // Where a screen point lies along the control's rectangle in the direction, as a fraction (not clamped).
    bool PointerFraction(Vector2 screenPosition, SlideDirection direction, float& fraction);
    // Sets a child rectangle's anchors to span [from, to] of the control along the direction (the whole across).
    static void SpanAlong(RectTransform& child, SlideDirection direction, float from, float to);

private:
    enum class Look { Normal, Pressed, Disabled, Focused };
    Look CurrentLook() const;

    bool _interactable = true;
    bool _pressed = false;
    bool _focused = false;
    Look _look = Look::Normal;
};

}  // namespace Engine
