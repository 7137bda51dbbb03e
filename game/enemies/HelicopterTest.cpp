/*
 * Polls both pick buttons each frame and turns a picked point into a marker move and an order to
 * the helicopter. Without a helicopter nothing is polled, while a missing marker only loses its
 * display.
 */
#include "game/enemies/HelicopterTest.h"

#include "engine/core/GameObject.h"
#include "game/enemies/DevPointPicker.h"
#include "game/enemies/EnemyHelicopter.h"

namespace Quellfort {

void HelicopterTest::Update() {
    using DevPointPicker::PickButton;
    if (!enemyHelicopter) return;
    if (auto point = DevPointPicker::PickOnPress(PickButton::Left)) {
        if (movingTargetMark) movingTargetMark->SetPosition(*point);
        enemyHelicopter->MoveTo(*point);
    }
    if (auto point = DevPointPicker::PickOnPress(PickButton::Right)) {
        if (aimingTargetMark) aimingTargetMark->SetPosition(*point);
        enemyHelicopter->AimTo(*point);
    }
}

}  // namespace Quellfort
