#include "game/ui/hud/Compass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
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

constexpr float MAX_ELEVATION = 80;
constexpr Engine::Vector3 EAST{1, 0, 0};
constexpr float MAX_HEIGHT_SHARE = 0.4f;

}  // namespace

void Compass::Awake() {
    _compassRectTransform = &Engine::RectTransform::Ensure(gameObject());
    Engine::Vector2 size = _compassRectTransform->size();
    _compassWidth = size.x;
    _compassHeight = size.y;
    if (!compassElementParent) compassElementParent = &transform();
    Kiv::Utils::NodeUtils::ClearChildren(*compassElementParent);
    if (!directionCompassElementPrefab) return;
    for (const DirectionLabel& label : DIRECTION_LABELS) {
        auto& element = Kiv::Utils::NodeUtils::CreateUIElement(directionCompassElementPrefab, *compassElementParent);
        element.Init(label.name, label.direction);
        _directionCompassElements.push_back(&element);
    }
}

void Compass::AddEnemy(Engine::Transform* enemy) {
    if (!enemy || !enemyCompassElementPrefab) return;
    if (EnemyElement(enemy)) return;
    auto& element = Kiv::Utils::NodeUtils::CreateUIElement(enemyCompassElementPrefab, *compassElementParent);
    element.Init(enemy);
    _enemyDict[enemy->gameObject().id()] = &element;
}

void Compass::RemoveEnemy(Engine::Transform* enemy) {
    if (!enemy) return;
    auto found = _enemyDict.find(enemy->gameObject().id());
    if (found == _enemyDict.end()) return;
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
    Refresh(player->GetCameraForward(), player->GetCameraPosition());
}

void Compass::Refresh(Engine::Vector3 cameraForward, Engine::Vector3 cameraPosition) {
    // The view's projections are the same for every element.
    const ViewAxes view{Engine::Vector3::ProjectOnPlane(cameraForward, Engine::Vector3::up()),
                        Engine::Vector3::ProjectOnPlane(cameraForward, EAST)};
    for (DirectionCompassElement* element : _directionCompassElements) Place(*element, view, false, true);
    for (auto it = _enemyDict.begin(); it != _enemyDict.end();) {
        EnemyCompassElement& element = *it->second;
        if (!element.HasEnemy()) {
            // An enemy destroyed without its fade-away: drop its marker.
            Engine::Destroy(&element.gameObject());
            it = _enemyDict.erase(it);
            continue;
        }
        element.SetViewPoint(cameraPosition);
        Place(element, view, true, false);
        ++it;
    }
}

namespace {

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

// The element's reading for this direction and view: the angles are measured again only when one of them moved.
CompassElementBase::Reading& Compass::ReadingFor(CompassElementBase& element, Engine::Vector3 direction,
                                                 const ViewAxes& view) {
    using Engine::Vector3;
    CompassElementBase::Reading& r = element.reading();
    if (r.valid && SameBits(direction, r.direction) && SameBits(view.horizontal, r.horizontalAxis) &&
        SameBits(view.vertical, r.verticalAxis))
        return r;
    const Vector3 up = Vector3::up();
    r = {};
    r.valid = true;
    r.direction = direction;
    r.horizontalAxis = view.horizontal;
    r.verticalAxis = view.vertical;
    r.horizontalAngle = Vector3::SignedAngle(view.horizontal, Vector3::ProjectOnPlane(direction, up), up);
    return r;
}

void Compass::Place(CompassElementBase& element, const ViewAxes& view, bool useHeight, bool useFading) const {
    using Engine::Vector3;
    const Vector3 direction = element.GetDirection();
    CompassElementBase::Reading& reading = ReadingFor(element, direction, view);
    float h = reading.horizontalAngle;
    float halfAngle = visibilityAngle / 2;
    if (h < -halfAngle || h > halfAngle) {
        element.Hide();
        return;
    }
    float y = 0;
    if (useHeight) {
        if (!reading.hasElevation) {
            reading.elevationAngle =
                Vector3::SignedAngle(view.vertical, Vector3::ProjectOnPlane(direction, EAST), EAST);
            reading.hasElevation = true;
        }
        float v = reading.elevationAngle;
        if (v < -MAX_ELEVATION || v > MAX_ELEVATION) {
            element.Hide();
            return;
        }
        float limit = MAX_HEIGHT_SHARE * _compassHeight;
        y = std::clamp(v * _compassHeight / -180.0f, -limit, limit);
    }
    float alpha = useFading ? 1 - std::fabs(h / halfAngle) : 1;
    element.Show(alpha);
    auto& rect = Engine::RectTransform::Ensure(element.gameObject());
    rect.SetAnchoredPosition({h * _compassWidth / visibilityAngle, y});
}

}  // namespace Quellfort
