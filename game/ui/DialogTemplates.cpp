/*
 * Builds the dialog framework's objects in code: each template pairs a name with a function that
 * fills the root object it is given. The builders add the component to the root, create the
 * children and store pointers to them in the component's public fields, which is how the component
 * later finds its parts. BuildTopUI nests the message box and the prompt by instantiating their
 * own templates, so a change to those shows up in the top layer too.
 */
#include "game/ui/DialogTemplates.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "game/core/UiBuild.h"

namespace Quellfort {

namespace {

// Shared by the container's cover and the message box's backdrop, so both dim what lies behind
// them equally.
constexpr Engine::Color kCoverColor{0, 0, 0, 0.6f};
constexpr Engine::Color kPanelColor{0.10f, 0.12f, 0.16f, 0.95f};
constexpr Engine::Color kPromptPanelColor{0, 0, 0, 0.75f};

Engine::GameObject& StretchedChild(Engine::GameObject& parent, const char* name) {
    Engine::GameObject& child = UiBuild::Child(parent, name);
    UiBuild::Stretch(child);
    return child;
}

void BuildDialogContainer(Engine::GameObject& root) {
    root.AddComponent<Engine::Canvas>().sortingOrder = DialogCanvasSortingOrder;
    auto& container = root.AddComponent<Kiv::Common::DialogContainer>();
    // The order of creation sets the layers: later siblings draw above and are hit first, so the
    // cover blocks the normal dialogs but not the modal ones. DialogContainer::Awake throws if one
    // of the three fields is unset, so all must be assigned before it runs.
    container.normalDialogParent = &StretchedChild(root, "NormalDialogs");
    Engine::GameObject& cover = StretchedChild(root, "Cover");
    UiBuild::AddPanel(cover, kCoverColor);
    container.cover = &cover;
    container.modelDialogParent = &StretchedChild(root, "ModalDialogs");
}

void BuildTopUI(Engine::GameObject& root) {
    root.AddComponent<Engine::Canvas>().sortingOrder = TopUICanvasSortingOrder;
    auto& manager = root.AddComponent<Kiv::Common::TopUIManager>();
    auto& box = Engine::Instantiate(MessageBoxTemplate(), &root.transform());
    box.gameObject().SetActive(false);
    manager.messageBox = &box;
    // Created after the message box under the same root, so the prompt draws above it when both
    // are visible.
    auto& prompt = Engine::Instantiate(PromptTemplate(), &root.transform());
    prompt.gameObject().SetActive(false);
    manager.prompt = &prompt;
}

void BuildMessageBox(Engine::GameObject& root) {
    UiBuild::Stretch(root);
    UiBuild::AddPanel(root, kCoverColor);
    auto& box = root.AddComponent<Kiv::Common::MessageBox>();

    Engine::GameObject& panel = UiBuild::Child(root, "Panel");
    UiBuild::Place(panel, {0.5f, 0.5f}, {960, 520});
    UiBuild::AddPanel(panel, kPanelColor);
    Engine::GameObject& messageArea = UiBuild::Child(panel, "MessageArea");
    UiBuild::Place(messageArea, {0.5f, 1.0f}, {880, 320}, {0, -40});
    box.messageText = &UiBuild::AddLabel(messageArea, "Message", "", 44);

    // Both button rows stretch over the same panel and would overlap if shown together, so the box
    // receives each row as its own object to switch.
    Engine::GameObject& okCancel = StretchedChild(panel, "OKCancel");
    // The x offsets -190 and 190 are 380 apart and each button is 300 wide, which leaves a gap of
    // 80. The handlers hold the box by reference, which works because the buttons sit below the
    // box's own object.
    UiBuild::AddTextButton(okCancel, "OK", "确定", {0.5f, 0.0f}, {300, 110}, {-190, 50})
        .onClick.Add([&box] { box.OnOK(); });
    UiBuild::AddTextButton(okCancel, "Cancel", "取消", {0.5f, 0.0f}, {300, 110}, {190, 50})
        .onClick.Add([&box] { box.OnCancel(); });
    box.OKCancelGameObject = &okCancel;

    Engine::GameObject& onlyOk = StretchedChild(panel, "OnlyOK");
    UiBuild::AddTextButton(onlyOk, "OK", "确定", {0.5f, 0.0f}, {300, 110}, {0, 50})
        .onClick.Add([&box] { box.OnOK(); });
    box.OnlyOKGameObject = &onlyOk;
}

void BuildPrompt(Engine::GameObject& root) {
    UiBuild::Stretch(root);
    UiBuild::AddPanel(root, Engine::Color::clear(), false);
    auto& prompt = root.AddComponent<Kiv::Common::Prompt>();
    Engine::GameObject& panel = UiBuild::Child(root, "Panel");
    UiBuild::Place(panel, {0.5f, 0.5f}, {1200, 140}, {0, -240});
    UiBuild::AddPanel(panel, kPromptPanelColor, false);
    prompt.textPromptMessage = &UiBuild::AddLabel(panel, "Message", "", 44);
}

}  // namespace

Engine::TemplateOf<Kiv::Common::DialogContainer> DialogContainerTemplate() {
    return {{"DialogContainer", BuildDialogContainer}};
}

Engine::TemplateOf<Kiv::Common::TopUIManager> TopUIManagerTemplate() { return {{"TopUI", BuildTopUI}}; }

Engine::TemplateOf<Kiv::Common::MessageBox> MessageBoxTemplate() { return {{"MessageBox", BuildMessageBox}}; }

Engine::TemplateOf<Kiv::Common::Prompt> PromptTemplate() { return {{"Prompt", BuildPrompt}}; }

}  // namespace Quellfort
