/*
 * Builds UI objects by stacking small steps. Child creates an object with a rectangle, Stretch or
 * Place sets its layout, and AddPanel or AddLabel adds what is drawn. AddTextButton combines them
 * into a placed panel with a button and a stretched caption child.
 */
#include "game/core/UiBuild.h"

#include <utility>

namespace Quellfort::UiBuild {

namespace {
constexpr Engine::Color kButtonColor{0.22f, 0.42f, 0.70f, 1.0f};
}

Engine::GameObject& Child(Engine::GameObject& parent, std::string name) {
    Engine::GameObject& child = Engine::GameObject::Create(std::move(name), &parent.transform());
    Engine::RectTransform::Ensure(child);
    return child;
}

Engine::RectTransform& Stretch(Engine::GameObject& object) {
    Engine::RectTransform& rect = Engine::RectTransform::Ensure(object);
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    // sizeDelta is added to the area between the anchors; with the anchors in opposite corners,
    // zero means exactly the parent's size.
    rect.sizeDelta = {0, 0};
    rect.SetAnchoredPosition({0, 0});
    return rect;
}

Engine::RectTransform& Place(Engine::GameObject& object, Engine::Vector2 anchor, Engine::Vector2 size,
                             Engine::Vector2 position) {
    Engine::RectTransform& rect = Engine::RectTransform::Ensure(object);
    rect.SetAnchor(anchor);
    // With the pivot equal to the anchor, anchor {1, 1} and position {-20, -20} put the
    // rectangle's top right corner 20 units inside the parent's top right corner.
    rect.pivot = anchor;
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(position);
    return rect;
}

Engine::Image& AddPanel(Engine::GameObject& object, Engine::Color color, bool catchesInput) {
    Engine::Image& image = object.AddComponent<Engine::Image>();
    image.color = color;
    image.raycastTarget = catchesInput;
    return image;
}

Engine::Text& AddLabel(Engine::GameObject& parent, std::string name, std::string text, int fontSize,
                       Engine::TextAnchor alignment, Engine::Color color) {
    Engine::GameObject& object = Child(parent, std::move(name));
    Stretch(object);
    Engine::Text& label = object.AddComponent<Engine::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = color;
    // A caption covers its whole button, so it must not take the pointer input meant for the panel
    // behind it.
    label.raycastTarget = false;
    return label;
}

Engine::Button& AddTextButton(Engine::GameObject& parent, std::string name, std::string caption,
                              Engine::Vector2 anchor, Engine::Vector2 size, Engine::Vector2 position) {
    Engine::GameObject& object = Child(parent, std::move(name));
    Place(object, anchor, size, position);
    AddPanel(object, kButtonColor);
    Engine::Button& button = object.AddComponent<Engine::Button>();
    AddLabel(object, "Caption", std::move(caption), 40);
    return button;
}

}  // namespace Quellfort::UiBuild
