#pragma once
// Creates the menu's pop-ups on the scene's canvas (the object named "Canvas"): a copy of the template at zero
// scale, made a child of the canvas keeping its local placement, then opened (it grows to full size). It also
// knows which pop-ups are open, so the back key can close the front one.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"
#include "game/menu/Popup.h"

namespace Engine {
class Canvas;
}

namespace Quellfort {

class PopupOpenerDaemon : public Engine::Component {
public:
    static PopupOpenerDaemon* Instance() { return _instance.Get(); }

    Engine::Weak<Engine::Canvas> m_canvas;

    // The template's root must carry a Popup; throws std::logic_error when it has none or there is no canvas.
    Menu::Popup& OpenPopup(const Engine::Template& popupPrefab);
    template <typename T>
    T& OpenPopup(const Engine::TemplateOf<T>& popupPrefab);

    // The last opened pop-up that is still open and not closing; null when there is none.
    Menu::Popup* FrontPopup() const;
    // Closes the front pop-up; false when there was none.
    bool CloseFrontPopup();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Canvas* Canvas();

    static inline Engine::Weak<PopupOpenerDaemon> _instance;
    std::vector<Engine::Weak<Menu::Popup>> _openPopups;
};

}  // namespace Quellfort

#include <stdexcept>

#include "engine/core/GameObject.h"

namespace Quellfort {

template <typename T>
T& PopupOpenerDaemon::OpenPopup(const Engine::TemplateOf<T>& popupPrefab) {
    Menu::Popup& popup = OpenPopup(popupPrefab.base);
    T* component = popup.gameObject().template GetComponent<T>();
    if (!component) throw std::logic_error("pop-up template \"" + popupPrefab.name() + "\" has no such component");
    return *component;
}

}  // namespace Quellfort
