/*
 * Shows and hides a window's object, keeps the container's lists in step with that, and moves the
 * window with the pointer. Opening and closing both branch on modal to pick the container's layer,
 * so the flag must keep its value from opening to closing or the window stays listed on the wrong
 * layer. A drag runs through three events: OnPointerDown stores the pointer and window positions,
 * OnDrag applies the difference while _capture is set, and OnPointerUp clears it.
 */
#include "game/ui/Dialog.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/DialogContainer.h"

namespace Kiv::Common {

namespace {

DialogContainer* SceneContainer(const Dialog& dialog) {
    DialogContainer* container = DialogContainer::Instance();
    if (!container)
        Engine::Log::Warning(
            Engine::Log::Format("dialog '", dialog.gameObject().name(), "' has no DialogContainer in this scene"));
    return container;
}

}  // namespace

void Dialog::Awake() { _rectTransform = &Engine::RectTransform::Ensure(gameObject()); }

bool Dialog::IsOpen() const { return gameObject().activeSelf(); }

void Dialog::OpenDialog() {
    gameObject().SetActive(true);
    if (DialogContainer* container = SceneContainer(*this)) {
        if (modal)
            container->ShowModel(*this);
        else
            container->Show(*this);
    }
    // Raised last, so handlers find the window active and already offered to the container; a
    // missing container or a refusal does not hold it back.
    OnOpenDialog.Raise();
}

void Dialog::OnBackKey() {
    if (backKeyAction)
        backKeyAction();
    else
        CloseDialog();
}

void Dialog::CloseDialog() {
    gameObject().SetActive(false);
    if (DialogContainer* container = SceneContainer(*this)) {
        if (modal)
            container->CloseModel(*this);
        else
            container->Close(*this);
    }
}

void Dialog::SwitchShow() {
    DialogContainer* container = DialogContainer::Instance();
    if (container && container->CurrentActiveDialog() == this)
        CloseDialog();
    else
        OpenDialog();
}

void Dialog::OnPointerDown(Engine::PointerEventData& data) {
    DialogContainer* container = SceneContainer(*this);
    if (!container) return;
    if (modal) {
        container->ShowModel(*this);
    } else if (!container->Show(*this)) {
        // Refused because another window is modal, so this press must not start a drag.
        _capture = false;
        return;
    }
    if (!movable) {
        _capture = false;
        return;
    }
    Engine::Vector3 pointer;
    if (!PointerOnWindowPlane(data.position, pointer)) return;
    _originalMousePosition = pointer;
    _originalDialogPosition = transform().position();
    _capture = true;
}

void Dialog::OnDrag(Engine::PointerEventData& data) {
    if (!_capture) return;
    Engine::Vector3 pointer;
    if (!PointerOnWindowPlane(data.position, pointer)) return;
    // Measured from the stored start rather than the last event, so rounding does not build up:
    // window at x 300, pressed at x 100, pointer now at x 130 gives x 330.
    transform().SetPosition(_originalDialogPosition + (pointer - _originalMousePosition));
}

void Dialog::OnPointerUp(Engine::PointerEventData&) { _capture = false; }

bool Dialog::PointerOnWindowPlane(Engine::Vector2 screenPosition, Engine::Vector3& worldPoint) {
    Engine::RectTransform* rect = _rectTransform.Get();
    return rect && rect->ScreenPointToWorldPoint(screenPosition, worldPoint);
}

}  // namespace Kiv::Common
