/*
 * Both kinds of request store their callbacks and then go through Show, which fills in the text,
 * picks the button row and activates the box. A button press hides the box and runs the callback
 * that belongs to it.
 */
#include "game/ui/MessageBox.h"

#include <utility>

#include "game/core/SceneUtils.h"

namespace Kiv::Common {

void MessageBox::ShowOKCancel(const std::string& message, std::function<void()> okAction,
                              std::function<void()> cancelAction) {
    _okAction = std::move(okAction);
    _cancelAction = std::move(cancelAction);
    Show(message, true);
}

void MessageBox::ShowOnlyOK(const std::string& message, std::function<void()> okAction) {
    _okAction = std::move(okAction);
    _cancelAction = nullptr;
    Show(message, false);
}

void MessageBox::Show(const std::string& message, bool withCancel) {
    if (messageText) messageText->text = Kiv::Utils::NoBreakingSpaceUtils::ReplaceSpace(message);
    if (OKCancelGameObject) OKCancelGameObject->SetActive(withCancel);
    if (OnlyOKGameObject) OnlyOKGameObject->SetActive(!withCancel);
    gameObject().SetActive(true);
}

// The callback runs from a copy: it may itself show the box again and replace the stored one.
void MessageBox::OnOK() {
    // Hiding has to come first: a callback that shows the box again would otherwise have its new
    // request hidden at once.
    gameObject().SetActive(false);
    if (auto action = _okAction) action();
}

void MessageBox::OnCancel() {
    gameObject().SetActive(false);
    // An empty function tests false, so a request without a cancel action just closes the box.
    if (auto action = _cancelAction) action();
}

}  // namespace Kiv::Common
