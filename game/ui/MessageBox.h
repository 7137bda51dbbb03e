#pragma once
// The scene's confirmation box with an OK-Cancel or an OK-only button row. It is shown and hidden by activating
// its own object (it is not a Dialog). A second request before the user answers replaces the first: text,
// buttons and both callbacks; there is no queue.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Weak.h"
#include "engine/ui/Text.h"

namespace Kiv::Common {

class MessageBox : public Engine::Component {
public:
    Engine::Weak<Engine::Text> messageText;
    Engine::Weak<Engine::GameObject> OKCancelGameObject;  // the row with OK and Cancel
    Engine::Weak<Engine::GameObject> OnlyOKGameObject;    // the row with OK alone

    void ShowOKCancel(const std::string& message, std::function<void()> okAction,
                      std::function<void()> cancelAction = {});
    // Drops any cancel callback of an earlier, unanswered request.
    void ShowOnlyOK(const std::string& message, std::function<void()> okAction = {});

    // Bound to the buttons: hide the box first, then run the stored callback if there is one.
    void OnOK();
    void OnCancel();

private:
    void Show(const std::string& message, bool withCancel);

    std::function<void()> _okAction;
    std::function<void()> _cancelAction;
};

}  // namespace Kiv::Common
