/*
 * Picks landing points by walking a random length along a line of child transforms.
 * RefreshDistances stores the segment lengths and their sum, and GetRandomLandingPosition spends a
 * share of that sum segment by segment. Lengths are cached but point positions are read live, so
 * the two agree only until a child moves.
 */
#include "game/enemies/LandingArea.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace Quellfort {

namespace {

// Distance along world x between a new area point and the last one.
constexpr float NewAreaPointSpacing = 25.0f;

}  // namespace

int LandingArea::AreaPointCount() const { return transform().childCount(); }

Engine::Vector3 LandingArea::AreaPoint(int index) const { return transform().GetChild(index).position(); }

void LandingArea::Start() { RefreshDistances(); }

void LandingArea::RefreshDistances() {
    // Set before the early return, so an area with fewer than two points also counts as measured
    // and is not measured again on each request.
    _measured = true;
    _distanceList.clear();
    _totalDistance = 0;
    int count = AreaPointCount();
    if (count < 2) return;
    for (int i = 1; i < count; ++i) {
        float length = Engine::Vector3::Distance(AreaPoint(i - 1), AreaPoint(i));
        _distanceList.push_back(length);
        _totalDistance += length;
    }
}

Engine::Vector3 LandingArea::GetRandomLandingPosition() {
    int count = AreaPointCount();
    // Validate throws for an empty area, so from here on count is at least 1 and the last point
    // exists.
    if (count == 0) Validate();
    if (!_measured) RefreshDistances();  // asked before the first frame
    // With segments of 30 and 10 and a draw of 0.8, r is 32: it passes the first segment, leaves
    // 2, and lands at t = 0.2 on the second.
    float r = _totalDistance * Engine::Random::Value();
    // The count test keeps from + 1 a real child even if points were removed after measuring.
    for (std::size_t i = 0; i < _distanceList.size() && static_cast<int>(i) + 1 < count; ++i) {
        float length = _distanceList[i];
        if (r < length) {
            float t = std::clamp(r / length, 0.0f, 1.0f);
            int from = static_cast<int>(i);
            return Engine::Vector3::Lerp(AreaPoint(from), AreaPoint(from + 1), t);
        }
        r -= length;
    }
    // Reached with a single point, or when rounding or a draw of 1 carries r past the last
    // segment.
    return AreaPoint(count - 1);
}

Engine::Transform& LandingArea::AddAreaPoint() {
    int count = AreaPointCount();
    Engine::Vector3 from = count > 0 ? AreaPoint(count - 1) : transform().position();
    Engine::GameObject& point = Engine::GameObject::Create("AP_" + std::to_string(count), &transform());
    point.transform().SetPosition(from + Engine::Vector3::right() * NewAreaPointSpacing);
    return point.transform();
}

void LandingArea::RefreshAreaPointNames() {
    for (int i = 0; i < AreaPointCount(); ++i) transform().GetChild(i).gameObject().SetName("AP_" + std::to_string(i));
}

void LandingArea::Validate() const {
    if (AreaPointCount() == 0)
        throw std::logic_error("LandingArea '" + gameObject().name() +
                               "' has no area point: troopships have nowhere to land");
}

}  // namespace Quellfort
