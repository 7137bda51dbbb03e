#pragma once
// Small builders for the user-interface templates made in code: rectangles that fill or sit in their parent,
// plain panels, labels and text buttons. Used inside template builders, so the components they add wake once
// the whole template is built.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Quellfort::UiBuild {

// A child object of `parent` with a rectangle.
Engine::GameObject& Child(Engine::GameObject& parent, std::string name);

// Makes the object's rectangle fill its parent's.
Engine::RectTransform& Stretch(Engine::GameObject& object);

// A fixed-size rectangle whose pivot sits at `anchor` of the parent, moved by `position`.
Engine::RectTransform& Place(Engine::GameObject& object, Engine::Vector2 anchor, Engine::Vector2 size,
                             Engine::Vector2 position = {});

// A plain coloured image on the object; `catchesInput` sets whether it takes pointer input.
Engine::Image& AddPanel(Engine::GameObject& object, Engine::Color color, bool catchesInput = true);

// A label that fills its parent and lets pointer input through.
Engine::Text& AddLabel(Engine::GameObject& parent, std::string name, std::string text, int fontSize,
                       Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter,
                       Engine::Color color = Engine::Color::white());

// A button with a background image and a centred caption.
Engine::Button& AddTextButton(Engine::GameObject& parent, std::string name, std::string caption,
                              Engine::Vector2 anchor, Engine::Vector2 size, Engine::Vector2 position = {});

}  // namespace Quellfort::UiBuild
