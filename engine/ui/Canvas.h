#pragma once
// The root of a user interface: a screen overlay (the HUD, menus, dialogs) or a panel in the world (health bars
// over enemies).
//
// A screen-overlay canvas scales its content from a reference resolution by matching the screen height:
// scaleFactor = screenHeight / referenceResolution.y, so the canvas is always 1080 units high (by default) and
// screenWidth / scaleFactor units wide. The canvas keeps its own Transform at the centre of the screen with that
// scale, so the world coordinates of everything under it are screen pixels. It belongs on a root object.
// The screen size is Engine::Screen's (set by the window, or by the InputService's SetScreenSize in tests).
//
// A world-space canvas leaves its Transform where game code puts it (it may sit under any object): its own
// rectangle is its sizeDelta around its pivot, in the Transform's units, and everything under it lives in world
// space. Pointer input never goes to world-space canvases; the renderer draws them with the 3D camera.
//
// Draw order, shared by drawing and pointer routing (InDrawOrder): of several canvases, the one with the higher
// sortingOrder is drawn above and receives pointer input first; with equal sortingOrder the one enabled later is
// above. Within a canvas, objects later in depth-first sibling order are drawn later, above earlier ones.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Engine {

class Runtime;

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Vector2 referenceResolution{1920, 1080};
    int sortingOrder = 0;

    bool isWorldSpace() const { return renderMode == RenderMode::WorldSpace; }

    Vector2 screenSize() const;
    // Screen pixels per canvas unit (1 for a world-space canvas, whose units are its Transform's).
    float scaleFactor() const;
    // The canvas's size in canvas units (a world-space canvas: its rectangle's sizeDelta).
    Vector2 size() const;

    // Puts a screen canvas's Transform at the screen's centre with the scale factor (a world-space one stays).
    void PlaceOnScreen();
    // Places the canvas and writes the layout of every rectangle under it, for a renderer about to draw.
    void UpdateLayout();

    // Every enabled canvas of the runtime (both modes), the one drawn first (lowest) first.
    static std::vector<Canvas*> InDrawOrder(const Runtime& runtime);
    // Orders two canvases as drawn: true when `a` is drawn below `b`.
    static bool DrawnBelow(const Canvas& a, const Canvas& b);

    void Awake() override;
    void OnEnable() override;

private:
    std::uint64_t _enableSerial = 0;  // when it was last enabled, counted over the whole program
};

}  // namespace Engine
