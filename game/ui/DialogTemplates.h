#pragma once
// The templates of the dialog framework, built in code with a provisional layout: the scene's dialog layer
// (container, normal layer, cover, modal layer), the top layer with the message box and the prompt, and those
// two on their own.
#include "engine/core/Template.h"
#include "game/ui/DialogContainer.h"
#include "game/ui/MessageBox.h"
#include "game/ui/Prompt.h"
#include "game/ui/TopUIManager.h"

namespace Quellfort {

// Drawing order of the framework's canvases: dialogs above the scene's own UI, the top layer above the dialogs.
inline constexpr int DialogCanvasSortingOrder = 10;
inline constexpr int TopUICanvasSortingOrder = 100;

// A canvas with the DialogContainer and, in drawing order, the normal dialog layer, the cover and the modal
// dialog layer.
Engine::TemplateOf<Kiv::Common::DialogContainer> DialogContainerTemplate();

// A canvas with the TopUIManager and its (hidden) message box and prompt.
Engine::TemplateOf<Kiv::Common::TopUIManager> TopUIManagerTemplate();

// A full-screen box that blocks touches, with the message, an OK-Cancel row and an OK-only row.
Engine::TemplateOf<Kiv::Common::MessageBox> MessageBoxTemplate();

// A full-screen prompt (its backdrop catches touches only when shown as modal) with a message panel.
Engine::TemplateOf<Kiv::Common::Prompt> PromptTemplate();

}  // namespace Quellfort
