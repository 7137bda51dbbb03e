#pragma once
// The root of a screen-overlay user interface.
//
// The canvas scales its content from a reference resolution by matching the screen height:
// scaleFactor = screenHeight / referenceResolution.y, so the canvas is always 1080 units high (by default) and
// screenWidth / scaleFactor units wide. The canvas keeps its own Transform at the centre of the screen with that
// scale, so the world coordinates of everything under it are screen pixels. It belongs on a root object.
//
// The screen size comes from the InputService of the runtime (set by the platform or a test); without one the
// reference resolution is taken as the screen. Of several canvases, the one with the higher sortingOrder is drawn
// above and receives pointer input first; with equal sortingOrder the one enabled later is above.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Engine {

class Canvas : public Component {
public:
    Vector2 referenceResolution{1920, 1080};
    int sortingOrder = 0;

    Vector2 screenSize() const;
    float scaleFactor() const;
    // The canvas's size in canvas units.
    Vector2 size() const;

    // Puts the canvas's Transform at the screen's centre with the scale factor.
    void PlaceOnScreen();
    // Places the canvas and writes the layout of every rectangle under it, for a renderer about to draw.
    void UpdateLayout();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
