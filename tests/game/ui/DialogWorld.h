#pragma once
// A headless scene with input, the UI event system and the dialog framework's templates, plus dialogs made
// on demand through the container.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "game/core/UiBuild.h"
#include "game/ui/Dialog.h"
#include "game/ui/DialogContainer.h"
#include "game/ui/DialogTemplates.h"
#include "tests/support/InputDriver.h"
#include "tests/support/TestHarness.h"

namespace Quellfort::Testing {

// A 400×300 window with a backdrop that catches the pointer.
inline Engine::TemplateOf<Kiv::Common::Dialog> WindowTemplate(bool modal, bool movable = true) {
    return {{"Window", [modal, movable](Engine::GameObject& root) {
                 UiBuild::Place(root, {0.5f, 0.5f}, {400, 300});
                 UiBuild::AddPanel(root, Engine::Color::white());
                 auto& dialog = root.AddComponent<Kiv::Common::Dialog>();
                 dialog.modal = modal;
                 dialog.movable = movable;
             }}};
}

class DialogWorld {
public:
    DialogWorld() { world.Frame(); }

    // A window ensured under `name`, centred `offset` pixels from the screen's centre.
    Kiv::Common::Dialog& Window(const std::string& name, bool modal = false, Engine::Vector2 offset = {},
                                bool movable = true) {
        Kiv::Common::Dialog* dialog = container.EnsureDialog(name, WindowTemplate(modal, movable));
        dialog->gameObject().SetName(name);
        dialog->GetComponent<Engine::RectTransform>()->SetAnchoredPosition(offset);
        return *dialog;
    }

    static Engine::Vector2 CentreOf(Kiv::Common::Dialog& dialog) {
        return dialog.GetComponent<Engine::RectTransform>()->ScreenRect().center();
    }

    Engine::Transform& NormalLayer() { return container.normalDialogParent->transform(); }
    Engine::Transform& ModalLayer() { return container.modelDialogParent->transform(); }
    bool CoverShown() { return container.cover->activeSelf(); }

    Engine::Testing::TestWorld world;
    Engine::Testing::InputDriver input{world};
    Kiv::Common::DialogContainer& container = Engine::Instantiate(DialogContainerTemplate());
};

}  // namespace Quellfort::Testing
