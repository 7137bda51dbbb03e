/*
 * Creates pop-ups from templates on the scene's canvas and remembers them in opening order, so the
 * front one is found by searching from the end. Entries are weak and a closing pop-up stays listed
 * until it is destroyed, which is why the search skips those that are closing.
 */
#include "game/menu/PopupOpenerDaemon.h"

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"

namespace Quellfort {

using Menu::Popup;

void PopupOpenerDaemon::Awake() { _instance = this; }

void PopupOpenerDaemon::Start() { Canvas(); }

void PopupOpenerDaemon::OnDestroy() {
    // Clears the shared pointer only if it still names this object, so a later instance stays
    // registered.
    if (_instance.Get() == this) _instance.Reset();
}

Engine::Canvas* PopupOpenerDaemon::Canvas() {
    // The lookup by name runs only while no live canvas is held.
    if (!m_canvas) {
        if (Engine::GameObject* object = Engine::GameObject::Find("Canvas"))
            m_canvas = object->GetComponent<Engine::Canvas>();
    }
    return m_canvas.Get();
}

Popup& PopupOpenerDaemon::OpenPopup(const Engine::Template& popupPrefab) {
    Engine::Canvas* canvas = Canvas();
    if (!canvas) throw std::logic_error("PopupOpenerDaemon: the scene has no object \"Canvas\" with a canvas");
    Engine::GameObject& object = Engine::Instantiate(popupPrefab);
    Popup* popup = object.GetComponent<Popup>();
    if (!popup) {
        // The copy already exists in the scene, so it is removed before the error is thrown.
        Engine::Destroy(&object);
        throw std::logic_error("pop-up template \"" + popupPrefab.name + "\" has no Popup");
    }
    // Must precede Open, which takes the present scale as the start of the growth.
    object.transform().SetLocalScale(Engine::Vector3::zero());
    object.transform().SetParent(&canvas->transform(), false);
    popup->Open();
    std::erase_if(_openPopups, [](const Engine::Weak<Popup>& p) { return !p; });
    _openPopups.emplace_back(popup);
    return *popup;
}

Popup* PopupOpenerDaemon::FrontPopup() const {
    for (auto it = _openPopups.rbegin(); it != _openPopups.rend(); ++it)
        if (Popup* popup = it->Get(); popup && !popup->IsClosing()) return popup;
    return nullptr;
}

bool PopupOpenerDaemon::CloseFrontPopup() {
    Popup* popup = FrontPopup();
    if (!popup) return false;
    popup->Close();
    return true;
}

}  // namespace Quellfort
