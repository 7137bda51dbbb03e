#pragma once
// The scene's window layer: keeps the order of open non-modal dialogs (the last one is the front, "current
// active" dialog), puts modal dialogs on a layer of their own above a blocking cover, creates dialogs from
// templates on demand (once per type or per name), and gives the back key to the front non-modal dialog (or,
// with none open, to whoever set backKeyWithoutDialog).
// One per scene; it publishes itself as Instance() while it lives.
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"
#include "game/core/SceneUtils.h"
#include "game/ui/Dialog.h"

namespace Kiv::Common {

class DialogContainer : public Engine::Component {
public:
    // The scene's container; null when there is none (or it failed its check at creation).
    static DialogContainer* Instance();

    // What the back key does when no dialog is open (the battle's HUD opens its pause dialog); nothing if unset.
    std::function<void()> backKeyWithoutDialog;

    // Set by the scene; the container checks them at creation, in this order.
    Engine::Weak<Engine::GameObject> cover;               // shown while any modal dialog is open
    Engine::Weak<Engine::GameObject> normalDialogParent;  // its transform holds the listed non-modal dialogs
    Engine::Weak<Engine::GameObject> modelDialogParent;   // its transform holds the modal dialogs

    // The last listed non-modal dialog; null when none is listed.
    Dialog* CurrentActiveDialog() const;
    // The listed dialogs in order (the front one last).
    std::vector<Dialog*> CurrentDialogs() const;
    std::vector<Dialog*> ModalDialogs() const;

    // Lists a non-modal dialog at the front and draws it above the others; refused (false, nothing changes)
    // while a modal dialog other than this one is open.
    bool Show(Dialog& dialog);
    void Close(Dialog& dialog);
    // Puts the dialog at the front of the modal layer and shows the cover.
    bool ShowModel(Dialog& dialog);
    // Takes the dialog off the modal layer; the cover stays while other modal dialogs are open.
    void CloseModel(Dialog& dialog);

    // The dialog created from `prefab` for the type T, created (hidden) and passed to `init` on the first call
    // only. A dialog that has been destroyed since is created again.
    template <typename T>
    T& EnsureDialog(const Engine::TemplateOf<T>& prefab, const std::function<void(T&)>& init = {}) {
        if (T* existing = Lookup<T>(_dialogDict, std::type_index(typeid(T)))) return *existing;
        T& created = CreateDialog(prefab);
        _dialogDict[std::type_index(typeid(T))] = Engine::Weak<Engine::Component>(&created);
        if (init) init(created);
        return created;
    }

    // The same, keyed by name; independent of the type-keyed dialogs. Null when the dialog stored under the
    // name is not a T.
    template <typename T>
    T* EnsureDialog(const std::string& name, const Engine::TemplateOf<T>& prefab,
                    const std::function<void(T&)>& init = {}) {
        auto found = _nameDialogDict.find(name);
        if (found != _nameDialogDict.end() && found->second) return dynamic_cast<T*>(found->second.Get());
        T& created = CreateDialog(prefab);
        _nameDialogDict[name] = Engine::Weak<Engine::Component>(&created);
        if (init) init(created);
        return &created;
    }

    // Calls `action` with the type-keyed dialog of type T if it exists and is active in the hierarchy.
    template <typename T>
    void TryDoActionForVisibleDailog(const std::function<void(T&)>& action) {
        TryDoActionForVisibleDailog(std::type_index(typeid(T)), [&action](Engine::Component& dialog) {
            if (action) action(static_cast<T&>(dialog));
        });
    }
    void TryDoActionForVisibleDailog(std::type_index type, const std::function<void(Engine::Component&)>& action);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void AddActiveDialog(Dialog& dialog);
    void RemoveActiveDialog(Dialog& dialog);
    static void BringToFront(Dialog& dialog, Engine::GameObject* parent);

    template <typename T, typename Key>
    static T* Lookup(const std::map<Key, Engine::Weak<Engine::Component>>& dict, const Key& key) {
        auto found = dict.find(key);
        return found == dict.end() ? nullptr : dynamic_cast<T*>(found->second.Get());
    }

    // A hidden copy of the template under the container's own object. It goes first among the container's
    // children, so that it is drawn below the dialog layers until a Show or ShowModel moves it onto one.
    template <typename T>
    T& CreateDialog(const Engine::TemplateOf<T>& prefab) {
        T& dialog = Kiv::Utils::NodeUtils::CreateUIElement(prefab, transform());
        dialog.transform().SetAsFirstSibling();
        dialog.gameObject().SetActive(false);
        return dialog;
    }

    std::vector<Engine::Weak<Dialog>> _currentDialogs;
    std::vector<Engine::Weak<Dialog>> _modalDialogList;
    std::map<std::type_index, Engine::Weak<Engine::Component>> _dialogDict;
    std::map<std::string, Engine::Weak<Engine::Component>> _nameDialogDict;

    static inline Engine::Weak<DialogContainer> _instance;
};

}  // namespace Kiv::Common
