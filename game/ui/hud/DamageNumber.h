#pragma once
// One damage number: sticks to its hit point on the screen, rises at a fixed speed, stays opaque for a moment,
// fades out and destroys itself.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "engine/math/Vector.h"

namespace Engine {
class Text;
class CanvasGroup;
}  // namespace Engine

namespace Quellfort {

class DamageNumber : public Engine::Component {
public:
    Engine::Weak<Engine::Text> numberText;
    Engine::Weak<Engine::CanvasGroup> canvasGroup;
    float yMoveSpeed = 50;
    float displayDuration = 0.25f;
    float fadeOutDuration = 0.25f;
    // Where the hit point is now: in the container's local coordinates, and whether it lies in front of the
    // camera (behind it the number is not drawn: its projection would land at the mirrored place on the screen).
    // Both come from one projection of the point each frame.
    struct Placement {
        Engine::Vector2 local;
        bool inFront = true;
    };
    std::function<Placement()> OriginalPositionRefresh;

    void Init(int number);
    float TimePast() const { return _timePast; }

    void Update() override;

private:
    void Refresh();
    void RefreshPosition(Engine::Vector2 local);
    void RefreshAlpha(bool inFront);

    float _timePast = 0;
};

}  // namespace Quellfort
