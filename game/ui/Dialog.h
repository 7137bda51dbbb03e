#pragma once
// A dialog window: the component on the root of each dialog. It opens and closes the window through the scene's
// DialogContainer, brings the window to the front when it is pressed, and lets the user drag it around.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "engine/math/Vector.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {
class RectTransform;
}

namespace Kiv::Common {

class Dialog : public Engine::Component,
               public Engine::IPointerDownHandler,
               public Engine::IDragHandler,
               public Engine::IPointerUpHandler {
public:
    bool movable = true;  // the window follows the pointer while dragged
    bool modal = false;   // the window is shown on the modal layer above the cover
    Engine::Event<> OnOpenDialog;

    // Whether the dialog's own object is active.
    bool IsOpen() const;
    // Activates the window and lists it with the container (on the modal layer when modal). A non-modal window
    // that the container refuses while a modal one is open stays active but unlisted.
    void OpenDialog();
    void CloseDialog();
    // What the back key does while this is the front dialog: closes it, unless the window's own logic gives
    // another answer here (the result dialog goes back as its back button does).
    std::function<void()> backKeyAction;
    void OnBackKey();
    // Closes the window if it is the container's current active dialog, otherwise opens it.
    void SwitchShow();

    // A drag that started on this window is under way.
    bool capturing() const { return _capture; }

    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;

    void Awake() override;

private:
    bool PointerOnWindowPlane(Engine::Vector2 screenPosition, Engine::Vector3& worldPoint);

    bool _capture = false;
    Engine::Vector3 _originalMousePosition;
    Engine::Vector3 _originalDialogPosition;
    Engine::Weak<Engine::RectTransform> _rectTransform;
};

}  // namespace Kiv::Common
