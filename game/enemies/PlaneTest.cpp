/*
 * Puts the plane into test mode on Awake, then turns each left pick into a marker move and a
 * flight order. Both steps are skipped when no plane is set.
 */
#include "game/enemies/PlaneTest.h"

#include "engine/core/GameObject.h"
#include "game/enemies/DevPointPicker.h"
#include "game/enemies/EnemyPlane.h"

namespace Quellfort {

void PlaneTest::Awake() {
    if (enemyPlane) enemyPlane->SetIsTest(true);
}

void PlaneTest::Update() {
    if (!enemyPlane) return;
    if (auto point = DevPointPicker::PickOnPress(DevPointPicker::PickButton::Left)) {
        if (movingTargetMark) movingTargetMark->SetPosition(*point);
        enemyPlane->MoveTo(*point);
    }
}

}  // namespace Quellfort
