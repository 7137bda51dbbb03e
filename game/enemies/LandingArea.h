#pragma once
// The shore line where troopships land: its area points are the object's children in child order, and
// consecutive points form the segments of the line. A random landing position is spread evenly over the line
// by length.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Quellfort {

class LandingArea : public Engine::Component {
public:
    Engine::Color drawColor = Engine::Color::white();
    float lineThickness = 5;

    // Measures the segments (done before the first frame; points moved later are not taken into account).
    void Start() override;
    // Recomputes the segment lengths from the current area points.
    void RefreshDistances();

    // A point on the shore line, spread evenly by length. Throws std::logic_error when there is no area point.
    // Measures the segments first when asked before the first frame.
    Engine::Vector3 GetRandomLandingPosition();

    // Editor tools: a new child "AP_<n>" 25 m along world x from the last point (or from the area itself),
    // and renaming every child "AP_<index>".
    Engine::Transform& AddAreaPoint();
    void RefreshAreaPointNames();

    // Throws std::logic_error naming the area when it has no area point (the scene builder calls it).
    void Validate() const;

    int AreaPointCount() const;
    float TotalDistance() const { return _totalDistance; }

private:
    Engine::Vector3 AreaPoint(int index) const;

    float _totalDistance = 0;
    std::vector<float> _distanceList;
    bool _measured = false;
};

}  // namespace Quellfort
