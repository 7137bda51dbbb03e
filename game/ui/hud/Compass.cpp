/*
 * Builds the direction labels once, keeps one marker per enemy under its object id, and lays them
 * all out from the player's camera late in each drawn frame. Refresh gathers what the elements
 * share into a Layout; Place then gets each element's angle from ReadingFor and either hides the
 * element or sets its alpha and position. The angles are cached in the element itself, so one
 * whose direction and view are unchanged costs little more than a comparison. Markers whose enemy
 * is gone are destroyed along the way, in undrawn frames too.
 */
#include "game/ui/hud/Compass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SceneUtils.h"
#include "game/player/Player.h"
#include "game/ui/hud/CompassElement.h"

namespace Quellfort {

namespace {

struct DirectionLabel {
    const char* name;
    Engine::Vector3 direction;
};

// North is +z and east is +x. The diagonals are not of unit length, which does not matter to the
// angle measurements.
const std::array<DirectionLabel, 8> DIRECTION_LABELS{{
    {"北", {0, 0, 1}},
    {"东北", {1, 0, 1}},
    {"东", {1, 0, 0}},
    {"东南", {1, 0, -1}},
    {"南", {0, 0, -1}},
    {"西南", {-1, 0, -1}},
    {"西", {-1, 0, 0}},
    {"西北", {-1, 0, 1}},
}};

// In degrees: a marker whose elevation angle exceeds this in either direction is hidden.
constexpr float MAX_ELEVATION = 80;
constexpr Engine::Vector3 EAST{1, 0, 0};
// The largest vertical offset of a marker, as a share of the strip's height.
constexpr float MAX_HEIGHT_SHARE = 0.4f;

}  // namespace

void Compass::Awake() {
    _compassRectTransform = &Engine::RectTransform::Ensure(gameObject());
    Engine::Vector2 size = _compassRectTransform->size();
    _compassWidth = size.x;
    _compassHeight = size.y;
    if (!compassElementParent) compassElementParent = &transform();
    Kiv::Utils::NodeUtils::ClearChildren(*compassElementParent);
    // Without a label prefab the strip has no directions, but enemy markers can still be added.
    if (!directionCompassElementPrefab) return;
    for (const DirectionLabel& label : DIRECTION_LABELS) {
        auto& element = Kiv::Utils::NodeUtils::CreateUIElement(directionCompassElementPrefab, *compassElementParent);
        element.Init(label.name, label.direction);
        _directionCompassElements.push_back(&element);
    }
}

void Compass::AddEnemy(Engine::Transform* enemy) {
    if (!enemy || !enemyCompassElementPrefab) return;
    // Adding an enemy twice keeps its first marker. A second one would take over the map entry and
    // leave the first on the strip with nothing to remove it.
    if (EnemyElement(enemy)) return;
    auto& element = Kiv::Utils::NodeUtils::CreateUIElement(enemyCompassElementPrefab, *compassElementParent);
    element.Init(enemy);
    _enemyDict[enemy->gameObject().id()] = &element;
}

void Compass::RemoveEnemy(Engine::Transform* enemy) {
    if (!enemy) return;
    auto found = _enemyDict.find(enemy->gameObject().id());
    if (found == _enemyDict.end()) return;
    // The marker is reached through the iterator, which the erase below invalidates, so this order
    // matters.
    Engine::Destroy(&found->second->gameObject());
    _enemyDict.erase(found);
}

void Compass::ClearEnemies() {
    for (auto& [enemy, element] : _enemyDict) Engine::Destroy(&element->gameObject());
    _enemyDict.clear();
}

EnemyCompassElement* Compass::EnemyElement(Engine::Transform* enemy) const {
    if (!enemy) return nullptr;
    auto found = _enemyDict.find(enemy->gameObject().id());
    return found == _enemyDict.end() ? nullptr : found->second;
}

void Compass::LateUpdate() {
    const Player* player = Player::Instance();
    if (!player) return;
    // Nobody sees the compass while no frames are drawn: only markers of enemies gone are dropped then, and the
    // first drawn frame places everything.
    if (!Engine::Runtime::Current().framesDrawn()) {
        DropLostMarkers();
        return;
    }
    Refresh(player->GetCameraForward(), player->GetCameraPosition());
}

void Compass::DropLostMarkers() {
    for (auto it = _enemyDict.begin(); it != _enemyDict.end();) {
        if (it->second->HasEnemy()) {
            ++it;
            continue;
        }
        Engine::Destroy(&it->second->gameObject());
        // Erasing returns the following entry, so the loop goes on without using the invalidated
        // iterator.
        it = _enemyDict.erase(it);
    }
}

void Compass::Refresh(Engine::Vector3 cameraForward, Engine::Vector3 cameraPosition) {
    // The view's projections and the rectangle the elements are laid out in are the same for every element.
    const float halfAngle = visibilityAngle / 2;
    // The view is flattened once per refresh. At the default visibility of 180 the half-angle is
    // 90 and the cosine limit about -0.001; from a half-angle of 180 on, nothing can lie outside,
    // and -2 turns the early test off.
    Layout layout{{Engine::Vector3::ProjectOnPlane(cameraForward, Engine::Vector3::up()),
                   Engine::Vector3::ProjectOnPlane(cameraForward, EAST)},
                  halfAngle,
                  // The margin is far wider than the rounding of either cosine, so only directions whose angle
                  // clearly exceeds the limit count as behind.
                  halfAngle < 180 ? std::cos(halfAngle * Engine::Mathf::Deg2Rad) - 1e-3f : -2.0f,
                  nullptr,
                  {}};
    // If the parent has no RectTransform, layout.parent stays null and Place uses the position
    // setter that is given no parent rectangle.
    if (auto* parent = compassElementParent->gameObject().GetComponent<Engine::RectTransform>()) {
        layout.parentRect = parent->rect();
        layout.parent = parent;
    }
    // Labels stay on the centre line and fade towards the edges; enemy markers below do the
    // opposite, using height at full alpha.
    for (DirectionCompassElement* element : _directionCompassElements) Place(*element, layout, false, true);
    for (auto it = _enemyDict.begin(); it != _enemyDict.end();) {
        EnemyCompassElement& element = *it->second;
        if (!element.HasEnemy()) {
            // An enemy destroyed without its fade-away: drop its marker.
            Engine::Destroy(&element.gameObject());
            it = _enemyDict.erase(it);
            continue;
        }
        element.SetViewPoint(cameraPosition);
        Place(element, layout, true, false);
        ++it;
    }
}

namespace {

template <typename T>
bool SameBits(const T& a, const T& b) {
    // Compares bytes, not values: 0 and -0 count as different, which only costs a new measurement,
    // while a NaN with the same bits counts as unchanged, as it would not with ==.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

// The element's reading for this direction and view: the angles are measured again only when one of them moved.
// A direction certainly outside the visible half-angle (its cosine with the view clearly below the limit's) is
// marked behind without measuring its angle.
CompassElementBase::Reading& Compass::ReadingFor(CompassElementBase& element, Engine::Vector3 direction,
                                                 const Layout& layout) {
    using Engine::Vector3;
    const ViewAxes& view = layout.view;
    const float halfAngle = layout.halfAngle;
    CompassElementBase::Reading& r = element.reading();
    // A measured angle is valid for any half-angle, but a behind mark was decided against one
    // particular limit, so it is reused only while that limit is the same.
    if (r.valid && SameBits(direction, r.direction) && SameBits(view.horizontal, r.horizontalAxis) &&
        SameBits(view.vertical, r.verticalAxis) && (!r.behind || SameBits(halfAngle, r.behindLimit)))
        return r;
    const Vector3 up = Vector3::up();
    // Starting from a fresh reading also discards the old elevation, so Place measures it again
    // for the new direction or view.
    r = {};
    r.valid = true;
    r.direction = direction;
    r.horizontalAxis = view.horizontal;
    r.verticalAxis = view.vertical;
    const Vector3 flat = Vector3::ProjectOnPlane(direction, up);
    if (layout.behindCosine > -1) {
        // The dot product is the cosine times both lengths, so scaling the limit by them avoids a
        // division and an arc cosine. When the view or the direction points almost straight up or
        // down, its flat part nearly vanishes and the cosine means little; the length floor leaves
        // that case to the full measurement.
        const float lengths = std::sqrt(view.horizontal.SqrMagnitude() * flat.SqrMagnitude());
        if (Vector3::Dot(view.horizontal, flat) < layout.behindCosine * lengths && lengths > 1e-6f) {
            r.behind = true;
            r.behindLimit = halfAngle;
            return r;
        }
    }
    r.horizontalAngle = Vector3::SignedAngle(view.horizontal, flat, up);
    return r;
}

void Compass::Place(CompassElementBase& element, const Layout& layout, bool useHeight, bool useFading) const {
    using Engine::Vector3;
    const Vector3 direction = element.GetDirection();
    const float halfAngle = layout.halfAngle;
    CompassElementBase::Reading& reading = ReadingFor(element, direction, layout);
    float h = reading.horizontalAngle;
    // The behind mark is tested first because such a reading has no measured horizontal angle.
    if (reading.behind || h < -halfAngle || h > halfAngle) {
        element.Hide();
        return;
    }
    float y = 0;
    if (useHeight) {
        // Elevation is measured only for a marker already within the horizontal limits, and then
        // kept with the reading for later frames.
        if (!reading.hasElevation) {
            reading.elevationAngle =
                Vector3::SignedAngle(layout.view.vertical, Vector3::ProjectOnPlane(direction, EAST), EAST);
            reading.hasElevation = true;
        }
        float v = reading.elevationAngle;
        if (v < -MAX_ELEVATION || v > MAX_ELEVATION) {
            element.Hide();
            return;
        }
        float limit = MAX_HEIGHT_SHARE * _compassHeight;
        // The negative divisor turns negative angles into positive offsets. With a height of 100,
        // v = -45 gives y = 25, while v = -80 gives about 44.4 and is held at 40.
        y = std::clamp(v * _compassHeight / -180.0f, -limit, limit);
    }
    // With a half-angle of 90, a label at h = 0 is opaque, at 45 has alpha 0.5 and at 90 reaches
    // 0.
    float alpha = useFading ? 1 - std::fabs(h / halfAngle) : 1;
    element.Show(alpha);
    Engine::RectTransform& rect = element.rectTransform();
    // The visibility angle spans the full width: at 180 degrees and a width of 600, h = 45 gives x
    // = 150 and the limits of 90 either way give 300 and -300.
    const Engine::Vector2 position{h * _compassWidth / visibilityAngle, y};
    // Every element is a child of the element parent, whose rectangle was measured once for them all.
    if (layout.parent && rect.parentRect() == layout.parent)
        rect.SetAnchoredPosition(position, layout.parentRect);
    else
        rect.SetAnchoredPosition(position);
}

}  // namespace Quellfort
