/*
 * Tracks open windows in two lists of weak references and draws the latest shown on top by moving
 * it to the end of its layer. Show and Close work on the normal list, ShowModel and CloseModel on
 * the modal one, whose live entries also decide whether the cover is shown and whether Show
 * refuses. Update uses the normal list to route the back key. Closing here only unlists a dialog;
 * hiding its object is left to the caller, as Dialog::CloseDialog does.
 */
#include "game/ui/DialogContainer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/input/InputService.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"

namespace Kiv::Common {

namespace {

using DialogList = std::vector<Engine::Weak<Dialog>>;

bool Contains(const DialogList& list, const Dialog& dialog) {
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.Get() == &dialog; });
}

void Remove(DialogList& list, const Dialog& dialog) {
    std::erase_if(list, [&](const auto& entry) { return entry.Get() == &dialog; });
}

// Destroyed dialogs leave expired entries in the lists, and these are skipped here, not erased.
// Test this result for emptiness, not the raw list, or a dead modal dialog would keep the cover up
// and block Show.
std::vector<Dialog*> Live(const DialogList& list) {
    std::vector<Dialog*> out;
    for (const auto& entry : list)
        if (Dialog* dialog = entry.Get()) out.push_back(dialog);
    return out;
}

}  // namespace

DialogContainer* DialogContainer::Instance() { return _instance.Get(); }

void DialogContainer::Awake() {
    if (!cover) throw std::runtime_error("cover unset");
    if (!normalDialogParent) throw std::runtime_error("normalDialogParent unset");
    if (!modelDialogParent) throw std::runtime_error("modelDialogParent unset");
    _instance = this;
    cover->SetActive(false);
}

void DialogContainer::OnDestroy() {
    // Clears the pointer only if it still names this container, so destroying an old one after a
    // new one has awoken leaves the new one published.
    if (_instance.Get() == this) _instance.Reset();
}

// The back key goes to the front non-modal dialog, one per press (most close); modal dialogs never see it.
void DialogContainer::Update() {
    auto* input = Engine::Runtime::Current().GetService<Engine::InputService>();
    // The back key, and in a running battle the keys the player bound to pause (Esc and P unless changed), which
    // act the same way there: they open the pause dialog and close it again.
    if (!input) return;
    const bool pause = input->virtualInput().GetButtonDown("Pause") &&
                       Quellfort::GameManager::Instance().GamePlayService().IsPlaying;
    // Both keys share one check, so Escape that is also bound to Pause still acts once per press.
    if (!input->GetKeyDown(Engine::Key::Escape) && !pause) return;
    // With only modal dialogs open the press does nothing: backKeyWithoutDialog needs both layers
    // to be empty.
    if (Dialog* front = CurrentActiveDialog())
        front->OnBackKey();
    else if (ModalDialogs().empty() && backKeyWithoutDialog)
        backKeyWithoutDialog();
}

Dialog* DialogContainer::CurrentActiveDialog() const {
    for (auto it = _currentDialogs.rbegin(); it != _currentDialogs.rend(); ++it)
        if (Dialog* dialog = it->Get()) return dialog;
    return nullptr;
}

std::vector<Dialog*> DialogContainer::CurrentDialogs() const { return Live(_currentDialogs); }

std::vector<Dialog*> DialogContainer::ModalDialogs() const { return Live(_modalDialogList); }

bool DialogContainer::Show(Dialog& dialog) {
    if (!ModalDialogs().empty() && !Contains(_modalDialogList, dialog)) return false;
    AddActiveDialog(dialog);
    BringToFront(dialog, normalDialogParent.Get());
    return true;
}

void DialogContainer::Close(Dialog& dialog) { RemoveActiveDialog(dialog); }

bool DialogContainer::ShowModel(Dialog& dialog) {
    // A dialog shown again keeps its single entry and its place in the list; only its drawing
    // order changes below.
    if (!Contains(_modalDialogList, dialog)) _modalDialogList.emplace_back(&dialog);
    if (cover) cover->SetActive(true);
    BringToFront(dialog, modelDialogParent.Get());
    return true;
}

void DialogContainer::CloseModel(Dialog& dialog) {
    Remove(_modalDialogList, dialog);
    if (cover) cover->SetActive(!ModalDialogs().empty());
}

void DialogContainer::TryDoActionForVisibleDailog(std::type_index type,
                                                  const std::function<void(Engine::Component&)>& action) {
    Engine::Component* dialog = Lookup<Engine::Component>(_dialogDict, type);
    // A type that was never created, a destroyed dialog and one hidden by itself or by a parent
    // all end here without a call.
    if (dialog && dialog->gameObject().activeInHierarchy() && action) action(*dialog);
}

void DialogContainer::AddActiveDialog(Dialog& dialog) {
    if (CurrentActiveDialog() == &dialog) return;
    // Taking out the old entry first keeps each dialog listed once: with A, B, C open, showing A
    // gives B, C, A.
    Remove(_currentDialogs, dialog);
    _currentDialogs.emplace_back(&dialog);
}

void DialogContainer::RemoveActiveDialog(Dialog& dialog) { Remove(_currentDialogs, dialog); }

// Last child of the layer: drawn above the other dialogs there and hit first.
void DialogContainer::BringToFront(Dialog& dialog, Engine::GameObject* parent) {
    if (!parent) return;
    dialog.transform().SetParent(&parent->transform(), true);
    dialog.transform().SetAsLastSibling();
}

}  // namespace Kiv::Common
