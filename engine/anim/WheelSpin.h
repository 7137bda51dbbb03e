#pragma once
// Turns wheels by the ground the object covers: each frame (late, after everything has moved) the distance the
// object travelled along its own forward axis turns every wheel about its local x axis by distance / radius, so
// wheels roll forward when the object drives forward, backward when it backs, and stand when it stands or the
// game is paused. Sideways motion (a vehicle carried or slid) turns nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Engine {

class Transform;

class WheelSpin : public Component {
public:
    struct Wheel {
        Transform* transform = nullptr;
        float radius = 0.5f;  // metres; what one turn rolls is 2π × radius
    };

    // A wheel of `radius` metres (more than 0; others are ignored with a warning).
    void AddWheel(Transform& wheel, float radius);
    const std::vector<Wheel>& wheels() const { return _wheels; }

    // Off by default. On: while the runtime draws no frames (Runtime::framesDrawn) the distance is kept and the
    // wheels roll by all of it in the next drawn frame; only for wheels no collider rides on and no game code reads.
    bool rollOnlyWhenDrawn = false;

    void OnEnable() override;
    void LateUpdate() override;

private:
    std::vector<Wheel> _wheels;
    float _unrolled = 0;  // metres travelled that the wheels have not yet turned by
    Vector3 _lastPosition;
    bool _hasLastPosition = false;
};

}  // namespace Engine
